/*
 * Keeps the selection as a primary topic plus a sorted group without duplicates, and changes it
 * for toggles, ranges and whole-sheet commands. The free functions work on a Selection alone; the
 * App methods also consult the sheet, to drop ids it does not hold or to put topics in tree order.
 * The group is read through selection_group, and changes end in select_only or select_set, which
 * both raise the version.
 */
#include "app/selection.h"

#include <algorithm>

#include "app/app.h"

namespace app {

// With group {3, 7, 9} made for primary 7, setting the topic to 4 directly makes this return
// nothing, so 4 counts alone. The span points into s.group and must not be used after the
// selection changes.
std::span<const model::TopicId> selection_group(const Selection& s) {
    if (!s.topic || *s.topic != s.group_primary || s.group.size() < 2) return {};
    return s.group;
}

bool is_selected(const Selection& s, model::TopicId id) {
    // Covers the lone primary, for which the group is empty.
    if (s.topic == id) return true;
    const std::span<const model::TopicId> g = selection_group(s);
    return std::binary_search(g.begin(), g.end(), id);
}

std::size_t selection_size(const Selection& s) {
    const std::size_t n = selection_group(s).size();
    return n > 0 ? n : s.topic ? 1 : 0;
}

void select_only(Selection& s, std::optional<model::TopicId> id) {
    s.topic = id;
    s.group.clear();
    ++s.version;
}

void select_set(Selection& s, model::TopicId primary, std::vector<model::TopicId> ids) {
    // Most callers hand over sorted ids (a table's keys, a set of before): they are not sorted again.
    if (!std::ranges::is_sorted(ids)) std::ranges::sort(ids);
    // unique only drops equal neighbours, so it needs the sorted order; the primary then goes in
    // at its sorted place. Ids {9, 3, 9} with primary 5 become {3, 5, 9}.
    const auto [first, last] = std::ranges::unique(ids);
    ids.erase(first, last);
    if (const auto at = std::ranges::lower_bound(ids, primary); at == ids.end() || *at != primary) ids.insert(at, primary);
    s.topic = primary;
    s.relation.reset();
    // A single topic is stored as the primary with an empty group, the same form select_only
    // leaves.
    if (ids.size() < 2) ids.clear();
    s.group = std::move(ids);
    s.group_primary = primary;
    ++s.version;
}

void toggle_selected(Selection& s, model::TopicId id) {
    // A copy, because select_set replaces the group the span points into.
    std::vector<model::TopicId> ids(selection_group(s).begin(), selection_group(s).end());
    if (ids.empty() && s.topic) ids.push_back(*s.topic);
    const auto at = std::ranges::lower_bound(ids, id);
    if (at != ids.end() && *at == id) {
        // The index is taken first, since erase invalidates the iterator.
        const std::size_t i = static_cast<std::size_t>(at - ids.begin());
        ids.erase(at);
        if (ids.empty()) {
            select_only(s, std::nullopt);
            return;
        }
        // The primary's successor takes over, or the new last one if it was at the end: taking 9
        // out of {3, 7, 9} gives index 2, capped to 1, so 7.
        const model::TopicId primary = s.topic == id ? ids[std::min(i, ids.size() - 1)] : *s.topic;
        select_set(s, primary, std::move(ids));
        return;
    }
    select_set(s, id, std::move(ids));
}

// Unlike toggling, a topic already in the set stays in and just becomes the primary.
void extend_selection(Selection& s, model::TopicId id) {
    std::vector<model::TopicId> ids(selection_group(s).begin(), selection_group(s).end());
    if (ids.empty() && s.topic) ids.push_back(*s.topic);
    select_set(s, id, std::move(ids));
}

}  // namespace app

