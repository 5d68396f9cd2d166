// The native window: SDL2 with an OpenGL 3 context and Dear ImGui on top.
//
// The run loop lives in main() and reads top to bottom:
//     while (window.is_open()) { ui::Frame f = window.wait_frame(); app.update(f); window.finish_frame(f); }
// wait_frame() sleeps until input arrives or a requested repaint is due, so an
// idle editor uses no CPU.
#pragma once
#include <bitset>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/geometry.h"
#include "ui/image.h"
#include "ui/input.h"
#include "ui/services.h"
#include "ui/text.h"
#include "ui/window_defaults.h"

struct SDL_Window;

namespace ui {

class Window;

struct WindowOptions {
    std::string title = "Window";
    int width = kWindowWidth;  // inner size, points
    int height = kWindowHeight;
    int min_width = 800;
    int min_height = 500;
    Image icon;  // RGBA; empty = none
    base::Rgba clear_color = base::Rgba::rgb(0, 0, 0);
    std::filesystem::path ini_path;   // where Dear ImGui keeps its own interface memory; empty = nowhere
    float ini_save_interval = 30.0f;  // seconds
    bool measure_frames = false;      // time the parts of every frame (FrameTimes); adds a glFinish before each swap
};

// Where the last frame's time went, in seconds; filled only when the window
// measures frames. The time between two swaps minus `waited` is what the
// frame cost; `gl` is the rasterising, which the glFinish pulls out of the swap.
struct FrameTimes {
    double waited = 0.0;                            // wait_frame asleep until input or a requested repaint
    double gather = 0.0;                            // the rest of wait_frame: reading the events
    double backend = 0.0;                           // the SDL and GL backends starting the GUI frame (inside the app's update)
    double gui = 0.0;                               // finish_frame up to the draw data: ImGui::Render, splicing, the text cache
    double gl = 0.0;                                // clear, ImGui_ImplOpenGL3_RenderDrawData and glFinish
    double swap = 0.0;                              // SDL_GL_SwapWindow: the picture handed to the display
    std::chrono::steady_clock::time_point swapped;  // when the swap returned
};

// One frame as the app sees it: input in, commands out, and the toolkit's
// text system and services. The window and the headless test driver both make them.
struct Frame {
    FrameInput& input;
    WindowCommands& commands;
    TextSystem& text;
    Services& services;
    Window* window = nullptr;  // null when headless
    bool gui_started = false;
};

// Hands the unconsumed events to Dear ImGui and starts its frame. Everything
// that reads raw input runs before this; widgets run after it.
void begin_gui(Frame& frame);

// The Dear ImGui settings the window and the headless test driver share, so
// tests see pop-ups and keyboard navigation as the window does.
void configure_imgui_io();

class Window {
public:
    // Opens the window; the error text says why not (e.g. no display).
    [[nodiscard]] static std::expected<std::unique_ptr<Window>, std::string> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    [[nodiscard]] bool is_open() const { return open_; }
    [[nodiscard]] int exit_code() const { return exit_code_; }
    [[nodiscard]] TextSystem& text() { return text_; }
    [[nodiscard]] Services& services() { return services_; }
    [[nodiscard]] const FrameTimes& frame_times() const { return times_; }

    // Sleeps until there is input or a repaint is due, then gathers the frame.
    [[nodiscard]] Frame wait_frame();
    // Renders, reads a requested screenshot, presents and applies the commands.
    void finish_frame(Frame& frame);

private:
    Window() = default;
    void start_imgui_frame();
    void apply_pointer_shape(PointerShape shape);
    friend void begin_gui(Frame& frame);

    ::SDL_Window* sdl_ = nullptr;
    void* gl_ = nullptr;
    bool open_ = true;
    int exit_code_ = 0;
    base::Rgba clear_;
    std::string ini_path_;
    TextSystem text_;
    SystemServices services_;
    FrameInput input_;
    WindowCommands commands_;
    std::optional<Image> pending_screenshot_;
    std::vector<std::filesystem::path> dropping_;  // files of a drop still arriving; handed over whole at its end
    bool x11_keys_ = false;                        // key presses come from the X events (window_x11_keys.cpp), not from SDL's
    std::unique_ptr<X11Clipboard> clipboard_;      // the clipboard with several forms (X11); none: SDL's text clipboard
    std::bitset<256> x11_down_;                    // X key codes held down, to tell repeats

    std::optional<std::chrono::steady_clock::time_point> repaint_at_;
    std::chrono::steady_clock::time_point last_input_ = std::chrono::steady_clock::now();
    int settle_frames_ = 2;                         // frames still to run after input, so hover and layout settle
    PointerShape pointer_ = PointerShape::Default;  // shape shown now
    void* pointer_cursors_[3] = {};                 // SDL cursors by PointerShape, made when first needed
    bool measure_ = false;                          // fill times_ in every frame
    FrameTimes times_;
};

}  // namespace ui
