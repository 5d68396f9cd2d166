#include "ui/window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl2.h"
#include "imgui_internal.h"
#include "ui/clipboard_x11.h"
#include "ui/file_watch.h"
#include "ui/imgui_ext.h"
#include "ui/painter.h"
#include "ui/services.h"
#include "ui/soft_render.h"

// Sets the UTF-8 window title that window managers read (window_net_name.cpp,
// apart because Xlib's macros clash with our names).
namespace ui {
void set_net_wm_name(SDL_Window* window, const std::string& title);
// Key presses from the X events (window_x11_keys.cpp).
bool x11_enable_key_events(SDL_Window* window);
bool x11_key_event(const SDL_Event& ev, std::bitset<256>& down, Modifiers& held, InputEvent& out);
}  // namespace ui

// Defined by Dear ImGui's SDL2 backend without a header declaration.
ImGuiKey ImGui_ImplSDL2_KeyEventToImGuiKey(SDL_Keycode keycode, SDL_Scancode scancode);

namespace ui {

namespace {

Modifiers mods_from(Uint16 m) {
#ifdef __APPLE__
    const bool command = (m & KMOD_GUI) != 0;
#else
    const bool command = (m & KMOD_CTRL) != 0;
#endif
    return {command, (m & KMOD_SHIFT) != 0, (m & KMOD_ALT) != 0};
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

float scale_of(const ImDrawData& data) { return data.FramebufferScale.x > 0.0f ? data.FramebufferScale.x : 1.0f; }

// A rectangle in points as whole pixels, rounded outwards; from the top left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] int width() const { return x1 - x0; }
    [[nodiscard]] int height() const { return y1 - y0; }
};

PixelRect pixels_of(const base::Rect& r, float scale, int width, int height) {
    return {std::clamp(static_cast<int>(std::floor(r.min.x * scale)), 0, width),
            std::clamp(static_cast<int>(std::floor(r.min.y * scale)), 0, height),
            std::clamp(static_cast<int>(std::ceil(r.max.x * scale)), 0, width),
            std::clamp(static_cast<int>(std::ceil(r.max.y * scale)), 0, height)};
}

}  // namespace

void begin_gui(Frame& frame) {
    if (frame.gui_started) return;
    frame.gui_started = true;
    if (frame.window) {
        Window& w = *frame.window;
        const auto t0 = w.measure_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        w.start_imgui_frame();
        if (w.measure_) w.times_.backend = seconds_since(t0);
    } else {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {frame.input.screen_size.x, frame.input.screen_size.y};
        io.DisplayFramebufferScale = {frame.input.pixels_per_point, frame.input.pixels_per_point};
        io.DeltaTime = 1.0f / 60.0f;
    }
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const int popups = g.OpenPopupStack.Size;
    feed_imgui(frame.input);
    ImGui::NewFrame();
    // Escape closes the innermost pop-up, but a sub-menu under a resting
    // pointer would open again on hover in this very frame, and the menu
    // could never be left by keyboard. As after any keyboard navigation, the
    // pointer hovers nothing until it moves or clicks.
    if (g.OpenPopupStack.Size < popups && ImGui::IsKeyPressed(ImGuiKey_Escape, false)) {
        ImGui::GetCurrentContext()->NavHighlightItemUnderNav = true;
    }
}

void wake_window() {
    // SDL's queue takes events from any thread and wakes SDL_WaitEvent.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event ev{};
    ev.type = SDL_USEREVENT;
    (void)SDL_PushEvent(&ev);
}

void configure_imgui_io() { ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard; }

std::expected<std::unique_ptr<Window>, std::string> Window::open(const WindowOptions& o) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        return std::unexpected(std::string("kein Display verfügbar (") + SDL_GetError() + ")");
    }
    // Without a desktop SDL falls back to drivers that show nothing; an
    // invisible editor that runs forever helps nobody.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        SDL_Quit();
        return std::unexpected("kein Display verfügbar (DISPLAY bzw. WAYLAND_DISPLAY ist nicht gesetzt)");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    std::unique_ptr<Window> w(new Window());
    w->clear_ = o.clear_color;
    w->measure_ = o.measure_frames;
    w->sdl_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->sdl_) {
        std::string err = SDL_GetError();
        SDL_Quit();
        return std::unexpected("Fenster kann nicht geöffnet werden (" + err + ")");
    }
    SDL_SetWindowMinimumSize(w->sdl_, o.min_width, o.min_height);
    // Files dragged from a file manager; a dragged text is not a file to open.
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    if (o.icon.width > 0 && o.icon.height > 0) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(o.icon.rgba.data()), o.icon.width, o.icon.height, 32,
                                                            o.icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            SDL_SetWindowIcon(w->sdl_, s);
            SDL_FreeSurface(s);
        }
    }
    w->gl_ = SDL_GL_CreateContext(w->sdl_);
    if (!w->gl_) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(w->sdl_);
        w->sdl_ = nullptr;
        SDL_Quit();
        return std::unexpected("OpenGL 3 nicht verfügbar (" + err + ")");
    }
    SDL_GL_MakeCurrent(w->sdl_, w->gl_);
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    configure_imgui_io();
    ImGuiIO& io = ImGui::GetIO();
    w->ini_path_ = o.ini_path.string();
    io.IniFilename = w->ini_path_.empty() ? nullptr : w->ini_path_.c_str();
    io.IniSavingRate = o.ini_save_interval;
    if (!o.ini_path.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.ini_path.parent_path(), ec);
    }
    ImGui_ImplSDL2_InitForOpenGL(w->sdl_, w->gl_);
    ImGui_ImplOpenGL3_Init("#version 150");
    SDL_StartTextInput();
    w->x11_keys_ = x11_enable_key_events(w->sdl_);
    w->clipboard_ = X11Clipboard::open(w->sdl_);
    w->services_.use_clipboard(w->clipboard_.get());
    w->show_parts_ = !o.full_redraw && w->parts_.open(w->sdl_);
    return w;
}

