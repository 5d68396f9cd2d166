// The application object: owns the document and every piece of view state
// for the whole run, and builds one frame at a time in App::update.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "layout/font_list.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace app {

// Colours of the frame around the map.
inline constexpr ui::Rgba kPanelFill = ui::Rgba::rgb(42, 44, 48);   // bars and side panel
inline constexpr ui::Rgba kClearColor = ui::Rgba::rgb(42, 44, 48);  // what the window shows before the first frame

// Stands in for the document until the document model takes its place.
struct DocumentSlot {
    std::string root_text = "Zentrales Thema";
    std::string sheet_title = "Map 1";
};

struct App {
    //----- document
    DocumentSlot doc;                          // the open document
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

    // Installs fonts and the interface style into the current Dear ImGui
    // context, then builds the start-up state.
    App(ui::TextSystem& text, std::optional<std::filesystem::path> screenshot);

    // One frame, in a fixed order: raw input first, then the panels inside the
    // Dear ImGui frame, then the queued work.
    void update(ui::Frame& frame);

    [[nodiscard]] std::string window_title() const;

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
