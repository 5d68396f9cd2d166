// A picture: every shape a painter drew, kept with all of its data (corner
// radii, strokes, dashes, Bézier control points, shaped text with its font
// faces and glyph ids), so that it can be drawn again into a file (SVG, PDF,
// a PNG of any size) on another thread, without the toolkit's font atlas.
//
// A painter records into a picture when one is set (Painter::set_picture);
// text is resolved to font faces and glyph ids while it is recorded, on the
// thread that owns the text system.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace ui {

struct Galley;

enum class ShapeKind : std::uint8_t { RectFilled, RectStroke, Polyline, ConvexPolygon, Bezier, Circle, Dashed, Text, Image };

struct Shape {
    ShapeKind kind = ShapeKind::Polyline;
    base::Rect bounds;                            // everything the shape may touch, stroke included
    base::Rgba fill = base::Rgba::transparent();  // fill colour (rectangles, polygons, circles); transparent: none
    base::Stroke stroke{0.0f, {}};                // outline; width 0: none
    base::CornerRadius radius;                    // rectangles; `nw` is the radius of a circle
    bool closed = false;                          // polylines and dashes: back to the first point
    float dash = 0.0f;                            // dashes: length of a dash
    float gap = 0.0f;                             // and of the gap after it
    std::uint32_t first = 0;  // points[first … first + count): corners, polyline points, Bézier control points, circle centre
    std::uint32_t count = 0;
    std::uint32_t text = 0;  // Text: index into texts; Image: index into images
};

[[nodiscard]] inline Shape shape_of(ShapeKind kind, base::Rect bounds, base::Rgba fill, base::Stroke stroke,
                                    base::CornerRadius radius = {}) {
    Shape s;
    s.kind = kind;
    s.bounds = bounds;
    s.fill = fill;
    s.stroke = stroke;
    s.radius = radius;
    return s;
}

// A font face as the layout named it: a file, or bytes that stay alive as
// long as any picture names them.
struct PictureFace {
    std::string path;  // empty when the face came as bytes only
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    int index = 0;       // face within a collection
    bool color = false;  // a colour bitmap face (emoji)
};

struct PictureGlyph {
    std::uint32_t id = 0;  // glyph index in its face
    base::Vec2 pos;        // origin on the baseline
};

// Glyphs of one face on one row, with the text they show: clusters pair
// bytes of `utf8` with glyphs, so that a PDF reader can copy and search them.
struct GlyphRun {
    std::uint32_t face = 0;  // index into Picture::faces
    float size = 14.0f;      // em size of the face
    std::string utf8;
    std::vector<PictureGlyph> glyphs;
    std::vector<std::pair<int, int>> clusters;  // (bytes, glyphs), in order
};

struct PictureText {
    float size = 14.0f;  // em size
    base::Rgba color;
    bool italic = false;  // slanted like the screen does (italic without an italic face)
    std::vector<GlyphRun> runs;
    struct Row {
        base::Vec2 baseline;  // where the row starts on its baseline
        float width = 0.0f;
        std::string text;  // what the row shows
    };
    std::vector<Row> rows;  // for a text layer of the file (SVG)
};

struct Picture {
    std::vector<Shape> shapes;  // in painting order
    std::vector<base::Vec2> points;
    std::vector<PictureText> texts;
    std::vector<PictureFace> faces;
    // Pictures as their files' bytes, decoded when played at the size the file needs.
    std::vector<std::shared_ptr<const std::string>> images;
    // Painted area: the union of every shape's bounds.
    base::Rect bounds{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};

    void add(Shape s, std::initializer_list<base::Vec2> pts = {});
    void add(Shape s, const base::Vec2* pts, std::size_t n);
};

// Records a laid-out text with its top-left corner at pos, shown `scale`
// times its size, in `color`: every glyph with the face and glyph id it was
// shaped with, at the position the layout gave it; underline and strike
// become lines.
void add_text(Picture& picture, base::Vec2 pos, const Galley& galley, float scale, base::Rgba color);

}  // namespace ui
