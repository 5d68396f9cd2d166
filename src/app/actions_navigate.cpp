// Selecting, and arrow-key movement of the selection over the map as it was laid out last frame.
#include <cmath>
#include <limits>

#include "app/app.h"

namespace app {

void App::run_navigate(const Act& act) {
    if (act.kind == ActKind::Select) {
        // An act without an id clears the selection.
        sel.topic = act.id;
        // delete_selection looks at the relation first, so one left selected would be deleted in
        // place of the topic just chosen.
        sel.relation.reset();
    } else if (act.kind == ActKind::Navigate) {
        navigate(static_cast<std::uint8_t>(act.number));
    }
}

void App::navigate(std::uint8_t direction) {
    const layout::MapLayout& laid = view.map_layout;
    if (laid.order.empty()) return;
    const layout::Geom* from = sel.topic ? layout::find(laid, *sel.topic) : nullptr;
    // Without a selection, or when the selected topic has no place in the layout, the first key
    // press goes to the root.
    if (!from) {
        sel.topic = sheet().root;
        return;
    }
    const base::Vec2 c = from->rect.center();
    float best = std::numeric_limits<float>::infinity();
    std::optional<TopicId> winner;
    for (const layout::Geom& g : laid.geoms) {
        if (&g == from) continue;
        const base::Vec2 d = g.rect.center() - c;
        float along = 0.0f, across = 0.0f;
        // Splits the distance so that "along" is positive in the wanted direction; "across" is the
        // sideways offset, whose sign does not matter.
        switch (direction) {
            case kNavDown:
                along = d.y;
                across = d.x;
                break;
            case kNavLeft:
                along = -d.x;
                across = d.y;
                break;
            case kNavRight:
                along = d.x;
                across = d.y;
                break;
            case kNavUp:
                along = -d.y;
                across = d.x;
                break;
            default:
                return;
        }
        // Candidates must lie more than one unit ahead. Written as a negation, the test also drops
        // values that are not numbers.
        if (!(along > 1.0f)) continue;
        // Sideways distance costs 2.5 times as much: a topic 100 ahead in a straight line scores
        // 100 and beats one 40 ahead and 30 aside, which scores 115.
        const float score = along + 2.5f * std::abs(across);
        if (score < best) {  // an equal score keeps the earlier candidate
            best = score;
            winner = g.id;
        }
    }
    if (winner) {
        sel.topic = *winner;
        sel.reveal = *winner;
    }
}

}  // namespace app
