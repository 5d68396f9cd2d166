// Zindrel:Mind — program entry: command line, window, run loop.
#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/convert.h"
#include "app/startup.h"
#include "ui/window.h"

int main(int argc, char** argv) {
    // The converter and the usage run before any window, font or GL set-up:
    // they must work without a display.
    if (const std::optional<int> code = app::run_command_line(argc, argv)) return *code;
    std::optional<std::filesystem::path> screenshot = app::parse_screenshot_arg(argc, argv);

    const ui::UserFolders folders = ui::resolve_folders(ui::read_environment());
    ui::WindowOptions options;
    options.title = "Zindrel:Mind";
    options.width = 1440;
    options.height = 900;
    options.min_width = 800;
    options.min_height = 500;
    options.icon = app::window_icon(app::builtin_icon_png());
    options.clear_color = app::kClearColor;
    // Dear ImGui keeps its own interface memory (window and widget state)
    // under the application identifier; the program's own state lives elsewhere.
    if (!folders.data.empty()) options.ini_path = folders.data / "ZindrelMind" / "imgui.ini";
    options.ini_save_interval = 30.0f;

    auto window = ui::Window::open(options);
    if (!window) {
        std::fprintf(stderr, "Zindrel:Mind: %s\n", window.error().c_str());
        return 1;
    }
    ui::Window& win = **window;
    app::App application(win.text(), win.services(), screenshot);
    while (win.is_open()) {
        ui::Frame frame = win.wait_frame();
        application.update(frame);
        win.finish_frame(frame);
    }
    return win.exit_code();
}
