// Selecting, and arrow-key movement of the selection over the map as it was
// laid out last frame: along the tree first, as mind-map editors do (toward
// the parent, toward a child, to the neighbour at the same depth), and by
// distance on the screen where the tree offers no move in that direction.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "app/app.h"

namespace app {

namespace {

// The arrows of a topic's tree moves, by the side of the root it sits on.
struct TreeArrows {
    NavDir to_parent;
    NavDir to_child;
    NavDir previous;  // toward the neighbour before it at its depth
    NavDir next;
};

std::optional<TreeArrows> tree_arrows(layout::Side side) {
    switch (side) {
        case layout::Side::Right:
            return TreeArrows{NavDir::Left, NavDir::Right, NavDir::Up, NavDir::Down};
        case layout::Side::Left:
            return TreeArrows{NavDir::Right, NavDir::Left, NavDir::Up, NavDir::Down};
        case layout::Side::Down:
            return TreeArrows{NavDir::Up, NavDir::Down, NavDir::Left, NavDir::Right};
        case layout::Side::Tree:
            // The indented tree grows rightwards by its indentation, as a file tree does.
            return TreeArrows{NavDir::Left, NavDir::Right, NavDir::Up, NavDir::Down};
        case layout::Side::Center:
            return std::nullopt;
    }
    return std::nullopt;
}

// Where a box lies along the axis an arrow moves across: x for ← and →, y for ↑ and ↓.
float across(const layout::Geom& g, NavDir direction) {
    const base::Vec2 c = g.rect.center();
    return direction == NavDir::Left || direction == NavDir::Right ? c.x : c.y;
}
bool backwards(NavDir direction) { return direction == NavDir::Left || direction == NavDir::Up; }

// The child an arrow away from `parent` lands on: the one last left toward
// the parent, else the middle one of those on that arrow's side.
std::optional<TopicId> child_toward(const layout::MapLayout& laid, const layout::Geom& parent, NavDir direction,
                                    const std::unordered_map<TopicId, TopicId>& visited) {
    std::vector<const layout::Geom*> kids;
    for (std::uint32_t k = 0; k < parent.child_count; ++k) {
        const layout::Geom& kid = laid.geoms[laid.kids[parent.first_child + k]];
        const std::optional<TreeArrows> arrows = tree_arrows(kid.side);
        if (arrows && arrows->to_child == direction) kids.push_back(&kid);
    }
    if (kids.empty()) return std::nullopt;
    if (const auto it = visited.find(parent.id); it != visited.end()) {
        for (const layout::Geom* kid : kids)
            if (kid->id == it->second) return kid->id;
    }
    const NavDir lined_up = tree_arrows(kids.front()->side)->next;
    std::ranges::sort(kids, {}, [&](const layout::Geom* g) { return across(*g, lined_up); });
    return kids[(kids.size() - 1) / 2]->id;
}

// The nearest topic at the same depth on the same side beyond `from` in
// `direction`: its next or previous sibling, or past the end of its branch
// the neighbouring branch's topic of that depth.
std::optional<TopicId> neighbour_toward(const layout::MapLayout& laid, const layout::Geom& from, NavDir direction) {
    const float at = across(from, direction);
    const float sign = backwards(direction) ? -1.0f : 1.0f;
    float best = std::numeric_limits<float>::infinity();
    std::optional<TopicId> winner;
    for (const layout::Geom& g : laid.geoms) {
        if (&g == &from || g.level != from.level || g.side != from.side) continue;
        const float ahead = (across(g, direction) - at) * sign;
        if (ahead > 0.5f && ahead < best) {
            best = ahead;
            winner = g.id;
        }
    }
    return winner;
}

// The box nearest in `direction` on the screen, counting a step across the
// arrow two and a half times a step along it.
std::optional<TopicId> nearest_toward(const layout::MapLayout& laid, const layout::Geom& from, NavDir direction) {
    const base::Vec2 c = from.rect.center();
    float best = std::numeric_limits<float>::infinity();
    std::optional<TopicId> winner;
    for (const layout::Geom& g : laid.geoms) {
        if (&g == &from) continue;
        const base::Vec2 d = g.rect.center() - c;
        float along = 0.0f, aside = 0.0f;
        switch (direction) {
            case NavDir::Down:
                along = d.y;
                aside = d.x;
                break;
            case NavDir::Left:
                along = -d.x;
                aside = d.y;
                break;
            case NavDir::Right:
                along = d.x;
                aside = d.y;
                break;
            case NavDir::Up:
                along = -d.y;
                aside = d.x;
                break;
        }
        if (!(along > 1.0f)) continue;
        const float score = along + 2.5f * std::abs(aside);
        if (score < best) {  // an equal score keeps the earlier candidate
            best = score;
            winner = g.id;
        }
    }
    return winner;
}

}  // namespace

void App::run_navigate(const Act& act) {
    if (act.kind == ActKind::Select) {
        sel.topic = act.arg<OnTopic>().id;
        sel.relation.reset();
    } else if (act.kind == ActKind::Navigate) {
        navigate(act.arg<NavDir>());
    }
}

void App::navigate(NavDir direction) {
    const layout::MapLayout& laid = view.map_layout;
    if (laid.order.empty()) return;
    const layout::Geom* from = sel.topic ? layout::find(laid, *sel.topic) : nullptr;
    if (!from) {
        sel.topic = sheet().root;
        return;
    }
    std::optional<TopicId> winner;
    const std::optional<TreeArrows> arrows = tree_arrows(from->side);
    if (arrows && direction == arrows->to_parent && from->parent != layout::NO_POS) {
        winner = laid.geoms[from->parent].id;
        sel.visited_child[*winner] = from->id;
    } else if (!arrows || direction == arrows->to_child) {
        winner = child_toward(laid, *from, direction, sel.visited_child);
    } else if (direction == arrows->previous || direction == arrows->next) {
        winner = neighbour_toward(laid, *from, direction);
    }
    if (!winner) winner = nearest_toward(laid, *from, direction);
    if (winner) {
        sel.topic = *winner;
        sel.reveal = *winner;
    }
}

}  // namespace app
