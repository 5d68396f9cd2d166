// Relations: dashed, bowed connectors between any two topics with an arrow
// head at the target and an optional label plate at the middle.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "layout/map_layout.h"
#include "model/document.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace canvas {

// Start, first control point, second control point, end. The plain
// connector runs from the edge of `from` to the edge of `to` along the line
// between their centres, bowed sideways by a quarter of its length. Where
// that curve would run back through one of its own two boxes, or (with the
// placed topics `around`) through other topics, branch lines or its label on
// them, a route that leaves and enters on a free side is taken instead.
// Everything that paints or hits a relation asks here, so all agree.
[[nodiscard]] std::array<base::Vec2, 4> relation_points(base::Rect from, base::Rect to, std::span<const layout::Geom> around = {});

// The routes of a sheet's relations on one layout, kept from frame to frame:
// routing looks at the topics around each relation, which only a new layout
// or a changed relation can change, never zooming or panning. A layout
// refreshed from the one the routes belong to names what changed, and only
// the routes that looked at any of it are routed again.
struct RouteCache {
    struct Route {
        std::array<base::Vec2, 4> points;  // map units of the layout
        bool shown = false;                // both ends are placed and differ
        bool routed = false;               // `points` hold the route (a shown one outside what was asked for waits)
        base::Rect from, to;               // the boxes of its ends
        base::Rect reach;                  // where routing looked for what is in the way
        // When routing took only the first boxes (lanes) there by position:
        // one past the last it took; else 0 and it took them all.
        std::uint32_t box_prefix = 0, lane_prefix = 0;
    };
    std::uint64_t revision = 0;                                   // the layout's revision the routes belong to
    std::vector<std::pair<model::TopicId, model::TopicId>> ends;  // parallel to `routes`
    std::vector<Route> routes;                                    // parallel to the relations
};

// The routes of `relations` on `layout`, by position in the list, routed again
// only where a relation's ends or, in the layout, what lies around it changed
// since the last call. Only routes that may come into `need` (map units) are
// routed; the others are shown but not yet `routed`, and nothing of them
// reaches into `need`.
[[nodiscard]] std::span<const RouteCache::Route> relation_routes(RouteCache& cache, const layout::MapLayout& layout,
                                                                 std::span<const model::Relation> relations,
                                                                 base::Rect need = {{-INFINITY, -INFINITY}, {INFINITY, INFINITY}});

// `bg` is the opaque map background; the label plate is a shade off it with
// a hairline in the relation's colour, so it reads as part of the line.
void draw_relation(ui::Painter& painter, ui::TextSystem& text, const std::array<base::Vec2, 4>& pts, base::Rgba color,
                   std::string_view label, bool selected, base::Rgba bg, float z);

// The point of the cubic Bézier at t.
[[nodiscard]] base::Vec2 bezier_point(const std::array<base::Vec2, 4>& pts, float t);

}  // namespace canvas
