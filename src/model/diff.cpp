// The change list between two documents, and the outline that git's textconv
// compares (see merge.h).
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/fields.h"
#include "model/merge.h"

namespace model {

namespace {

// Ends the predecessor chain in reordered; in diff it marks a sheet of the new document that has
// no partner in the old one.
constexpr std::size_t NONE = SIZE_MAX;

// Preorder positions of the sheet's topics reached from the root.
std::unordered_map<TopicId, std::size_t> preorder(const Sheet& sheet, std::size_t expected) {
    // The map is also the visited set: emplace fails for an id that already has a place, so a
    // topic reached twice keeps its first position and a cycle ends. The size before insertion is
    // the next position, giving 0, 1, 2 and so on.
    std::unordered_map<TopicId, std::size_t> place;
    place.reserve(expected);
    std::vector<TopicId> stack{sheet.root};
    while (!stack.empty()) {
        const TopicId id = stack.back();
        stack.pop_back();
        const Topic* topic = sheet.get(id);
        if (!topic || !place.emplace(id, place.size()).second) continue;
        // Pushed in reverse, so that the first child is popped first and the walk follows reading
        // order.
        stack.insert(stack.end(), topic->children.rbegin(), topic->children.rend());
    }
    return place;
}

std::size_t descendants(const Sheet& sheet, TopicId top) {
    std::size_t count = 0;
    // Starting with the top itself keeps it out of the count, even if a child list leads back to
    // it.
    std::unordered_set<TopicId> seen{top};
    std::vector<TopicId> stack{top};
    while (!stack.empty()) {
        const Topic* topic = sheet.get(stack.back());
        stack.pop_back();
        if (!topic) continue;
        for (const TopicId child : topic->children) {
            if (!seen.insert(child).second) continue;
            ++count;
            stack.push_back(child);
        }
    }
    return count;
}

// The children that changed their place among the siblings both versions
// share: those outside a longest run kept in order.
std::unordered_set<TopicId> reordered(const std::vector<TopicId>& before, const std::vector<TopicId>& after) {
    // Translates each shared child into its position in the new list; children found in only one
    // list drop out, so additions and removals never count as reordering. For A B C D becoming B C
    // D A the positions are 3, 0, 1, 2.
    std::unordered_map<TopicId, std::size_t> at;
    for (std::size_t i = 0; i < after.size(); ++i) at.emplace(after[i], i);
    std::vector<TopicId> common;
    std::vector<std::size_t> positions;
    for (const TopicId c : before) {
        if (const auto it = at.find(c); it != at.end()) {
            common.push_back(c);
            positions.push_back(it->second);
        }
    }
    // Longest increasing run of positions, patience style.
    std::vector<std::size_t> tails, tail_index, previous(positions.size(), NONE);
    // tails[k] is the smallest position that ends an increasing run of length k + 1, and
    // tail_index[k] tells which element that is. With 3, 0, 1, 2 the tails become [3], [0], [0,
    // 1], [0, 1, 2].
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto it = std::ranges::lower_bound(tails, positions[i]);
        const std::size_t k = std::size_t(it - tails.begin());
        if (it == tails.end()) {
            tails.push_back(positions[i]);
            tail_index.push_back(i);
        } else {
            *it = positions[i];
            tail_index[k] = i;
        }
        // Stores the element index rather than the slot k, because later elements may overwrite
        // the slot while this chain must stay as it is.
        previous[i] = k > 0 ? tail_index[k - 1] : NONE;
    }
    // Everything shared counts as moved until the longest run, walked backwards from its last
    // element, is taken out. In the example B, C and D are erased and only A remains, so one
    // dragged topic gives one change instead of four.
    std::unordered_set<TopicId> moved(common.begin(), common.end());
    for (std::size_t i = tail_index.empty() ? NONE : tail_index.back(); i != NONE; i = previous[i]) moved.erase(common[i]);
    return moved;
}

std::string quoted(const std::string& text) { return "„" + text + "“"; }

// Appends the changes of one matched pair of sheets in a fixed order: settings, then topics in
// reading order of the new sheet, then relations. Id 0 stands in setting changes, which belong to
// no topic.
void diff_sheet(const Sheet& before, const Sheet& after, std::vector<Change>& out) {
    for (const FieldRule<Sheet>& rule : SHEET_FIELDS) {
        if (!rule.same(before, after))
            out.push_back({ChangeKind::Setting, 0, quoted(after.title), std::string(rule.name), rule.show(before), rule.show(after)});
    }
    // A null b means the topic was added, a null a that it was removed. The pointers refer into
    // the two sheets, which must stay unchanged while the rows are in use.
    struct Row {
        TopicId id;
        const Topic* b;
        const Topic* a;
    };
    std::vector<Row> rows;
    after.topics.for_each_difference(before.topics, [&](TopicId key, const Topic* b, const Topic* a) {
        if (!b || !a || !(*b == *a)) rows.push_back({key, b, a});
        return true;
    });
    const auto name_in = [](const Sheet& sheet, std::optional<TopicId> id) { return id ? topic_name(sheet.get(*id)) : std::string("„?“"); };
    // Both sets must be complete before the main loop, since a child's row may come before its
    // parent's and the loop asks whether the parent was added or removed as well.
    std::unordered_set<TopicId> removed, added;
    for (const Row& row : rows) {
        if (!row.a) removed.insert(row.id);
        if (!row.b) added.insert(row.id);
    }
    // Siblings reordered under a parent whose children list changed.
    std::unordered_set<TopicId> shuffled;
    for (const Row& row : rows) {
        if (row.a && row.b && row.a->children != row.b->children) {
            for (const TopicId c : reordered(row.b->children, row.a->children)) shuffled.insert(c);
        }
    }
    std::vector<std::pair<std::size_t, Change>> topics;
    // The walk over the whole sheet is spared when no topic differs; then there is nothing to
    // place.
    const auto place = rows.empty() ? std::unordered_map<TopicId, std::size_t>() : preorder(after, after.topics.size());
    // Topics that cannot be reached from the root get the largest position and sort to the end,
    // beside the removed ones.
    const auto where = [&](TopicId id) {
        const auto it = place.find(id);
        return it == place.end() ? SIZE_MAX : it->second;
    };
    for (const Row& row : rows) {
        if (!row.a) {
            // A removed subtree is one change, at its top.
            if (row.b->parent && removed.contains(*row.b->parent)) continue;
            const std::size_t below = descendants(before, row.id);
            Change change{ChangeKind::Removed, row.id, topic_name(row.b), "", name_in(before, row.b->parent), ""};
            // For added and removed topics, before holds the parent's name and after the number of
            // topics below, left empty for none; line_of relies on this layout.
            if (below > 0) change.after = std::to_string(below);
            topics.emplace_back(SIZE_MAX, std::move(change));
            continue;
        }
        if (!row.b) {
            // A new topic under a new parent is covered by the count at the top: adding A with
            // children B and C gives one change for A with "2".
            if (row.a->parent && added.contains(*row.a->parent)) continue;
            const std::size_t below = descendants(after, row.id);
            Change change{ChangeKind::Added, row.id, topic_name(row.a), "", name_in(after, row.a->parent), ""};
            if (below > 0) change.after = std::to_string(below);
            topics.emplace_back(where(row.id), std::move(change));
            continue;
        }
        // A move does not end the row: a topic that was moved and edited yields a Moved change
        // followed by its Field changes.
        if (row.a->parent != row.b->parent) {
            topics.emplace_back(where(row.id), Change{ChangeKind::Moved, row.id, topic_name(row.a), "", name_in(before, row.b->parent),
                                                      name_in(after, row.a->parent)});
        }
        for (const FieldRule<Topic>& rule : TOPIC_FIELDS) {
            if (!rule.same(*row.b, *row.a))
                topics.emplace_back(where(row.id), Change{ChangeKind::Field, row.id, topic_name(row.a), std::string(rule.name),
                                                          rule.show(*row.b), rule.show(*row.a)});
        }
    }
    // A reordered child need not have a row of its own, as it is the parent's list that differs.
    // The set has no defined order; the sort below supplies it.
    for (const TopicId id : shuffled) {
        const Topic* topic = after.get(id);
        if (topic)
            topics.emplace_back(where(id), Change{ChangeKind::Reordered, id, topic_name(topic), "", name_in(after, topic->parent), ""});
    }
    // The id breaks ties between topics without a place, which keeps the output repeatable.
    // Stability keeps several changes of one topic in the order they were added: move, fields,
    // reordering.
    std::ranges::stable_sort(
        topics, [](const auto& x, const auto& y) { return x.first != y.first ? x.first < y.first : x.second.id < y.second.id; });
    for (auto& [at, change] : topics) out.push_back(std::move(change));

    const auto ends = [](const Sheet& sheet, const Relation& r) {
        return topic_name(sheet.get(r.from)) + " → " + topic_name(sheet.get(r.to));
    };
    // Old relations by id. Each one met again in the new sheet is erased, so what is left at the
    // end was removed.
    std::unordered_map<TopicId, const Relation*> old;
    for (const Relation& r : before.relations) old.emplace(r.id, &r);
    for (const Relation& r : after.relations) {
        const auto it = old.find(r.id);
        if (it == old.end()) {
            out.push_back({ChangeKind::RelationAdded, r.id, ends(after, r), "", "", r.label});
            continue;
        }
        // Refers to the relation inside before.relations, not to the map entry, so it stays valid
        // after the erase.
        const Relation& was = *it->second;
        old.erase(it);
        if (was == r) continue;
        // Here before combines the old ends with the old label, while the name holds the new ends
        // and after only the new label.
        out.push_back({ChangeKind::RelationChanged, r.id, ends(after, r), "",
                       was.label.empty() ? ends(before, was) : ends(before, was) + ", " + quoted(was.label), r.label});
    }
    // Walks the list instead of the map, so that removals appear in stored order and not in hash
    // order.
    for (const Relation& r : before.relations)
        if (old.contains(r.id)) out.push_back({ChangeKind::RelationRemoved, r.id, ends(before, r), "", r.label, ""});
}

std::string line_of(const Change& c) {
    // Worked out for every kind but used only where after is a count: "1" gives ", mit 1
    // Unterthema", "3" gives ", mit 3 Unterthemen".
    const std::string below = c.after.empty() ? std::string() : ", mit " + c.after + (c.after == "1" ? " Unterthema" : " Unterthemen");
    switch (c.kind) {
        case ChangeKind::SheetAdded:
            return "Map " + c.name + " hinzugefügt" + below;
        case ChangeKind::SheetRemoved:
            return "Map " + c.name + " entfernt" + below;
        case ChangeKind::Setting:
            return "  Einstellung " + c.field + ": " + c.before + " → " + c.after;
        case ChangeKind::Added:
            return "  Neu: " + c.name + " unter " + c.before + below;
        case ChangeKind::Removed:
            return "  Entfernt: " + c.name + " unter " + c.before + below;
        case ChangeKind::Moved:
            return "  Verschoben: " + c.name + " von " + c.before + " nach " + c.after;
        case ChangeKind::Reordered:
            return "  Umsortiert: " + c.name + " unter " + c.before;
        case ChangeKind::Field:
            return "  Geändert: " + c.name + " – " + c.field + ": " + c.before + " → " + c.after;
        case ChangeKind::RelationAdded:
            return "  Neue Beziehung: " + c.name + (c.after.empty() ? "" : ", " + quoted(c.after));
        case ChangeKind::RelationRemoved:
            return "  Beziehung entfernt: " + c.name + (c.before.empty() ? "" : ", " + quoted(c.before));
        case ChangeKind::RelationChanged:
            return "  Beziehung geändert: " + c.before + " ⇒ " + c.name + (c.after.empty() ? "" : ", " + quoted(c.after));
    }
    return {};
}

constexpr std::size_t kOutlineIndents = 32;  // deeper topics show their level instead

}  // namespace