namespace app {

std::vector<TopicId> App::selected_or_root() const {
    const model::Sheet& sh = sheet();
    std::vector<TopicId> out;
    const std::span<const TopicId> g = selection_group(sel);
    if (g.empty()) {
        out.push_back(sel_or_root());
        return out;
    }
    out.reserve(g.size());
    for (const TopicId id : g)
        if (sh.topics.contains(id)) out.push_back(id);
    // Callers get at least one topic, even if none of the group is on the sheet.
    if (out.empty()) out.push_back(sh.root);
    return out;
}

// With root 1, its children 2 and 5, and 3 below 2, the selection {2, 3, 5} gives 2 and 5.
std::vector<TopicId> App::selected_tops() const {
    const model::Sheet& sh = sheet();
    const std::span<const TopicId> g = selection_group(sel);
    if (g.empty()) return {sel_or_root()};
    // Pre-order over the whole tree that stops at a selected topic: what lies
    // below it is copied, moved or deleted with it.
    std::vector<TopicId> out;
    std::vector<TopicId> stack{sh.root};
    // Each round takes one topic, so a proper tree never needs more rounds than there are topics;
    // the budget ends the loop even if child links form a cycle.
    for (std::size_t budget = sh.topics.size(); !stack.empty() && budget > 0; --budget) {
        const TopicId id = stack.back();
        stack.pop_back();
        const model::Topic* t = sh.get(id);
        if (!t) continue;
        if (std::ranges::binary_search(g, id)) {
            out.push_back(id);
            if (out.size() == g.size()) break;
            continue;
        }
        // Pushed in reverse, so the first child is popped first and the result follows the order
        // of the children.
        stack.insert(stack.end(), t->children.rbegin(), t->children.rend());
    }
    return out;
}

void App::select_range(TopicId to) {
    const model::Sheet& sh = sheet();
    if (!sel.topic || !sh.topics.contains(*sel.topic) || !sh.topics.contains(to)) {
        select_only(sel, to);
        return;
    }
    const TopicId from = *sel.topic;
    std::vector<TopicId> ids;
    const auto a = sh.index_in_parent(from), b = sh.index_in_parent(to);
    // Between siblings the range takes just the siblings, not what lies below them: from index 3
    // to index 1 selects indexes 1, 2 and 3.
    if (a && b && a->first == b->first) {
        const std::vector<TopicId>& kids = sh.get(a->first)->children;
        for (std::size_t i = std::min(a->second, b->second); i <= std::max(a->second, b->second); ++i) ids.push_back(kids[i]);
    } else {
        std::vector<TopicId> order;
        sh.visible_order(sh.root, order);
        const auto i = std::ranges::find(order, from), j = std::ranges::find(order, to);
        // An end outside the visible order gives no range; select_set adds the start, so both ends
        // are selected.
        if (i == order.end() || j == order.end()) {
            ids.push_back(to);
        } else {
            ids.insert(ids.end(), std::min(i, j), std::max(i, j) + 1);
        }
    }
    // The primary stays where the range started, so a second Umschalt+click draws it again from there.
    select_set(sel, from, std::move(ids));
}

void App::select_all() {
    const model::Sheet& sh = sheet();
    std::vector<TopicId> ids;
    ids.reserve(sh.topics.size());
    for (const auto& entry : sh.topics) ids.push_back(entry.first);
    select_set(sel, sel.topic && sh.topics.contains(*sel.topic) ? *sel.topic : sh.root, std::move(ids));
}

// Shrinks the selection to topics the sheet still holds. If 7 is gone from {3, 7, 9} and was the
// primary, 3 takes over; if nothing is gone, the version stays.
void App::prune_selection() {
    const model::Sheet& sh = sheet();
    const std::span<const TopicId> g = selection_group(sel);
    if (!g.empty()) {
        std::vector<TopicId> kept;
        kept.reserve(g.size());
        for (const TopicId id : g)
            if (sh.topics.contains(id)) kept.push_back(id);
        if (kept.empty()) {
            select_only(sel, std::nullopt);
        } else if (kept.size() != g.size()) {
            const TopicId primary = sh.topics.contains(*sel.topic) ? *sel.topic : kept.front();
            select_set(sel, primary, std::move(kept));
        }
    }
    // Catches a lone primary, which the group branch does not see.
    if (sel.topic && !sh.topics.contains(*sel.topic)) select_only(sel, std::nullopt);
}

}  // namespace app
