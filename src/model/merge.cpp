// The three-way merge (see merge.h) and the soundness check it keeps.
//
// A sheet is merged from the copy of ours: only the topics that differ on
// either side (found chunk by chunk, so shared storage is skipped whole) are
// looked at, so a few edits on a large map cost a few chunks plus, for
// documents read from files, one comparison per topic.
#include "model/merge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/fields.h"

namespace model {

namespace {

// Marks a sheet without a partner. match_sheets writes the same value as SIZE_MAX, so the two must
// stay equal.
constexpr std::size_t NONE = SIZE_MAX;

//----- Sound trees

// Walks the sheet from the root through the children lists; `report` hears
// each problem (and the walk stops at the first when it returns false).
template <class Report>
bool check_sheet(const Sheet& sheet, Report&& report) {
    const Topic* root = sheet.get(sheet.root);
    // There is nothing to walk without a root, so this is the one problem reported for such a
    // sheet.
    if (!root) return report("die Wurzel fehlt");
    bool sound = true;
    // Notes the problem and hands back the answer of `report`: true goes on, false ends the check.
    // That is why the tests below read "problem && !fail(...)".
    const auto fail = [&](const std::string& what) {
        sound = false;
        return report(what);
    };
    if (root->parent && !fail("die Wurzel hat einen Oberbegriff")) return false;
    std::unordered_set<TopicId> seen;
    seen.reserve(sheet.topics.size());
    std::vector<TopicId> stack{sheet.root};
    // The root counts as seen from the start, so a children list that names it is reported as a
    // second place in the tree.
    seen.insert(sheet.root);
    while (!stack.empty()) {
        const TopicId id = stack.back();
        stack.pop_back();
        // Never null: the stack holds only the root and children whose look-up succeeded.
        const Topic* topic = sheet.get(id);
        if (topic->id != id && !fail("Thema " + std::to_string(id) + " trägt eine andere Nummer")) return false;
        for (const TopicId child : topic->children) {
            const Topic* c = sheet.get(child);
            if (!c) {
                if (!fail("Thema " + std::to_string(id) + " nennt ein fehlendes Unterthema")) return false;
                continue;
            }
            // A topic is pushed only on its first sighting, so the walk ends even when the
            // children lists form a circle.
            if (!seen.insert(child).second) {
                if (!fail("Thema " + std::to_string(child) + " steht zweimal im Baum")) return false;
                continue;
            }
            if (c->parent != id && !fail("Thema " + std::to_string(child) + " nennt den falschen Oberbegriff")) return false;
            stack.push_back(child);
        }
    }
    // `seen` holds only topics that exist, so equal sizes mean the walk reached the whole map. A
    // smaller number means some topics hang in no list below the root.
    if (seen.size() != sheet.topics.size() && !fail("Themen ohne Weg zur Wurzel")) return false;
    std::unordered_set<TopicId> relation_ids;
    for (const Relation& relation : sheet.relations) {
        if (!sheet.topics.contains(relation.from) || !sheet.topics.contains(relation.to) || relation.from == relation.to) {
            if (!fail("Beziehung " + std::to_string(relation.id) + " verbindet fehlende Themen")) return false;
        }
        // Topics and relations draw their ids from one pool, so a relation may share its number
        // neither with a topic nor with an earlier relation.
        if ((sheet.topics.contains(relation.id) || !relation_ids.insert(relation.id).second) &&
            !fail("Nummer " + std::to_string(relation.id) + " doppelt vergeben"))
            return false;
        if (relation.id >= sheet.next_id && !fail("Beziehung " + std::to_string(relation.id) + " über next_id")) return false;
    }
    if (sheet.topics.last_key() >= sheet.next_id && !fail("Themennummer über next_id")) return false;
    // Written as a negated "greater than" so that NaN fails too; "line_width <= 0" would let it
    // through.
    if (!(sheet.line_width > 0.0f) && !fail("Linienstärke nicht positiv")) return false;
    return sound;
}

// The report answers false, so the check stops at the first problem and builds no further
// messages.
bool sound(const Sheet& sheet) {
    return check_sheet(sheet, [](const std::string&) { return false; });
}

// Turns "i is matched to j" into "j is matched to i": {1, NONE} with size 2 gives {NONE, 0}.
// Matched indices must lie below size, and no target may occur twice, or the later one would
// overwrite the earlier.
std::vector<std::size_t> inverse(const std::vector<std::size_t>& match, std::size_t size) {
    std::vector<std::size_t> back(size, NONE);
    for (std::size_t i = 0; i < match.size(); ++i)
        if (match[i] != NONE) back[match[i]] = i;
    return back;
}

//----- Differences between two versions of a sheet

struct Difference {
    // A null `before` means the topic was added, a null `after` that it was removed. Both point
    // into the compared sheets and hold only while those maps stay unchanged.
    TopicId id = 0;
    const Topic* before = nullptr;
    const Topic* after = nullptr;
};

// The topics whose records differ, in id order; storage both share is
// skipped without comparing.
std::vector<Difference> differences(const Sheet& before, const Sheet& after) {
    std::vector<Difference> out;
    after.topics.for_each_difference(before.topics, [&](TopicId key, const Topic* b, const Topic* a) {
        // Records present on both sides are compared by value here, because equal topics from
        // separately read documents do not share storage.
        if (!b || !a || !(*b == *a)) out.push_back({key, b, a});
        return true;
    });
    return out;
}

// The highest number in use or already handed out: next_id - 1 also covers ids whose topics were
// deleted since. With last topic 7, a relation 9 and next_id 12 the result is 11. A next_id of 0
// is caught because subtracting 1 would wrap around.
TopicId largest_id(const Sheet& sheet) {
    TopicId largest = std::max(sheet.topics.last_key(), sheet.next_id == 0 ? 0 : sheet.next_id - 1);
    for (const Relation& relation : sheet.relations) largest = std::max(largest, relation.id);
    return largest;
}

// A linear search; the pointer leads into the given vector and is lost when that vector changes.
const Relation* find_relation(const std::vector<Relation>& relations, TopicId id) {
    const auto it = std::ranges::find(relations, id, &Relation::id);
    return it == relations.end() ? nullptr : &*it;
}

std::string sheet_name(const Sheet& sheet) { return "Map „" + sheet.title + "“"; }

//----- One sheet

struct Row {
    TopicId id = 0;
    // The topic in base (b), ours (o) and theirs (t), null where that version lacks it. For a side
    // that did not change the topic, the pointer may lead to the base's equal record.
    const Topic* b = nullptr;
    const Topic* o = nullptr;
    const Topic* t = nullptr;
    bool present = false;
    Topic topic;                     // the merged fields; tree fields set at the end
    std::optional<TopicId> parent;   // merged
    bool fields_theirs = false;      // theirs changed a field that arrived
    std::vector<std::string> notes;  // what the conflict note keeps of theirs
};

// Merges one sheet in steps that hand over through `rows`. A row exists for a topic that differs
// from the base on at least one side; a topic without a row is the same in all three versions, so
// the helpers fall back to ours. The rows point into b, o and t, which is why t may change only
// before build_rows. The result r is written at the end, apart from relations and settings. The
// members are filled by position in merge_sheet, so their order matters there.
struct SheetMerge {
    const Sheet& b;
    const Sheet& o;
    Sheet t;  // theirs, its new ids moved out of the way of ours
    Sheet r;  // the result, from a copy of ours
    std::vector<std::string>& conflicts;
    std::size_t taken = 0;
    std::vector<Row> rows;                 // by id
    std::vector<std::string> sheet_notes;  // conflicts of settings, kept on the root
    TopicId next_fresh = 1;

