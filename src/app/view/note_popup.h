// Placing the note popup beside its topic.
#pragma once
#include <span>

#include "base/geometry.h"
#include "layout/map_layout.h"

namespace app {

// The popup's rectangle of `size` for a topic box: beside the topic on the
// side where it covers the least of the other placed topics, inside the
// canvas and clear of the topic; below it where all sides are alike.
// `topic` and `canvas` are screen rectangles, the topics of `around` (found
// through its box index) are shown through `view`.
// `side` (when given) learns where it went: 0 below, 1 above, 2 right, 3 left.
[[nodiscard]] base::Rect place_note_popup(base::Rect topic, base::Vec2 size, base::Rect canvas, const layout::MapLayout& around,
                                          const layout::View& view = {}, int* side = nullptr);

}  // namespace app
