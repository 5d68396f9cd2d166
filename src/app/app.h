// The application object: owns the document and every piece of view state
// for the whole run, and builds one frame at a time in App::update.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "canvas/map_paint.h"
#include "layout/font_list.h"
#include "layout/map_layout.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace app {

// Colours of the frame around the map.
inline constexpr ui::Rgba kPanelFill = ui::Rgba::rgb(42, 44, 48);   // bars and side panel
inline constexpr ui::Rgba kClearColor = ui::Rgba::rgb(42, 44, 48);  // what the window shows before the first frame

struct App {
    //----- document
    model::Document doc = model::Document::sample();  // the open document
    std::vector<theme::Theme> themes = theme::all_themes();  // the built-in themes, fixed for the run
    //----- canvas
    layout::MapLayout map_layout;              // the active sheet as painted last frame, screen coordinates
    canvas::PaintScratch paint_scratch;        // reused by painting from frame to frame
    //----- fonts
    layout::Fonts fonts;                       // font families offered for topics, "Standard" first
    //----- screenshot mode
    std::optional<std::filesystem::path> screenshot_path;  // set by --screenshot: take one picture and quit
    std::uint64_t screenshot_frames = 0;       // frames counted in screenshot mode
    bool screenshot_requested = false;         // the picture was asked for
    //----- frame bookkeeping
    std::uint64_t frame_count = 0;             // frames since start
    std::string last_title;                    // window title last sent, empty at start
    ui::Rect canvas_rect;                      // screen area of the central canvas, points

    // Installs fonts (the toolkit's defaults plus the program's own families)
    // and the interface style into the current Dear ImGui context, then builds
    // the start-up state.
    App(ui::TextSystem& text, std::optional<std::filesystem::path> screenshot,
        ui::FontDefinitions toolkit_fonts = ui::default_font_definitions());

    // One frame, in a fixed order: raw input first, then the panels inside the
    // Dear ImGui frame, then the queued work.
    void update(ui::Frame& frame);

    [[nodiscard]] std::string window_title() const;
    // The sheet on screen: the active one, or the first should the index be off.
    [[nodiscard]] const model::Sheet& active_sheet() const;

private:
    void take_screenshots(ui::Frame& frame);
    void count_screenshot_frames(ui::Frame& frame);
    void central_area(ui::Frame& frame);
    void top_bar(ui::Frame& frame);
    void bottom_bar(ui::Frame& frame);
};

// Reads the command line; "--screenshot PATH" turns on screenshot mode (a later pair wins).
[[nodiscard]] std::optional<std::filesystem::path> parse_screenshot_arg(int argc, const char* const* argv);

// Writes a picture as an opaque PNG, creating the parent folder when missing.
[[nodiscard]] std::expected<void, std::string> save_png(const ui::Image& image, const std::filesystem::path& path);

}  // namespace app