    // A binary search, so `rows` must stay sorted by id. The pointers returned stay valid because
    // the vector no longer grows after build_rows.
    Row* row(TopicId id) {
        const auto it = std::ranges::lower_bound(rows, id, {}, &Row::id);
        return it != rows.end() && it->id == id ? &*it : nullptr;
    }
    bool present(TopicId id) {
        const Row* x = row(id);
        return x ? x->present : o.topics.contains(id);
    }
    std::optional<TopicId> parent_of(TopicId id) {
        if (const Row* x = row(id)) return x->parent;
        const Topic* topic = o.get(id);
        return topic ? topic->parent : std::nullopt;
    }
    // Prefers ours, then theirs, then the base, so that a message can still name a topic that was
    // deleted on one side.
    const Topic* any_version(TopicId id) {
        if (const Row* x = row(id)) return x->o ? x->o : x->t ? x->t : x->b;
        return o.get(id);
    }
    std::string name(TopicId id) { return topic_name(any_version(id)); }
    // Records the conflict twice: as a message in the outcome and as a line for the topic's own
    // note. The message takes its name from x.topic, so the merged fields must have been set
    // before.
    void conflict(Row& x, const std::string& what, std::string note) {
        conflicts.push_back(sheet_name(o) + ", Thema " + topic_name(&x.topic) + ": " + what);
        x.notes.push_back(std::move(note));
    }

