// A whole laid-out sheet in its fixed painting order: boundaries, branches,
// relations, then every topic with its fold knob. The editor's canvas, the
// picture exports, the tests and the benchmarks all paint through here.
// Only what lies in the painter's clip is looked at: the layout's spatial
// indexes find it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "canvas/draw_node.h"
#include "canvas/relations.h"
#include "layout/map_layout.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace canvas {

// What the canvas marks on the map this frame.
struct MapMarks {
    std::optional<model::TopicId> selected;           // selected topic; the primary one of several
    std::span<const model::TopicId> selected_group;   // while several topics are selected: all of them, sorted
    std::optional<model::TopicId> hovered;            // topic under the pointer
    std::optional<model::TopicId> hovered_knob;       // fold knob under the pointer
    std::optional<model::TopicId> target;             // drop target of a drag ("into")
    std::optional<model::TopicId> editing;            // topic under the inline editor
    std::optional<model::TopicId> selected_relation;  // selected relation
    std::optional<model::TopicId> dragged;            // topic being dragged: its subtree is faded
    std::span<const model::TopicId> highlighted;      // search hits, sorted
    bool exporting = false;                           // a picture export: no selection, hover or knobs
    const model::Document* document = nullptr;        // for telling broken topic links; none: none is broken
};

// Kept by the caller from frame to frame so that a frame allocates nothing:
// the topic on screen being painted, the positions in view and the routes.
struct PaintScratch {
    layout::Geom screen;
    std::vector<std::uint32_t> topics;    // positions of the topics in view
    std::vector<std::uint32_t> branches;  // positions of the topics whose branch is in view
    RouteCache routes;                    // the relations' routes on the layout painted last
};

// Paints `layout` shown through `view`. The layout's own zoom times the
// view's is the zoom strokes and sizes are drawn at.
void paint_map(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
               const layout::MapLayout& layout, const layout::View& view, model::Date today, const MapMarks& marks, PaintScratch& scratch);
// The same for a layout already placed on the painter's surface (view: identity).
void paint_map(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
               const layout::MapLayout& layout, float z, model::Date today, const MapMarks& marks, PaintScratch& scratch);

}  // namespace canvas
