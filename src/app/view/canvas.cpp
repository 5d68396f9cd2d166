// App::canvas: the map view. Once per frame it makes sure the active sheet
// is laid out (in map units, again only after a change), shows it through the
// view that `pan` and `zoom` make, paints it with canvas::paint_map and turns
// the pointer into selection, editing, folding, panning, zooming, drag and
// drop and relation drawing. It hosts the inline editor and the note
// popup (view/inline_editor.cpp, view/note_popup.cpp).
//
// The parts run in a fixed order, each introduced by a comment below.
// Whatever the pointer did is gathered in a CanvasFrame first and acted on
// at the end (drop, clicks, menus, the local list), so a click never changes what the rest of the
// frame paints.
//
// Index
//   [SECTION] View transform: zoom, pan, fit, reveal
//   [SECTION] Painting
//   [SECTION] Click resolution
//   [SECTION] App::canvas
#include <algorithm>
#include <cmath>

#include "app/bars/topic_context_menu.h"
#include "app/images.h"
#include "app/view/canvas_parts.h"
#include "canvas/boundaries.h"
#include "canvas/branches.h"
#include "canvas/draw_node.h"
#include "canvas/map_paint.h"
#include "canvas/relations.h"
#include "imgui.h"
#include "layout/map_layout.h"
#include "layout/style.h"
#include "ui/imgui_ext.h"
#include "ui/painter.h"

