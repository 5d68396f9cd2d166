// Branches run from a parent's edge to a child's near edge. The shapes differ
// by the child's side: horizontal structures leave sideways, the org chart
// leaves downwards, the indented tree drops from under the parent's left edge.
#include "canvas/branches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace canvas {

float anchor_y(const layout::Geom& g, float z) { return anchor_y(g, g.rect, z); }

float anchor_y(const layout::Geom& g, base::Rect rect, float z) {
    if (g.style.shape == model::Shape::Underline && g.level > 0) {
        return rect.max.y - std::max(z, 0.6f) * g.style.line_width / 2.0f;
    }
    return rect.center().y;
}

namespace {

base::Vec2 unit_or_same(base::Vec2 v) {
    const float len = std::hypot(v.x, v.y);
    return len > 0.0f ? v / len : v;
}

// A coordinate on the pixel grid for a stroke of width w: a stroke of odd
// pixel width is centred on a pixel's middle, an even one on a pixel edge,
// so horizontal and vertical runs are crisp and meet without a step.
float snap(float v, float w) {
    const bool odd = static_cast<int>(std::round(std::max(w, 1.0f))) % 2 == 1;
    return odd ? std::floor(v) + 0.5f : std::round(v);
}

}  // namespace

std::size_t clean_elbow(std::span<const base::Vec2> pts, float width, std::span<base::Vec2> out) {
    std::size_t n = 0;
    for (base::Vec2 v : pts) {
        if (n == out.size()) break;
        v = {snap(v.x, width), snap(v.y, width)};
        if (n > 0 && out[n - 1] == v) continue;  // a repeated corner pinches the stroke's joint
        if (n >= 2) {
            const base::Vec2 a = out[n - 2], b = out[n - 1];
            if ((a.x == b.x && b.x == v.x) || (a.y == b.y && b.y == v.y)) {
                out[n - 1] = v;  // a corner on a straight run is none
                continue;
            }
        }
        out[n++] = v;
    }
    return n;
}

