#include "canvas/map_paint.h"
#include "model/topic_link.h"

#include <algorithm>
#include <cmath>

#include "canvas/boundaries.h"
#include "canvas/branches.h"
#include "canvas/relations.h"
#include "layout/style.h"

namespace canvas {

void paint_map(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
               const layout::MapLayout& layout, float z, model::Date today, const MapMarks& marks, PaintScratch& scratch) {
    // A layout placed on the surface at zoom z is that layout at its own zoom, seen through no view.
    layout::View view;
    view.zoom = layout.zoom > 0.0f ? z / layout.zoom : 1.0f;
    view.origin = layout.offset - layout.offset * view.zoom;
    paint_map(painter, text, sheet, theme, layout, view, today, marks, scratch);
}

void paint_map(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
               const layout::MapLayout& layout, const layout::View& view, model::Date today, const MapMarks& marks, PaintScratch& scratch) {
    const float z = layout.zoom * view.zoom;
    const base::Rgba bg = layout::background(sheet, theme);
    const base::Rect clip = painter.clip();
    // What lies in view, in map units; topics a knob's reach around it.
    const base::Rect seen = view.to_map(clip);
    scratch.branches.clear();
    layout::query(layout.branches, seen, scratch.branches);
    scratch.topics.clear();
    layout::query(layout.boxes, view.to_map(clip.expand(topic_reach(z))), scratch.topics);

    draw_boundaries(painter, text, sheet, layout, view, z);
    draw_branches(painter, sheet, theme, layout, view, z, scratch.branches);

    const float zz = std::max(z, 0.5f);
    // Only the relations that may reach into view are routed.
    const std::span<const RouteCache::Route> routes =
        relation_routes(scratch.routes, layout, sheet.relations, view.to_map(clip.expand(120.0f * zz)));
    // Zoomed out until topic texts (of the usual size) turn into bars,
    // relations recede with them: full-strength dashes across the whole map
    // would hide its shape.
    const float faint = 0.3f + 0.7f * text_detail(layout::TopicStyle{}.font_size * z);
    for (std::size_t r = 0; r < routes.size(); ++r) {
        if (!routes[r].shown || !routes[r].routed) continue;
        const model::Relation& rel = sheet.relations[r];
        std::array<base::Vec2, 4> pts = routes[r].points;
        // Scaling and moving a cubic curve is scaling and moving its four points.
        for (base::Vec2& p : pts) p = view.to_screen(p);
        base::Rect hull{pts[0], pts[0]};
        for (base::Vec2 p : pts) hull = hull.united({p, p});
        // Room for the arrow head and a label plate sticking out of the hull.
        if (!hull.expand(120.0f * zz).intersects(clip)) continue;
        const bool selected = !marks.exporting && marks.selected_relation == rel.id;
        draw_relation(painter, text, pts, selected ? theme.accent : theme.accent.faded(faint), rel.label, selected, bg, z);
    }

    std::size_t drag_begin = layout.geoms.size(), drag_end = layout.geoms.size();
    if (marks.dragged) {
        if (const std::uint32_t pos = layout.index.find(*marks.dragged); pos < layout.geoms.size()) {
            drag_begin = pos;
            drag_end = layout.geoms[pos].subtree_end;
        }
    }
    layout::Geom& g = scratch.screen;
    for (const std::uint32_t i : scratch.topics) {
        const layout::Geom& at = layout.geoms[i];
        const model::Topic* topic = topic_for_node(sheet, at);
        if (!topic) continue;
        layout::to_screen(at, view, g);
        NodeFlags flags;
        flags.selected = !marks.exporting &&
                         (marks.selected == g.id || (!marks.selected_group.empty() &&
                                                     std::binary_search(marks.selected_group.begin(), marks.selected_group.end(), g.id)));
        flags.primary = flags.selected && !marks.selected_group.empty() && marks.selected == g.id;
        flags.hovered = !marks.exporting && marks.hovered == g.id;
        flags.target = marks.target == g.id;
        flags.editing = marks.editing == g.id;
        flags.highlighted = std::binary_search(marks.highlighted.begin(), marks.highlighted.end(), g.id);
        flags.text_zoom = view.zoom;
        flags.detail = text_detail(g.style.font_size * z);
        if (g.parts.topic_link && marks.document) {
            const model::Topic* linked = sheet.get(g.id);
            const auto link = linked ? model::parse_topic_link(linked->link) : std::nullopt;
            flags.broken_link = !link || model::link_target(*marks.document, *link) == nullptr;
        }
        painter.set_opacity(i >= drag_begin && i < drag_end ? 0.35f : 1.0f);
        draw_node(painter, text, g, theme, bg, flags, today, *topic, z);
        if (g.has_children && g.parent != layout::NO_POS && !marks.exporting) {
            // Of several selected topics only the primary one shows its knob beyond the usual detail.
            const bool lit = flags.hovered || marks.selected == g.id || marks.hovered_knob == g.id;
            // Knobs of topics too small to read are left out, unless the pointer or the selection is on one.
            if (flags.detail <= 0.0f && !lit) continue;
            draw_knob(painter, text, g, g.collapsed, g.collapsed ? g.hidden : 0, bg, lit, z);
        }
    }
    painter.set_opacity(1.0f);
}

}  // namespace canvas
