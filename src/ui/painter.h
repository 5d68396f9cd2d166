// The painter: everything on the map is drawn through it. It wraps one Dear
// ImGui draw list with a clip rectangle and an opacity factor, so that map
// painting never calls ImGui directly and can be checked in tests, where a
// PaintLog records every shape the painter was asked for.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

struct ImDrawList;
struct ImFont;
struct ImFontBaked;

namespace ui {

struct Galley;
struct Picture;
enum class ShapeKind : std::uint8_t;
class TextSystem;
class ImageStore;

// What a painter was asked to draw, for tests and for counting work in benchmarks.
enum class PaintKind { RectFilled, RectStroke, Line, Polyline, ConvexPolygon, Bezier, CircleFilled, CircleStroke, Dashed, Text, Image };
struct PaintOp {
    PaintKind kind = PaintKind::Line;
    base::Rect bounds;               // bounding box of the shape
    base::Rgba color;                // fill or stroke colour
    float width = 0.0f;              // stroke width, 0 for fills
    std::string text;                // for Text; the picture's key for Image
    std::vector<base::Vec2> points;  // corners, polyline points or the four Bézier control points
};
using PaintLog = std::vector<PaintOp>;

// Layers above the map: things that must stay on top of every topic (drop line, drag label).
enum class Layer { Map, Above };

class Painter {
public:
    // `list` may be null (nothing is drawn; only the log, when given, records).
    Painter(ImDrawList* list, base::Rect clip, PaintLog* log = nullptr, ImDrawList* above = nullptr);

    // Also keeps every shape with all of its data in `picture` (null: none),
    // to be drawn again into a file.
    void set_picture(Picture* picture) { picture_ = picture; }
    // Where the pictures of image() come from (null: every one is a placeholder).
    void set_images(ImageStore* images) { images_ = images; }
    [[nodiscard]] ImageStore* images() const { return images_; }

    [[nodiscard]] base::Rect clip() const { return clip_; }
    [[nodiscard]] bool is_visible(const base::Rect& r) const { return clip_.intersects(r); }
    [[nodiscard]] float opacity() const { return opacity_; }
    void set_opacity(float f) { opacity_ = f; }
    // A painter on the same surface that draws into the given layer.
    [[nodiscard]] Painter on_layer(Layer layer) const;
    // A painter whose clip is the intersection with r.
    [[nodiscard]] Painter with_clip(base::Rect r) const;

    void rect_filled(base::Rect r, base::CornerRadius radius, base::Rgba fill);
    void rect_stroke(base::Rect r, base::CornerRadius radius, base::Stroke stroke, base::StrokeKind kind = base::StrokeKind::Middle);
    void line(base::Vec2 a, base::Vec2 b, base::Stroke stroke);
    void polyline(std::span<const base::Vec2> points, base::Stroke stroke, bool closed = false);
    void convex_polygon(std::span<const base::Vec2> points, base::Rgba fill, base::Stroke stroke = {0.0f, {}});
    void bezier(base::Vec2 p0, base::Vec2 p1, base::Vec2 p2, base::Vec2 p3, base::Stroke stroke);
    void circle_filled(base::Vec2 center, float radius, base::Rgba fill);
    void circle_stroke(base::Vec2 center, float radius, base::Stroke stroke);
    // A polyline drawn as dashes of `dash` length with `gap` between them, continuing across corners.
    void dashed(std::span<const base::Vec2> points, base::Stroke stroke, float dash, float gap, bool closed = false);
    // Laid-out text with its top-left corner at pos; `color` replaces the galley's colour when set.
    // `scale` multiplies the galley's positions (a galley laid out at zoom 1
    // drawn at another zoom); glyphs are rasterised at the size they are shown.
    void text(base::Vec2 pos, const Galley& galley);
    void text(base::Vec2 pos, const Galley& galley, base::Rgba color);
    void text(base::Vec2 pos, const Galley& galley, float scale);
    void text(base::Vec2 pos, const Galley& galley, base::Rgba color, float scale);
    // The picture `key` of the image store stretched over r; a placeholder
    // (a frame with a cross) when it is missing or cannot be read.
    void image(base::Rect r, std::string_view key);
    // The placeholder alone.
    void image_placeholder(base::Rect r);

private:
    void record(PaintKind kind, base::Rect bounds, base::Rgba color, float width, std::span<const base::Vec2> points = {},
                std::string_view text = {});
    void path_rounded_rect(base::Rect r, base::CornerRadius radius);
    void line_cross(base::Rect r, base::Stroke stroke);
    // Keeps a shape made of points in the picture.
    void keep_path(ShapeKind kind, base::Rect bounds, base::Rgba fill, base::Stroke stroke, std::span<const base::Vec2> points, bool closed,
                   float dash = 0.0f, float gap = 0.0f);
    // Dashes [first, last) of dashed(), dash k starting at arc length k × period.
    void dash_range(std::span<const base::Vec2> points, bool closed, base::Stroke stroke, float dash, float period, std::size_t first,
                    std::size_t last);
    [[nodiscard]] std::uint32_t col(base::Rgba c) const { return c.faded(opacity_).packed(); }
    [[nodiscard]] base::Stroke faded(base::Stroke s) const { return {s.width, s.color.faded(opacity_)}; }
    ImDrawList* list_ = nullptr;
    ImDrawList* above_ = nullptr;
    base::Rect clip_;
    PaintLog* log_ = nullptr;
    Picture* picture_ = nullptr;
    ImageStore* images_ = nullptr;
    float opacity_ = 1.0f;
};

}  // namespace ui
