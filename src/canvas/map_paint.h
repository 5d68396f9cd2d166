// A whole laid-out sheet in its fixed painting order: boundaries, branches,
// relations, then every topic with its fold knob.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "canvas/draw_node.h"
#include "layout/map_layout.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace canvas {

// What the canvas marks on the map this frame.
struct MapMarks {
    std::optional<model::TopicId> selected;           // selected topic
    std::optional<model::TopicId> hovered;            // topic under the pointer
    std::optional<model::TopicId> target;             // drop target of a drag
    std::optional<model::TopicId> editing;            // topic under the inline editor
    std::optional<model::TopicId> selected_relation;  // selected relation
    std::span<const model::TopicId> highlighted;      // search hits
    bool exporting = false;                           // a picture export: no selection, hover or knobs
};

// Kept by the caller from frame to frame so counting hidden topics allocates
// nothing; one stack for each run of a painting spread over threads.
struct PaintScratch {
    std::array<std::vector<model::TopicId>, ui::Painter::MAX_RUNS> stacks;
};

// Number of topics below `id`, folded ones included, counted on the stack of run `run`.
[[nodiscard]] std::size_t count_descendants(const model::Sheet& sheet, model::TopicId id, PaintScratch& scratch,
                                            std::size_t run = 0);

// Paints `layout` (already in screen coordinates) at zoom z.
void paint_map(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
               const layout::MapLayout& layout, float z, model::Date today, const MapMarks& marks, PaintScratch& scratch);

}  // namespace canvas
