/*
 * Sets up the application object before its first frame and supplies helpers for the program
 * around it. The constructor installs fonts, colours and style, then settles the application
 * folder, and only then restores the earlier state. The free functions hold no state: one reads
 * the screenshot path from the command line, one writes pictures as PNG, one opens bare panel
 * windows.
 */
#include "app/app.h"

#include <cstdio>

#include "app/startup.h"
#include "imgui.h"
#include "io/file_access.h"
#include "ui/fonts.h"
#include "ui/painter.h"

namespace app {

std::optional<std::filesystem::path> parse_screenshot_arg(int argc, const char* const* argv) {
    std::optional<std::filesystem::path> path;
    for (int i = 1; i < argc; ++i) {
        // A trailing --screenshot without a path is ignored; when the flag is repeated, the last
        // path wins.
        if (std::string_view(argv[i]) == "--screenshot" && i + 1 < argc) {
            path = argv[i + 1];
            ++i;
        }
    }
    return path;
}

std::expected<void, std::string> save_png(const ui::Image& image, const std::filesystem::path& path) {
    // Widening before multiplying keeps large pictures from overflowing int; 2 × 3 pixels need at
    // least 24 bytes.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        return std::unexpected(std::string("Bildgröße ungültig"));
    }
    ui::Image opaque = image;
    // Drops bytes beyond the last pixel, so the alpha loop touches only indices 3, 7, 11 and so
    // on.
    opaque.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
    if (path.has_parent_path()) {
        std::error_code ec;
        // An error here is not returned; the caller learns only the outcome of the write below.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    auto bytes = ui::encode_png(opaque);
    if (!bytes) return std::unexpected(bytes.error());
    // Through the same atomic replace as every other file we write.
    return io::replace_file(path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

App::App(ui::TextSystem& text, ui::Services& services, std::optional<std::filesystem::path> screenshot, ui::FontDefinitions toolkit_fonts) {
    exports.screenshot_path = std::move(screenshot);
    FontSetup fs = setup_fonts(std::move(toolkit_fonts), read_font);
    ui::install_fonts(fs.defs, text);
    fonts = std::move(fs.fonts);
    setup_colors();
    setup_style(text);
    config.folder = io::app_folder(services.folders().config);
    io::remove_stale_temporaries(config.folder);  // left by editors killed while writing
    restore_state(services);
}

// A full-width or full-height panel window without decorations.
bool begin_panel(const char* id, base::Rect r, base::Vec2 margin, base::Rgba fill) {
    ImGui::SetNextWindowPos({r.min.x, r.min.y});
    ImGui::SetNextWindowSize({r.width(), r.height()});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {margin.x, margin.y});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(fill.r / 255.0f, fill.g / 255.0f, fill.b / 255.0f, fill.a / 255.0f));
    const bool open = ImGui::Begin(id, nullptr,
                                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    // Begin has already taken these values, so popping now keeps them off the panel's contents.
    // The count must match the three pushes above. The caller owes ImGui::End even when this
    // returns false.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    return open;
}

}  // namespace app
