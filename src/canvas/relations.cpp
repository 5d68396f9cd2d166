#include "canvas/relations.h"

#include <algorithm>
#include <cmath>

#include "layout/measure.h"

namespace canvas {

namespace {

// Where the ray from the centre of r towards `toward` leaves r.
base::Vec2 exit_point(base::Rect r, base::Vec2 toward) {
    const base::Vec2 c = r.center();
    const base::Vec2 d = toward - c;
    if (std::hypot(d.x, d.y) < 0.01f) return c;
    const float tx = d.x != 0.0f ? r.width() / 2.0f / std::fabs(d.x) : INFINITY;
    const float ty = d.y != 0.0f ? r.height() / 2.0f / std::fabs(d.y) : INFINITY;
    return c + d * std::min(tx, ty);
}

}  // namespace

std::array<base::Vec2, 4> relation_points(base::Rect a, base::Rect b) {
    const base::Vec2 s = exit_point(a, b.center());
    const base::Vec2 e = exit_point(b, a.center());
    const base::Vec2 v = e - s;
    const base::Vec2 n = base::Vec2{-v.y, v.x} * 0.25f;
    return {s, s + v * 0.25f + n, s + v * 0.75f + n, e};
}

base::Vec2 bezier_point(const std::array<base::Vec2, 4>& p, float t) {
    const float u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

void draw_relation(ui::Painter& painter, ui::TextSystem& text, const std::array<base::Vec2, 4>& pts, base::Rgba color,
                   std::string_view label, bool selected, base::Rgba bg, float z) {
    const float zz = std::max(z, 0.5f);
    std::array<base::Vec2, 49> line;
    for (int k = 0; k <= 48; ++k) line[std::size_t(k)] = bezier_point(pts, float(k) / 48.0f);
    painter.dashed(line, {selected ? 2.4f : 1.5f, color}, 7.0f * zz, 4.0f * zz);

    // The arrow head points along the curve's last stretch.
    const base::Vec2 e = pts[3];
    base::Vec2 u = e - bezier_point(pts, 0.94f);
    const float len = std::hypot(u.x, u.y);
    if (len > 0.0f) u = u / len;
    const float l = 9.0f * std::clamp(z, 0.6f, 1.5f);
    const base::Vec2 side = base::Vec2{-u.y, u.x} * (l / 2.0f);
    const base::Vec2 head[3] = {e, e - u * l + side, e - u * l - side};
    painter.convex_polygon(head, color);

    if (layout::trimmed(label).empty()) return;
    // FIXME-PERF: a label longer than the string's own buffer is copied into the text job every frame.
    ui::TextJob job;
    job.text.assign(label);
    job.size = 12.0f * zz;
    job.color = color;
    const ui::Galley& g = text.layout(job);
    const base::Vec2 m = pts[0] * 0.125f + pts[1] * 0.375f + pts[2] * 0.375f + pts[3] * 0.125f;
    const base::Rect plate = base::Rect::from_center_size(m, g.size + base::Vec2{10.0f, 4.0f});
    painter.rect_filled(plate, base::CornerRadius::same(4.0f), bg);
    painter.text(plate.min + base::Vec2{5.0f, 2.0f}, g);
}

}  // namespace canvas
