#include "canvas/boundaries.h"

#include <array>
#include <cmath>

#include "canvas/branches.h"
#include "layout/style.h"

namespace canvas {

void draw_boundaries(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const layout::MapLayout& layout, float z) {
    draw_boundaries(painter, text, sheet, layout, {}, z);
}

void draw_boundaries(ui::Painter& painter, ui::TextSystem& text, const model::Sheet& sheet, const layout::MapLayout& layout,
                     const layout::View& view, float z) {
    // Only the framed topics: looking at every topic of a large map for the few with a frame costs more than drawing them.
    for (std::size_t k = 0; k < layout.framed.size() && k < layout.framed_areas.size(); ++k) {
        const std::uint32_t i = layout.framed[k];
        if (i >= layout.geoms.size()) continue;
        const layout::Geom& g = layout.geoms[i];
        const float m = 10.0f * z;
        const base::Rect r = view.to_screen(layout.framed_areas[k]).expand(m);
        if (!r.expand(20.0f * std::max(z, 1.0f)).intersects(painter.clip())) continue;
        const base::Rgba c = g.style.branch_color;

        painter.rect_filled(r, base::CornerRadius::same(std::min(std::round(m), 255.0f)), layout::scaled(c, 0.1f));
        const base::Vec2 frame[6] = {{r.min.x + m, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y},
                                     {r.min.x, r.max.y},     {r.min.x, r.min.y}, {r.min.x + m, r.min.y}};
        std::array<base::Vec2, rounded_poly_capacity(6)> rounded;
        const std::size_t n = rounded_poly(m, frame, rounded);
        painter.dashed(std::span<const base::Vec2>(rounded.data(), n), {1.2f, c}, 6.0f * z, 4.0f * z);

        const model::Topic* topic = sheet.get(g.id);
        if (!topic || layout::trimmed(topic->boundary_label).empty()) continue;
        // FIXME-PERF: a title longer than the string's own buffer is copied into the text job every frame.
        // Dark on light branch colours, white on dark ones; the layout kept room for it above the frame.
        const ui::Galley& t = text.layout(layout::boundary_title_job(topic->boundary_label, z, layout::contrast_color(c)));
        const base::Rect plate = base::Rect::from_min_size({r.min.x + 12.0f * z, r.min.y - t.size.y / 2.0f - 3.0f * z},
                                                           t.size + base::Vec2{12.0f * z, 6.0f * z});
        painter.rect_filled(plate, base::CornerRadius::same(std::round(4.0f * z)), c);
        painter.text(plate.min + base::Vec2{6.0f * z, 3.0f * z}, t);
    }
}

}  // namespace canvas