Window::~Window() {
    // Its window lives on SDL's display connection, which goes below.
    services_.use_clipboard(nullptr);
    clipboard_.reset();
    for (void* c : pointer_cursors_)
        if (c) SDL_FreeCursor(static_cast<SDL_Cursor*>(c));
    parts_.close();
    if (ImGui::GetCurrentContext()) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (sdl_) SDL_DestroyWindow(sdl_);
    SDL_Quit();
}

Frame Window::wait_frame() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point entered = measure_ ? Clock::now() : Clock::time_point{};
    double waited = 0.0;
    input_.events.clear();
    input_frame_ = false;
    input_.close_requested = false;
    input_.dropped.clear();
    input_.screenshots.clear();
    commands_ = WindowCommands{};
    if (pending_screenshot_) {
        input_.screenshots.push_back(std::move(*pending_screenshot_));
        pending_screenshot_.reset();
    }

    // Sleep only when nothing asked for a frame: after input one more frame runs
    // so hover states and layout settle, then the loop waits for the next
    // event or the next requested repaint.
    const bool busy = settle_frames_ > 0 || !input_.screenshots.empty();
    SDL_Event ev;
    bool got = false;
    if (busy) {
        got = SDL_PollEvent(&ev) != 0;
    } else {
        int timeout = -1;
        if (repaint_at_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*repaint_at_ - std::chrono::steady_clock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, 1000LL * 60 * 60));
        }
        const Clock::time_point asleep = measure_ ? Clock::now() : Clock::time_point{};
        got = timeout < 0 ? SDL_WaitEvent(&ev) != 0 : SDL_WaitEventTimeout(&ev, timeout) != 0;
        if (measure_) waited = seconds_since(asleep);
    }
    if (settle_frames_ > 0) --settle_frames_;
    if (repaint_at_ && std::chrono::steady_clock::now() >= *repaint_at_) repaint_at_.reset();

    // Strg+V hands the clipboard's text along with the key.
    auto push_key = [this](InputEvent&& key) {
        if (key.pressed && key.mods.command && !key.mods.alt && key.key == ImGuiKey_V) {
            key.kind = EventKind::Paste;
            key.text = services_.clipboard_text();
        }
        input_.events.push_back(std::move(key));
    };
    while (got) {
        bool input_event = true;
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                input_.close_requested = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) input_.close_requested = true;
                // The window system lost what the window showed, or its size changed.
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    ev.window.event == SDL_WINDOWEVENT_SHOWN || ev.window.event == SDL_WINDOWEVENT_RESTORED)
                    kept_valid_ = false;
                // Keys let go in another window never come back released here.
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    x11_down_.reset();
                    input_.mods = {};
                }
                ImGui_ImplSDL2_ProcessEvent(&ev);
                input_event = false;
                break;
            case SDL_SYSWMEVENT:
                if (clipboard_ && clipboard_->handle(ev)) {
                    input_event = false;
                    break;
                }
                input_event = x11_key_event(ev, x11_down_, input_.mods, e);
                if (input_event) push_key(std::move(e));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (x11_keys_) break;  // taken from the X event above
                e.kind = EventKind::Key;
                e.key = ImGui_ImplSDL2_KeyEventToImGuiKey(ev.key.keysym.sym, ev.key.keysym.scancode);
                e.pressed = ev.type == SDL_KEYDOWN;
                e.repeat = ev.key.repeat != 0;
                e.mods = mods_from(ev.key.keysym.mod);
                input_.mods = e.mods;
                push_key(std::move(e));
                break;
            }
            case SDL_TEXTINPUT:
                e.kind = EventKind::Text;
                e.text = ev.text.text;
                // Held while typed: text that comes with Strg+ы is no typing. Read
                // from SDL when the keys do not come from X, without the right Alt,
                // which is AltGr on most layouts and types "@" or "€".
                if (x11_keys_) {
                    e.mods = input_.mods;
                } else {
                    const auto held = static_cast<Uint16>(SDL_GetModState());
                    e.mods = mods_from(held);
                    e.mods.alt = (held & KMOD_LALT) != 0;
                }
                input_.events.push_back(std::move(e));
                break;
            case SDL_MOUSEMOTION:
                e.kind = EventKind::PointerMove;
                e.pos = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
                input_.pointer = e.pos;
                input_.events.push_back(std::move(e));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                e.kind = EventKind::PointerButton;
                e.pos = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
                e.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
                e.clicks = ev.button.clicks;
                e.button = ev.button.button == SDL_BUTTON_LEFT     ? 0
                           : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                           : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                   : -1;
                e.mods = mods_from(static_cast<Uint16>(SDL_GetModState()));
                input_.pointer = e.pos;
                if (e.button >= 0) input_.events.push_back(std::move(e));
                break;
            }
            case SDL_MOUSEWHEEL: {
                const float dx = ev.wheel.preciseX, dy = ev.wheel.preciseY;
                const Modifiers m = mods_from(static_cast<Uint16>(SDL_GetModState()));
                if (m.command) {
                    e.kind = EventKind::Zoom;
                    e.zoom = std::exp(dy * 0.1f);
                } else {
                    e.kind = EventKind::Wheel;
                    // Fifty points a notch, as most desktop programs scroll.
                    e.delta = {-dx * 50.0f, dy * 50.0f};
                }
                e.mods = m;
                input_.events.push_back(std::move(e));
                break;
            }
            case SDL_DROPFILE:
                // SDL hands over the path already decoded from the desktop's
                // URI list, one event per file. The files of one drop reach
                // the app in one frame, so that the first opens here and
                // the rest in editors of their own.
                if (ev.drop.file) dropping_.emplace_back(ev.drop.file);
                SDL_free(ev.drop.file);
                break;
            case SDL_DROPCOMPLETE: {
                input_.dropped.insert(input_.dropped.end(), dropping_.begin(), dropping_.end());
                // While the desktop drags, the pointer's moves go to the
                // drag's source: where the files landed is asked for now.
                int gx = 0, gy = 0, wx = 0, wy = 0;
                SDL_GetGlobalMouseState(&gx, &gy);
                SDL_GetWindowPosition(sdl_, &wx, &wy);
                input_.pointer = {static_cast<float>(gx - wx), static_cast<float>(gy - wy)};
                dropping_.clear();
                break;
            }
            case SDL_USEREVENT:  // wake_window: a frame runs, nothing is input
                input_event = false;
                break;
            case SDL_MULTIGESTURE:
                if (std::abs(ev.mgesture.dDist) > 1e-4f) {
                    e.kind = EventKind::Zoom;
                    e.zoom = 1.0f + ev.mgesture.dDist * 4.0f;
                    input_.events.push_back(std::move(e));
                }
                break;
            default:
                ImGui_ImplSDL2_ProcessEvent(&ev);
                input_event = ev.type == SDL_DISPLAYEVENT;
                break;
        }
        if (input_event) {
            settle_frames_ = 1;
            input_frame_ = true;
            last_input_ = std::chrono::steady_clock::now();
        }
        got = SDL_PollEvent(&ev) != 0;
    }

    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(sdl_, &w, &h);
    SDL_GL_GetDrawableSize(sdl_, &dw, &dh);
    input_.screen_size = {static_cast<float>(w), static_cast<float>(h)};
    input_.pixels_per_point = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
    input_.time = services_.now();  // the clock messages are stamped with, too
    if (measure_) {
        times_.waited = waited;
        times_.gather = seconds_since(entered) - waited;
    }
    return Frame{input_, commands_, text_, services_, this};
}

