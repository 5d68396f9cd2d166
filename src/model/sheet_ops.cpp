// Sheet methods that read and change the topic tree.
//
// Every walk here uses an explicit stack: a file may hold a chain of 100 000
// topics. A damaged file may also hold cycles or repeated entries in children
// lists (repair keeps repeated children on purpose), so walks visit each topic
// at most once and parent walks stop after as many steps as there are topics;
// on a sound tree neither guard changes a result.

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "model/document.h"

namespace model {

namespace {

void erase_all(std::vector<TopicId>& list, TopicId id) { std::erase(list, id); }

// Position of the first occurrence, or list.size().
std::size_t find_index(const std::vector<TopicId>& list, TopicId id) {
    return std::size_t(std::find(list.begin(), list.end(), id) - list.begin());
}

// Shared preorder for visible_order and all_order.
void collect_preorder(const TopicMap& topics, TopicId start, bool skip_folded, std::vector<TopicId>& out) {
    std::unordered_set<TopicId> seen;
    std::vector<TopicId> stack{start};
    while (!stack.empty()) {
        const TopicId id = stack.back();
        stack.pop_back();
        const Topic* topic = topics.get(id);
        if (topic && !seen.insert(id).second) continue;
        out.push_back(id);
        if (!topic || (skip_folded && topic->collapsed)) continue;
        stack.insert(stack.end(), topic->children.rbegin(), topic->children.rend());
    }
}

}  // namespace

//----- [SECTION] Construction and identifiers -----

SheetLayoutSettings layout_settings(const Sheet& s) {
    return {s.theme, s.layout,       s.branch_style, s.line_width,   s.rainbow,    s.branch_color,   s.bg,
            s.font,  s.auto_balance, s.compact,      s.align_levels, s.show_notes, s.show_attributes};
}

void apply_layout_settings(Sheet& s, SheetLayoutSettings m) {
    s.theme = std::move(m.theme);
    s.layout = m.layout;
    s.branch_style = m.branch_style;
    s.line_width = m.line_width;
    s.rainbow = m.rainbow;
    s.branch_color = m.branch_color;
    s.bg = m.bg;
    s.font = std::move(m.font);
    s.auto_balance = m.auto_balance;
    s.compact = m.compact;
    s.align_levels = m.align_levels;
    s.show_notes = m.show_notes;
    s.show_attributes = m.show_attributes;
}

Sheet Sheet::make(std::string title, std::string root_text) {
    Sheet sheet;
    sheet.title = std::move(title);
    sheet.topics.get_mut(1)->text = std::move(root_text);
    return sheet;
}

TopicId Sheet::take_id() {
    TopicId id = std::max<TopicId>(next_id, 1);
    auto used = [&](TopicId candidate) {
        return topics.contains(candidate) ||
               std::any_of(relations.begin(), relations.end(), [&](const Relation& relation) { return relation.id == candidate; });
    };
    while (used(id)) {
        // Wrapping past the largest id must not hand out 0.
        if (++id == 0) id = 1;
    }
    next_id = id + 1;
    return id;
}

//----- [SECTION] Creating -----

namespace {

// A new topic under the id, appended last to its parent, which unfolds.
TopicId attach(Sheet& sheet, TopicId id, TopicId parent, std::string text) {
    sheet.topics.insert(id, make_topic(id, parent, std::move(text)));
    if (Topic* p = sheet.get_mut(parent)) {
        p->children.push_back(id);
        p->collapsed = false;
    }
    return id;
}

}  // namespace

TopicId Sheet::add_child(TopicId parent, std::string text) { return attach(*this, take_id(), parent, std::move(text)); }

TopicId Sheet::insert_child_at(TopicId parent, std::size_t index, std::string text) {
    const TopicId id = add_child(parent, std::move(text));
    if (Topic* p = get_mut(parent)) {
        erase_all(p->children, id);
        const std::size_t at = std::min(index, p->children.size());
        p->children.insert(p->children.begin() + std::ptrdiff_t(at), id);
    }
    return id;
}

TopicId Sheet::add_sibling(TopicId id, bool before, std::string text) {
    const auto place = index_in_parent(id);
    if (!place) return add_child(id, std::move(text));
    const auto [parent, k] = *place;
    const TopicId added = add_child(parent, std::move(text));
    Topic& p = *get_mut(parent);
    erase_all(p.children, added);
    p.children.insert(p.children.begin() + std::ptrdiff_t(before ? k : k + 1), added);
    return added;
}

std::optional<TopicId> Sheet::add_parent(TopicId id, std::string text) {
    const auto place = index_in_parent(id);
    if (!place) return std::nullopt;
    const auto [parent, k] = *place;
    const TopicId added = add_child(parent, std::move(text));
    Topic& p = *get_mut(parent);
    erase_all(p.children, added);
    p.children.insert(p.children.begin() + std::ptrdiff_t(k), added);
    move_to(id, added, 0);
    return added;
}

std::optional<TopicId> Sheet::add_relation(TopicId from, TopicId to) {
    if (from == to) return std::nullopt;
    const TopicId id = take_id();
    relations.push_back(Relation{.id = id, .from = from, .to = to, .label = ""});
    return id;
}

//----- [SECTION] Moving -----

bool Sheet::move_to(TopicId id, TopicId new_parent, std::size_t index) {
    if (id == new_parent || id == root) return false;
    // A move into the topic's own subtree would cut the subtree off the tree.
    TopicId walk = new_parent;
    for (std::size_t steps = 0; steps <= topics.size(); ++steps) {
        const Topic* topic = get(walk);
        if (!topic || !topic->parent) break;
        walk = *topic->parent;
        if (walk == id) return false;
    }
    Topic* moved = get_mut(id);
    if (!moved || !moved->parent) return false;
    // Under a parent that does not exist the topic would drop out of the tree.
    Topic* target = get_mut(new_parent);
    if (!target) return false;
    if (Topic* old_parent = get_mut(*moved->parent)) erase_all(old_parent->children, id);
    const std::size_t at = std::min(index, target->children.size());
    target->children.insert(target->children.begin() + std::ptrdiff_t(at), id);
    target->collapsed = false;
    moved->parent = new_parent;
    return true;
}

bool Sheet::move_by(TopicId id, std::int32_t delta) {
    const auto place = index_in_parent(id);
    if (!place) return false;
    std::vector<TopicId>& siblings = get_mut(place->first)->children;
    // 64-bit so that no delta can overflow.
    const std::int64_t j = std::int64_t(place->second) + delta;
    if (j < 0 || j >= std::int64_t(siblings.size())) return false;
    std::swap(siblings[place->second], siblings[std::size_t(j)]);
    return true;
}

//----- [SECTION] Deleting -----

void Sheet::delete_topic(TopicId id) {
    if (id == root) return;
    std::unordered_set<TopicId> removed;
    std::vector<TopicId> stack{id};
    while (!stack.empty()) {
        const TopicId current = stack.back();
        stack.pop_back();
        // A children cycle through the root must not take the root with it.
        if (current == root) continue;
        Topic* topic = get_mut(current);
        if (!topic) continue;
        std::vector<TopicId> children = std::move(topic->children);
        topics.erase(current);
        removed.insert(current);
        stack.insert(stack.end(), children.begin(), children.end());
    }
    // Only the topics that list the id are touched, so shared topics stay shared.
    std::vector<TopicId> listing;
    for (const auto& [key, topic] : topics)
        if (std::find(topic.children.begin(), topic.children.end(), id) != topic.children.end()) listing.push_back(key);
    for (TopicId key : listing) erase_all(get_mut(key)->children, id);
    std::erase_if(relations, [&](const Relation& relation) { return removed.contains(relation.from) || removed.contains(relation.to); });
}

//----- [SECTION] Copy and paste -----

SubtreeCopy Sheet::extract(TopicId id) const {
    std::vector<TopicId> order;
    all_order(id, order);
    SubtreeCopy copy{.top = id, .topics = {}};
    for (TopicId listed : order) {
        if (const Topic* topic = get(listed)) copy.topics.insert(listed, *topic);
    }
    return copy;
}

std::optional<TopicId> Sheet::paste_rec(const SubtreeCopy& copy, TopicId source, TopicId new_parent, bool keep_free_ids) {
    const auto free = [&](TopicId id) {
        return keep_free_ids && id != 0 && id < next_id && !topics.contains(id) &&
               std::ranges::find(relations, id, &Relation::id) == relations.end();
    };
    if (!copy.topics.contains(source)) return std::nullopt;
    struct Pending {
        TopicId source;
        TopicId parent;
    };
    std::unordered_set<TopicId> pasted;
    std::vector<Pending> stack{{source, new_parent}};
    std::optional<TopicId> top;
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        const Topic* original = copy.topics.get(next.source);
        if (!original || !pasted.insert(next.source).second) continue;
        const TopicId id = attach(*this, free(next.source) ? next.source : take_id(), next.parent, original->text);
        Topic& topic = *get_mut(id);
        topic = *original;
        topic.id = id;
        topic.parent = next.parent;
        topic.children.clear();
        if (!top) top = id;
        // Reversed onto the stack so that the children come off it in order:
        // fresh ids are handed out in preorder, as a recursive paste would.
        for (auto it = original->children.rbegin(); it != original->children.rend(); ++it) stack.push_back({*it, id});
    }
    return top;
}