    void move_new_ids_of_theirs();
    void build_rows();
    void decide_presence();
    void merge_fields(Row& x);
    void merge_parent(Row& x);
    void merge_relations();
    void keep(TopicId id, const std::string& why);
    void keep_ancestors();
    void break_cycles();
    std::vector<TopicId> merged_children(TopicId parent);
    void merge_settings();
    void write_result(std::vector<TopicId>& theirs_topics);
};

// Both sides take new ids from the same pool, so a topic or relation each
// side added may carry the same id: theirs gets a fresh one (with every
// reference to it) unless it is the very same record.
void SheetMerge::move_new_ids_of_theirs() {
    // Above each number the three versions use or have handed out, so a fresh id is free in all of
    // them. If the base ends at 4 and both sides add a different topic 5, next_fresh is 6 and
    // theirs becomes topic 6.
    next_fresh = std::max({largest_id(b), largest_id(o), largest_id(t)}) + 1;
    std::unordered_map<TopicId, TopicId> moved;
    for (const Difference& d : differences(b, t)) {
        // Only topics theirs added can clash by accident; an id the base knows means the same
        // topic on both sides.
        if (d.before || !d.after) continue;
        const Topic* ours = o.get(d.id);
        // An equal record on both sides keeps its id and counts as one topic. A number that ours
        // gave to a relation has to be avoided as well.
        if ((ours && !(*ours == *d.after)) || find_relation(o.relations, d.id)) moved.emplace(d.id, next_fresh++);
    }
    std::unordered_map<TopicId, TopicId> moved_relations;
    for (const Relation& relation : t.relations) {
        if (find_relation(b.relations, relation.id)) continue;
        const Relation* ours = find_relation(o.relations, relation.id);
        if (o.topics.contains(relation.id) || (ours && !(*ours == relation)) || moved.contains(relation.id))
            moved_relations.emplace(relation.id, next_fresh++);
    }
    if (moved.empty() && moved_relations.empty()) return;
    const auto map = [&](TopicId id) {
        const auto it = moved.find(id);
        return it == moved.end() ? id : it->second;
    };
    std::vector<Topic> lifted;
    // The topics are copied out before they are erased, since erasing ends the life of the record
    // get points to.
    for (const auto& [from, to] : moved) {
        Topic topic = *t.get(from);
        topic.id = to;
        lifted.push_back(std::move(topic));
        t.topics.erase(from);
    }
    for (Topic& topic : lifted) {
        // Links between added topics are translated on both ends, so a new subtree whose ids were
        // taken stays connected.
        if (topic.parent) topic.parent = map(*topic.parent);
        for (TopicId& child : topic.children) child = map(child);
        t.topics.insert(topic.id, topic);
    }
    for (const Topic& topic : lifted) {
        // A parent that kept its id still lists the old number of its child. Parents that moved
        // had their lists translated in the loop above.
        if (topic.parent && !moved.contains(*topic.parent)) {
            if (Topic* parent = t.get_mut(*topic.parent))
                std::ranges::replace_if(
                    parent->children, [&](TopicId c) { return map(c) == topic.id; }, topic.id);
        }
        for (const TopicId child : topic.children) {
            // Covers a child that kept its id, such as an old topic theirs moved under a new one.
            // For a child that moved as well this changes nothing, because fresh ids are not keys
            // of `moved`.
            if (Topic* c = t.get_mut(child); c && c->parent) c->parent = map(*c->parent);
        }
    }
    for (Relation& relation : t.relations) {
        relation.from = map(relation.from);
        relation.to = map(relation.to);
        // The ends are translated for each relation of theirs, old ones too; its own id changes
        // only if it was taken.
        if (const auto it = moved_relations.find(relation.id); it != moved_relations.end()) relation.id = it->second;
    }
    t.next_id = std::max(t.next_id, next_fresh);
}

void SheetMerge::build_rows() {
    const std::vector<Difference> ours = differences(b, o);
    const std::vector<Difference> theirs = differences(b, t);
    rows.reserve(ours.size() + theirs.size());
    std::size_t i = 0, j = 0;
    while (i < ours.size() || j < theirs.size()) {
        Row x;
        const auto set = [&](const Difference& d, const Topic* ours_now, const Topic* theirs_now) {
            x.id = d.id;
            x.b = d.before;
            x.o = ours_now;
            x.t = theirs_now;
        };
        // Walks two lists sorted by id side by side, which leaves the rows sorted as row() needs
        // them. If only one side differs, the other equals the base, so its record is the `before`
        // of that difference. Differences at 3 and 7 in ours and at 7 and 9 in theirs give rows 3,
        // 7 and 9, with both sides set from their lists for 7.
        if (j == theirs.size() || (i < ours.size() && ours[i].id < theirs[j].id)) {
            set(ours[i], ours[i].after, ours[i].before);
            ++i;
        } else if (i == ours.size() || theirs[j].id < ours[i].id) {
            set(theirs[j], theirs[j].before, theirs[j].after);
            ++j;
        } else {
            set(ours[i], ours[i].after, theirs[j].after);
            ++i;
            ++j;
        }
        rows.push_back(std::move(x));
    }
}

// Whether a side changed the topic itself: a field or its parent.
bool changed(const Topic* side, const Topic* base) { return side && base && (!same_content(*side, *base) || side->parent != base->parent); }

void SheetMerge::decide_presence() {
    for (Row& x : rows) {
        // Without a base record the topic was added, and an addition by either side stays.
        if (!x.b) {
            x.present = x.o || x.t;
        } else if (x.o && x.t) {
            x.present = true;
        } else if (x.o || x.t) {
            // Deleted on one side: stays when the other side changed it.
            x.present = changed(x.o ? x.o : x.t, x.b);
            // `taken` counts what came from theirs, so only a deletion by theirs adds to it, not
            // one of ours.
            if (!x.present && x.o) ++taken;  // theirs deleted it
        }
        // The result keeps the root of ours, whatever theirs did to that topic; without it the
        // merged tree would have no top.
        if (x.id == o.root) x.present = x.o != nullptr;
    }
    for (Row& x : rows) {
        if (!x.present) continue;
        merge_fields(x);
        merge_parent(x);
        // Comes after the fields and the parent were merged, because conflict() names the topic by
        // its merged text.
        if (x.b && (!x.o || !x.t)) {
            const bool ours_deleted = !x.o;
            conflict(x,
                     ours_deleted ? "hier gelöscht, in der anderen Fassung geändert – behalten"
                                  : "in der anderen Fassung gelöscht, hier geändert – behalten",
                     ours_deleted ? "Hier gelöscht, in der anderen Fassung geändert." : "In der anderen Fassung gelöscht.");
        }
    }
}

void SheetMerge::merge_fields(Row& x) {
    // With a single version left there is nothing to weigh up: the record is taken whole, and it
    // counts as theirs when ours lacks it.
    if (!x.o || !x.t) {
        x.topic = x.o ? *x.o : *x.t;
        x.fields_theirs = !x.o;
        return;
    }
    // Without a base both sides added the same content, since move_new_ids_of_theirs gave a
    // differing topic another id. Ours then serves for both.
    if (!x.b || same_content(*x.t, *x.b)) {
        x.topic = *x.o;
        return;
    }
    // Ours left the content alone, so the record of theirs is taken whole rather than field by
    // field. The tree fields that come along with it are replaced in write_result.
    if (same_content(*x.o, *x.b)) {
        x.topic = *x.t;
        x.fields_theirs = true;
        return;
    }
    x.topic = *x.o;
    for (const FieldRule<Topic>& rule : TOPIC_FIELDS) {
        // Nothing to do where theirs kept the base value or arrived at the same value as ours. If
        // ours changed the text and theirs the date, the text is skipped here and the date is
        // taken below, so the topic carries both edits without a conflict.
        if (rule.same(*x.t, *x.b) || rule.same(*x.t, *x.o)) continue;
        if (rule.same(*x.o, *x.b)) {
            rule.take(x.topic, *x.t);
            x.fields_theirs = true;
            continue;
        }
        // The topic keeps the value of ours. The message shows both values in short form, while
        // the note holds the whole value of theirs so that it is not lost.
        conflict(x, std::string(rule.name) + " in beiden Fassungen geändert (hier " + rule.show(*x.o) + ", dort " + rule.show(*x.t) + ")",
                 std::string(rule.name) + ": " + rule.write(*x.t));
    }
}

void SheetMerge::merge_parent(Row& x) {
    if (x.id == o.root) {
        x.parent.reset();
        return;
    }
    if (!x.o || !x.t) {
        x.parent = (x.o ? x.o : x.t)->parent;
    } else if (x.o->parent == x.t->parent || !x.b || x.t->parent == x.b->parent) {
        // Ours decides when both agree, when there is no base to compare with, or when theirs did
        // not move the topic.
        x.parent = x.o->parent;
    } else if (x.o->parent == x.b->parent) {
        // Only theirs moved the topic.
        x.parent = x.t->parent;
    } else {
        // Both sides moved it to different parents. The place in ours stays, and the one in theirs
        // is recorded.
        x.parent = x.o->parent;
        const std::string there = x.t->parent ? name(*x.t->parent) : "„?“";
        conflict(x, "in beiden Fassungen verschoben (hier unter " + (x.parent ? name(*x.parent) : "„?“") + ", dort unter " + there + ")",
                 "Verschoben unter " + there + ".");
    }
    // Another side's root, or a topic of its own parent, hangs from ours.
    if (!x.parent || *x.parent == x.id) x.parent = o.root;
}

// A topic that the result needs (as a parent or a relation's end) although
// one side deleted it: it comes back as the other side has it.
void SheetMerge::keep(TopicId id, const std::string& why) {
    Row* x = row(id);
    // Nothing happens for a topic that is already there or that neither side has any more. Past
    // this line exactly one of x->o and x->t is set, since a topic both sides have is always
    // present.
    if (!x || x->present || (!x->o && !x->t)) return;
    x->present = true;
    merge_fields(*x);
    merge_parent(*x);
    conflict(*x, (x->o ? "in der anderen Fassung gelöscht, " : "hier gelöscht, ") + why + " – behalten",
             x->o ? "In der anderen Fassung gelöscht." : "Hier gelöscht, in der anderen Fassung geändert.");
}

void SheetMerge::keep_ancestors() {
    std::vector<TopicId> work;
    // Only rows need the check: a topic without one has the same parent in all versions, and that
    // parent exists on both sides.
    for (const Row& x : rows)
        if (x.present) work.push_back(x.id);
    while (!work.empty()) {
        const TopicId id = work.back();
        work.pop_back();
        const std::optional<TopicId> parent = parent_of(id);
        if (!parent || present(*parent)) continue;
        if (row(*parent) && (row(*parent)->o || row(*parent)->t)) {
            // The parent that came back goes on the list too, since its own parent may be gone. If
            // ours deleted topic 4 with its child 5 while theirs added 9 under 5, then 9 brings
            // back 5, and 5 brings back 4.
            keep(*parent, "darunter geändert");
            work.push_back(*parent);
        } else {
            // row(id) is never null, because the list receives only ids that have a row.
            row(id)->parent = o.root;  // a parent no side has any more
        }
    }
}

void SheetMerge::break_cycles() {
    // Topics known to lead up to the root. Two moves that are fine alone can form a circle: ours
    // puts 2 under 3, theirs puts 3 under 2, and neither hangs from the root any more. Each climb
    // stops at a topic in this set, so finished paths are not climbed again.
    std::unordered_set<TopicId> reaches_root{o.root};
    std::vector<TopicId> path;
    std::unordered_set<TopicId> on_path;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].present) continue;
        path.clear();
        on_path.clear();
        TopicId at = rows[i].id;
        while (!reaches_root.contains(at)) {
            if (!on_path.insert(at).second) {
                // A cycle from `at` round to itself: theirs' move in it is
                // left out; without one (a topic kept for its children),
                // a topic of the cycle hangs from the root.
                const auto start = std::ranges::find(path, at);
                Row* undone = nullptr;
                for (auto it = start; it != path.end() && !undone; ++it) {
                    Row* x = row(*it);
                    // A merged parent other than that of ours can only stem from a move by theirs
                    // or from a fallback to the root. In the example above, 3 is under 1 in ours
                    // but under 2 here, so 3 goes back under 1 and 2 stays under 3.
                    if (x && x->o && x->parent != x->o->parent) undone = x;
                }
                if (undone) {
                    const std::string there = undone->parent ? name(*undone->parent) : "„?“";
                    // The parent in ours may itself be missing from the result; then the topic
                    // hangs from the root.
                    const bool ours_there = undone->o->parent && present(*undone->o->parent);
                    undone->parent = ours_there ? undone->o->parent : std::optional<TopicId>(o.root);
                    conflicts.push_back(sheet_name(o) + ", Thema " + topic_name(&undone->topic) + ": Verschiebung unter " + there +
                                        " ausgelassen, sie hätte einen Kreis ergeben");
                    undone->notes.push_back("Verschiebung unter " + there + " ausgelassen (Kreis).");
                } else {
                    // Takes the first topic of the circle that has a row.
                    for (auto it = start; it != path.end() && !undone; ++it) undone = row(*it);
                    (undone ? undone : &rows[i])->parent = o.root;
                }
                // The path ran through the link just changed, so the climb starts again from the
                // same topic.
                path.clear();
                on_path.clear();
                at = rows[i].id;
                continue;
            }
            path.push_back(at);
            const std::optional<TopicId> parent = parent_of(at);
            at = parent ? *parent : o.root;
        }
        // The climb ended at a topic that leads to the root, so the whole path does too.
        reaches_root.insert(path.begin(), path.end());
    }
}

