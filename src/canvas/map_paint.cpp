#include "canvas/map_paint.h"

#include <algorithm>
#include <cmath>

#include "canvas/boundaries.h"
#include "canvas/branches.h"
#include "canvas/relations.h"
#include "layout/style.h"

namespace canvas {

std::size_t count_descendants(const model::Sheet& sheet, model::TopicId id, PaintScratch& scratch, std::size_t run) {
    std::vector<model::TopicId>& stack = scratch.stacks[run];
    stack.clear();
    stack.push_back(id);
    std::size_t count = 0;
    // A damaged file may hold cycles: never count more topics than the sheet has.
    while (!stack.empty() && count <= sheet.topics.size()) {
        const model::Topic* t = sheet.get(stack.back());
        stack.pop_back();
        if (!t) continue;
        count += t->children.size();
        stack.insert(stack.end(), t->children.begin(), t->children.end());
    }
    return sheet.topics.empty() ? 0 : std::min(count, sheet.topics.size() - 1);
}

void paint_map(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
               const layout::MapLayout& layout, float z, model::Date today, const MapMarks& marks, PaintScratch& scratch) {
    const ui::Rgba bg = layout::background(sheet, theme);
    draw_boundaries(painter, text, sheet, layout, z);
    draw_branches(painter, sheet, theme, layout, z);

    const float zz = std::max(z, 0.5f);
    for (const model::Relation& rel : sheet.relations) {
        const layout::Geom* a = layout::find(layout, rel.from);
        const layout::Geom* b = layout::find(layout, rel.to);
        if (!a || !b || rel.from == rel.to) continue;
        const auto pts = relation_points(a->rect, b->rect, layout.geoms);
        ui::Rect hull{pts[0], pts[0]};
        for (ui::Vec2 p : pts) hull = hull.united({p, p});
        // Room for the arrow head and a label plate sticking out of the hull.
        if (!hull.expand(120.0f * zz).intersects(painter.clip())) continue;
        draw_relation(painter, text, pts, theme.accent, rel.label, !marks.exporting && marks.selected_relation == rel.id, bg, z);
    }

    const float knob_reach = 10.0f * std::max(z, 0.7f) + 8.0f * std::clamp(z, 0.7f, 1.4f) + 4.0f;
    const std::size_t n = layout.geoms.size();
    const ui::Rect reach = painter.clip().expand(knob_reach);
    painter.fan_out(n, paint_work(layout, reach, n), text, [&](ui::Painter& p, std::size_t run, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const layout::Geom& g = layout.geoms[i];
            // Galleys lie all over the heap: ask early for the texts of the next
            // topics that will be drawn.
            if (i + 8 < end && layout.geoms[i + 8].galley && layout.geoms[i + 8].rect.intersects(reach))
                __builtin_prefetch(layout.geoms[i + 8].galley);
            if (i + 4 < end && layout.geoms[i + 4].galley && layout.geoms[i + 4].rect.intersects(reach)) {
                __builtin_prefetch(layout.geoms[i + 4].galley->glyphs.data());
                __builtin_prefetch(layout.geoms[i + 4].galley->rows.data());
            }
            if (!g.rect.intersects(reach)) continue;
            const model::Topic* topic = topic_for_node(sheet, g);
            if (!topic) continue;
            NodeFlags flags;
            flags.selected = !marks.exporting && marks.selected == g.id;
            flags.hovered = !marks.exporting && marks.hovered == g.id;
            flags.target = marks.target == g.id;
            flags.editing = marks.editing == g.id;
            flags.highlighted = std::find(marks.highlighted.begin(), marks.highlighted.end(), g.id) != marks.highlighted.end();
            draw_node(p, text, g, theme, bg, flags, today, *topic, z);
            if (g.has_children && g.parent != layout::NO_POS && !marks.exporting) {
                const std::size_t hidden = g.collapsed ? count_descendants(sheet, g.id, scratch, run) : 0;
                draw_knob(p, text, g, g.collapsed, hidden, bg, flags.hovered || flags.selected, z);
            }
        }
    });
}

}  // namespace canvas