//----- [SECTION] Folding -----

void Sheet::set_collapsed_all(bool value) {
    std::vector<TopicId> change;
    for (const auto& [key, topic] : topics)
        if (key != root && !topic.children.empty() && topic.collapsed != value) change.push_back(key);
    for (TopicId key : change) get_mut(key)->collapsed = value;
    if (Topic* r = get_mut(root)) r->collapsed = false;
}

//----- [SECTION] Tree queries and walks -----

std::optional<TopicId> Sheet::main_ancestor(TopicId id) const {
    const Topic* topic = get(id);
    for (std::size_t steps = 0; topic && topic->parent && steps <= topics.size(); ++steps) {
        if (*topic->parent == root) return id;
        id = *topic->parent;
        topic = get(id);
    }
    return std::nullopt;
}

std::size_t Sheet::level(TopicId id) const {
    std::size_t steps = 0;
    const Topic* topic = get(id);
    while (topic && topic->parent && steps <= topics.size()) {
        ++steps;
        topic = get(*topic->parent);
    }
    return steps;
}

void Sheet::visible_order(TopicId id, std::vector<TopicId>& out) const { collect_preorder(topics, id, true, out); }

void Sheet::all_order(TopicId id, std::vector<TopicId>& out) const { collect_preorder(topics, id, false, out); }

std::optional<std::pair<TopicId, std::size_t>> Sheet::index_in_parent(TopicId id) const {
    const Topic* topic = get(id);
    if (!topic || !topic->parent) return std::nullopt;
    const Topic* parent = get(*topic->parent);
    if (!parent) return std::nullopt;
    const std::size_t index = find_index(parent->children, id);
    if (index == parent->children.size()) return std::nullopt;
    return std::pair{*topic->parent, index};
}

}  // namespace model
