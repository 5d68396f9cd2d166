// Draws a recorded picture into a file through cairo: SVG and PDF as vector
// surfaces (text as glyphs of the screen's own fonts; PDF text selectable,
// SVG with a transparent text layer for selecting and searching), PNG through
// image surfaces in horizontal bands whose rows are streamed into libpng, so a
// picture of tens of thousands of pixels a side needs memory for one band.
// Runs on any thread: a picture holds everything it needs.
#pragma once
#include <atomic>
#include <expected>
#include <stop_token>
#include <string>
#include <string_view>

#include "ui/picture.h"

// cairo_t, without cairo's header: the name is cairo's own.
struct _cairo;  // NOLINT(bugprone-reserved-identifier)

namespace ui {

enum class PictureFormat : std::uint8_t { Png, Svg, Pdf };

struct PictureOptions {
    float scale = 1.0f;                                      // pixels (PNG) or points (SVG, PDF) per map unit
    float margin = 50.0f;                                    // map units around the painted area
    base::Rgba background = base::Rgba::rgb(255, 255, 255);  // drawn opaque under everything
    std::string title;                                       // document title (PDF)
    // PNG: memory of one band, and the widest piece of it drawn at once
    // (cairo's image surfaces end at 32 767 pixels a side).
    std::size_t band_bytes = std::size_t(32) << 20;
    int tile_width = 16384;
};

// Shared with the thread that renders: how far it got, and a request to stop.
struct PictureProgress {
    std::atomic<float> done{0.0f};  // 0 … 1
    std::stop_token stop;           // the renderer stops soon after a stop is requested; none: never
};

// The error of a render that was cancelled.
inline constexpr std::string_view kPictureCancelled = "abgebrochen";
// The largest side of a PNG, in pixels.
inline constexpr int kMaxPictureSide = 65000;
// The largest side of an SVG or PDF page, in points: cairo keeps device
// coordinates in 24.8 fixed point and drops what lies beyond ±2^23 without
// an error, so a larger page would be written with parts missing.
inline constexpr int kMaxVectorSide = 8'000'000;

struct PictureSize {
    int width = 0;
    int height = 0;
};
// The size of the file's page or image: painted area plus margins, times the scale.
[[nodiscard]] PictureSize picture_size(const Picture& picture, const PictureOptions& options);
// An error text when the picture is too large to be written in that format at
// that scale, proposing a scale that fits; empty when it fits. Cheap: the
// callers ask before rendering, which for a map that large takes minutes.
[[nodiscard]] std::string check_picture_size(const Picture& picture, PictureFormat format, const PictureOptions& options);
[[nodiscard]] inline std::string check_png_size(const Picture& picture, const PictureOptions& options) {
    return check_picture_size(picture, PictureFormat::Png, options);
}

// Draws the shapes of `picture` that reach into `area` (map units) onto a
// cairo context (cairo_t) whose transformation already maps map units to
// its device; with `text_clusters` text keeps its characters (PDF, print).
void draw_picture(_cairo* cairo, const Picture& picture, base::Rect area, bool text_clusters);

// The file's bytes. `progress` may be null.
[[nodiscard]] std::expected<std::string, std::string> render_picture(const Picture& picture, PictureFormat format,
                                                                     const PictureOptions& options, PictureProgress* progress = nullptr);

}  // namespace ui
