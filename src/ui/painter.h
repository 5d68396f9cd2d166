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
#include "ui/work_crew.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;
struct ImFontBaked;

namespace ui {

struct Galley;
struct Picture;
enum class ShapeKind : std::uint8_t;
class TextSystem;

// What a painter was asked to draw, for tests and for counting work in benchmarks.
enum class PaintKind { RectFilled, RectStroke, Line, Polyline, ConvexPolygon, Bezier, CircleFilled, CircleStroke, Dashed, Text };
struct PaintOp {
    PaintKind kind = PaintKind::Line;
    base::Rect bounds;               // bounding box of the shape
    base::Rgba color;                // fill or stroke colour
    float width = 0.0f;              // stroke width, 0 for fills
    std::string text;                // for Text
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
    // to be drawn again into a file; painting then stays on this thread.
    void set_picture(Picture* picture) { picture_ = picture; }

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

    // Paints items [0, count) of something large on several threads when this
    // painter draws into a real list and records nothing: the items are split
    // into consecutive runs, each painted into a list of its own, and the
    // lists are appended in order, so the picture is exactly that of painting
    // the items one after another (and that is what happens otherwise). A
    // window's list is not copied into: it gets a mark, and splice_runs()
    // puts the runs' lists in its place in the frame's draw data.
    // paint(painter, run, begin, end) may only draw through the painter it is
    // given, lay texts out through `text` and read what stays unchanged while
    // it runs. A run that meets a text, a glyph or a font size that was never
    // prepared is painted again on this thread afterwards, where everything
    // may be loaded. Runs are numbered below MAX_RUNS.
    // `work` is what painting them costs, in items fully drawn (fewer than
    // `count` when most are culled): little work stays on this thread.
    template <class F>
    void fan_out(std::size_t count, std::size_t work, TextSystem& text, F&& paint) {
        fan_out_erased(count, work, &text, &paint, run_call<F>);
    }
    // The same for items without text: a run that draws text anyway is painted again alone.
    template <class F>
    void fan_out(std::size_t count, std::size_t work, F&& paint) {
        fan_out_erased(count, work, nullptr, &paint, run_call<F>);
    }
    static constexpr std::size_t MAX_RUNS = 2 * WorkCrew::MAX_THREADS;

    struct SharedBakes;  // font sizes prepared for painting on several threads

private:
    using RunCall = void (*)(void*, Painter&, std::size_t, std::size_t, std::size_t);
    template <class F>
    static void run_call(void* f, Painter& p, std::size_t run, std::size_t begin, std::size_t end) {
        (*static_cast<F*>(f))(p, run, begin, end);
    }
    void fan_out_erased(std::size_t count, std::size_t work, TextSystem* text, void* paint, RunCall call);
    void record(PaintKind kind, base::Rect bounds, base::Rgba color, float width, std::span<const base::Vec2> points = {},
                std::string_view text = {});
    void path_rounded_rect(base::Rect r, base::CornerRadius radius);
    // Keeps a shape made of points in the picture.
    void keep_path(ShapeKind kind, base::Rect bounds, base::Rgba fill, base::Stroke stroke, std::span<const base::Vec2> points, bool closed,
                   float dash = 0.0f, float gap = 0.0f);
    // Dashes [first, last) of dashed(), dash k starting at arc length k × period.
    void dash_range(std::span<const base::Vec2> points, bool closed, base::Stroke stroke, float dash, float period, std::size_t first,
                    std::size_t last);
    [[nodiscard]] std::uint32_t col(base::Rgba c) const { return c.faded(opacity_).packed(); }
    [[nodiscard]] base::Stroke faded(base::Stroke s) const { return {s.width, s.color.faded(opacity_)}; }
    // Set while painting on one of several threads: bakes come only from
    // here, and whatever is missing is noted instead of loaded.
    const SharedBakes* shared_ = nullptr;
    bool missed_ = false;
    // Set while a run is painted again alone: the bakes it loads are kept
    // for the next time.
    SharedBakes* learn_ = nullptr;

    ImDrawList* list_ = nullptr;
    ImDrawList* above_ = nullptr;
    base::Rect clip_;
    PaintLog* log_ = nullptr;
    Picture* picture_ = nullptr;
    float opacity_ = 1.0f;
};

// Puts the lists painted on several threads into the frame's draw data where
// their window's list was marked. A frame that renders Dear ImGui's draw data
// calls it between ImGui::Render() and rendering; windows' lists are only
// marked while every frame does.
void splice_runs(ImDrawData* data);

}  // namespace ui
