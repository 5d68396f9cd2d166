// The vector icon set.
//
// Index of this file:
//   [SECTION] Grid
//   [SECTION] Icons
#include "icons/icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <span>
#include <string>

#include "ui/painter.h"
#include "ui/text.h"

namespace icons {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float STROKE = 1.5f;  // points, whatever the icon's size
constexpr float THIN = 1.2f;    // text lines inside pages and frames

//----- [SECTION] Grid -----

// The 20 × 20 grid over the target square. `mirrored` flips it about x = 10,
// which turns undo into redo without a second drawing.
struct Grid {
    base::Vec2 origin;
    float u = 1.0f;  // one grid unit in points
    bool mirrored = false;
};

base::Vec2 at(const Grid& g, float x, float y) { return {g.origin.x + (g.mirrored ? 20.0f - x : x) * g.u, g.origin.y + y * g.u}; }

// Room for the longest stroke of the set (the underline: two stems and a
// 13-point bowl), so painting an icon never touches the heap.
struct Points {
    std::array<base::Vec2, 20> p;
    std::size_t n = 0;
    void add(base::Vec2 v) { p[n++] = v; }
    [[nodiscard]] std::span<const base::Vec2> view() const { return {p.data(), n}; }
};

base::Rect box(const Grid& g, float x0, float y0, float x1, float y1) {
    const base::Vec2 a = at(g, x0, y0), b = at(g, x1, y1);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

struct Pen {
    ui::Painter& p;
    const Grid& g;
    base::Rgba color;

    void line(float x0, float y0, float x1, float y1, float width = STROKE) const { p.line(at(g, x0, y0), at(g, x1, y1), {width, color}); }
    void outline(float x0, float y0, float x1, float y1) const { p.rect_stroke(box(g, x0, y0, x1, y1), {}, {STROKE, color}); }
    void dot(float x, float y, float radius) const { p.circle_filled(at(g, x, y), radius * g.u, color); }
    void ring(float x, float y, float radius) const { p.circle_stroke(at(g, x, y), radius * g.u, {STROKE, color}); }
    void polyline(std::initializer_list<base::Vec2> grid_points, float width = STROKE) const {
        Points pts;
        for (base::Vec2 q : grid_points) pts.add(at(g, q.x, q.y));
        p.polyline(pts.view(), {width, color});
    }
};

// Appends (cx + rx cos θ, cy + ry sin θ) for θ = θ0 + (θ1 - θ0) k / (n - 1), k = 0 … n - 1, in grid units.
void add_arc(Points& pts, const Grid& g, float cx, float cy, float rx, float ry, float t0, float t1, int n) {
    for (int k = 0; k < n; ++k) {
        const float t = t0 + (t1 - t0) * float(k) / float(n - 1);
        pts.add(at(g, cx + rx * std::cos(t), cy + ry * std::sin(t)));
    }
}

Points arc(const Grid& g, float cx, float cy, float rx, float ry, float t0, float t1, int n) {
    Points pts;
    add_arc(pts, g, cx, cy, rx, ry, t0, t1, n);
    return pts;
}

void centred_text(ui::Painter& p, ui::TextSystem& text, const ui::TextJob& job, base::Vec2 at) {
    const ui::Galley& gal = text.layout(job);
    p.text(at - gal.size / 2.0f, gal, job.color);
}

//----- [SECTION] Icons -----

// The undo arrow: an arc from the right over the top that hooks back below its
// start on the left, with an open arrow head on that end pointing along it.
void paint_undo(const Pen& pen) {
    // θ = (1 − 1.1 k / 14) π, point (10 − 6 cos θ, 12 − 5.5 sin θ), k = 0 … 14.
    pen.p.polyline(arc(pen.g, 10.0f, 12.0f, -6.0f, -5.5f, PI, -0.1f * PI, 15).view(), {STROKE, pen.color});
    // Head: the arc's end tangent, in grid units, and two 3.6-unit barbs at ±42° behind the tip.
    const float t = -0.1f * PI;
    const float dx = -6.0f * std::sin(t), dy = 5.5f * std::cos(t);  // d/dk of the point, up to a positive factor
    const float len = std::hypot(dx, dy);
    const float ux = dx / len, uy = dy / len;
    const float tip_x = 10.0f - 6.0f * std::cos(t), tip_y = 12.0f - 5.5f * std::sin(t);
    const float c = std::cos(0.733f), s = std::sin(0.733f), barb = 3.6f;
    pen.polyline({{tip_x - barb * (ux * c - uy * s), tip_y - barb * (uy * c + ux * s)},
                  {tip_x, tip_y},
                  {tip_x - barb * (ux * c + uy * s), tip_y - barb * (uy * c - ux * s)}});
}

}  // namespace

void paint(ui::Painter& p, ui::TextSystem& text, base::Rect rect, Icon icon, base::Rgba color) {
    const float u = rect.width() / 20.0f;
    const Grid g{rect.min, u, icon == Icon::Redo};
    const Pen pen{p, g, color};
    switch (icon) {
        case Icon::AddChild:
            pen.outline(2.5f, 4.0f, 9.5f, 9.0f);
            pen.outline(10.5f, 11.0f, 17.5f, 16.0f);
            pen.polyline({{6.0f, 9.0f}, {6.0f, 13.5f}, {10.5f, 13.5f}});
            break;
        case Icon::AddSibling:
            pen.outline(5.0f, 3.0f, 15.0f, 8.0f);
            pen.line(10.0f, 8.0f, 10.0f, 12.0f);
            pen.outline(5.0f, 12.0f, 15.0f, 17.0f);
            break;
        case Icon::Relation:
            p.polyline(arc(g, 10.0f, 13.0f, 6.0f, -7.0f, PI, 0.0f, 17).view(), {STROKE, color});
            pen.polyline({{13.5f, 11.0f}, {16.0f, 13.0f}, {18.0f, 10.5f}});
            break;
        case Icon::Boundary: {
            const std::array<base::Vec2, 4> corners = {at(g, 3, 4), at(g, 17, 4), at(g, 17, 16), at(g, 3, 16)};
            p.dashed(corners, {STROKE, color}, 2.5f * u, 1.8f * u, true);
            break;
        }
        case Icon::Note:
            pen.outline(4.0f, 3.0f, 16.0f, 17.0f);
            for (float y : {7.0f, 10.0f, 13.0f}) pen.line(7.0f, y, 13.0f, y, THIN);
            break;
        case Icon::Date:
            pen.outline(3.0f, 4.5f, 17.0f, 16.5f);
            pen.line(3.0f, 8.0f, 17.0f, 8.0f);
            pen.line(7.0f, 3.0f, 7.0f, 6.0f);
            pen.line(13.0f, 3.0f, 13.0f, 6.0f);
            for (base::Vec2 d : {base::Vec2{7, 11}, {10, 11}, {13, 11}, {7, 14}, {10, 14}}) pen.dot(d.x, d.y, 0.9f);
            break;
        case Icon::Markers:
            pen.ring(10.0f, 10.0f, 7.0f);
            pen.dot(7.5f, 8.5f, 1.0f);
            pen.dot(12.5f, 8.5f, 1.0f);
            p.polyline(arc(g, 10.0f, 10.5f, 4.0f, 3.5f, 0.15f * PI, 0.85f * PI, 11).view(), {STROKE, color});
            break;
        case Icon::FitMap:
            pen.polyline({{3, 7}, {3, 3}, {7, 3}});
            pen.polyline({{13, 3}, {17, 3}, {17, 7}});
            pen.polyline({{17, 13}, {17, 17}, {13, 17}});
            pen.polyline({{7, 17}, {3, 17}, {3, 13}});
            break;
        case Icon::Outline:
            pen.outline(2.5f, 3.5f, 17.5f, 16.5f);
            pen.line(5.5f, 7.0f, 14.5f, 7.0f, THIN);
            pen.line(7.5f, 10.0f, 14.5f, 10.0f, THIN);
            pen.line(7.5f, 13.0f, 14.5f, 13.0f, THIN);
            break;
        case Icon::Search:
            pen.ring(8.5f, 8.5f, 5.0f);
            pen.line(12.3f, 12.3f, 16.5f, 16.5f, 2.0f);
            break;
        case Icon::SidePanel:
            pen.outline(2.5f, 3.5f, 17.5f, 16.5f);
            pen.line(12.0f, 3.5f, 12.0f, 16.5f);
            break;
        case Icon::Undo:
        case Icon::Redo:
            paint_undo(pen);
            break;
        case Icon::Plus:
            pen.line(10.0f, 4.0f, 10.0f, 16.0f);
            pen.line(4.0f, 10.0f, 16.0f, 10.0f);
            break;
        case Icon::Link:
            for (base::Vec2 c : {base::Vec2{7.5f, 12.5f}, {12.5f, 7.5f}}) {
                const base::Rect r = base::Rect::from_center_size(at(g, c.x, c.y), {9.0f * u, 5.0f * u});
                p.rect_stroke(r, base::CornerRadius::same(2.5f * u), {1.6f, color}, base::StrokeKind::Middle);
            }
            break;
        case Icon::Bold: {
            ui::TextJob job;
            job.text = "B";
            job.family = ui::FontFamily::named("Standard");
            job.size = 15.0f * u;
            job.color = color;
            centred_text(p, text, job, rect.center());
            break;
        }
        case Icon::Italic:
            pen.line(12.5f, 4.0f, 8.0f, 16.0f);
            pen.line(9.5f, 4.0f, 15.0f, 4.0f);
            pen.line(5.5f, 16.0f, 11.0f, 16.0f);
            break;
        case Icon::Underline: {
            // Stems and bowl meet end to end, so they go out as one stroke with clean joins.
            Points u_shape;
            u_shape.add(at(g, 6, 4));
            add_arc(u_shape, g, 10.0f, 10.0f, -4.0f, 3.5f, 0.0f, PI, 13);
            u_shape.add(at(g, 14, 4));
            p.polyline(u_shape.view(), {STROKE, color});
            pen.line(5.0f, 17.0f, 15.0f, 17.0f);
            break;
        }
        case Icon::Bullets:
        case Icon::Numbers: {
            constexpr std::array<float, 3> rows = {5.5f, 10.0f, 14.5f};
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (icon == Icon::Bullets) {
                    pen.dot(4.5f, rows[i], 1.1f);
                } else {
                    ui::TextJob job;
                    job.text = std::to_string(i + 1);
                    job.size = 5.5f * u;
                    job.color = color;
                    centred_text(p, text, job, at(g, 4.5f, rows[i]));
                }
                pen.line(8.0f, rows[i], 17.0f, rows[i]);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace icons