void Window::start_imgui_frame() {
    ImGui_ImplOpenGL3_NewFrame();
    // The pointer position comes from our own events alone. The backend adds
    // one of its own every frame from SDL's global mouse state while the
    // window has the keyboard, and that state can be stale (under X11 it is
    // only refreshed by raw input events, which synthetic or remote pointers
    // never send): the pointer would jump back in every frame without a
    // motion event. Its "pointer left the window" event is kept.
    ImVector<ImGuiInputEvent>& queue = ImGui::GetCurrentContext()->InputEventsQueue;
    const int before = queue.Size;
    ImGui_ImplSDL2_NewFrame();
    for (int i = queue.Size - 1; i >= before; --i) {
        if (queue[i].Type == ImGuiInputEventType_MousePos && queue[i].MousePos.PosX != -FLT_MAX) queue.erase(queue.Data + i);
    }
}

// Dear ImGui has no crosshair and no grabbing hand, so the app's own shapes
// are set here. While one is shown the backend must not put its own back
// every frame; it is told so through NoMouseCursorChange.
void Window::apply_pointer_shape(PointerShape shape) {
    if (shape == pointer_) return;
    pointer_ = shape;
    ImGuiIO& io = ImGui::GetIO();
    if (shape == PointerShape::Default) {
        io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
        // The backend believes its last cursor is still up; the arrow is what it shows over the map.
        SDL_SetCursor(SDL_GetDefaultCursor());
        return;
    }
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    void*& c = pointer_cursors_[static_cast<int>(shape)];
    if (!c) c = SDL_CreateSystemCursor(shape == PointerShape::Grab ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_CROSSHAIR);
    if (c) SDL_SetCursor(static_cast<SDL_Cursor*>(c));
}