// The children of a parent in the result, each in its place: the place of
// a child every version lists there is its predecessor among those
// children, merged like a field; any other child follows the sibling it
// follows on the side it came from.
std::vector<TopicId> SheetMerge::merged_children(TopicId parent) {
    static const std::vector<TopicId> none;
    const auto list = [&](const Sheet& s) -> const std::vector<TopicId>& {
        const Topic* topic = s.get(parent);
        return topic ? topic->children : none;
    };
    const std::vector<TopicId>& lb = list(b);
    const std::vector<TopicId>& lo = list(o);
    const std::vector<TopicId>& lt = list(t);
    std::vector<TopicId> wanted;  // the children the result has, unordered
    std::unordered_set<TopicId> in_result;
    const auto consider = [&](TopicId c) {
        // The merged parent decides, not the lists: a child that moved away or was deleted drops
        // out here, and one named by several versions counts once.
        if (!in_result.contains(c) && present(c) && parent_of(c) == parent) {
            in_result.insert(c);
            wanted.push_back(c);
        }
    };
    for (const TopicId c : lo) consider(c);
    for (const TopicId c : lt) consider(c);
    for (const TopicId c : lb) consider(c);
    for (const Row& x : rows)
        if (x.present && x.parent == parent) consider(x.id);
    // Nobody changed the list and all of its children remain, so the order of ours needs no work.
    if (lo == lt && lo == lb && wanted.size() == lo.size()) return lo;

    const std::unordered_set<TopicId> in_b(lb.begin(), lb.end()), in_t(lt.begin(), lt.end());
    std::unordered_set<TopicId> common;  // listed by all three and kept here
    for (const TopicId c : lo)
        if (in_result.contains(c) && in_b.contains(c) && in_t.contains(c)) common.insert(c);
    // Maps each common child to the common child before it, with 0 for the front. Other children
    // are passed over, so an insertion by one side does not look like a reordering.
    const auto predecessors = [&](const std::vector<TopicId>& l) {
        std::unordered_map<TopicId, TopicId> before;
        TopicId last = 0;
        for (const TopicId c : l) {
            if (!common.contains(c)) continue;
            before[c] = last;
            last = c;
        }
        return before;
    };
    const auto pb = predecessors(lb), po = predecessors(lo), pt = predecessors(lt);
    // anchor → the children that follow it: those placed from a side first,
    // then the common ones, each group in the order it was found.
    std::unordered_map<TopicId, std::vector<TopicId>> placed, kept;
    std::unordered_set<TopicId> anchored;
    for (const TopicId c : lo) {
        if (!common.contains(c) || !anchored.insert(c).second) continue;
        // The predecessor is merged like a field: if ours left it as in the base, that of theirs
        // counts, otherwise ours. With 2, 3, 4 in base and ours and 4, 2, 3 in theirs, 4 goes to
        // the front (0), 2 follows 4 and 3 follows 2, which gives 4, 2, 3.
        const TopicId ob = pb.at(c), oo = po.at(c), ot = pt.at(c);
        kept[oo == ob ? ot : oo].push_back(c);
    }
    // A child added at the end of a side's list stays at the end, wherever
    // its predecessor went.
    std::vector<TopicId> at_end;
    for (const std::vector<TopicId>* side : {&lo, &lt}) {
        // Finds where the run of added children at the end of the list begins. With 2, 3 in the
        // base, 3, 2 in ours and 2, 3, 9 in theirs, 9 belongs to that run and the result is 3, 2,
        // 9; anchored to 3 it would end up between the two.
        std::size_t tail = side->size();
        const auto trailing = [&](TopicId c) { return !in_result.contains(c) || (!common.contains(c) && !anchored.contains(c)); };
        while (tail > 0 && trailing((*side)[tail - 1])) --tail;
        TopicId last = 0;
        for (std::size_t i = 0; i < side->size(); ++i) {
            const TopicId c = (*side)[i];
            if (!in_result.contains(c)) continue;
            // `anchored` gives a child that both sides list to ours, which is walked first.
            if (!common.contains(c) && anchored.insert(c).second) (i >= tail ? at_end : placed[last]).push_back(c);
            // The next child may follow one that was itself just placed, so a run of inserted
            // siblings keeps its order.
            last = c;
        }
    }
    std::vector<TopicId> out;
    out.reserve(wanted.size());
    std::unordered_set<TopicId> emitted;
    // Starts at 0, the anchor of the front, and walks depth first: a child is written, then
    // whatever follows it.
    std::vector<TopicId> stack{0};
    while (!stack.empty()) {
        const TopicId at = stack.back();
        stack.pop_back();
        if (at != 0) {
            if (!emitted.insert(at).second) continue;
            out.push_back(at);
        }
        // The stack hands out the last entry first. The kept group therefore goes in before the
        // placed one, and both in reverse, so that inserted children come directly after their
        // anchor and ahead of the common child that follows it.
        for (const auto* group : {&kept, &placed}) {
            const auto it = group->find(at);
            if (it != group->end()) stack.insert(stack.end(), it->second.rbegin(), it->second.rend());
        }
    }
    for (const TopicId c : at_end)
        if (emitted.insert(c).second) out.push_back(c);
    // Children whose anchors went round in a circle, and those no side lists
    // here (they hang from the root because their own parent is gone).
    for (const TopicId c : wanted)
        if (emitted.insert(c).second) out.push_back(c);
    return out;
}

