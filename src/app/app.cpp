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

App::App(ui::TextSystem& text, std::optional<std::filesystem::path> screenshot, ui::FontDefinitions toolkit_fonts)
    : screenshot_path(std::move(screenshot)) {
    FontSetup fs = setup_fonts(std::move(toolkit_fonts), read_font);
    ui::install_fonts(fs.defs, text);
    fonts = std::move(fs.fonts);
    setup_colors();
    setup_style();
}

const model::Sheet& App::active_sheet() const {
    return doc.sheets.at(doc.active < doc.sheets.size() ? doc.active : 0);
}

std::string App::window_title() const {
    const model::Sheet& sheet = active_sheet();
    const model::Topic* root = sheet.get(sheet.root);
    return (root ? root->text : std::string()) + " – Zindrel:Mind";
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
        const model::Topic* root = active_sheet().get(active_sheet().root);
        ImGui::TextUnformatted(root ? root->text.c_str() : "");
        ImGui::PopFont();
    }
    ImGui::End();
}

void App::bottom_bar(ui::Frame& frame) {
    const ui::Vec2 screen = frame.input.screen_size;
    if (begin_panel("##bottom_bar", {{0, screen.y - kBottomBarHeight}, screen}, {8, 5}, kPanelFill)) {
        ImGui::Selectable(active_sheet().title.c_str(), true, ImGuiSelectableFlags_None, {72, 27});
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        ImGui::TextDisabled("Änderungen werden automatisch gesichert");
        char count[64];
        std::snprintf(count, sizeof count, "Knoten: %zu / %zu", map_layout.order.size(), active_sheet().topics.size());
        ImGui::SameLine(screen.x - 8 - ImGui::CalcTextSize(count).x);
        ImGui::TextUnformatted(count);
    }
    ImGui::End();
}

void App::central_area(ui::Frame& frame) {
    const ui::Vec2 screen = frame.input.screen_size;
    canvas_rect = {{0, kTopBarHeight}, {screen.x, screen.y - kBottomBarHeight}};
    const model::Sheet& sheet = active_sheet();
    const theme::Theme& theme = theme::select(themes, sheet.theme);
    if (begin_panel("##canvas", canvas_rect, {0, 0}, layout::background(sheet, theme))) {
        // Laid out from scratch every frame; until the canvas can pan and
        // zoom, the map sits centred at zoom 1.
        constexpr float zoom = 1.0f;
        layout::compute(map_layout, frame.text, sheet, theme, fonts, zoom);
        if (!map_layout.order.empty()) layout::translate(map_layout, canvas_rect.center() - map_layout.bounds.center());
        ui::Painter painter(ImGui::GetWindowDrawList(), canvas_rect);
        canvas::paint_map(painter, frame.text, sheet, theme, map_layout, zoom, frame.services.today(), {}, paint_scratch);
    }
    ImGui::End();
}

}  // namespace app
