// The shape every edit keeps: checked after each change in builds with
// assertions, so an edit that breaks the tree fails where it happens instead
// of turning up later as a topic drawn twice or lost.

#include <unordered_set>
#include <vector>

#include "model/document.h"

namespace model {

bool tree_is_sound(const Sheet& sheet) {
    const Topic* root = sheet.get(sheet.root);
    if (!root || root->parent) return false;
    std::unordered_set<TopicId> seen;
    seen.reserve(sheet.topics.size());
    seen.insert(sheet.root);
    std::vector<const Topic*> stack{root};
    while (!stack.empty()) {
        const Topic* t = stack.back();
        stack.pop_back();
        for (const TopicId child : t->children) {
            const Topic* c = sheet.get(child);
            // A missing child, one that names another parent, or one reached
            // twice (a cycle or a topic under two parents).
            if (!c || c->parent != t->id || !seen.insert(child).second) return false;
            stack.push_back(c);
        }
    }
    return true;
}

}  // namespace model