std::vector<SheetChanges> diff(const Document& before, const Document& after) {
    std::vector<SheetChanges> out;
    const std::vector<std::size_t> match = match_sheets(after.sheets, before.sheets);
    // Flags the old sheets that found a partner; the others are reported as removed after all
    // sheets of the new document.
    std::vector<bool> matched(before.sheets.size(), false);
    for (std::size_t i = 0; i < after.sheets.size(); ++i) {
        const Sheet& sheet = after.sheets[i];
        SheetChanges changes{sheet.title, {}};
        if (match[i] == NONE) {
            // The root is not counted as a subtopic; the test for zero keeps the unsigned
            // subtraction from wrapping.
            const std::size_t count = sheet.topics.size();
            changes.changes.push_back({ChangeKind::SheetAdded, 0, quoted(sheet.title), "", "", std::to_string(count > 0 ? count - 1 : 0)});
        } else {
            matched[match[i]] = true;
            diff_sheet(before.sheets[match[i]], sheet, changes.changes);
        }
        // Sheets without changes are left out. diff_text depends on this, as it reads the first
        // change of each entry without checking for an empty list.
        if (!changes.changes.empty()) out.push_back(std::move(changes));
    }
    for (std::size_t i = 0; i < before.sheets.size(); ++i) {
        if (matched[i]) continue;
        const Sheet& sheet = before.sheets[i];
        const std::size_t count = sheet.topics.size();
        out.push_back(
            {sheet.title, {{ChangeKind::SheetRemoved, 0, quoted(sheet.title), "", "", std::to_string(count > 0 ? count - 1 : 0)}}});
    }
    return out;
}

