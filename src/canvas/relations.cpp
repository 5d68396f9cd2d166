#include "canvas/relations.h"

#include <algorithm>
#include <cmath>

#include "layout/measure.h"
#include "layout/style.h"

namespace canvas {

namespace {

using Curve = std::array<base::Vec2, 4>;

// Where the ray from the centre of r towards `toward` leaves r.
base::Vec2 exit_point(base::Rect r, base::Vec2 toward) {
    const base::Vec2 c = r.center();
    const base::Vec2 d = toward - c;
    if (std::hypot(d.x, d.y) < 0.01f) return c;
    const float tx = d.x != 0.0f ? r.width() / 2.0f / std::fabs(d.x) : INFINITY;
    const float ty = d.y != 0.0f ? r.height() / 2.0f / std::fabs(d.y) : INFINITY;
    return c + d * std::min(tx, ty);
}

Curve plain_curve(base::Rect a, base::Rect b, float bow) {
    const base::Vec2 s = exit_point(a, b.center());
    const base::Vec2 e = exit_point(b, a.center());
    const base::Vec2 v = e - s;
    const base::Vec2 n = base::Vec2{-v.y, v.x} * bow;
    return {s, s + v * 0.25f + n, s + v * 0.75f + n, e};
}

// Out of the middle of one side of each box (0 right, 1 left, 2 bottom,
// 3 top), the control points pushed outwards from those sides.
Curve side_curve(base::Rect a, base::Rect b, int side_a, int side_b, float stretch) {
    auto anchor = [](base::Rect r, int side) -> std::pair<base::Vec2, base::Vec2> {
        const base::Vec2 c = r.center();
        switch (side) {
            case 0:
                return {{r.max.x, c.y}, {1, 0}};
            case 1:
                return {{r.min.x, c.y}, {-1, 0}};
            case 2:
                return {{c.x, r.max.y}, {0, 1}};
            default:
                return {{c.x, r.min.y}, {0, -1}};
        }
    };
    const auto [s, ds] = anchor(a, side_a);
    const auto [e, de] = anchor(b, side_b);
    const float dist = std::hypot(e.x - s.x, e.y - s.y);
    // Far enough out to clear the boxes' own corners, more for long connectors.
    const float reach = stretch * std::max(1.6f * std::min(a.height(), b.height()), 0.3f * dist);
    return {s, s + ds * reach, e + de * reach, e};
}

// A point strictly inside r, shrunk by a little so that touching an edge is no crossing.
bool inside(base::Rect r, base::Vec2 p, float shrink) { return r.expand(-shrink).contains(p); }

// Whether the segment p → q passes through r (clipping the segment's parameter range to the slab of each axis).
bool crosses(base::Rect r, base::Vec2 p, base::Vec2 q) {
    float t0 = 0.0f, t1 = 1.0f;
    const float d[2] = {q.x - p.x, q.y - p.y};
    const float lo[2] = {r.min.x - p.x, r.min.y - p.y};
    const float hi[2] = {r.max.x - p.x, r.max.y - p.y};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-6f) {
            if (lo[k] > 0.0f || hi[k] < 0.0f) return false;
            continue;
        }
        float a = lo[k] / d[k], b = hi[k] / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

// What lies near a relation: topic boxes and the strips their branch lines run in.
struct Near {
    static constexpr std::size_t MOST = 256;
    std::array<base::Rect, MOST> boxes;
    std::array<base::Rect, MOST> lanes;
    std::size_t n_boxes = 0, n_lanes = 0;
};

// The strip between a parent and a child that their branch crosses.
base::Rect branch_lane(const layout::Geom& p, const layout::Geom& c) {
    const base::Rect P = p.rect, C = c.rect;
    switch (c.side) {
        case layout::Side::Right:
            return {{P.max.x, std::min(P.center().y, C.center().y)}, {C.min.x, std::max(P.center().y, C.max.y)}};
        case layout::Side::Left:
            return {{C.max.x, std::min(P.center().y, C.center().y)}, {P.min.x, std::max(P.center().y, C.max.y)}};
        case layout::Side::Down:
            return {{std::min(P.center().x, C.center().x), P.max.y}, {std::max(P.center().x, C.center().x), C.min.y}};
        default:
            return {{P.min.x, P.max.y}, {C.min.x, C.center().y}};
    }
}

// How badly a curve runs through things: its own boxes weigh most, then
// other topics, then the label's place on them, then branch lines; longer
// detours cost a little, so the plain curve wins where all else is equal.
// Every penalty is a whole number, so the sum is the same in any order: the
// cheap parts come first, and a curve already at `limit` (which it would not
// beat) is given up on; a box can only be crossed by a segment whose bounds
// it meets.
float cost(const Curve& c, base::Rect a, base::Rect b, const Near& near, float dist, float limit) {
    constexpr int SAMPLES = 24;
    std::array<base::Vec2, SAMPLES> samples;
    samples[0] = c[0];
    base::Rect reach{c[0], c[0]};
    float penalty = 0.0f;
    float length = 0.0f;
    for (std::size_t k = 1; k < SAMPLES; ++k) {
        const base::Vec2 p = bezier_point(c, float(k) / SAMPLES);
        samples[k] = p;
        reach = reach.united({p, p});
        length += std::hypot(p.x - samples[k - 1].x, p.y - samples[k - 1].y);
        if (inside(a, p, 1.0f) || inside(b, p, 1.0f)) penalty += 100.0f;
    }
    // The label plate sits at the middle: on a topic or a branch it floats in the way.
    const base::Vec2 mid = bezier_point(c, 0.5f);
    const float h = std::min(a.height(), b.height());
    const base::Rect label = base::Rect::from_center_size(mid, {1.6f * h, 0.6f * h});
    penalty += (a.intersects(label) ? 30.0f : 0.0f) + (b.intersects(label) ? 30.0f : 0.0f);
    const float detour = 4.0f * length / std::max(dist, 1.0f);
    if (penalty + detour >= limit) return penalty + detour;
    const base::Rect sampled = reach.expand(1.0f);
    std::array<base::Rect, Near::MOST> boxes, lanes;
    std::size_t n_boxes = 0, n_lanes = 0;
    for (std::size_t i = 0; i < near.n_boxes; ++i) {
        const base::Rect box = near.boxes[i].expand(3.0f);
        if (box.intersects(sampled)) boxes[n_boxes++] = box;
        penalty += near.boxes[i].intersects(label) ? 20.0f : 0.0f;
    }
    for (std::size_t i = 0; i < near.n_lanes; ++i) {
        if (near.lanes[i].intersects(sampled)) lanes[n_lanes++] = near.lanes[i];
        penalty += near.lanes[i].intersects(label) ? 8.0f : 0.0f;
    }
    for (std::size_t k = 1; k < SAMPLES; ++k) {
        if (penalty + detour >= limit) return penalty + detour;
        const base::Vec2 prev = samples[k - 1], p = samples[k];
        const base::Rect segment =
            base::Rect{{std::min(prev.x, p.x), std::min(prev.y, p.y)}, {std::max(prev.x, p.x), std::max(prev.y, p.y)}}.expand(0.5f);
        for (std::size_t i = 0; i < n_boxes; ++i) penalty += boxes[i].intersects(segment) && crosses(boxes[i], prev, p) ? 12.0f : 0.0f;
        for (std::size_t i = 0; i < n_lanes; ++i) penalty += lanes[i].contains(p) ? 2.0f : 0.0f;
    }
    return penalty + detour;
}

// Only what lies within the candidates' reach can be in their way.
base::Rect reach_of(base::Rect a, base::Rect b, float dist) {
    const float reach = 1.8f * std::max(1.6f * std::min(a.height(), b.height()), 0.3f * dist) + 0.5f * dist;
    return a.united(b).expand(reach);
}

Curve best_route(base::Rect a, base::Rect b, float dist, const Curve& plain, const Near& near) {
    Curve best = plain;
    float best_cost = cost(plain, a, b, near, dist, INFINITY) - 1.0f;  // the plain curve wins near ties
    auto consider = [&](const Curve& c) {
        const float k = cost(c, a, b, near, dist, best_cost);
        if (k < best_cost) {
            best = c;
            best_cost = k;
        }
    };
    for (float bow : {-0.25f, 0.45f, -0.45f, 0.7f, -0.7f, 0.12f, -0.12f}) consider(plain_curve(a, b, bow));
    // Out of any side of the one box into any side of the other, near and wide.
    for (float stretch : {1.0f, 1.8f}) {
        for (int from = 0; from < 4; ++from) {
            for (int to = 0; to < 4; ++to) consider(side_curve(a, b, from, to, stretch));
        }
    }
    return best;
}

float centre_distance(base::Rect a, base::Rect b) { return std::hypot(b.center().x - a.center().x, b.center().y - a.center().y); }

// Whether reading the boxes in order finds the first Near::MOST of them in
// the hull sooner than the grid lists all it holds there: with e entries
// expected in the hull among n boxes, a scan reads about MOST × n / e boxes.
// A relation across a large map reaches over most of it.
bool scan_sooner(const layout::SpatialIndex& index, base::Rect hull, std::size_t n) {
    const double e = layout::expected_entries(index, hull);
    return e * e > double(Near::MOST) * double(n);
}

// The route among the layout's topics. Both ways of finding what lies near
// (the indexes, or the boxes in order until enough are found) take the
// first boxes and lanes by position, as a scan of the geoms does.
// The route, where it looked and how far by position it read, into `route`.
void indexed_route(const layout::MapLayout& layout, base::Rect a, base::Rect b, std::vector<std::uint32_t>& found,
                   RouteCache::Route& route) {
    const Curve plain = plain_curve(a, b, 0.25f);
    const float dist = centre_distance(a, b);
    route.points = plain;
    route.from = a;
    route.to = b;
    route.reach = a.united(b);
    route.box_prefix = route.lane_prefix = 0;
    if (dist < 0.01f) return;
    Near near;
    const base::Rect hull = reach_of(a, b, dist);
    route.reach = hull;
    const std::size_t n = std::min({layout.geoms.size(), layout.boxes.boxes.size(), layout.branches.boxes.size()});
    // The indexes hold the boxes and branch hulls densely: scanning them
    // reads far less than scanning the geoms.
    auto take_box = [&](std::uint32_t i) {
        const base::Rect& r = layout.boxes.boxes[i];
        if (r != a && r != b && r.intersects(hull)) near.boxes[near.n_boxes++] = r;
        if (near.n_boxes < Near::MOST) return true;
        route.box_prefix = i + 1;
        return false;
    };
    auto take_lane = [&](std::uint32_t i) {
        if (!layout.branches.boxes[i].intersects(hull)) return true;
        const layout::Geom& g = layout.geoms[i];
        if (g.parent >= n) return true;
        const base::Rect lane = branch_lane(layout.geoms[g.parent], g);
        if (lane.intersects(hull)) near.lanes[near.n_lanes++] = lane;
        if (near.n_lanes < Near::MOST) return true;
        route.lane_prefix = i + 1;
        return false;
    };
    // Positions in the hull by scanning or through the index, whichever reads less, until `take` has enough.
    auto take_all = [&](const layout::SpatialIndex& index, auto&& take) {
        if (scan_sooner(index, hull, n)) {
            for (std::uint32_t i = 0; i < n && take(i); ++i) {
            }
            return;
        }
        found.clear();
        layout::query(index, hull, found);
        for (const std::uint32_t i : found) {
            if (!take(i)) break;
        }
    };
    take_all(layout.boxes, take_box);
    // Every lane lies within the hull of its two boxes, which the branch index holds.
    take_all(layout.branches, take_lane);
    route.points = best_route(a, b, dist, plain, near);
}

// Whether what routing looked at for the route may differ in a layout
// refreshed from the one it was routed on. Where it took only the first boxes
// or lanes by position, those positions still hold the same topics, and none
// of them changed within its reach, nothing after them counts.
bool stale(const RouteCache::Route& route, const layout::MapLayout& layout, const layout::Geom& a, const layout::Geom& b) {
    if (!route.shown || a.rect != route.from || b.rect != route.to) return true;
    // A route that took the first by position after an edit that moved
    // positions takes the same topics as long as they keep their order
    // and none of what changed lies in its reach.
    if ((route.box_prefix > layout.same_order || route.lane_prefix > layout.same_order) && !layout.order_kept) return true;
    if (!layout.changed_bounds.intersects(route.reach)) return false;
    // Areas of positions past both prefixes are read only by a list that took all it found.
    const std::uint32_t reads = route.box_prefix > 0 && route.lane_prefix > 0 ? std::max(route.box_prefix, route.lane_prefix) : UINT32_MAX;
    for (const layout::MapLayout::Changed& c : layout.changed_areas) {
        if (c.pos >= reads) break;
        if (c.area.intersects(route.reach)) return true;
    }
    return false;
}

}  // namespace

std::array<base::Vec2, 4> relation_points(base::Rect a, base::Rect b, std::span<const layout::Geom> around) {
    const Curve plain = plain_curve(a, b, 0.25f);
    const float dist = centre_distance(a, b);
    if (dist < 0.01f) return plain;
    Near near;
    const base::Rect hull = reach_of(a, b, dist);
    for (const layout::Geom& g : around) {
        if (g.rect != a && g.rect != b && g.rect.intersects(hull) && near.n_boxes < Near::MOST) near.boxes[near.n_boxes++] = g.rect;
        if (g.parent >= around.size()) continue;
        const base::Rect lane = branch_lane(around[g.parent], g);
        if (lane.intersects(hull) && near.n_lanes < Near::MOST) near.lanes[near.n_lanes++] = lane;
    }
    return best_route(a, b, dist, plain, near);
}

std::span<const RouteCache::Route> relation_routes(RouteCache& cache, const layout::MapLayout& layout,
                                                   std::span<const model::Relation> relations, base::Rect need) {
    // A layout refreshed from the routes' own names what changed; any other
    // may differ everywhere.
    bool follow = false;
    if (cache.revision != layout.revision) {
        follow = cache.revision != 0 && layout.since == cache.revision;
        if (!follow) cache.ends.clear();
        cache.revision = layout.revision;
    }
    cache.ends.resize(std::min(cache.ends.size(), relations.size()));
    cache.routes.resize(relations.size());
    std::vector<std::uint32_t> found;
    for (std::size_t i = 0; i < relations.size(); ++i) {
        const model::Relation& rel = relations[i];
        RouteCache::Route& route = cache.routes[i];
        const bool known = i < cache.ends.size() && cache.ends[i] == std::pair{rel.from, rel.to};
        if (known && route.routed && !follow) continue;
        const layout::Geom* a = layout::find(layout, rel.from);
        const layout::Geom* b = layout::find(layout, rel.to);
        // A file may relate a topic to itself; there is no curve to draw.
        const bool placed = a && b && rel.from != rel.to;
        if (known && route.routed) {
            if (!placed && !route.shown) continue;
            if (placed && !stale(route, layout, *a, *b)) {
                // Where it read past the positions that stayed, it no longer knows how far it read.
                if (route.box_prefix > layout.same_order) route.box_prefix = UINT32_MAX;
                if (route.lane_prefix > layout.same_order) route.lane_prefix = UINT32_MAX;
                continue;
            }
        }
        if (i == cache.ends.size()) cache.ends.emplace_back();
        cache.ends[i] = {rel.from, rel.to};
        route.shown = placed;
        route.routed = !placed;
        if (!placed) continue;
        // Every candidate's control points, and so the curve, lie within its reach.
        const float dist = centre_distance(a->rect, b->rect);
        const base::Rect reach = dist < 0.01f ? a->rect.united(b->rect) : reach_of(a->rect, b->rect, dist);
        if (!reach.intersects(need)) continue;
        indexed_route(layout, a->rect, b->rect, found, route);
        route.routed = true;
    }
    return cache.routes;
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

    // The label shrinks with the map below 100 %, as the topics' texts do,
    // and is left out once it is too small to read.
    const float lz = std::min(zz, z);
    if (layout::trimmed(label).empty() || 12.0f * lz < 5.0f) return;
    // A plate a shade off the background, framed by a hairline in the
    // relation's colour; the text in that colour wherever it reads on it.
    const bool dark = layout::relative_luminance(bg) < 0.18f;
    const base::Rgba plate_fill = layout::mix(bg, dark ? base::Rgba::rgb(255, 255, 255) : base::Rgba::rgb(0, 0, 0), dark ? 0.10f : 0.05f);
    // FIXME-PERF: a label longer than the string's own buffer is copied into the text job every frame.
    ui::TextJob job;
    ui::assign_shown(job.text, label);
    job.size = 12.0f * lz;
    // A shade of the relation's colour that reads as text (4.5 : 1), not only as a line.
    job.color = layout::readable_on(color, plate_fill, layout::TEXT_CONTRAST);
    const ui::Galley& g = text.layout(job);
    const base::Vec2 m = pts[0] * 0.125f + pts[1] * 0.375f + pts[2] * 0.375f + pts[3] * 0.125f;
    const base::Vec2 pad{7.0f * lz, 3.0f * lz};
    const base::Rect plate = base::Rect::from_center_size(m, g.size + pad * 2.0f);
    const base::CornerRadius round = base::CornerRadius::same(std::round(std::min(plate.height() / 2.0f, 6.0f * lz)));
    painter.rect_filled(plate, round, plate_fill);
    painter.rect_stroke(plate, round, {1.0f, color.faded(0.8f)}, base::StrokeKind::Inside);
    painter.text(plate.min + pad, g);
}

}  // namespace canvas
