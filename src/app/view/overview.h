// The overview: the whole sheet small in the canvas's bottom right corner,
// with the part the canvas shows framed on it. A click or a drag in it
// centres the canvas on that point of the map.
//
// It is drawn at the lowest level of detail: the map's boxes are binned into
// cells of a few pixels, and each row of cells becomes a few spans of colour,
// found once per layout and place (not per frame), so that it costs the same
// for ten topics and a hundred thousand.
#pragma once
#include <cstdint>
#include <vector>

#include "base/geometry.h"

namespace app {

struct OverviewSpan {
    base::Rect rect;
    base::Rgba color;
};

struct OverviewPicture {
    std::uint64_t revision = 0;  // the layout's revision it was made for
    base::Rect box;              // where on the screen
    std::vector<OverviewSpan> spans;
    std::vector<base::Rgba> cells;  // scratch: the colour binned into each cell
};

inline constexpr float kOverviewWidth = 220.0f;  // points
inline constexpr float kOverviewHeight = 150.0f;
inline constexpr float kOverviewMargin = 12.0f;  // from the canvas's edges

}  // namespace app