std::string diff_text(const std::vector<SheetChanges>& changes) {
    if (changes.empty()) return "Keine Änderungen.\n";
    std::string out;
    for (const SheetChanges& sheet : changes) {
        const ChangeKind first = sheet.changes.front().kind;
        // The line for an added or removed sheet names the map itself, so only changes within a
        // sheet need a heading.
        if (first != ChangeKind::SheetAdded && first != ChangeKind::SheetRemoved) out += "Map " + quoted(sheet.title) + ":\n";
        for (const Change& change : sheet.changes) out += line_of(change) + "\n";
    }
    return out;
}

// Writes the whole document as lines, with settings and fields only where they differ from a
// default-constructed sheet or topic. A changed value thus touches few lines in a textual
// comparison.
std::string outline_text(const Document& doc) {
    std::string out;
    const Topic plain;
    for (const Sheet& sheet : doc.sheets) {
        out += "Map " + quoted(sheet.title) + "\n";
        const Sheet defaults;
        for (const FieldRule<Sheet>& rule : SHEET_FIELDS) {
            if (rule.name != "Name" && !rule.same(sheet, defaults))
                out += "  Einstellung " + std::string(rule.name) + ": " + rule.show(sheet) + "\n";
        }
        // Keeps the walk finite and prints a topic once, even when child lists share an id or form
        // a cycle.
        std::unordered_set<TopicId> seen;
        std::vector<std::pair<TopicId, std::size_t>> stack{{sheet.root, 0}};
        while (!stack.empty()) {
            const auto [id, depth] = stack.back();
            stack.pop_back();
            const Topic* topic = sheet.get(id);
            if (!topic || !seen.insert(id).second) continue;
            // The cap keeps long chains from growing the text quadratically. Depth 40 is indented
            // by 2 * (32 + 1) = 66 spaces and marked "(40) ".
            const std::string indent(2 * (std::min(depth, kOutlineIndents) + 1), ' ');
            const std::string level = depth > kOutlineIndents ? "(" + std::to_string(depth) + ") " : "";
            out += indent + "- " + level + topic_name(topic) + "\n";
            for (const FieldRule<Topic>& rule : TOPIC_FIELDS) {
                if (rule.name != "Text" && !rule.same(*topic, plain))
                    out += indent + "    " + std::string(rule.name) + ": " + rule.show(*topic) + "\n";
            }
            // Reversed for the stack, as in preorder, so siblings print in their own order with
            // each subtree directly below its topic.
            for (auto it = topic->children.rbegin(); it != topic->children.rend(); ++it) stack.emplace_back(*it, depth + 1);
        }
        for (const Relation& r : sheet.relations) {
            out += "  Beziehung " + topic_name(sheet.get(r.from)) + " → " + topic_name(sheet.get(r.to));
            out += r.label.empty() ? "\n" : ", " + quoted(r.label) + "\n";
        }
    }
    return out;
}

}  // namespace model
