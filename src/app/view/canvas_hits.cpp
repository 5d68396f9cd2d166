// Hit areas of the canvas: every visible topic,
// its note and link icons and its fold knob become Dear ImGui items, so the
// toolkit keeps press, drag and hover state per topic and sheet.
//
// Index
//   [SECTION] Identities and the hit-area item
//   [SECTION] Relations
//   [SECTION] Topics, icons and knobs
#include <algorithm>
#include <cmath>

#include "app/bars/topic_context_menu.h"
#include "app/images.h"
#include "app/view/canvas_parts.h"
#include "canvas/branches.h"
#include "canvas/draw_node.h"
#include "canvas/relations.h"
#include "imgui.h"
#include "layout/measure.h"
#include "ui/imgui_ext.h"

namespace app {

//----- [SECTION] Identities and the hit-area item -----

namespace {

enum class HitKind : std::uint32_t { Node = 1, Note = 2, Link = 3, Knob = 4, ImageHandle = 5 };

// Identity of a hit area: its kind, the sheet's index and the topic id, seeded
// with the canvas window's identity. Hashing the three numbers directly keeps
// this cheap for thousands of topics.
ImGuiID hit_id(HitKind kind, std::size_t sheet, TopicId topic) {
    struct Key {
        std::uint64_t topic;
        std::uint32_t sheet;
        std::uint32_t kind;
    } key{topic, static_cast<std::uint32_t>(sheet), static_cast<std::uint32_t>(kind)};
    return ui::hash_id(&key, sizeof key);
}

// A hit area is only worth registering when it can react this frame: the
// pointer is over it, or the toolkit holds it pressed. Everything else would
// be an item that is neither hovered nor active, so skipping it changes
// nothing, and a frame with thousands of topics on screen registers a handful.
bool is_live(ImGuiID id, base::Rect r, base::Vec2 mouse, bool mouse_known) {
    return (mouse_known && r.contains(mouse)) || ui::is_active(id);
}

void tooltip(std::string_view text, float wrap) {
    if (text.empty() || !ImGui::BeginItemTooltip()) return;
    if (wrap > 0.0f) ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (wrap > 0.0f) ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

}  // namespace

// One hit area as a Dear ImGui item with button behaviour for the primary
// button. Areas are registered front to back (icons before their topic, later
// topics before earlier ones, the empty canvas last) without overlap: the
// first one under the pointer takes the hover in the same frame, so a press
// that arrives together with the pointer lands where it should.
Hit hit_area(ImGuiID id, base::Rect r) {
    Hit h;
    ui::ItemPress press;
    if (!ui::press_item(id, r, press)) return h;
    h.hovered = press.hovered;
    h.held = press.held;
    const bool released = press.released;
    const ImGuiIO& io = ImGui::GetIO();
    const float thr2 = io.MouseDragThreshold * io.MouseDragThreshold;
    // A press that was dragged and came back is no click.
    h.clicked = released && io.MouseDragMaxDistanceSqr[0] < thr2;
    h.double_clicked = h.hovered && io.MouseClickedCount[0] == 2;
    if (h.held && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        // Started in this frame: the pointer was still within the threshold a frame ago.
        const ImVec2 before{io.MousePos.x - io.MouseDelta.x - io.MouseClickedPos[0].x,
                            io.MousePos.y - io.MouseDelta.y - io.MouseClickedPos[0].y};
        h.drag_started = before.x * before.x + before.y * before.y < thr2;
    }
    h.secondary = h.hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right);
    return h;
}

//----- [SECTION] Relations -----

std::optional<TopicId> hit_relation(const model::Sheet& sheet, const layout::MapLayout& layout, const layout::View& view, base::Vec2 p,
                                    canvas::RouteCache& routes) {
    std::optional<TopicId> hit;
    const float d2 = kRelationHitDistance * kRelationHitDistance;
    const base::Rect near = view.to_map(base::Rect::from_center_size(p, {2.0f * kRelationHitDistance, 2.0f * kRelationHitDistance}));
    const std::span<const canvas::RouteCache::Route> shown = canvas::relation_routes(routes, layout, sheet.relations, near);
    for (std::size_t r = 0; r < shown.size(); ++r) {
        // What is not painted cannot be clicked, a topic related to itself included.
        if (!shown[r].shown || !shown[r].routed) continue;
        const model::Relation& rel = sheet.relations[r];
        std::array<base::Vec2, 4> pts = shown[r].points;
        for (base::Vec2& q : pts) q = view.to_screen(q);
        for (int i = 0; i <= 40; ++i) {
            const base::Vec2 q = canvas::bezier_point(pts, static_cast<float>(i) / 40.0f);
            const float dx = q.x - p.x, dy = q.y - p.y;
            if (dx * dx + dy * dy < d2) {
                hit = rel.id;  // the last one in list order wins
                break;
            }
        }
    }
    return hit;
}

//----- [SECTION] Topics, icons and knobs -----

std::optional<base::Rect> image_handle(const App& app) {
    if (!app.sel.topic || app.sel.dragging || app.edit.topic == app.sel.topic) return std::nullopt;
    const layout::Geom* g = layout::find(app.view.map_layout, *app.sel.topic);
    if (!g || !g->parts.image) return std::nullopt;
    const base::Rect r = app.view.map_view.to_screen(*g->parts.image);
    constexpr float half = 5.0f;
    return base::Rect::from_center_size(r.max, {2.0f * half, 2.0f * half});
}

void image_handle_hit(App& app, ui::Frame& frame, CanvasFrame& cf) {
    const std::optional<base::Rect> handle = image_handle(app);
    if (!handle) return;
    const TopicId id = *app.sel.topic;
    const ImGuiID hid = hit_id(HitKind::ImageHandle, cf.sheet, id);
    const ImGuiIO& io = ImGui::GetIO();
    const base::Vec2 mouse{io.MousePos.x, io.MousePos.y};
    if (!is_live(hid, handle->expand(2.0f), mouse, ImGui::IsMousePosValid())) return;
    const Hit h = hit_area(hid, handle->expand(2.0f));
    if (h.hovered) tooltip("Ziehen ändert die Größe des Bildes", 0.0f);
    if (!h.held || !ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.0f)) return;
    const layout::Geom* g = layout::find(app.view.map_layout, id);
    const model::Topic* t = app.sheet().get(id);
    if (!g || !g->parts.image || !t) return;
    // The layout is in zoomed units: map units times its zoom, shown times the view's.
    const float scale = app.view.map_view.zoom * app.view.map_layout.zoom;
    if (!(scale > 0.0f)) return;
    const base::Rect shown = app.view.map_view.to_screen(*g->parts.image);
    const float width = std::clamp(std::round((mouse.x - shown.min.x) / scale), kImageMinWidth, 8192.0f);
    const float height = std::max(1.0f, std::round(image_height_for(*t, model::find_resource(app.doc.resources, t->image), width)));
    if (width == t->image_width && height == t->image_height) return;
    // One undo step per drag: the key names the press, which a later drag does not share.
    const Coalesce run{"image-size:" + std::to_string(id) + ":" + std::to_string(io.MouseClickedTime[ImGuiMouseButton_Left]),
                       frame.input.time};
    app.change_document(run, [&](model::Sheet& s) {
        if (model::Topic* topic = s.get_mut(id)) {
            topic->image_width = width;
            topic->image_height = height;
        }
    });
}

