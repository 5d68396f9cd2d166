/*
 * Drives Dear ImGui frame by frame without a window. The input methods only queue events;
 * prepare() hands the queue to the next frame and advances the time, the caller's build function
 * runs, and finish() renders and serves the texture requests. Fonts have to be installed before a
 * frame draws text, and render() turns the draw data left by the latest frame into an image. The
 * fake services keep their folders in a temporary directory that goes away with the object.
 */
#include "support/headless.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

#include "imgui.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/soft_render.h"

namespace support {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};  // unique names within one test process
    const char* base = std::getenv("ZM_TEST_TMP");
    // A variable that is set but empty counts as not set.
    std::filesystem::path root = base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path() / "zm-tests";
    std::random_device rd;
    // The random number keeps test processes apart that share the root, the counter keeps objects
    // within one process apart.
    path = root / ("t" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path);
}

std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload does not throw, as a destructor must not. If removal fails, the
    // folder stays behind.
    std::filesystem::remove_all(path, ec);
}

Headless::Headless(base::Vec2 screen) {
    services.user_folders = {dir.path / "config", dir.path / "data", dir.path / "state", dir.path / "home", dir.path / "tmp"};
    for (const auto& p : {services.user_folders.config, services.user_folders.data, services.user_folders.home, services.user_folders.temp})
        std::filesystem::create_directories(p);
    // The program finds its own files (settings, autosave) through the
    // services' folders: no test ever sees or writes the user's real configuration.
    ctx_ = ImGui::CreateContext();
    // CreateContext() leaves an already current context in place, so with a second Headless alive
    // the setup below would otherwise change the wrong one.
    ImGui::SetCurrentContext(ctx_);
    ui::configure_imgui_io();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    // We serve the atlas' texture requests ourselves (marking them done), so
    // glyphs are rasterised on demand exactly as with the real renderer.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    io.DisplaySize = {screen.x, screen.y};
    input.screen_size = screen;
}

Headless::~Headless() { ImGui::DestroyContext(ctx_); }

const ui::FontDefinitions& default_fonts() {
    static const ui::FontDefinitions defs = ui::default_font_definitions();
    return defs;
}

const ui::FontDefinitions& fonts_with_bold() {
    static const ui::FontDefinitions defs = [] {
        ui::FontDefinitions d = default_fonts();
        // Without an installed Noto Sans Bold the result equals default_fonts() and has no
        // "Standard-b" family. The italic is looked up only once the bold face is found.
        if (std::optional<ui::FaceSource> bold = ui::find_system_face("Noto Sans", true, false)) {
            d.files["Standard-bd"] = *bold;
            if (std::optional<ui::FaceSource> bi = ui::find_system_face("Noto Sans", true, true)) {
                d.files["Standard-bi"] = *bi;
                d.italics["Standard-bd"] = "Standard-bi";
            }
            std::vector<std::string> family{"Standard-bd"};
            const std::vector<std::string> tail = ui::bold_fallbacks(d, d.proportional);
            family.insert(family.end(), tail.begin(), tail.end());
            d.families["Standard-b"] = std::move(family);
        }
        return d;
    }();
    return defs;
}

void Headless::install_default_fonts() { ui::install_fonts(default_fonts(), text); }

void Headless::prepare() {
    time += 1.0 / 60.0;
    // Emptied before the build function runs, so events queued during a frame arrive in the next
    // one.
    input.events = std::move(queued_);
    queued_.clear();
    input.time = time;
    services.clock = time;
    // Close, drop and screenshot requests are handed over once and reset, so each reaches a single
    // frame.
    input.close_requested = std::exchange(close_next_, false);
    input.dropped = std::exchange(drop_next_, {});
    input.screenshots.clear();
    if (screenshot_next_) {
        input.screenshots.push_back(std::move(*screenshot_next_));
        screenshot_next_.reset();
    }
    commands = ui::WindowCommands{};
}

void Headless::finish(ui::Frame& f) {
    // ImGui::Render() needs a started frame, even if the build function drew nothing.
    if (!f.gui_started) ui::begin_gui(f);
    // Carries over the time a dialog took: after a dialog of 5 s in a frame at 1 s, the next frame
    // runs at 6 s plus 1/60.
    time = std::max(time, services.clock);
    ImGui::Render();
    ui::serve_texture_requests();
    text.end_frame();
}

// Press and release arrive in the same frame.
void Headless::key(ImGuiKey k, ui::Modifiers mods) {
    ui::InputEvent down;
    down.kind = ui::EventKind::Key;
    down.key = k;
    down.pressed = true;
    down.mods = mods;
    queued_.push_back(down);
    ui::InputEvent up = down;
    up.pressed = false;
    queued_.push_back(up);
}

void Headless::type(std::string t, ui::Modifiers mods) {
    ui::InputEvent e;
    e.kind = ui::EventKind::Text;
    e.mods = mods;
    e.text = std::move(t);
    queued_.push_back(std::move(e));
}

void Headless::paste(std::string t) {
    // The text travels in the event itself; services.clipboard is neither read nor changed.
    ui::InputEvent e;
    e.kind = ui::EventKind::Paste;
    e.text = std::move(t);
    e.mods.command = true;
    queued_.push_back(std::move(e));
}

void Headless::move(base::Vec2 pos) {
    ui::InputEvent e;
    e.kind = ui::EventKind::PointerMove;
    e.pos = pos;
    // Set at once and kept across frames. With several moves queued, the frame sees the last
    // position here and every step in its events.
    input.pointer = pos;
    queued_.push_back(e);
}

void Headless::click(base::Vec2 pos, int button, int clicks) {
    move(pos);
    ui::InputEvent e;
    e.kind = ui::EventKind::PointerButton;
    e.pos = pos;
    e.button = button;
    // A double click is one press and release with clicks = 2, not two pairs.
    e.clicks = clicks;
    e.pressed = true;
    queued_.push_back(e);
    e.pressed = false;
    queued_.push_back(e);
}

void Headless::wheel(base::Vec2 delta) {
    ui::InputEvent e;
    e.kind = ui::EventKind::Wheel;
    e.delta = delta;
    queued_.push_back(e);
}

void Headless::press(base::Vec2 pos, int button, int clicks) {
    move(pos);
    ui::InputEvent e;
    e.kind = ui::EventKind::PointerButton;
    e.pos = pos;
    e.button = button;
    e.clicks = clicks;
    e.pressed = true;
    queued_.push_back(e);
}

void Headless::release(base::Vec2 pos, int button) {
    // The move comes first, so a drag reaches its end point before the button goes up.
    move(pos);
    ui::InputEvent e;
    e.kind = ui::EventKind::PointerButton;
    e.pos = pos;
    e.button = button;
    e.clicks = 1;
    e.pressed = false;
    queued_.push_back(e);
}

void Headless::zoom(float factor, base::Vec2 pos) {
    move(pos);
    ui::InputEvent e;
    e.kind = ui::EventKind::Zoom;
    e.zoom = factor;
    e.mods.command = true;
    queued_.push_back(e);
}

ui::Image Headless::render(base::Rgba clear) const {
    return ui::render_draw_data(ImGui::GetDrawData(), static_cast<int>(input.screen_size.x), static_cast<int>(input.screen_size.y), clear);
}

}  // namespace support