void SheetMerge::merge_relations() {
    std::vector<Relation> merged;
    // Tells whether the relation can stand, and on the way brings back an end that one side
    // deleted. It is false if an end exists on neither side or both ends are the same topic.
    const auto end_present = [&](const Relation& relation) {
        for (const TopicId end : {relation.from, relation.to}) {
            if (!present(end)) keep(end, "eine Beziehung dorthin geändert");
            if (!present(end)) return false;
        }
        return relation.from != relation.to;
    };
    for (const Relation& ours : o.relations) {
        const Relation* base = find_relation(b.relations, ours.id);
        const Relation* theirs = find_relation(t.relations, ours.id);
        Relation result = ours;
        if (!theirs) {
            // Decided before the ends are looked at: when theirs deletes a topic together with its
            // relations, an untouched relation of ours must not bring that topic back.
            if (base && *base == ours) {
                ++taken;
                continue;  // theirs deleted it, ours left it alone
            }
        } else if (base && !(*theirs == *base)) {
            if (ours == *base) {
                result = *theirs;
                ++taken;
            } else if (!(ours == *theirs)) {
                // The two ends are taken as a pair, and only if ours moved neither; mixing them
                // could join two topics that no version connected.
                if (ours.from == base->from && ours.to == base->to) {
                    result.from = theirs->from;
                    result.to = theirs->to;
                }
                if (ours.label == base->label) {
                    result.label = theirs->label;
                } else if (theirs->label != base->label && theirs->label != ours.label) {
                    // A relation has no note to keep the other value in, so the caption carries
                    // both, as in "kostet (Konflikt: bezahlt)".
                    result.label = ours.label + " (Konflikt: " + theirs->label + ")";
                    conflicts.push_back(sheet_name(o) + ": Beschriftung einer Beziehung in beiden Fassungen geändert");
                }
                ++taken;
            }
        }
        if (end_present(result)) merged.push_back(std::move(result));
    }
    for (const Relation& theirs : t.relations) {
        // Relations ours still has were settled in the loop above. What remains was added by
        // theirs or deleted by ours.
        if (find_relation(o.relations, theirs.id)) continue;
        const Relation* base = find_relation(b.relations, theirs.id);
        if (base && *base == theirs) continue;  // ours deleted it
        if (base) conflicts.push_back(sheet_name(o) + ": eine hier gelöschte Beziehung wurde dort geändert – behalten");
        if (end_present(theirs)) {
            merged.push_back(theirs);
            ++taken;
        }
    }
    r.relations = std::move(merged);
}