namespace app {

namespace {

constexpr const char* kStartHint = "Tab: Unterthema · Enter: Thema daneben · Doppelklick: bearbeiten";

//----- [SECTION] View transform: zoom, pan, fit, reveal -----

// True when nothing lies on top of the canvas at the pointer: no pop-up, menu
// or other window (Dear ImGui's hovered window is the canvas or a child of
// it), and no tooltip (tooltips never take the hover, so they are looked up).
bool canvas_on_top(base::Vec2 p) {
    // Pop-ups opened from the canvas count as its children for Dear ImGui; not here.
    constexpr ImGuiHoveredFlags flags =
        ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_NoPopupHierarchy | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem;
    if (!ImGui::IsWindowHovered(flags)) return false;
    return !ui::tooltip_covers(p);
}

// Ctrl+wheel and pinch zoom about the pointer, the plain wheel pans.
void zoom_and_scroll(App& app, const ui::FrameInput& in, const CanvasFrame& cf) {
    if (!cf.hover || !cf.rect.contains(*cf.hover) || !canvas_on_top(*cf.hover)) return;
    float delta = 1.0f;
    base::Vec2 scroll;
    for (const ui::InputEvent& e : in.events) {
        if (e.consumed) continue;
        if (e.kind == ui::EventKind::Zoom)
            delta *= e.zoom;
        else if (e.kind == ui::EventKind::Wheel)
            scroll += e.delta;
    }
    if (std::fabs(delta - 1.0f) > 0.0001f) {
        const float z = std::clamp(app.view.zoom * delta, kMinZoom, kMaxZoom);
        // The map point under the pointer stays under it.
        const base::Vec2 pc = *cf.hover - cf.rect.center();
        app.view.pan = pc - (pc - app.view.pan) / app.view.zoom * z;
        app.view.zoom = z;
    } else if (scroll.x != 0.0f || scroll.y != 0.0f) {
        app.view.pan += scroll;
    }
}

// Fit: the map's bounds fill the canvas less 50 points on each side.
// Skipped (and left pending) while there is nothing to fit or no room.
bool fit_map(App& app, base::Rect rect) {
    const base::Rect b = app.view.map_layout.bounds;  // map units
    if (!app.view.fit || !(b.max.x > b.min.x && b.max.y > b.min.y) || rect.width() <= 50.0f) return false;
    float z = std::min((rect.width() - 100.0f) / b.width(), (rect.height() - 100.0f) / b.height());
    z = std::min(std::max(z, kMinZoom), app.view.fit_limit);
    app.view.pan = b.center() * -z;
    app.view.zoom = z;
    app.view.fit = false;
    app.view.fit_limit = 1.5f;
    return true;
}

// A new structure moves every box. When the map then no longer lies within
// the canvas at the zoom and pan the user chose, it is fitted again, never
// closer than that zoom; while it still does, the view stays as it was.
void refit_when_outside(App& app, base::Rect rect) {
    if (app.view.fit) return;
    const base::Rect b = canvas_view(app).to_screen(app.view.map_layout.bounds);
    if (rect.contains(b.min) && rect.contains(b.max)) return;
    app.view.fit = true;
    app.view.fit_limit = app.view.zoom;
}

// How far to move a span [lo, hi] so it lies within [l, r]; a span longer
// than the room keeps its start in view.
float reveal_shift(float lo, float hi, float l, float r) {
    if (lo < l) return l - lo;
    if (hi > r) return std::max(r - hi, l - lo);
    return 0.0f;
}

// Reveal: scrolls a pending topic into view, in this very frame.
void reveal_topic(App& app, base::Rect rect) {
    if (!app.sel.reveal) return;
    const TopicId id = *app.sel.reveal;
    app.sel.reveal.reset();
    const layout::Geom* g = layout::find(app.view.map_layout, id);
    if (!g) {
        // Hidden under a folded branch or not laid out yet: try again later.
        app.sel.reveal = id;
        return;
    }
    base::Rect r = app.view.map_view.to_screen(g->rect);
    if (app.note.topic == id) {
        const float cx = r.center().x;
        r = r.united({{cx - 190.0f, r.max.y}, {cx + 190.0f, r.max.y + 290.0f}});
    }
    const base::Vec2 d{reveal_shift(r.min.x, r.max.x, rect.min.x + 30.0f, rect.max.x - 30.0f),
                       reveal_shift(r.min.y, r.max.y, rect.min.y + 30.0f, rect.max.y - 30.0f)};
    if (d.x == 0.0f && d.y == 0.0f) return;
    app.view.pan += d;
    app.view.map_view = canvas_view(app);
}

//----- [SECTION] Painting -----

// The map through the one painting path, with the canvas's marks.
void paint(App& app, ui::Frame& frame, ui::Painter& painter, const theme::Theme& theme, const CanvasFrame& cf,
           std::span<const TopicId> hits) {
    canvas::MapMarks marks;
    marks.selected = app.sel.topic;
    marks.selected_group = selection_group(app.sel);
    if (!app.sel.dragging) marks.hovered = cf.hovered_topic;
    marks.hovered_knob = cf.hovered_knob;
    if (app.sel.drop_mode == DropMode::Into) marks.target = app.sel.drop_target;
    marks.editing = app.edit.topic;
    marks.selected_relation = app.sel.relation;
    marks.dragged = app.sel.dragging;
    marks.highlighted = hits;
    marks.document = &app.doc;
    canvas::paint_map(painter, frame.text, app.sheet(), theme, app.view.map_layout, app.view.map_view, frame.services.today(), marks,
                      app.scratch.paint);
}

// The other side's changes after "Zusammenführen": a ring round each of
// their topics, bright at first and fading within a few seconds to a quiet
// mark, which the next click anywhere takes away.
constexpr double kMergeMarkFade = 2.5;  // seconds from bright to quiet
constexpr float kMergeMarkQuiet = 0.35f;
constexpr base::Rgba kMergeMarkColor = base::Rgba::rgb(255, 170, 40);

void paint_merge_marks(App& app, ui::Frame& frame, ui::Painter& painter) {
    MergeMarks& marks = app.view.merge_marks;
    if (marks.topics.empty()) return;
    for (const ImGuiMouseButton button : {ImGuiMouseButton_Left, ImGuiMouseButton_Right, ImGuiMouseButton_Middle}) {
        if (ImGui::IsMouseClicked(button)) {
            marks.topics.clear();
            return;
        }
    }
    if (marks.sheet != app.doc.active) return;
    const float faded = static_cast<float>(std::clamp((frame.input.time - marks.since) / kMergeMarkFade, 0.0, 1.0));
    if (faded < 1.0f) frame.commands.request_repaint_after(1.0 / 30.0);
    const base::Rgba color = kMergeMarkColor.faded(1.0f - (1.0f - kMergeMarkQuiet) * faded);
    const float zoom = app.view.map_view.zoom;
    for (const TopicId id : marks.topics) {
        const layout::Geom* g = layout::find(app.view.map_layout, id);
        if (!g) continue;
        const base::Rect box = app.view.map_view.to_screen(g->rect);
        if (!box.intersects(app.view.canvas_rect)) continue;
        painter.rect_stroke(box.expand((3.0f + 5.0f * (1.0f - faded)) * std::min(zoom, 1.0f) + 1.0f),
                            base::CornerRadius::same(6.0f * std::min(zoom, 1.0f)), {2.5f, color}, base::StrokeKind::Outside);
    }
}

// A map of its root alone says how to go on, in a faint line under the root
// that is gone with the first child. Only the canvas shows it, never a picture.
void paint_start_hint(const App& app, ui::Frame& frame, ui::Painter& painter, const theme::Theme& theme) {
    const model::Sheet& sheet = app.sheet();
    if (sheet.topics.size() > 1 || !sheet.relations.empty()) return;
    const layout::Geom* g = layout::find(app.view.map_layout, sheet.root);
    if (!g) return;
    const base::Rect root = app.view.map_view.to_screen(g->rect);
    const base::Rgba ground = layout::background(sheet, theme);
    ui::TextJob job;
    job.text = kStartHint;
    job.size = 14.0f;
    // Faint, yet a text: the theme's text colour as far towards the
    // background as it may go and still read at the text contrast.
    job.color =
        layout::placeholder_color(layout::readable_on(theme.sub_text, ground, layout::TEXT_CONTRAST), ground, layout::TEXT_CONTRAST);
    const ui::Galley& hint = frame.text.layout(job);
    painter.text({root.center().x - hint.size.x * 0.5f, root.max.y + 24.0f}, hint);
}

// The square at the selected topic's picture's lower right corner that resizes it.
void paint_image_handle(const App& app, ui::Painter& painter, const theme::Theme& theme) {
    const std::optional<base::Rect> handle = image_handle(app);
    if (!handle) return;
    painter.rect_filled(*handle, base::CornerRadius::same(2.0f), theme.accent);
    painter.rect_stroke(*handle, base::CornerRadius::same(2.0f), {1.0f, base::Rgba::rgb(255, 255, 255)}, base::StrokeKind::Inside);
}

// Where a "before" or "after" drop would insert.
void paint_drop_line(const App& app, ui::Painter& painter, const theme::Theme& theme) {
    if (app.sel.drop_mode != DropMode::Before && app.sel.drop_mode != DropMode::After) return;
    const layout::Geom* g = layout::find(app.view.map_layout, app.sel.drop_target);
    if (!g) return;
    const base::Rect r = app.view.map_view.to_screen(g->rect);
    const bool after = app.sel.drop_mode == DropMode::After;
    const base::Stroke s{3.0f, theme.accent};
    if (app.sheet().layout == model::LayoutKind::Down) {
        const float x = after ? r.max.x + 5.0f : r.min.x - 5.0f;
        painter.line({x, r.min.y}, {x, r.max.y}, s);
    } else {
        const float y = after ? r.max.y + 5.0f : r.min.y - 5.0f;
        painter.line({r.min.x, y}, {r.max.x, y}, s);
    }
}

// The dragged topic's text beside the pointer.
void paint_drag_label(App& app, ui::Frame& frame, ui::Painter& painter, const theme::Theme& theme, base::Vec2 pointer) {
    const model::Topic* t = app.sheet().get(*app.sel.dragging);
    if (!t) return;
    ui::TextJob job;
    ui::assign_shown(job.text, t->text);
    job.size = 14.0f;
    job.color = base::Rgba::rgb(255, 255, 255);
    const ui::Galley& label = frame.text.layout(job);
    const base::Rect box = base::Rect::from_min_size(pointer + base::Vec2{12.0f, 8.0f}, label.size + base::Vec2{16.0f, 10.0f});
    // 85 % of the accent: our colours are not premultiplied, so that is 85 % of its alpha.
    painter.rect_filled(box, base::CornerRadius::same(6.0f), theme.accent.faded(0.85f));
    if (!t->text.empty()) painter.text(box.min + base::Vec2{8.0f, 5.0f}, label);
}

// Umschalt+drag on the empty canvas: the topics whose boxes the rectangle
// touches are the selection, as long as the button is held.
base::Rect band_rect(const App& app, base::Vec2 pointer) {
    const base::Vec2 a = *app.sel.band_start;
    return {{std::min(a.x, pointer.x), std::min(a.y, pointer.y)}, {std::max(a.x, pointer.x), std::max(a.y, pointer.y)}};
}

void select_in_band(App& app, base::Rect band) {
    const layout::MapLayout& ml = app.view.map_layout;
    std::vector<std::uint32_t>& found = app.scratch.paint.topics;
    found.clear();
    layout::query(ml.boxes, app.view.map_view.to_map(band), found);
    std::vector<TopicId> ids;
    ids.reserve(found.size());
    std::uint32_t first = layout::NO_POS;
    bool primary_inside = false;
    for (const std::uint32_t i : found) {
        const layout::Geom& g = ml.geoms[i];
        if (!app.view.map_view.to_screen(g.rect).intersects(band)) continue;
        ids.push_back(g.id);
        first = std::min(first, i);
        primary_inside = primary_inside || app.sel.topic == g.id;
    }
    if (ids.empty()) {
        if (app.sel.topic || !selection_group(app.sel).empty()) select_only(app.sel, std::nullopt);
        return;
    }
    // The primary topic stays while the rectangle holds it; else the first one in reading order leads.
    const TopicId primary = primary_inside ? *app.sel.topic : ml.geoms[first].id;
    select_set(app.sel, primary, std::move(ids));
}

void paint_band(ui::Painter& painter, const theme::Theme& theme, base::Rect band) {
    painter.rect_filled(band, base::CornerRadius::same(0.0f), theme.accent.faded(0.12f));
    painter.rect_stroke(band, base::CornerRadius::same(0.0f), {1.0f, theme.accent}, base::StrokeKind::Inside);
}

//----- [SECTION] Click resolution -----

// The first thing the pointer did that applies is carried out.
void resolve_clicks(App& app, const CanvasFrame& cf) {
    if (cf.knob_click) {
        app.actions.push_back(Act::toggle_collapse(*cf.knob_click));
    } else if (cf.note_click) {
        app.sel.topic = *cf.note_click;
        app.actions.push_back(Act::make(ActKind::ToggleNote));
    } else if (cf.clicked_topic) {
        const TopicId t = *cf.clicked_topic;
        if (app.sel.relation_from) {
            const TopicId from = *app.sel.relation_from;
            app.sel.relation_from.reset();
            // A relation from a topic to itself is refused, but the step is taken.
            app.change_document([&](model::Sheet& s) { (void)s.add_relation(from, t); });
            app.status.reset();
        } else {
            if (app.edit.topic && app.edit.topic != t) app.edit.topic.reset();
            const ui::Modifiers m = app.sel.press_mods;
            if (m.command)
                toggle_selected(app.sel, t);
            else if (m.shift)
                app.select_range(t);
            else
                select_only(app.sel, t);
            app.sel.relation.reset();
            if (app.note.topic && app.note.topic != app.sel.topic) app.note.topic.reset();
        }
    } else if (cf.relation_click) {
        app.sel.relation = *cf.relation_click;
        select_only(app.sel, std::nullopt);
    } else if (cf.bg_clicked) {
        // The note popup stays: it closes by its own rule (a press outside it).
        select_only(app.sel, std::nullopt);
        app.sel.relation.reset();
        app.edit.topic.reset();
        app.sel.relation_from.reset();
    }
}

// The menu of a secondary click on the empty canvas.
void canvas_menu(App& app) {
    if (!ImGui::BeginPopup("##canvas_menu")) return;
    if (ImGui::MenuItem("Einfügen")) app.actions.push_back(Act::make(ActKind::Paste));
    if (ImGui::MenuItem("Map einpassen")) app.actions.push_back(Act::make(ActKind::FitMap));
    if (ImGui::MenuItem("Alle Zweige ausklappen")) app.actions.push_back(Act::make(ActKind::ExpandAll));
    if (ImGui::MenuItem("Hauptzweige einklappen")) app.actions.push_back(Act::make(ActKind::CollapseMainBranches));
    ImGui::EndPopup();
}

// The topic menu. One pop-up serves every topic; the topic it was opened
// for is kept in the canvas window's Dear ImGui storage while it is open. The
// menu's actions go to the frame's local list, queued after everything else.
void topic_menu(App& app, ui::Frame& frame, CanvasFrame& cf) {
    ImGuiStorage* st = ImGui::GetStateStorage();
    const ImGuiID lo = ImGui::GetID("##topic_menu_lo"), hi = ImGui::GetID("##topic_menu_hi");
    if (cf.menu_topic) {
        st->SetInt(lo, static_cast<int>(static_cast<std::uint32_t>(*cf.menu_topic)));
        st->SetInt(hi, static_cast<int>(static_cast<std::uint32_t>(*cf.menu_topic >> 32)));
        ImGui::OpenPopup("##topic_menu");
    }
    ImGui::SetNextWindowSizeConstraints({240.0f, 0.0f}, {FLT_MAX, FLT_MAX});
    if (!ImGui::BeginPopup("##topic_menu")) return;
    const TopicId topic = static_cast<TopicId>(static_cast<std::uint32_t>(st->GetInt(lo))) |
                          static_cast<TopicId>(static_cast<std::uint32_t>(st->GetInt(hi))) << 32;
    std::swap(app.actions, cf.local);
    bars::topic_context_menu(app, frame, topic);
    std::swap(app.actions, cf.local);
    ImGui::EndPopup();
}

}  // namespace

layout::View canvas_view(const App& app) {
    layout::View v;
    v.zoom = app.view.zoom;
    v.origin = app.view.canvas_rect.center() + app.view.pan;
    return v;
}

//----- [SECTION] App::canvas -----

void App::canvas(ui::Frame& frame) {
    const ImGuiIO& io = ImGui::GetIO();
    CanvasFrame cf;
    cf.rect = view.canvas_rect;
    cf.sheet = doc.active;
    if (ImGui::IsMousePosValid()) cf.hover = base::Vec2{io.MousePos.x, io.MousePos.y};

    // The background is the panel's own fill.
    const base::Rgba bg_color = bg();
    const bool shown = begin_panel("##canvas", view.canvas_rect, {0, 0}, bg_color);
    if (!shown) {
        ImGui::End();
        return;
    }
    // Items are placed at absolute positions; a scroll (a focus request
    // scrolling to its item) must never move them.
    ImGui::SetScrollX(0.0f);
    ImGui::SetScrollY(0.0f);
    const ImGuiID canvas_id = ImGui::GetID("##map");
    ImDrawList* list = ImGui::GetWindowDrawList();
    ui::Painter painter(list, view.canvas_rect, nullptr, list);
    images.begin_frame();
    provide_images(images, doc);
    painter.set_images(&images);

    // Zoom and pan; Umschalt+drag on the empty canvas draws the selection rectangle instead
    zoom_and_scroll(*this, frame.input, cf);
    if (io.MouseDown[ImGuiMouseButton_Middle] && cf.hover && cf.rect.contains(*cf.hover)) view.pan += {io.MouseDelta.x, io.MouseDelta.y};
    if (!io.MouseDown[ImGuiMouseButton_Left]) sel.band_start.reset();
    if (ui::is_active(canvas_id) && io.MouseDown[ImGuiMouseButton_Left] && ImGui::IsMouseDragging(ImGuiMouseButton_Left) && !sel.dragging) {
        if (!sel.band_start && sel.press_mods.shift)
            sel.band_start = base::Vec2{io.MouseClickedPos[ImGuiMouseButton_Left].x, io.MouseClickedPos[ImGuiMouseButton_Left].y};
        if (!sel.band_start) view.pan += {io.MouseDelta.x, io.MouseDelta.y};
    }

    // Theme, layout (only after a change), fit (also when a new structure
    // pushed the map out of the canvas), the view
    const theme::Theme& theme = theme::select(themes, sheet().theme);
    const bool same_map = view.map_layout.source.valid && view.map_layout.source.root_id == sheet().root;
    const model::LayoutKind shown_structure = view.map_layout.source.settings.layout;
    switch (layout::refresh(view.map_layout, view.kept_layout, frame.text, sheet(), theme, fonts)) {
        case layout::Refreshed::Recalled:
            // The routes go with their layouts.
            std::swap(scratch.paint.routes, view.kept_routes);
            break;
        case layout::Refreshed::Anew:
            // The new layout's routes follow from the kept one's, which stay with it.
            view.kept_routes = scratch.paint.routes;
            break;
        default:
            break;
    }
    if (same_map && shown_structure != sheet().layout) refit_when_outside(*this, view.canvas_rect);
    if (fit_map(*this, view.canvas_rect)) frame.commands.repaint_now = true;
    const layout::View last_view = view.map_view;
    view.map_view = canvas_view(*this);

    // Reveal
    reveal_topic(*this, view.canvas_rect);

    // A pan moves the whole picture of the map: the window moves what it
    // showed and draws only what came into view (it checks that nothing else changed).
    if (view.map_view.zoom == last_view.zoom && view.map_view.origin != last_view.origin)
        frame.commands.scroll = ui::Scroll{"##canvas", view.canvas_rect, view.map_view.origin - last_view.origin};
    // The selection rectangle, over the map as this frame shows it
    std::optional<base::Rect> band;
    if (sel.band_start && cf.hover) {
        band = band_rect(*this, *cf.hover);
        select_in_band(*this, *band);
    }

    // Search highlights, sorted for look-up (found once per query and change of the topics)
    const std::vector<TopicId>& hits = sorted_search_hits();

    // Hit areas of topics, icons and knobs, then the empty
    // canvas behind them all, then the relation under a click on it
    const bool on_overview = overview_input(*this, cf);
    if (!on_overview) {
        image_handle_hit(*this, frame, cf);
        topic_hit_areas(*this, frame, cf);
    }
    const Hit bgh = hit_area(canvas_id, view.canvas_rect);
    cf.bg_clicked = bgh.clicked;
    cf.bg_secondary = bgh.secondary;
    if (cf.bg_clicked && cf.hover)
        cf.relation_click = hit_relation(sheet(), view.map_layout, view.map_view, *cf.hover, scratch.paint.routes);
    topic_menu(*this, frame, cf);

    // Drag start and drop target
    if (cf.drag_candidate) {
        sel.dragging = cf.drag_candidate;
        // A selected topic of several takes the others along.
        if (selection_group(sel).size() > 1 && is_selected(sel, *cf.drag_candidate))
            extend_selection(sel, *cf.drag_candidate);
        else
            select_only(sel, *cf.drag_candidate);
    }
    sel.drop_mode = DropMode::None;
    if (sel.dragging && cf.hover) {
        if (const auto t = drop_target_at(sheet(), view.map_layout, view.map_view, *sel.dragging, *cf.hover)) {
            sel.drop_target = t->target;
            sel.drop_mode = t->mode;
        }
    }

    // The map, the drop line, the drag label, the relation
    // preview. The frame paints the sheet as it is now; the document only
    // changes after painting (editor write-back, drop, clicks), so the sheet
    // is borrowed instead of copied.
    paint(*this, frame, painter, theme, cf, hits);
    paint_start_hint(*this, frame, painter, theme);
    ui::Painter above = painter.on_layer(ui::Layer::Above);
    paint_merge_marks(*this, frame, above);
    paint_image_handle(*this, above, theme);
    if (images.busy()) frame.commands.repaint_now = true;
    paint_overview(*this, above, theme);
    paint_drop_line(*this, above, theme);
    if (band) paint_band(above, theme, *band);
    if (sel.dragging && cf.hover) paint_drag_label(*this, frame, above, theme, *cf.hover);
    if (sel.relation_from && cf.hover) {
        if (const layout::Geom* g = layout::find(view.map_layout, *sel.relation_from)) {
            const auto pts =
                canvas::relation_points(view.map_view.to_screen(g->rect), base::Rect::from_center_size(*cf.hover, {2.0f, 2.0f}));
            canvas::draw_relation(above, frame.text, pts, theme.accent, {}, false, bg_color, view.zoom);
        }
    }

    // The inline editor
    if (!edit.topic) focused.edit.reset();
    if (edit.topic) {
        if (const layout::Geom* g = layout::find(view.map_layout, *edit.topic)) {
            layout::to_screen(*g, view.map_view, edit.geom);
            inline_editor(frame, painter, edit.geom);
        } else {
            edit.topic.reset();
            focused.edit.reset();
        }
    }

    // Drop on release
    if (sel.dragging && !io.MouseDown[ImGuiMouseButton_Left]) {
        (void)drop_topics(*this, selection_group(sel).empty() ? std::vector<TopicId>{*sel.dragging} : selected_tops(), sel.drop_target,
                          sel.drop_mode);
        sel.dragging.reset();
        sel.drop_mode = DropMode::None;
    }

    // Clicks, then a double click
    resolve_clicks(*this, cf);
    // A double click with Strg or Umschalt only builds the selection.
    if (cf.double_clicked && edit.topic != cf.double_clicked && !sel.press_mods.command && !sel.press_mods.shift) {
        edit.topic = cf.double_clicked;
        edit.select_all = true;
        edit.caret_end = false;
        select_only(sel, cf.double_clicked);
        checkpoint();
    }

    // The canvas menu
    if (cf.bg_secondary) ImGui::OpenPopup("##canvas_menu");
    canvas_menu(*this);

    // The local list last
    for (Act& a : cf.local) actions.push_back(std::move(a));

    // Pointer shape
    if (sel.dragging)
        frame.commands.pointer = ui::PointerShape::Grab;
    else if (sel.relation_from)
        frame.commands.pointer = ui::PointerShape::Crosshair;

    // The note popup, closed by a press outside it after its first frames
    if (note.topic) {
        if (const layout::Geom* g = layout::find(view.map_layout, *note.topic)) {
            ++note.frames;
            const base::Rect topic_rect = view.map_view.to_screen(g->rect);
            const base::Rect area = note_popup_ui(frame, painter, topic_rect);
            if (note.topic && note.frames >= 3) {
                for (int b = 0; b < 3; ++b) {
                    if (!io.MouseClicked[b]) continue;
                    const base::Vec2 p{io.MouseClickedPos[b].x, io.MouseClickedPos[b].y};
                    if (!topic_rect.contains(p) && !area.contains(p)) note.topic.reset();
                }
            }
        } else {
            note.topic.reset();
        }
    }
    if (!note.topic) focused.note = false;

    // `map_layout` and `map_view` stay as painted for the keyboard
    // navigation and everybody else until the next frame.
    ImGui::End();
}

}  // namespace app