void Window::draw(const Damage& damage, int width, int height) {
    ImDrawData* data = ImGui::GetDrawData();
    glViewport(0, 0, width, height);
    glClearColor(clear_.r / 255.0f, clear_.g / 255.0f, clear_.b / 255.0f, 1.0f);
    if (damage.all) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(data);
        return;
    }
    const float scale = scale_of(*data);
    // Whole pixels, cleared and then drawn in one pass.
    std::vector<base::Rect> parts;
    glEnable(GL_SCISSOR_TEST);
    for (const base::Rect& r : damage.rects) {
        const PixelRect px = pixels_of(r, scale, width, height);
        if (px.width() <= 0 || px.height() <= 0) continue;
        glScissor(px.x0, height - px.y1, px.width(), px.height());
        glClear(GL_COLOR_BUFFER_BIT);
        parts.push_back({{static_cast<float>(px.x0) / scale, static_cast<float>(px.y0) / scale},
                         {static_cast<float>(px.x1) / scale, static_cast<float>(px.y1) / scale}});
    }
    split_draw_data(*data, parts, own_commands_);
    ImGui_ImplOpenGL3_RenderDrawData(data);
    restore_draw_data(*data, own_commands_);
    glDisable(GL_SCISSOR_TEST);
}

void Window::present(const Damage& damage, int width, int height) {
    if (!show_parts_) {
        SDL_GL_SwapWindow(sdl_);
        return;
    }
    if (damage.all) {
        parts_.show(0, 0, width, height);
        parts_.flush();
        return;
    }
    const float scale = scale_of(*ImGui::GetDrawData());
    if (damage.scroll) {
        // What stays in view moves; the strips that came into view are among the rectangles.
        const Scroll& m = *damage.scroll;
        const base::Rect stays{{std::max(m.rect.min.x, m.rect.min.x + m.delta.x), std::max(m.rect.min.y, m.rect.min.y + m.delta.y)},
                               {std::min(m.rect.max.x, m.rect.max.x + m.delta.x), std::min(m.rect.max.y, m.rect.max.y + m.delta.y)}};
        const PixelRect to = pixels_of(stays, scale, width, height);
        const int dx = static_cast<int>(std::lround(m.delta.x * scale)), dy = static_cast<int>(std::lround(m.delta.y * scale));
        parts_.move(to.x0 - dx, to.y0 - dy, to.width(), to.height(), dx, dy);
    }
    for (const base::Rect& r : damage.rects) {
        const PixelRect px = pixels_of(r, scale, width, height);
        parts_.show(px.x0, px.y0, px.width(), px.height());
    }
    parts_.flush();
}

