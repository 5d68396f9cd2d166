// Relations: dashed, bowed connectors between any two topics with an arrow
// head at the target and an optional label plate at the middle.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "layout/map_layout.h"
#include "base/geometry.h"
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
[[nodiscard]] std::array<base::Vec2, 4> relation_points(base::Rect from, base::Rect to,
                                                      std::span<const layout::Geom> around = {});

// The connector between two placed topics of `layout`, routed among the
// layout's topics in map units and handed back in screen points of `view`.
[[nodiscard]] std::array<base::Vec2, 4> relation_points(const layout::MapLayout& layout, const layout::View& view,
                                                      const layout::Geom& from, const layout::Geom& to);

// `bg` is the opaque map background; the label plate is a shade off it with
// a hairline in the relation's colour, so it reads as part of the line.
void draw_relation(ui::Painter& painter, ui::TextSystem& text, const std::array<base::Vec2, 4>& pts, base::Rgba color,
                   std::string_view label, bool selected, base::Rgba bg, float z);

// The point of the cubic Bézier at t.
[[nodiscard]] base::Vec2 bezier_point(const std::array<base::Vec2, 4>& pts, float t);

}  // namespace canvas