void SheetMerge::merge_settings() {
    for (const FieldRule<Sheet>& rule : SHEET_FIELDS) {
        // r began as a copy of ours, so only a setting that theirs changed to a different value
        // needs attention.
        if (rule.same(t, b) || rule.same(t, o)) continue;
        if (rule.same(o, b)) {
            rule.take(r, t);
            ++taken;
            continue;
        }
        conflicts.push_back(sheet_name(o) + ": Einstellung " + std::string(rule.name) + " in beiden Fassungen geändert (hier " +
                            rule.show(o) + ", dort " + rule.show(t) + ")");
        // Collected first and written to the root's note in write_result, once that topic has its
        // merged form.
        sheet_notes.push_back("Einstellung " + std::string(rule.name) + ": " + rule.write(t));
    }
}

void add_conflict_note(Topic& topic, const std::vector<std::string>& notes) {
    if (notes.empty()) return;
    // The label is added once, even if the topic still carries it from an earlier merge.
    if (std::ranges::find(topic.labels, CONFLICT_LABEL) == topic.labels.end()) topic.labels.emplace_back(CONFLICT_LABEL);
    std::string text = "Konflikt beim Zusammenführen – die andere Fassung:";
    for (const std::string& note : notes) text += "\n" + note;
    // The existing note stays in front, set off by an empty line, so the conflict text never
    // replaces what the user wrote.
    topic.note = topic.note.empty() ? text : topic.note + "\n\n" + text;
}

