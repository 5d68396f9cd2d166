// One topic on the map: its box, outline, underline, selection mark,
// markers, text, small symbols and pills; the fold knob beside it; the small
// note symbol.
#pragma once
#include <cstddef>

#include "base/geometry.h"
#include "layout/map_layout.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace canvas {

// What the canvas knows about a topic this frame.
struct NodeFlags {
    bool selected = false;     // the selection (not during a picture export)
    bool primary = false;      // the primary topic of several selected: marked besides the ring
    bool hovered = false;      // under the pointer, nothing dragged (not during export)
    bool highlighted = false;  // among the search hits
    bool target = false;       // a dragged topic would land in it
    bool editing = false;      // the inline editor is open on it: no text painted
    float text_zoom = 1.0f;    // the layout's texts are shown this many times the size they were laid out at
    float detail = 1.0f;       // how much of the text, markers and pills shows (level of detail, 0 … 1)
    bool broken_link = false;  // its link leads to a topic that is gone
};

// How much of a topic's detail shows when its text is `px` pixels high: none
// below 3, all from 5, faded in between, so a map zoomed across the
// threshold never flickers.
[[nodiscard]] float text_detail(float px);

inline constexpr base::Rgba HIGHLIGHT = base::Rgba::rgb(0xFF, 0xC4, 0x00);
inline constexpr base::Rgba DROP_TARGET = base::Rgba::rgb(0x2F, 0xB3, 0x6B);  // outline of the topic a drag drops into

// Colour of a due-date pill: green once the task is done, red when overdue,
// orange from today until less than three days ahead, blue beyond.
[[nodiscard]] base::Rgba date_pill_color(model::Date date, model::Date today, const model::Topic& topic);

// Corner radius of a topic box, as handed to the painter.
[[nodiscard]] float box_radius(const layout::Geom& g, float z);

// The topic draw_node needs for g: only a date pill and a picture read the topic itself,
// so for every other topic an empty one stands in and a large map is not
// looked up topic by topic. Null when the topic is needed but gone.
[[nodiscard]] const model::Topic* topic_for_node(const model::Sheet& sheet, const layout::Geom& g);

// `bg` is the opaque map background; `topic` supplies the date and markers.
void draw_node(ui::Painter& painter, ui::TextSystem& text, const layout::Geom& g, const theme::Theme& theme, base::Rgba bg, NodeFlags flags,
               model::Date today, const model::Topic& topic, float z);

// The fold knob of a topic with children: with the hidden count when
// collapsed ("99+" from 100), a minus when shown (hovered or selected), else nothing.
void draw_knob(ui::Painter& painter, ui::TextSystem& text, const layout::Geom& g, bool collapsed, std::size_t descendants, base::Rgba bg,
               bool shown, float z);

// How far outside its box a topic's drawing reaches at zoom z (the fold knob), in screen points.
[[nodiscard]] float topic_reach(float z);
// The fold knob: its centre beside the box `rect` (where the topic is shown),
// and half the side of its hit square.
[[nodiscard]] base::Vec2 knob_center(const layout::Geom& g, base::Rect rect, float z);
// How knobs scale with the zoom: with the map, from a third of their size up to 1.4 times.
[[nodiscard]] float knob_scale(float z);
[[nodiscard]] float knob_half_size(float z);

// The link symbol inside a topic.
void draw_link_icon(ui::Painter& painter, base::Rect rect, base::Rgba color);
// The symbol of a link to another topic: an arrow into a small topic box;
// crossed out when the target is gone.
void draw_topic_link_icon(ui::Painter& painter, base::Rect rect, base::Rgba color, bool broken);
// The colour of a broken link's symbol.
inline constexpr base::Rgba BROKEN_LINK = base::Rgba::rgb(0xC5, 0x3E, 0x42);
// A small framed picture (a hill under a sun), centred in `rect`: where a topic has a picture.
void draw_image_icon(ui::Painter& painter, base::Rect rect, base::Rgba color);
// A small page with three lines, centred in `rect`.
void draw_note_icon(ui::Painter& painter, base::Rect rect, base::Rgba color);

}  // namespace canvas
