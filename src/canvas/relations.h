// Relations: dashed, bowed connectors between any two topics with an arrow
// head at the target and an optional label plate at the middle.
#pragma once
#include <array>
#include <string_view>

#include "base/geometry.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace canvas {

// Start, first control point, second control point, end: from the edge of
// `from` to the edge of `to`, along the line between their centres, bowed
// sideways by a quarter of its length.
[[nodiscard]] std::array<base::Vec2, 4> relation_points(base::Rect from, base::Rect to);

// `bg` is the opaque map background (the label plate's fill).
void draw_relation(ui::Painter& painter, ui::TextSystem& text, const std::array<base::Vec2, 4>& pts, base::Rgba color,
                   std::string_view label, bool selected, base::Rgba bg, float z);

// The point of the cubic Bézier at t.
[[nodiscard]] base::Vec2 bezier_point(const std::array<base::Vec2, 4>& pts, float t);

}  // namespace canvas
