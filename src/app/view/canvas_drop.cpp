// Drag and drop on the canvas: where a dragged topic would land while it
// is dragged, and the move when it is let go.
#include "app/view/canvas_parts.h"

namespace app {

std::optional<DropTarget> drop_target_at(const model::Sheet& sheet, const layout::MapLayout& layout, const layout::View& view,
                                         TopicId dragged, base::Vec2 pointer) {
    // The dragged topic's subtree is the run of positions up to its
    // subtree_end (preorder), so "itself or a descendant" is a range test.
    std::size_t skip_begin = layout.geoms.size(), skip_end = layout.geoms.size();
    if (const std::uint32_t pos = layout.index.find(dragged); pos != layout::NO_POS && pos < layout.geoms.size()) {
        skip_begin = pos;
        skip_end = layout.geoms[pos].subtree_end;
    }
    const bool across = sheet.layout == model::LayoutKind::Down;  // the org chart orders siblings left to right
    std::optional<DropTarget> found;
    // Only the boxes around the pointer can take it.
    std::vector<std::uint32_t> near;
    layout::query(layout.boxes, view.to_map(base::Rect{pointer, pointer}.expand(6.0f)), near);
    for (const std::uint32_t i : near) {
        if (i >= skip_begin && i < skip_end) continue;
        const layout::Geom& g = layout.geoms[i];
        const base::Rect r = view.to_screen(g.rect);
        if (!r.expand(6.0f).contains(pointer)) continue;
        DropTarget t{g.id, DropMode::Into};
        if (g.parent != layout::NO_POS) {
            const float f = across ? (pointer.x - r.min.x) / r.width() : (pointer.y - r.min.y) / r.height();
            t.mode = f < 0.25f ? DropMode::Before : f > 0.75f ? DropMode::After : DropMode::Into;
        }
        found = t;  // the last one in order wins
    }
    return found;
}

bool drop_topic(App& app, TopicId dragged, TopicId target, DropMode mode) {
    if (mode == DropMode::None || target == dragged) return false;
    // As for MoveBy: no undo entry when move_to refuses.
    return app.change_document_if([&](model::Sheet& sh) {
        if (mode == DropMode::Before || mode == DropMode::After) {
            const auto place = sh.index_in_parent(target);
            if (!place) return false;
            const auto [parent, i] = *place;
            std::size_t at = mode == DropMode::After ? i + 1 : i;
            // move_to counts positions without the moved topic: a topic that
            // sits above the place under the same parent makes the place one smaller.
            if (const auto own = sh.index_in_parent(dragged); own && own->first == parent && own->second < at) --at;
            return sh.move_to(dragged, parent, at);
        }
        const model::Topic* t = sh.get(target);
        return t && sh.move_to(dragged, target, t->children.size());
    });
}

}  // namespace app
