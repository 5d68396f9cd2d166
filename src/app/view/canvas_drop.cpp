// Drag and drop on the canvas: where a dragged topic would land while it
// is dragged, and the move when it is let go.
#include "app/view/canvas_parts.h"

#include <algorithm>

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

bool drop_topics(App& app, const std::vector<TopicId>& dragged, TopicId target, DropMode mode) {
    if (mode == DropMode::None || dragged.empty()) return false;
    const model::Sheet& sheet = app.sheet();
    // Bounded by the topic count, so a damaged parent chain ends.
    std::optional<TopicId> up = target;
    for (std::size_t steps = sheet.topics.size() + 1; up && steps > 0; --steps) {
        if (std::ranges::find(dragged, *up) != dragged.end()) return false;
        const model::Topic* t = sheet.get(*up);
        up = t ? t->parent : std::nullopt;
    }
    // As for MoveBy: no undo entry when move_to refuses every one.
    return app.change_document_if([&](model::Sheet& sh) {
        bool moved = false;
        TopicId anchor = target;  // "after": each one goes behind the one moved before it
        for (const TopicId id : dragged) {
            bool done = false;
            if (mode == DropMode::Before || mode == DropMode::After) {
                const TopicId at_topic = mode == DropMode::After ? anchor : target;
                const auto place = sh.index_in_parent(at_topic);
                if (!place) continue;
                const auto [parent, i] = *place;
                std::size_t at = mode == DropMode::After ? i + 1 : i;
                // move_to counts positions without the moved topic: a topic that
                // sits above the place under the same parent makes the place one smaller.
                if (const auto own = sh.index_in_parent(id); own && own->first == parent && own->second < at) --at;
                done = sh.move_to(id, parent, at);
            } else {
                const model::Topic* t = sh.get(target);
                done = t && sh.move_to(id, target, t->children.size());
            }
            if (done) anchor = id;
            moved = moved || done;
        }
        return moved;
    });
}

}  // namespace app