void SheetMerge::write_result(std::vector<TopicId>& theirs_topics) {
    std::unordered_set<TopicId> parents;  // whose children lists may change
    for (const Row& x : rows) {
        // A topic that moved changes the list it left and the one it joined, so its parent in each
        // version is gathered, then its merged parent. The topic itself goes in as well, because
        // its merged record may carry the children list of one side.
        for (const Topic* side : {x.b, x.o, x.t})
            if (side && side->parent) parents.insert(*side->parent);
        if (x.present) {
            parents.insert(x.id);
            if (x.parent) parents.insert(*x.parent);
        }
    }
    std::vector<std::pair<TopicId, std::vector<TopicId>>> children;
    for (const TopicId parent : parents)
        if (present(parent)) children.emplace_back(parent, merged_children(parent));
    for (const Row& x : rows) {
        if (!x.present) {
            // r is a copy of ours, so a topic missing there has nothing to erase.
            if (x.o) r.topics.erase(x.id);
            continue;
        }
        Topic topic = x.topic;
        topic.id = x.id;
        topic.parent = x.parent;
        add_conflict_note(topic, x.notes);
        // True when the topic ended up where theirs has it and ours had it elsewhere or not at
        // all. A topic that theirs both edited and moved still counts once below.
        const bool moved_by_theirs = x.t && x.parent == x.t->parent && (!x.o || x.o->parent != x.parent);
        if (x.fields_theirs || moved_by_theirs) {
            theirs_topics.push_back(x.id);
            ++taken;
        }
        r.topics.insert(x.id, std::move(topic));
    }
    for (auto& [parent, list] : children) {
        // Never null: these parents were checked as present, so they were either inserted by the
        // loop above or came with the copy of ours. That is why the lists are written after the
        // topics.
        const Topic* now = r.get(parent);
        if (now->children != list) r.get_mut(parent)->children = std::move(list);
    }
    if (!sheet_notes.empty()) add_conflict_note(*r.get_mut(r.root), sheet_notes);
    // Kept above the ids of all versions, deleted ones included, so that a new topic does not take
    // over a number that meant something else on one side.
    r.next_id = std::max({r.next_id, t.next_id, b.next_id, next_fresh});
}

Sheet merge_sheet(const Sheet& base, const Sheet& ours, const Sheet& theirs, std::vector<std::string>& conflicts, std::size_t& taken,
                  std::vector<TopicId>& theirs_topics) {
    // The steps depend on their order. Ids are moved before the rows point into t. Presence comes
    // before the relations, whose ends may bring topics back; those need their ancestors, and only
    // when all parents are settled can circles be found. The result is written last.
    SheetMerge m{base, ours, theirs, ours, conflicts, 0, {}, {}, 1};
    m.move_new_ids_of_theirs();
    m.build_rows();
    m.decide_presence();
    m.merge_relations();
    m.keep_ancestors();
    m.break_cycles();
    m.merge_settings();
    m.write_result(theirs_topics);
    taken += m.taken;
    // Whatever the steps above combined, the sheet handed out satisfies the same rules as the
    // sheets that went in.
    make_sound(m.r);
    return std::move(m.r);
}

Sheet sound_copy(const Sheet& sheet) {
    Sheet copy = sheet;
    make_sound(copy);
    return copy;
}

std::vector<TopicId> all_topics(const Sheet& sheet) {
    std::vector<TopicId> ids;
    ids.reserve(sheet.topics.size());
    for (const auto& [id, topic] : sheet.topics) ids.push_back(id);
    return ids;
}

}  // namespace

