// The overview in the canvas's corner (see overview.h).
#include "app/view/overview.h"

#include <algorithm>
#include <cmath>

#include "app/view/canvas_parts.h"
#include "imgui.h"
#include "layout/style.h"

namespace app {

namespace {

constexpr float kCell = 2.0f;   // side of one cell, points
constexpr float kInset = 6.0f;  // between the plate's edge and the map in it

// How the map's bounds sit in the plate: screen = origin + map × scale.
struct Fit {
    float scale = 1.0f;
    base::Vec2 origin;
};

Fit fit_in(base::Rect bounds, base::Rect inner) {
    Fit f;
    const float w = std::max(bounds.width(), 1.0f), h = std::max(bounds.height(), 1.0f);
    f.scale = std::min(inner.width() / w, inner.height() / h);
    f.origin = inner.center() - bounds.center() * f.scale;
    return f;
}

base::Rect inner_of(base::Rect box) { return box.expand(-kInset); }

// The binned picture of the layout in the plate, made again only for a new
// layout or a new place.
void make_picture(App& app, base::Rect box) {
    OverviewPicture& pic = app.view.overview_picture;
    const layout::MapLayout& ml = app.view.map_layout;
    if (pic.revision == ml.revision && pic.box.min == box.min && pic.box.max == box.max) return;
    pic.revision = ml.revision;
    pic.box = box;
    pic.spans.clear();
    if (ml.geoms.empty()) return;
    const base::Rect inner = inner_of(box);
    const Fit f = fit_in(ml.bounds, inner);
    const auto cols = std::size_t(std::max(1.0f, std::floor(inner.width() / kCell)));
    const auto rows = std::size_t(std::max(1.0f, std::floor(inner.height() / kCell)));
    pic.cells.assign(cols * rows, base::Rgba{0, 0, 0, 0});
    for (const layout::Geom& g : ml.geoms) {
        // A box covers the cells its shrunken self touches, at least the one of its centre.
        const base::Vec2 a = f.origin + g.rect.min * f.scale - inner.min, b = f.origin + g.rect.max * f.scale - inner.min;
        const auto col = [&](float x) { return std::size_t(std::clamp(x / kCell, 0.0f, float(cols - 1))); };
        const auto row = [&](float y) { return std::size_t(std::clamp(y / kCell, 0.0f, float(rows - 1))); };
        const base::Rgba c = g.parent == layout::NO_POS ? g.style.fill : g.style.branch_color;
        for (std::size_t y = row(a.y); y <= row(b.y); ++y) {
            for (std::size_t x = col(a.x); x <= col(b.x); ++x) {
                base::Rgba& cell = pic.cells[y * cols + x];
                if (cell.a == 0) cell = c.a != 0 ? c : base::Rgba::rgb(160, 160, 160);
            }
        }
    }
    // Each row's runs of one colour become one span.
    for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < cols;) {
            const base::Rgba c = pic.cells[y * cols + x];
            std::size_t end = x + 1;
            while (end < cols && pic.cells[y * cols + end] == c) ++end;
            if (c.a != 0) {
                const base::Vec2 at = inner.min + base::Vec2{float(x) * kCell, float(y) * kCell};
                pic.spans.push_back({{at, at + base::Vec2{float(end - x) * kCell, kCell}}, c});
            }
            x = end;
        }
    }
}

}  // namespace

base::Rect overview_box(const App& app) {
    const base::Rect c = app.view.canvas_rect;
    return {{c.max.x - kOverviewMargin - kOverviewWidth, c.max.y - kOverviewMargin - kOverviewHeight},
            {c.max.x - kOverviewMargin, c.max.y - kOverviewMargin}};
}

bool overview_input(App& app, const CanvasFrame& cf) {
    if (!app.panes.overview || app.view.map_layout.geoms.empty()) return false;
    const base::Rect box = overview_box(app);
    if (!box.intersects(cf.rect) || box.width() > cf.rect.width() || box.height() > cf.rect.height()) return false;
    const Hit h = hit_area(ImGui::GetID("##overview"), box);
    if (h.held) {
        // The map point under the pointer moves to the canvas centre.
        const Fit f = fit_in(app.view.map_layout.bounds, inner_of(box));
        const ImVec2 m = ImGui::GetIO().MousePos;
        const base::Vec2 p = (base::Vec2{m.x, m.y} - f.origin) / f.scale;
        app.view.pan = p * -app.view.zoom;
        app.view.map_view = canvas_view(app);
    }
    return h.hovered || h.held;
}

void paint_overview(App& app, ui::Painter& painter, const theme::Theme& theme) {
    if (!app.panes.overview || app.view.map_layout.geoms.empty()) return;
    const base::Rect box = overview_box(app);
    if (box.width() > app.view.canvas_rect.width() || box.height() > app.view.canvas_rect.height()) return;
    make_picture(app, box);
    const base::Rgba bg = layout::background(app.sheet(), theme);
    const base::Rgba plate = layout::mix(bg, layout::contrast_color(bg), 0.06f);
    painter.rect_filled(box, base::CornerRadius::same(6.0f), plate);
    painter.rect_stroke(box, base::CornerRadius::same(6.0f), {1.0f, layout::mix(bg, layout::contrast_color(bg), 0.3f)},
                        base::StrokeKind::Inside);
    for (const OverviewSpan& s : app.view.overview_picture.spans) painter.rect_filled(s.rect, base::CornerRadius::same(0.0f), s.color);
    // What the canvas shows, as far as it lies on the plate.
    const Fit f = fit_in(app.view.map_layout.bounds, inner_of(box));
    const base::Rect seen = app.view.map_view.to_map(app.view.canvas_rect);
    base::Rect r{f.origin + seen.min * f.scale, f.origin + seen.max * f.scale};
    // Zoomed far into a large map the part shown is smaller than a point on
    // the plate: it stays a mark one can see and grab.
    const base::Vec2 c = r.center(), half{std::max(r.width(), 8.0f) / 2.0f, std::max(r.height(), 6.0f) / 2.0f};
    r = {c - half, c + half};
    r = {{std::max(r.min.x, box.min.x + 1.0f), std::max(r.min.y, box.min.y + 1.0f)},
         {std::min(r.max.x, box.max.x - 1.0f), std::min(r.max.y, box.max.y - 1.0f)}};
    if (r.min.x < r.max.x && r.min.y < r.max.y) {
        painter.rect_filled(r, base::CornerRadius::same(2.0f), theme.accent.faded(0.12f));
        painter.rect_stroke(r, base::CornerRadius::same(2.0f), {1.5f, theme.accent}, base::StrokeKind::Inside);
    }
}

}  // namespace app