void Window::finish_frame(Frame& frame) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point entered = measure_ ? Clock::now() : Clock::time_point{};
    if (!frame.gui_started) begin_gui(frame);
    ImGui::Render();
    apply_pointer_shape(commands_.pointer);
    text_.end_frame();
    const Clock::time_point drawn = measure_ ? Clock::now() : Clock::time_point{};
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(sdl_, &dw, &dh);
    ImDrawData* data = ImGui::GetDrawData();
    // Textures still to be made or changed: the comparison cannot see what they change.
    bool textures_change = false;
    if (data->Textures)
        for (const ImTextureData* t : *data->Textures) textures_change = textures_change || t->Status != ImTextureStatus_OK;
    Damage damage;
    DrawnPicture now;
    const bool can_compare = kept_valid_ && !textures_change;
    if (can_compare) {
        now = picture_of(*data);
        damage = compare_pictures(kept_, now, show_parts_ ? commands_.scroll : std::nullopt);
    } else {
        damage.all = true;
    }
    // After a swap the back buffer holds no picture to read or draw over.
    if (!show_parts_ && !damage.none()) damage = Damage{.all = true, .scroll = std::nullopt, .rects = {}};
    // The back buffer holds only what was drawn last: a screenshot needs all of it.
    if (commands_.screenshot) damage = Damage{.all = true, .scroll = std::nullopt, .rects = {}};
    const Clock::time_point compared = measure_ ? Clock::now() : Clock::time_point{};
    if (!damage.none()) {
        draw(damage, dw, dh);
        if (!can_compare) now = picture_of(*data);
        kept_ = std::move(now);
        kept_valid_ = true;
    }
    if (commands_.screenshot && dw > 0 && dh > 0) {
        Image img{dw, dh, std::vector<std::uint8_t>(static_cast<std::size_t>(dw) * dh * 4)};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        // OpenGL counts rows from the bottom.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(dw) * 4);
        for (int y = 0; y < dh / 2; ++y) {
            std::uint8_t* a = img.at(0, y);
            std::uint8_t* b = img.at(0, dh - 1 - y);
            std::memcpy(row.data(), a, row.size());
            std::memcpy(a, b, row.size());
            std::memcpy(b, row.data(), row.size());
        }
        pending_screenshot_ = std::move(img);
    }
    if (measure_) {
        // The GL may rasterise behind our back until the picture is shown;
        // finishing here tells its share apart from handing the picture over.
        if (!damage.none()) glFinish();
        times_.swapped = Clock::now();
        times_.gui = std::chrono::duration<double>(drawn - entered).count();
        times_.compare = std::chrono::duration<double>(compared - drawn).count();
        times_.gl = std::chrono::duration<double>(times_.swapped - compared).count();
        const base::Vec2 size{static_cast<float>(dw), static_cast<float>(dh)};
        const base::Vec2 points = size / scale_of(*data);
        times_.drawn = damage.none() || dw <= 0 || dh <= 0 ? 0.0f : std::min(1.0f, damage.area(points) / (points.x * points.y));
    }
    if (!damage.none()) present(damage, dw, dh);
    if (measure_) {
        times_.swap = seconds_since(times_.swapped);
        times_.swapped = Clock::now();
    }

    if (commands_.title) {
        const std::string title = window_system_title(*commands_.title);
        SDL_SetWindowTitle(sdl_, title.c_str());
        set_net_wm_name(sdl_, title);
    }
    if (commands_.exit_code) {
        exit_code_ = *commands_.exit_code;
        open_ = false;
        return;
    }
    if (commands_.close && !commands_.cancel_close) {
        open_ = false;
        return;
    }
    if (commands_.repaint_now || commands_.screenshot) settle_frames_ = std::max(settle_frames_, 1);
    // A frame without input that still changed the picture (what the last
    // input started is still settling: actions run after the widgets, a
    // window sizes itself to its contents) is followed by one more; one that
    // changed nothing ends the run.
    if (!input_frame_ && !damage.none()) settle_frames_ = std::max(settle_frames_, 1);
    // Dear ImGui hands fast input over to its widgets a part per frame (a key
    // or button that changes twice waits for the next frame, and so does a
    // pointer move behind a change), and a field that asked for the keyboard
    // gets it frames later. Until that is done frames must go on, or the rest
    // would wait for the next input and arrive late (typed letters at a field
    // that is not focused yet would be lost).
    if (toolkit_busy()) settle_frames_ = std::max(settle_frames_, 1);
    // Dear ImGui shows tooltips and blinks the text cursor on timers of its
    // own; give it a frame after its hover delay, and a slow blink while typing.
    const ImGuiIO& io = ImGui::GetIO();
    double after = commands_.repaint_after.value_or(-1.0);
    auto sooner = [&after](double s) { after = after < 0 ? s : std::min(after, s); };
    if (io.WantTextInput) sooner(0.5);
    // Only shortly after input: a pointer resting over a button must not keep the loop awake.
    if (ImGui::IsAnyItemHovered() && seconds_since(last_input_) < 1.0) sooner(0.45);
    if (after >= 0) {
        const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(after * 1000));
        if (!repaint_at_ || at < *repaint_at_) repaint_at_ = at;
    }
}

}  // namespace ui