// Pairs sheets by title first, then pairs what is left by position, each target at most once. A, B
// against A, X matches B with X, which reads as a renaming. A, B against B, C matches only B:
// position 0 is already taken, so A has no partner and C counts as new.
std::vector<std::size_t> match_sheets(const std::vector<Sheet>& from, const std::vector<Sheet>& to) {
    std::vector<std::size_t> match(from.size(), SIZE_MAX);
    std::vector<bool> taken(to.size(), false);
    for (std::size_t i = 0; i < from.size(); ++i) {
        for (std::size_t j = 0; j < to.size(); ++j) {
            if (!taken[j] && to[j].title == from[i].title) {
                match[i] = j;
                taken[j] = true;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
        if (match[i] == SIZE_MAX && !taken[i]) {
            match[i] = i;
            taken[i] = true;
        }
    }
    return match;
}

std::vector<std::string> tree_problems(const Document& doc) {
    std::vector<std::string> problems;
    if (doc.sheets.empty()) problems.emplace_back("keine Map");
    // An empty document is left out here, as its missing sheet has already been reported.
    if (doc.active >= doc.sheets.size() && !doc.sheets.empty()) problems.emplace_back("die aktive Map fehlt");
    // The report answers true, so the check goes on past the first problem and collects the
    // others.
    for (const Sheet& sheet : doc.sheets) {
        (void)check_sheet(sheet, [&](const std::string& what) {
            problems.push_back(sheet_name(sheet) + ": " + what);
            return true;
        });
    }
    return problems;
}

// Repairs a sheet in place so that check_sheet finds its tree and numbers in order. A sheet that
// is already sound is left untouched, which also makes a second call harmless.
void make_sound(Sheet& sheet) {
    if (sound(sheet)) return;
    if (!(sheet.line_width > 0.0f)) sheet.line_width = 1.0f;
    if (!sheet.topics.contains(sheet.root)) {
        // take_id yields a number that neither a topic nor a relation uses. The old topics are not
        // reachable from the new root and become its descendants further down.
        const TopicId id = sheet.take_id();
        sheet.topics.insert(id, make_topic(id, std::nullopt, "Zentrales Thema"));
        sheet.root = id;
    }
    // The tree as the children lists give it from the root, then every topic
    // left over as a main topic with what it reaches.
    std::unordered_map<TopicId, std::pair<std::optional<TopicId>, std::vector<TopicId>>> tree;
    tree.reserve(sheet.topics.size());
    const auto walk = [&](TopicId top, std::optional<TopicId> parent) {
        tree[top].first = parent;
        std::vector<TopicId> stack{top};
        while (!stack.empty()) {
            const TopicId id = stack.back();
            stack.pop_back();
            for (const TopicId child : sheet.get(id)->children) {
                // The first list to name a topic wins. Later mentions, links back to an ancestor
                // and ids without a topic are dropped, so the new tree has no circles.
                if (!sheet.topics.contains(child) || tree.contains(child)) continue;
                tree[child].first = id;
                tree[id].second.push_back(child);
                stack.push_back(child);
            }
        }
    };
    // The root goes first, so a topic it can reach keeps its place and only the rest is hung up
    // anew.
    walk(sheet.root, std::nullopt);
    for (const TopicId id : all_topics(sheet)) {
        if (tree.contains(id)) continue;
        tree[sheet.root].second.push_back(id);
        walk(id, sheet.root);
    }
    for (auto& [id, place] : tree) {
        const Topic* topic = sheet.get(id);
        // Parent and children are both rewritten from the walk, so a parent field that contradicts
        // the lists gives way. Records that already agree are not touched.
        if (topic->id == id && topic->parent == place.first && topic->children == place.second) continue;
        Topic* mutable_topic = sheet.get_mut(id);
        mutable_topic->id = id;
        mutable_topic->parent = place.first;
        mutable_topic->children = std::move(place.second);
    }
    std::unordered_set<TopicId> relation_ids;
    std::erase_if(sheet.relations, [&](const Relation& r) {
        // The id is entered last, so a relation dropped for another reason does not use it up. Of
        // two relations with the same id, the first stays.
        return !sheet.topics.contains(r.from) || !sheet.topics.contains(r.to) || r.from == r.to || sheet.topics.contains(r.id) ||
               !relation_ids.insert(r.id).second;
    });
    TopicId largest = sheet.topics.last_key();
    for (const Relation& relation : sheet.relations) largest = std::max(largest, relation.id);
    // next_id is only ever raised. At the largest 64-bit number, adding 1 would wrap to 0, so it
    // is then left as it is.
    if (largest != UINT64_MAX) sheet.next_id = std::max(sheet.next_id, largest + 1);
}

// Pairs the sheets of both sides through the base and merges sheet by sheet. The result lists the
// sheets of ours in their order, then those that only theirs contributes; messages and the count
// of taken changes gather in the outcome along the way.
MergeOutcome merge(const Document& base, const Document& ours, const Document& theirs) {
    MergeOutcome out;
    out.doc.format = ours.format;
    out.doc.version = ours.version;
    // A default document already holds one sheet, which would otherwise appear in the result.
    out.doc.sheets.clear();
    const std::vector<std::size_t> to_ours = match_sheets(base.sheets, ours.sheets);
    const std::vector<std::size_t> to_theirs = match_sheets(base.sheets, theirs.sheets);
    const std::vector<std::size_t> from_ours = inverse(to_ours, ours.sheets.size());
    const std::vector<std::size_t> from_theirs = inverse(to_theirs, theirs.sheets.size());
    // Adds to both lists together, so theirs_topics[i] belongs to sheets[i].
    const auto add = [&](Sheet sheet, std::vector<TopicId> theirs_topics) {
        out.doc.sheets.push_back(std::move(sheet));
        out.theirs_topics.push_back(std::move(theirs_topics));
    };
    std::size_t active = 0;
    for (std::size_t oi = 0; oi < ours.sheets.size(); ++oi) {
        // Sheets dropped earlier shift the index: if sheet 2 is active and sheet 0 was dropped,
        // the result holds one sheet at this point and the active index becomes 1.
        if (oi == ours.active) active = out.doc.sheets.size();
        const Sheet o = sound_copy(ours.sheets[oi]);
        const std::size_t bi = from_ours[oi];
        if (bi == NONE) {
            add(o, {});
            continue;
        }
        const Sheet b = sound_copy(base.sheets[bi]);
        if (to_theirs[bi] == NONE) {
            // Both are repaired copies, so damage that make_sound mends in the same way does not
            // count as an edit by ours.
            if (o == b) {
                ++out.taken;  // theirs deleted the sheet
                continue;
            }
            out.conflicts.push_back(sheet_name(o) + ": in der anderen Fassung gelöscht, hier geändert – behalten");
            add(o, {});
            continue;
        }
        std::vector<TopicId> theirs_topics;
        // merge_sheet follows parents and children without checking for damage, so it is given
        // repaired copies only.
        Sheet merged = merge_sheet(b, o, sound_copy(theirs.sheets[to_theirs[bi]]), out.conflicts, out.taken, theirs_topics);
        add(std::move(merged), std::move(theirs_topics));
    }
    for (std::size_t ti = 0; ti < theirs.sheets.size(); ++ti) {
        const std::size_t bi = from_theirs[ti];
        const Sheet t = sound_copy(theirs.sheets[ti]);
        if (bi != NONE) {
            // Already merged in the loop above.
            if (to_ours[bi] != NONE) continue;
            if (t == sound_copy(base.sheets[bi])) continue;  // ours deleted it
            out.conflicts.push_back(sheet_name(t) + ": hier gelöscht, in der anderen Fassung geändert – behalten");
        }
        ++out.taken;
        // The whole sheet comes from theirs, so each of its topics is listed as theirs.
        add(t, all_topics(t));
    }
    // If the two sides together deleted all sheets, a fresh default one keeps the document usable.
    if (out.doc.sheets.empty()) add(Sheet{}, {});
    // The index can lie past the end when the active sheet was dropped and nothing followed it.
    out.doc.active = active < out.doc.sheets.size() ? active : 0;
    return out;
}

}  // namespace model
