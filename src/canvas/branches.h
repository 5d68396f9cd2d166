// Branch lines from every topic to its children, and the rounded polyline
// that the `Rounded` branch style and the boundary frames are drawn with.
#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "base/geometry.h"
#include "layout/map_layout.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/painter.h"

namespace canvas {

// The height a branch meets a box at: the underline of an `Underline` topic
// other than the root, else the box's vertical centre.
[[nodiscard]] float anchor_y(const layout::Geom& g, float z);
// The same for the box where it is shown.
[[nodiscard]] float anchor_y(const layout::Geom& g, base::Rect rect, float z);

// Paints every branch of a laid-out map in the sheet's (or the theme's) branch style.
void draw_branches(ui::Painter& painter, const model::Sheet& sheet, const theme::Theme& theme, const layout::MapLayout& layout, float z);
// The branches leading to the topics at positions `kids`, shown through `view`.
void draw_branches(ui::Painter& painter, const model::Sheet& sheet, const theme::Theme& theme, const layout::MapLayout& layout,
                   const layout::View& view, float z, std::span<const std::uint32_t> kids);

// An elbow's points as painted: each on the pixel grid for a stroke of
// `width`, without repeated corners and without corners on a straight run.
// Writes at most out.size() points and returns the count.
std::size_t clean_elbow(std::span<const base::Vec2> points, float width, std::span<base::Vec2> out);

// Points the rounded version of a polyline can have at most.
[[nodiscard]] constexpr std::size_t rounded_poly_capacity(std::size_t n) { return n < 3 ? n : 2 + 7 * (n - 2); }
// Rounds the inner corners of a polyline with radius R: each corner becomes a
// quadratic Bézier sampled at 7 points; corners on segments too short for
// half a point of radius stay sharp. Writes into `out` (at least
// rounded_poly_capacity(points.size()) long) and returns the count.
std::size_t rounded_poly(float radius, std::span<const base::Vec2> points, std::span<base::Vec2> out);
[[nodiscard]] std::vector<base::Vec2> rounded_poly(float radius, std::span<const base::Vec2> points);

}  // namespace canvas
