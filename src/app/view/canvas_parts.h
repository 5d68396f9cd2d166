// The pieces of App::canvas (view/canvas.cpp) that live in files of their own:
// the hit areas of topics, icons, knobs and relations (canvas_hits.cpp) and
// the drop rules of drag and drop (canvas_drop.cpp). What one canvas frame
// finds out about the pointer is gathered in CanvasFrame and acted on at the
// end of the frame, in the canvas's fixed order.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "app/app.h"
#include "base/geometry.h"
#include "canvas/relations.h"
#include "layout/map_layout.h"
#include "theme/themes.h"
#include "ui/painter.h"

namespace app {

inline constexpr float kRelationHitDistance = 7.0f;  // points from a relation's curve that still hit it

// What the pointer did on the canvas in this frame; filled by the steps of
// App::canvas and acted on by its click resolution.
struct CanvasFrame {
    base::Rect rect;                        // the canvas
    std::size_t sheet = 0;                  // index of the active sheet: part of every hit area's identity
    std::optional<base::Vec2> hover;        // pointer position when known
    bool bg_clicked = false;                // primary click on the empty canvas
    bool bg_secondary = false;              // secondary click on the empty canvas
    std::optional<TopicId> hovered_topic;   // the last hovered topic in order
    std::optional<TopicId> clicked_topic;   // primary click on a topic
    std::optional<TopicId> double_clicked;  // primary double click on a topic
    std::optional<TopicId> drag_candidate;  // a drag started on this topic
    std::optional<TopicId> note_click;      // primary click on a note icon
    std::optional<TopicId> hovered_knob;
    std::optional<TopicId> knob_click;
    std::optional<TopicId> relation_click;  // id of the relation hit by a primary click on the empty canvas
    std::optional<TopicId> menu_topic;      // a secondary click on this topic opens its menu
    std::vector<Act> local;                 // Select and the topic menu's actions, queued after everything else
};

// The state of one hit area in this frame.
struct Hit {
    bool hovered = false;
    bool held = false;            // pressed with the primary button and not yet released
    bool clicked = false;         // primary click: released over it without dragging
    bool double_clicked = false;  // second press of a primary double click
    bool drag_started = false;    // the press turned into a drag (past the toolkit's threshold) in this frame
    bool secondary = false;       // secondary click (released over it)
};

// Registers one hit area with identity `id` as a Dear ImGui item of the
// current window and reports what the pointer did with it.
Hit hit_area(unsigned int id, base::Rect r);

// Where the canvas shows the map this frame: the root's centre at the
// canvas centre plus `pan`, `zoom` screen points per map unit.
[[nodiscard]] layout::View canvas_view(const App& app);

// The relation hit test: the id of the last relation of the sheet whose curve
// passes closer than 7 points to the screen point `p`; the routes come from
// `routes` (the painter's, so both agree and neither routes again).
[[nodiscard]] std::optional<TopicId> hit_relation(const model::Sheet& sheet, const layout::MapLayout& layout, const layout::View& view,
                                                  base::Vec2 p, canvas::RouteCache& routes);

// The resize handle of the selected topic's picture, on the screen; none
// without a selected topic with a picture on the map.
[[nodiscard]] std::optional<base::Rect> image_handle(const App& app);
// Its hit area: dragging it sets the picture's width, its aspect kept, as one undo step.
void image_handle_hit(App& app, ui::Frame& frame, CanvasFrame& cf);

// Hit areas for every visible topic, its note and link icons
// and its fold knob, with their tooltips; the topic menu's pop-up.
void topic_hit_areas(App& app, ui::Frame& frame, CanvasFrame& cf);

// The drop target for a pointer position: (target, mode) or none.
struct DropTarget {
    TopicId target = 0;
    DropMode mode = DropMode::None;
};
[[nodiscard]] std::optional<DropTarget> drop_target_at(const model::Sheet& sheet, const layout::MapLayout& layout, const layout::View& view,
                                                       TopicId dragged, base::Vec2 pointer);
// The overview (view/overview.cpp): its place in the canvas's corner; its
// hit area, registered before the topics' (true while the pointer is on it
// or drags in it, which moves the view); its painting above the map.
[[nodiscard]] base::Rect overview_box(const App& app);
bool overview_input(App& app, const CanvasFrame& cf);
void paint_overview(App& app, ui::Painter& painter, const theme::Theme& theme);

// On release: moves the dragged subtrees (their tops in document order) to
// the drop place, keeping their order, as one undo step; true when the
// document changed. A place inside one of them takes none.
bool drop_topics(App& app, const std::vector<TopicId>& dragged, TopicId target, DropMode mode);

}  // namespace app