namespace {

// Elbow or rounded polyline of horizontal and vertical runs; segments are plain lines.
void paint_poly(ui::Painter& p, std::span<const base::Vec2> raw, base::Stroke stroke, bool rounded, float z) {
    std::array<base::Vec2, 4> clean;
    const std::size_t m = clean_elbow(raw, stroke.width, clean);
    const std::span<const base::Vec2> pts(clean.data(), m);
    if (pts.size() < 2) return;
    if (pts.size() == 2) {
        p.line(pts[0], pts[1], stroke);
        return;
    }
    if (!rounded) {
        p.polyline(pts, stroke);
        return;
    }
    std::array<base::Vec2, rounded_poly_capacity(4)> buf;
    const std::size_t n = rounded_poly(10.0f * z, pts, buf);
    p.polyline(std::span<const base::Vec2>(buf.data(), n), stroke);
}

// Where the indented tree's trunk leaves its parent: under its left edge.
base::Vec2 tree_trunk_top(base::Rect pr, float z) { return {pr.min.x + std::min(16.0f * z, 0.3f * pr.width()), pr.max.y}; }

// Whether the children on this side share one line from their parent: the
// org chart's stub and rail, the indented tree's trunk. Drawn once in a
// neutral colour instead of once per child, where the last child's colour
// would cover the others' and six branches would run on top of each other.
bool shares_trunk(model::BranchStyle style, layout::Side side) {
    return style != model::BranchStyle::Straight && (side == layout::Side::Down || side == layout::Side::Tree);
}

// The shared part of P's branches on C's side (C is one of those children).
void paint_trunk(ui::Painter& p, const layout::MapLayout& layout, const layout::View& view, const layout::Geom& P, base::Rect pr,
                 layout::Side side, base::Stroke stroke, float z) {
    float lo = INFINITY, hi = -INFINITY, top = INFINITY;
    for (std::uint32_t k = 0; k < P.child_count; ++k) {
        const layout::Geom& C = layout.geoms[layout.kids[P.first_child + k]];
        if (C.side != side) continue;
        const base::Rect cr = view.to_screen(C.rect);
        if (side == layout::Side::Down) {
            lo = std::min(lo, cr.center().x);
            hi = std::max(hi, cr.center().x);
            top = std::min(top, cr.min.y);
        } else {
            hi = std::max(hi, anchor_y(C, cr, z));
        }
    }
    if (!(hi >= lo) && side == layout::Side::Down) return;
    if (side == layout::Side::Down) {
        const base::Vec2 s{pr.center().x, pr.max.y};
        const float mid = s.y + (top - s.y) / 2.0f;
        const base::Vec2 stub[2] = {s, {s.x, mid}};
        paint_poly(p, stub, stroke, false, z);
        const base::Vec2 rail[2] = {{std::min(lo, s.x), mid}, {std::max(hi, s.x), mid}};
        paint_poly(p, rail, stroke, false, z);
        return;
    }
    const base::Vec2 s = tree_trunk_top(pr, z);
    if (!(hi > s.y)) return;
    const base::Vec2 trunk[2] = {s, {s.x, hi}};
    paint_poly(p, trunk, stroke, false, z);
}

// pr and cr are P's and C's boxes where they are shown.
void paint_branch(ui::Painter& p, model::BranchStyle style, const layout::Geom& P, base::Rect pr, const layout::Geom& C, base::Rect cr,
                  bool parent_is_root, base::Stroke stroke, float level_gap, float z) {
    using model::BranchStyle;
    const bool rounded = style == BranchStyle::Rounded;
    switch (C.side) {
        case layout::Side::Right:
        case layout::Side::Left: {
            const float d = C.side == layout::Side::Right ? 1.0f : -1.0f;
            base::Vec2 s{d > 0 ? pr.max.x : pr.min.x, anchor_y(P, pr, z)};
            const base::Vec2 e{d > 0 ? cr.min.x : cr.max.x, anchor_y(C, cr, z)};
            switch (style) {
                case BranchStyle::Curve: {
                    // From inside the root, so the main branches grow out of it.
                    if (parent_is_root) s = {pr.center().x + d * 0.3f * pr.width(), pr.center().y};
                    const float mx = s.x + (e.x - s.x) / 2.0f;
                    p.bezier(s, {mx, s.y}, {mx, e.y}, e, stroke);
                    return;
                }
                case BranchStyle::Straight:
                    p.line(s, e, stroke);
                    return;
                default:
                    break;  // Elbow, Rounded (Theme never arrives here)
            }
            if (!parent_is_root) {
                if (std::fabs(e.y - s.y) < 2.0f) {
                    // Level within a pixel or two: one straight run at the child's height, no step.
                    const base::Vec2 pts[2] = {{s.x, e.y}, e};
                    paint_poly(p, pts, stroke, false, z);
                    return;
                }
                const float a = std::min(level_gap / 2.0f, std::fabs(e.x - s.x) / 2.0f);
                const base::Vec2 pts[4] = {s, {s.x + d * a, s.y}, {s.x + d * a, e.y}, e};
                paint_poly(p, pts, stroke, rounded, z);
                return;
            }
            // From the root: level with it, straight out of its side; else out of its top or bottom edge.
            const float cy = pr.center().y;
            if (std::fabs(e.y - cy) <= pr.height() / 2.0f - 2.0f) {
                p.line({s.x, e.y}, e, stroke);
                return;
            }
            const float x0 = s.x - d * std::min(80.0f * z, 0.17f * pr.width());
            const float y0 = e.y < cy ? pr.min.y : pr.max.y;
            const base::Vec2 pts[3] = {{x0, y0}, {x0, e.y}, e};
            paint_poly(p, pts, stroke, rounded, z);
            return;
        }
        case layout::Side::Down: {
            const base::Vec2 s{pr.center().x, pr.max.y}, e{cr.center().x, cr.min.y};
            if (style == BranchStyle::Straight) {
                p.line(s, e, stroke);
                return;
            }
            // The stub and the rail are the parent's (paint_trunk); the child
            // has its drop, turning off the rail toward the parent.
            const float mid = s.y + (e.y - s.y) / 2.0f;
            const float bend = std::min(10.0f * z, std::fabs(e.x - s.x));
            const float from_x = e.x + (s.x < e.x ? -bend : bend);
            const base::Vec2 pts[3] = {{from_x, mid}, {e.x, mid}, e};
            paint_poly(p, pts, stroke, style != BranchStyle::Elbow, z);
            return;
        }
        case layout::Side::Tree:
        case layout::Side::Center: {
            const base::Vec2 s = tree_trunk_top(pr, z);
            const base::Vec2 e{cr.min.x, anchor_y(C, cr, z)};
            if (style == BranchStyle::Straight) {
                p.line(s, e, stroke);
                return;
            }
            // The trunk is the parent's (paint_trunk); the child turns off it.
            const float bend = std::min(10.0f * z, std::max(e.y - s.y, 0.0f));
            const base::Vec2 pts[3] = {{s.x, e.y - bend}, {s.x, e.y}, e};
            paint_poly(p, pts, stroke, style != BranchStyle::Elbow, z);
            return;
        }
    }
}

}  // namespace

