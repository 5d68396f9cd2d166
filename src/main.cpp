// Zindrel:Mind — program entry: command line, window, run loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/command_line.h"
#include "app/startup.h"
#include "ui/crash_report.h"
#include "ui/window.h"
#include "ui/window_defaults.h"

namespace {

// ZM_FRAME_LOG=FILE: one tab-separated line per frame saying where its time
// went, in milliseconds (bench/real_window_frames.sh reads it). `period` is
// the time since the previous swap; minus `waited` it is what the frame cost.
// `input` has a letter per input event of the frame: K key, T text, P paste,
// M pointer move, B button, W wheel, Z zoom, F focus. `backend` is the part
// of `update` that the SDL and GL backends take to start the GUI frame.
struct FrameLog {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    long frame = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now(), last_swap = start;

    static std::string letters(const ui::FrameInput& in) {
        std::string s;
        for (const ui::InputEvent& e : in.events) {
            const auto kind = static_cast<std::size_t>(e.kind);
            s += kind < 8 ? "KTPMBWZF"[kind] : '?';
        }
        return s.empty() ? "-" : s;
    }
    void write(const ui::FrameTimes& t, double update, const std::string& input) {
        auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        std::fprintf(file.get(), "%ld\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%s\t%.3f\n", frame++, ms(t.swapped - start),
                     ms(t.swapped - last_swap), 1e3 * t.waited, 1e3 * t.gather, 1e3 * update, 1e3 * t.gui, 1e3 * t.gl, 1e3 * t.swap,
                     input.c_str(), 1e3 * t.backend);
        std::fflush(file.get());
        last_swap = t.swapped;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The converter, the usage and the version run before any window, font
    // or GL set-up: they must work without a display.
    const std::expected<app::CommandLine, int> line = app::run_command_line(argc, argv);
    if (!line) return line.error();
    // Every file after the first has an editor of its own, started at once
    // so that they all come up while this one does.
    for (std::size_t i = 1; i < line->files.size(); ++i) {
        if (!ui::start_editor_process(line->files[i]))
            std::fprintf(stderr, "Zindrel:Mind: kein Editor für %s gestartet\n", line->files[i].c_str());
    }
    std::optional<std::filesystem::path> first;
    if (!line->files.empty()) first = line->files.front();

    const ui::UserFolders folders = ui::resolve_folders(ui::read_environment());
    // From here on a crash leaves a report that the next start names.
    if (!folders.state.empty()) (void)ui::install_crash_reports(folders.state / app::kStateFolderName, app::version_text());
    ui::WindowOptions options;
    options.title = "Zindrel:Mind";
    options.min_width = 800;
    options.min_height = 500;
    options.icon = app::window_icon(app::builtin_icon_png());
    options.clear_color = ui::kPanelFill;
    // Dear ImGui keeps its own interface memory (window and widget state)
    // under the application identifier; the program's own state lives elsewhere.
    if (!folders.data.empty()) options.ini_path = folders.data / "ZindrelMind" / "imgui.ini";
    FrameLog log;
    if (const char* path = std::getenv("ZM_FRAME_LOG"); path && *path) {
        log.file.reset(std::fopen(path, "w"));
        if (!log.file) {
            std::fprintf(stderr, "Zindrel:Mind: ZM_FRAME_LOG %s kann nicht geschrieben werden\n", path);
            return 1;
        }
        std::fputs("frame\tat\tperiod\twaited\tgather\tupdate\tgui\tgl\tswap\tinput\tbackend\n", log.file.get());
        options.measure_frames = true;
    }

    auto window = ui::Window::open(options);
    if (!window) {
        std::fprintf(stderr, "Zindrel:Mind: %s\n", window.error().c_str());
        return 1;
    }
    ui::Window& win = **window;
    app::App application(win.text(), win.services(), line->screenshot, ui::default_font_definitions(), first);
    while (win.is_open()) {
        ui::Frame frame = win.wait_frame();
        if (!log.file) {
            application.update(frame);
            win.finish_frame(frame);
            continue;
        }
        const std::string input = FrameLog::letters(frame.input);
        const auto t0 = std::chrono::steady_clock::now();
        application.update(frame);
        const double update = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        win.finish_frame(frame);
        log.write(win.frame_times(), update, input);
    }
    return win.exit_code();
}