void topic_hit_areas(App& app, ui::Frame& frame, CanvasFrame& cf) {
    const layout::MapLayout& ml = app.view.map_layout;
    const layout::View view = app.view.map_view;
    const model::Sheet& sh = app.sheet();
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse_known = ImGui::IsMousePosValid();
    const base::Vec2 mouse{io.MousePos.x, io.MousePos.y};
    // No item of a topic can react unless the pointer is over it or some item is held.
    const bool any_active = ImGui::IsAnyItemActive();
    auto may_react = [&](base::Rect r) { return r.intersects(cf.rect) && ((mouse_known && r.contains(mouse)) || any_active); };
    // The topics that can react: those around the pointer, or all on the
    // canvas while an item is held (it must stay registered to stay held).
    std::vector<std::uint32_t>& near = app.scratch.paint.topics;
    near.clear();
    const float reach = canvas::topic_reach(app.view.zoom);
    if (any_active)
        layout::query(ml.boxes, view.to_map(cf.rect.expand(reach)), near);
    else if (mouse_known)
        layout::query(ml.boxes, view.to_map(base::Rect{mouse, mouse}.expand(reach)), near);

    //----- fold knobs of topics with children, the root excepted (small targets: in front)
    // Drawn smaller when zoomed out, a knob stays a target of a usual size.
    const float k = std::max(canvas::knob_half_size(app.view.zoom), 6.0f);
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        const layout::Geom& g = ml.geoms[*it];
        if (!g.has_children || g.parent == layout::NO_POS) continue;
        const base::Vec2 c = canvas::knob_center(g, view.to_screen(g.rect), app.view.zoom);
        const base::Rect r{c - base::Vec2{k, k}, c + base::Vec2{k, k}};
        if (!may_react(r)) continue;
        const ImGuiID id = hit_id(HitKind::Knob, cf.sheet, g.id);
        if (!is_live(id, r, mouse, mouse_known)) continue;
        const Hit h = hit_area(id, r);
        if (h.hovered) {
            cf.hovered_knob = g.id;
            tooltip(g.collapsed ? "Ausklappen" : "Einklappen (Strg+/)", 0.0f);
        }
        if (h.clicked) cf.knob_click = g.id;
    }

    //----- topics with their note and link icons, the frontmost (last painted) first
    std::optional<TopicId> link_to_open;
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        const layout::Geom& g = ml.geoms[*it];
        const base::Rect box = view.to_screen(g.rect);
        if (!may_react(box)) continue;
        if (g.parts.note_icon) {
            const base::Rect r = view.to_screen(*g.parts.note_icon);
            const ImGuiID id = hit_id(HitKind::Note, cf.sheet, g.id);
            if (is_live(id, r, mouse, mouse_known)) {
                const Hit h = hit_area(id, r);
                if (h.clicked) cf.note_click = g.id;
                if (h.hovered) {
                    if (const model::Topic* t = sh.get(g.id)) tooltip(layout::trimmed(t->note), 320.0f);
                }
            }
        }
        if (g.parts.link_icon) {
            const base::Rect r = view.to_screen(*g.parts.link_icon);
            const ImGuiID id = hit_id(HitKind::Link, cf.sheet, g.id);
            if (is_live(id, r, mouse, mouse_known)) {
                const Hit h = hit_area(id, r);
                if (const model::Topic* t = sh.get(g.id); t && h.hovered) tooltip("Link öffnen: " + t->link, 0.0f);
                if (h.clicked) link_to_open = g.id;
            }
        }
        const ImGuiID node = hit_id(HitKind::Node, cf.sheet, g.id);
        if (!is_live(node, box, mouse, mouse_known)) continue;
        const Hit h = hit_area(node, box);
        if (h.hovered) cf.hovered_topic = g.id;
        if (h.clicked) cf.clicked_topic = g.id;
        if (h.double_clicked) cf.double_clicked = g.id;
        if (h.drag_started && g.parent != layout::NO_POS && app.edit.topic != g.id) cf.drag_candidate = g.id;
        // Touch input does not reach the toolkit layer, so there is no long touch to react to.
        if (h.secondary) {
            cf.local.push_back(Act::select(g.id));
            cf.menu_topic = g.id;
        }
    }
    if (link_to_open) {
        if (const model::Topic* t = sh.get(*link_to_open)) app.open_link(t->link, frame);
    }
}

}  // namespace app