void draw_branches(ui::Painter& painter, const model::Sheet& sheet, const theme::Theme& theme, const layout::MapLayout& layout, float z) {
    std::vector<std::uint32_t> all(layout.kids.begin(),
                                   layout.kids.begin() + std::ptrdiff_t(std::min(layout.kids.size(), layout.geoms.size())));
    draw_branches(painter, sheet, theme, layout, {}, z, all);
}

void draw_branches(ui::Painter& painter, const model::Sheet& sheet, const theme::Theme& theme, const layout::MapLayout& layout,
                   const layout::View& view, float z, std::span<const std::uint32_t> kids) {
    const model::BranchStyle style = sheet.branch_style == model::BranchStyle::Theme ? theme.branch_style : sheet.branch_style;
    const bool rainbow = sheet.rainbow.value_or(theme.rainbow);
    const float base = std::clamp(z, 0.6f, 2.0f) * sheet.line_width;
    const float root_k = style == model::BranchStyle::Curve && rainbow ? 3.0f : 1.6f;
    const base::Rect clip = painter.clip();
    // Parents whose shared trunk is drawn, by position: once each, under the
    // children's own lines, and also when only some children are in view.
    std::vector<bool> trunk_drawn;
    // The branches of the children `kids`, in their order.
    for (const std::uint32_t kid : kids) {
        if (kid >= layout.geoms.size()) continue;
        const layout::Geom& C = layout.geoms[kid];
        if (C.parent >= layout.geoms.size()) continue;
        const layout::Geom& P = layout.geoms[C.parent];
        const bool root = P.parent == layout::NO_POS;
        const float w = base * (root ? root_k : 1.2f);
        const base::Rect pr = view.to_screen(P.rect), cr = view.to_screen(C.rect);
        // Every branch shape stays inside the two boxes' hull.
        if (!pr.united(cr).expand(w).intersects(clip)) continue;
        if (shares_trunk(style, C.side)) {
            if (trunk_drawn.empty()) trunk_drawn.resize(layout.geoms.size());
            if (!trunk_drawn[C.parent]) {
                trunk_drawn[C.parent] = true;
                // A branch's own colour carries on; from the root the trunk is the theme's neutral line.
                const base::Rgba colour = root ? theme.branch_line.value_or(base::Rgba::rgb(0x8A, 0x8A, 0x8A)) : P.style.branch_color;
                paint_trunk(painter, layout, view, P, pr, C.side, {w, colour}, z);
            }
        }
        paint_branch(painter, style, P, pr, C, cr, root, {w, C.style.branch_color}, layout.level_gap * view.zoom, z);
    }
}

std::size_t rounded_poly(float radius, std::span<const base::Vec2> pts, std::span<base::Vec2> out) {
    const std::size_t n = pts.size();
    if (n < 3) {
        const std::size_t m = std::min<std::size_t>(n, 2);
        std::copy_n(pts.begin(), m, out.begin());
        return m;
    }
    std::size_t o = 0;
    out[o++] = pts[0];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const base::Vec2 prev = pts[i - 1], p = pts[i], next = pts[i + 1];
        const float r = std::min({radius, std::hypot(p.x - prev.x, p.y - prev.y) / 2.0f, std::hypot(next.x - p.x, next.y - p.y) / 2.0f});
        if (r < 0.5f) {
            out[o++] = p;
            continue;
        }
        const base::Vec2 a = p + unit_or_same(prev - p) * r;
        const base::Vec2 c = p + unit_or_same(next - p) * r;
        for (int k = 0; k <= 6; ++k) {
            const float t = float(k) / 6.0f, u = 1.0f - t;
            out[o++] = a * (u * u) + p * (2.0f * u * t) + c * (t * t);
        }
    }
    out[o++] = pts[n - 1];
    return o;
}

std::vector<base::Vec2> rounded_poly(float radius, std::span<const base::Vec2> points) {
    std::vector<base::Vec2> out(rounded_poly_capacity(points.size()));
    out.resize(rounded_poly(radius, points, out));
    return out;
}

}  // namespace canvas
