// Boundaries: a tinted, dashed, rounded frame around a topic and its visible
// descendants, with an optional title plate across its top edge.
#pragma once
#include "layout/map_layout.h"
#include "model/document.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace canvas {

// Paints every boundary of the layout in preorder, so outer frames lie under inner ones.
void draw_boundaries(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const layout::MapLayout& layout, float z);
// The same for a layout shown through `view`; z is the zoom it is shown at.
void draw_boundaries(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const layout::MapLayout& layout,
                     const layout::View& view, float z);

}  // namespace canvas
