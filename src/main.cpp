// Zindrel:Mind — program entry: command line, window, run loop.
#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/picture_convert.h"
#include "app/startup.h"
#include "ui/window.h"

int main(int argc, char** argv) {
    // Converting needs no window and no display.
    if (auto convert = app::parse_convert_args(argc, argv)) return app::run_convert(*convert);
    std::optional<std::filesystem::path> screenshot = app::parse_screenshot_arg(argc, argv);

    const ui::UserFolders folders = ui::folders_from_environment();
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
    app::App application(win.text(), screenshot);
    while (win.is_open()) {
        ui::Frame frame = win.wait_frame();
        application.update(frame);
        win.finish_frame(frame);
    }
    return win.exit_code();
}
