#include "app/app.h"

#include <cstdio>

#include "app/startup.h"
#include "imgui.h"
#include "ui/fonts.h"
#include "ui/painter.h"

namespace app {

std::optional<std::filesystem::path> parse_screenshot_arg(int argc, const char* const* argv) {
    std::optional<std::filesystem::path> path;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--screenshot" && i + 1 < argc) {
            path = argv[i + 1];
            ++i;
        }
    }
    return path;
}

std::expected<void, std::string> save_png(const ui::Image& image, const std::filesystem::path& path) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        return std::unexpected(std::string("Bildgröße ungültig"));
    }
    ui::Image opaque = image;
    opaque.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    return ui::write_png(opaque, path.string());
}

App::App(ui::TextSystem& text, std::optional<std::filesystem::path> screenshot) : screenshot_path(std::move(screenshot)) {
    FontSetup fs = setup_fonts(ui::default_font_definitions(), read_font);
    ui::install_fonts(fs.defs, text);
    fonts = std::move(fs.fonts);
    setup_colors();
    setup_style();
}

std::string App::window_title() const {
    return doc.root_text + " – Zindrel:Mind";
}

void App::take_screenshots(ui::Frame& frame) {
    for (const ui::Image& shot : frame.input.screenshots) {
        if (!screenshot_path) continue;
        if (auto saved = save_png(shot, *screenshot_path); !saved) {
            std::fprintf(stderr, "screenshot failed: %s\n", saved.error().c_str());
        }
        frame.commands.close = true;
    }
}

void App::count_screenshot_frames(ui::Frame& frame) {
    if (!screenshot_path) return;
    ++screenshot_frames;
    frame.commands.repaint_now = true;
    if (screenshot_frames > 119 && !screenshot_requested) {
        frame.commands.screenshot = true;
        screenshot_requested = true;
    }
    if (screenshot_frames > 900) frame.commands.exit_code = 2;
}

void App::update(ui::Frame& frame) {
    ++frame_count;
    take_screenshots(frame);
    count_screenshot_frames(frame);
    if (frame.input.close_requested) frame.commands.close = true;

    ui::begin_gui(frame);
    top_bar(frame);
    bottom_bar(frame);
    central_area(frame);

    const std::string title = window_title();
    if (title != last_title) {
        frame.commands.title = title;
        last_title = title;
    }
}

namespace {

// A full-width or full-height panel window without decorations.
bool begin_panel(const char* id, ui::Rect r, ui::Vec2 margin, ui::Rgba fill) {
    ImGui::SetNextWindowPos({r.min.x, r.min.y});
    ImGui::SetNextWindowSize({r.width(), r.height()});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {margin.x, margin.y});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(fill.r / 255.0f, fill.g / 255.0f, fill.b / 255.0f, fill.a / 255.0f));
    const bool open = ImGui::Begin(id, nullptr,
                                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    return open;
}

constexpr float kTopBarHeight = 54.0f;
constexpr float kBottomBarHeight = 38.0f;

}  // namespace

void App::top_bar(ui::Frame& frame) {
    const ui::Vec2 screen = frame.input.screen_size;
    if (begin_panel("##top_bar", {{0, 0}, {screen.x, kTopBarHeight}}, {10, 8}, kPanelFill)) {
        ImGui::PushFont(nullptr, 18.0f);
        ImGui::Button("☰");
        ImGui::PopFont();
        ImGui::SetItemTooltip("Menü");
        ImGui::SameLine();
        ImGui::PushFont(nullptr, 15.0f);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(doc.root_text.c_str());
        ImGui::PopFont();
    }
    ImGui::End();
}

void App::bottom_bar(ui::Frame& frame) {
    const ui::Vec2 screen = frame.input.screen_size;
    if (begin_panel("##bottom_bar", {{0, screen.y - kBottomBarHeight}, screen}, {8, 5}, kPanelFill)) {
        ImGui::Selectable(doc.sheet_title.c_str(), true, ImGuiSelectableFlags_None, {72, 27});
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        ImGui::TextDisabled("Änderungen werden automatisch gesichert");
        const char* count = "Knoten: 1 / 1";
        ImGui::SameLine(screen.x - 8 - ImGui::CalcTextSize(count).x);
        ImGui::TextUnformatted(count);
    }
    ImGui::End();
}

void App::central_area(ui::Frame& frame) {
    const ui::Vec2 screen = frame.input.screen_size;
    canvas_rect = {{0, kTopBarHeight}, {screen.x, screen.y - kBottomBarHeight}};
    const ui::Rgba bg = ui::Rgba::rgb(246, 247, 249);
    if (begin_panel("##canvas", canvas_rect, {0, 0}, bg)) {
        ui::Painter painter(ImGui::GetWindowDrawList(), canvas_rect);
        ui::TextJob job;
        job.text = doc.root_text;
        job.size = 22.0f;
        job.color = ui::Rgba::rgb(255, 255, 255);
        job.family = fonts.empty() ? ui::FontFamily{} : fonts.front().bold;
        const ui::Galley& g = frame.text.layout(job);
        const ui::Vec2 c = canvas_rect.center();
        const ui::Rect box = ui::Rect::from_center_size(c, g.size + ui::Vec2{48, 28});
        painter.rect_filled(box.translate({0, 3}), ui::CornerRadius::same(12), ui::Rgba{0, 0, 0, 40});
        painter.rect_filled(box, ui::CornerRadius::same(12), ui::Rgba::rgb(45, 108, 223));
        painter.text(box.center() - g.size / 2.0f, g);

        ui::TextJob hint;
        hint.text = "Tab: Unterthema · Enter: Thema daneben · Strg+Z: Rückgängig · 📅 Fälligkeiten · 🏷️ Labels · 🔗 Links";
        hint.size = 13.0f;
        hint.color = ui::Rgba::rgb(110, 116, 128);
        const ui::Galley& hg = frame.text.layout(hint);
        painter.text({c.x - hg.size.x / 2, canvas_rect.max.y - 36}, hg);
    }
    ImGui::End();
}

}  // namespace app
