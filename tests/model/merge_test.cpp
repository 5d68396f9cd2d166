// The three-way merge: chosen cases of what two people do to one map, then
// properties over random edit scripts on random maps; and the change list.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "model/fields.h"
#include "model/merge.h"

using namespace model;

namespace {

// root 1
// ├── A 2
// │   ├── A1 3
// │   └── A2 4
// ├── B 5
// └── C 6
Document small_map() {
    Document doc;
    Sheet& s = doc.sheets[0];
    s.topics.get_mut(1)->text = "root";
    // The literal ids in the cases below depend on the order of these calls: A takes 2, its
    // children take 3 and 4, and so B becomes 5 and C 6. Adding or swapping a topic here shifts
    // the ids that follow.
    s.add_child(1, "A");
    s.add_child(2, "A1");
    s.add_child(2, "A2");
    s.add_child(1, "B");
    s.add_child(1, "C");
    return doc;
}

bool has_conflict_label(const Topic& topic) { return std::ranges::find(topic.labels, CONFLICT_LABEL) != topic.labels.end(); }

// Finds a topic whose id the test cannot know, because the merge may renumber additions. With
// duplicate texts it returns the first in the map's iteration order, and nullptr when there is
// none. The pointer refers into the sheet, so the sheet must outlive it.
const Topic* by_text(const Sheet& sheet, std::string_view text) {
    for (const auto& [id, topic] : sheet.topics)
        if (topic.text == text) return &topic;
    return nullptr;
}

// Checks soundness in two ways: tree_problems must report nothing, and repair() on a copy must
// leave the document equal to what it was. A merge result that still needed repairing would fail
// here.
void expect_sound(const Document& doc) {
    EXPECT_EQ(tree_problems(doc), std::vector<std::string>{});
    Document repaired = doc;
    repaired.repair();
    EXPECT_EQ(repaired, doc);
}

using Edit = void (*)(Sheet&);

// One row of the table: two edits of the same starting map, the exact number of conflicts and a
// check of the merged sheet. The members are plain function pointers, so the lambdas given for
// them cannot capture; everything they need comes in through the sheet argument.
struct Case {
    const char* name;
    Edit ours;
    Edit theirs;
    std::size_t conflicts;
    void (*check)(const Sheet& merged);
};

}  // namespace

TEST(Merge, ChosenCases) {
    const Case cases[] = {
        {"different fields of one topic both arrive", [](Sheet& s) { s.get_mut(2)->text = "A neu"; },
         [](Sheet& s) { s.get_mut(2)->note = "Notiz"; }, 0,
         [](const Sheet& m) {
             EXPECT_EQ(m.get(2)->text, "A neu");
             EXPECT_EQ(m.get(2)->note, "Notiz");
         }},
        {"one field changed alike on both sides", [](Sheet& s) { s.get_mut(2)->bold = true; }, [](Sheet& s) { s.get_mut(2)->bold = true; },
         0, [](const Sheet& m) { EXPECT_EQ(m.get(2)->bold, true); }},
        {"one field changed differently keeps ours and theirs in the note", [](Sheet& s) { s.get_mut(2)->text = "unser"; },
         [](Sheet& s) { s.get_mut(2)->text = "ihr"; }, 1,
         [](const Sheet& m) {
             // Both sides changed the same field away from the base, so ours stays as the value
             // and theirs is written into the note behind the field's name, where a reader can
             // still find it.
             EXPECT_EQ(m.get(2)->text, "unser");
             EXPECT_TRUE(has_conflict_label(*m.get(2)));
             EXPECT_NE(m.get(2)->note.find("Text: ihr"), std::string::npos);
         }},
        {"deleted here, changed there: kept, with its parent", [](Sheet& s) { s.delete_topic(2); },
         [](Sheet& s) { s.get_mut(3)->text = "A1 neu"; }, 2,
         [](const Sheet& m) {
             // Deleting 2 takes 3 and 4 along. Theirs touched 3 alone, so 3 comes back and 2 with
             // it, while 4 stays deleted. The ASSERT guards the dereference below; when it fails
             // it leaves this lambda, and the loop over the cases goes on.
             ASSERT_TRUE(m.get(3));
             EXPECT_EQ(m.get(3)->text, "A1 neu");
             EXPECT_TRUE(m.get(2)) << "the parent stays for the kept child";
             EXPECT_FALSE(m.get(4)) << "an unchanged sibling goes with the deletion";
         }},
        {"deleted there, a child added here: kept", [](Sheet& s) { s.add_child(2, "neu"); }, [](Sheet& s) { s.delete_topic(2); }, 1,
         [](const Sheet& m) {
             // The new topic is looked up by text, but its parent must still be 2: the deleted
             // topic is kept under its old id and not recreated under another.
             ASSERT_TRUE(by_text(m, "neu"));
             EXPECT_EQ(by_text(m, "neu")->parent, 2u);
         }},
        {"deleted on one side, unchanged on the other: gone", [](Sheet& s) { s.delete_topic(5); },
         [](Sheet& s) { s.get_mut(6)->text = "C neu"; }, 0, [](const Sheet& m) { EXPECT_FALSE(m.get(5)); }},
        {"moves that make a cycle leave theirs out", [](Sheet& s) { (void)s.move_to(5, 6, 0); }, [](Sheet& s) { (void)s.move_to(6, 5, 0); },
         1,
         [](const Sheet& m) {
             // Ours puts 5 under 6 and theirs puts 6 under 5. Taking both would leave the two as
             // each other's parent, cut off from the root. Our move stands, 6 stays under the
             // root, and the label marks 6 as the topic whose move was left out.
             EXPECT_EQ(m.get(5)->parent, 6u);
             EXPECT_EQ(m.get(6)->parent, 1u);
             EXPECT_TRUE(has_conflict_label(*m.get(6)));
         }},
        {"a move and a change of the same topic", [](Sheet& s) { (void)s.move_to(3, 5, 0); }, [](Sheet& s) { s.get_mut(3)->text = "A1!"; },
         0,
         [](const Sheet& m) {
             // Position and text merge separately, so neither side's edit displaces the other. The
             // child lists of the old and the new parent are checked too, since a parent field
             // alone would not show that 3 left one list and joined the other.
             EXPECT_EQ(m.get(3)->parent, 5u);
             EXPECT_EQ(m.get(3)->text, "A1!");
             EXPECT_EQ(m.get(5)->children, std::vector<TopicId>{3});
             EXPECT_EQ(m.get(2)->children, std::vector<TopicId>{4});
         }},
        {"both add a topic: the same new id twice becomes two topics", [](Sheet& s) { s.add_child(5, "unser neu"); },
         [](Sheet& s) { s.add_child(6, "ihr neu"); }, 0,
         [](const Sheet& m) {
             // Both copies start from ids 1 to 6, so each side gives its addition the same next
             // id. The two are unrelated topics, which is why they are found by text and told
             // apart by their parents, 5 and 6.
             ASSERT_TRUE(by_text(m, "unser neu"));
             ASSERT_TRUE(by_text(m, "ihr neu"));
             EXPECT_EQ(by_text(m, "unser neu")->parent, 5u);
             EXPECT_EQ(by_text(m, "ihr neu")->parent, 6u);
         }},
        {"siblings reordered here, one added there", [](Sheet& s) { (void)s.move_to(6, 1, 0); }, [](Sheet& s) { s.add_child(1, "D"); }, 0,
         [](const Sheet& m) {
             // Ours has the order 6, 2, 5 and theirs has 2, 5, 6, D. The merged list keeps our
             // order for the known topics and puts D at the end. D is compared by text because its
             // id is not part of what is promised here.
             const std::vector<TopicId>& c = m.get(1)->children;
             ASSERT_EQ(c.size(), 4u);
             EXPECT_EQ(c[0], 6u);
             EXPECT_EQ(c[1], 2u);
             EXPECT_EQ(c[2], 5u);
             EXPECT_EQ(m.get(c[3])->text, "D");
         }},
        {"relations from both sides, one label conflict",
         [](Sheet& s) {
             const auto r = s.add_relation(3, 5);
             s.relations.back().label = "x";
             (void)r;
         },
         [](Sheet& s) { (void)s.add_relation(4, 6); }, 0, [](const Sheet& m) { EXPECT_EQ(m.relations.size(), 2u); }},
        {"a relation to a topic deleted there keeps the topic", [](Sheet& s) { (void)s.add_relation(4, 5); },
         [](Sheet& s) { s.delete_topic(5); }, 1,
         [](const Sheet& m) {
             // Ours never edits topic 5 itself; the new relation ending there is enough to hold it
             // against the deletion. Dropping 5 would leave the relation without its second end.
             EXPECT_TRUE(m.get(5));
             EXPECT_EQ(m.relations.size(), 1u);
         }},
        {"sheet settings: different ones both arrive, the same one conflicts",
         [](Sheet& s) {
             s.theme = "Meer";
             s.compact = true;
         },
         [](Sheet& s) {
             s.theme = "Wald";
             s.layout = LayoutKind::Tree;
         },
         1,
         [](const Sheet& m) {
             // Only the theme was set on both sides, so it makes the one conflict. The losing
             // value goes into the root topic's note, whereas compact and layout, each changed on
             // one side, simply arrive.
             EXPECT_EQ(m.theme, "Meer");
             EXPECT_TRUE(m.compact);
             EXPECT_EQ(m.layout, LayoutKind::Tree);
             EXPECT_NE(m.get(m.root)->note.find("Farbthema: Wald"), std::string::npos);
         }},
        {"a topic cut and pasted elsewhere is the same topic",
         [](Sheet& s) {
             // The copy has to be taken before the deletion, which would leave nothing to extract.
             // The pasted topics carry their old ids again, so the merge sees 2 as moved to 5 and
             // still matches their new text to topic 3. Fresh ids would have looked like a
             // deletion plus an addition.
             const SubtreeCopy copy = s.extract(2);
             s.delete_topic(2);
             (void)s.paste_rec(copy, 2, 5, true);
         },
         [](Sheet& s) { s.get_mut(3)->text = "A1 neu"; }, 0,
         [](const Sheet& m) {
             EXPECT_EQ(m.get(2)->parent, 5u);
             EXPECT_EQ(m.get(3)->text, "A1 neu");
             EXPECT_EQ(m.topics.size(), 6u) << "no copy left behind";
         }},
        {"boundaries are topic fields", [](Sheet& s) { s.get_mut(2)->boundary = true; },
         [](Sheet& s) { s.get_mut(2)->boundary_label = "Rahmen"; }, 0,
         [](const Sheet& m) {
             EXPECT_TRUE(m.get(2)->boundary);
             EXPECT_EQ(m.get(2)->boundary_label, "Rahmen");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Document base = small_map();
        // Every case starts from its own fresh map and edits two separate copies, so no case can
        // influence the next and the base stays as the common ancestor.
        Document ours = base, theirs = base;
        c.ours(ours.sheets[0]);
        c.theirs(theirs.sheets[0]);
        const MergeOutcome m = merge(base, ours, theirs);
        EXPECT_EQ(m.conflicts.size(), c.conflicts) << (m.conflicts.empty() ? "" : m.conflicts.front());
        // The check below indexes the first sheet, so a wrong sheet count has to stop the test
        // here.
        ASSERT_EQ(m.doc.sheets.size(), 1u);
        c.check(m.doc.sheets[0]);
        expect_sound(m.doc);
    }
}

TEST(Merge, SheetsAreMatchedByNameThenPlace) {
    Document base = small_map();
    base.sheets.push_back(Sheet::make("Zweite", "Z"));
    Document ours = base, theirs = base;
    ours.sheets[1].title = "Zweite (umbenannt)";          // same place
    theirs.sheets[1].topics.get_mut(1)->text = "Z neu";   // the same sheet
    theirs.sheets.push_back(Sheet::make("Dritte", "D"));  // new
    // The swap comes last because the lines above address the sheets by index. Theirs now reads
    // Zweite, Map 1, Dritte, while ours has the renamed sheet in second place.
    std::swap(theirs.sheets[0], theirs.sheets[1]);        // reordered: found by name
    const MergeOutcome m = merge(base, ours, theirs);
    ASSERT_EQ(m.doc.sheets.size(), 3u);
    EXPECT_EQ(m.doc.sheets[1].title, "Zweite (umbenannt)");
    // Our rename and their new root text land on one sheet. That works only if the base's second
    // sheet was paired with ours by place and with theirs by name.
    EXPECT_EQ(m.doc.sheets[1].get(1)->text, "Z neu");
    EXPECT_EQ(m.doc.sheets[2].title, "Dritte");
    EXPECT_TRUE(m.conflicts.empty());

    Document removed = base;
    removed.sheets.pop_back();
    EXPECT_EQ(merge(base, removed, base).doc.sheets.size(), 1u) << "a sheet deleted and left alone goes";
    Document changed = base;
    changed.sheets[1].theme = "Meer";
    const MergeOutcome kept = merge(base, removed, changed);
    EXPECT_EQ(kept.doc.sheets.size(), 2u) << "a sheet deleted here and changed there stays";
    EXPECT_EQ(kept.conflicts.size(), 1u);
}

TEST(Merge, UnsoundInputsGiveSoundResults) {
    Document base = small_map();
    Document ours = base;
    // These edits write the fields directly instead of going through move_to or add_child, so
    // parent fields and child lists can contradict each other. Together they also form a loop: 5
    // lists 2, 2 lists 3, and 3 names 5 as its parent.
    ours.sheets[0].get_mut(3)->parent = 5;                         // parent field disagrees
    ours.sheets[0].get_mut(5)->children = {2};                     // A listed twice
    ours.sheets[0].topics.insert(40, make_topic(40, 99, "lose"));  // reached by nothing
    ours.sheets[0].relations.push_back({41, 3, 77, "ins Leere"});  // to a missing topic
    Document theirs = base;
    theirs.sheets[0].get_mut(6)->children = {6};  // itself
    const MergeOutcome m = merge(base, ours, theirs);
    expect_sound(m.doc);
    // Which of the contradicting places wins is left open. What must hold is that the result is
    // sound and that a topic no child list mentions is still there afterwards.
    EXPECT_TRUE(by_text(m.doc.sheets[0], "lose")) << "no topic is dropped";
}

//----- Properties over random edit scripts

namespace {

// Applies random edits to a sheet, driven by its own generator, so one seed gives the same script
// on every run with the same standard library.
struct Editor {
    std::mt19937 rng;
    std::string side;  // prefixed to every new text, so its topics can be found
    int made = 0;

    // Gives a number from 0 to n - 1. n must be at least 1: with 0 the unsigned subtraction would
    // wrap to the largest value.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }
    // Draws from the topics reached by walking down from the root. The root itself can come up, so
    // edits that make no sense for it test for it first.
    TopicId any(const Sheet& s) {
        std::vector<TopicId> ids;
        s.all_order(s.root, ids);
        return ids[pick(ids.size())];
    }
    // The counter only grows, so one editor never hands out the same text twice, and the prefix
    // keeps the two sides and the base apart. Pasting a copy can still repeat a text within a
    // sheet.
    std::string fresh() { return side + std::to_string(++made); }

    // Makes one random edit. Adding a topic has two of the twelve numbers and is therefore twice
    // as likely as the other kinds. When a deletion or a paste hits the root, nothing happens and
    // the step is used up.
    void edit(Sheet& s) {
        const TopicId id = any(s);
        switch (pick(12)) {
            case 0:
            case 1:
                s.add_child(id, fresh());
                break;
            case 2:
                if (id != s.root) s.delete_topic(id);
                break;
            case 3: {
                // Both ends are drawn independently, so the target can be the topic itself or lie
                // below it. The result of the move is ignored, since a script may contain moves
                // that change nothing.
                const TopicId to = any(s);
                (void)s.move_to(id, to, pick(4));
                break;
            }
            case 4:
                (void)s.move_by(id, pick(2) ? 1 : -1);
                break;
            case 5:
                s.get_mut(id)->text = fresh();
                break;
            case 6:
                s.get_mut(id)->note = side + " Notiz " + std::to_string(pick(3));
                break;
            case 7: {
                Topic& t = *s.get_mut(id);
                t.labels.push_back(side + "L" + std::to_string(pick(3)));
                // Unlike the texts, the colour carries no prefix and has just three values, so
                // both sides can make the same change by chance. That exercises the rule for
                // fields changed alike.
                t.fill = Rgb{std::uint8_t(pick(3)), 0, 0};
                break;
            }
            case 8: {
                Topic& t = *s.get_mut(id);
                t.bold = pick(2) == 1;
                // Flipping changes the value each time, but a second flip in the same script
                // restores the base value and counts as no change.
                t.collapsed = !t.collapsed;
                t.boundary = !t.boundary;
                break;
            }
            case 9:
                if (id != s.root) (void)s.paste_rec(s.extract(id), id, any(s));
                break;
            case 10: {
                const TopicId to = any(s);
                // The label is set only when a relation was really added. Otherwise back() would
                // name an older relation, or none at all in an empty list.
                if (s.add_relation(id, to)) s.relations.back().label = fresh();
                break;
            }
            case 11:
                // Erasing and relabelling both need an existing relation, as pick cannot draw from
                // an empty list. Without one the step changes the theme, so sheet settings get
                // edited as well.
                if (!s.relations.empty()) {
                    if (pick(2))
                        s.relations.erase(s.relations.begin() + std::ptrdiff_t(pick(s.relations.size())));
                    else
                        s.relations[pick(s.relations.size())].label = fresh();
                } else {
                    s.theme = side;
                }
                break;
        }
    }
};

Document random_map(std::uint32_t seed) {
    Editor maker{std::mt19937(seed), "B", 0};
    Document doc;
    Sheet& s = doc.sheets[0];
    // Between 5 and 44 topics besides the root. Each parent is drawn from the tree built so far,
    // which gives both wide and deep maps.
    const std::size_t topics = 5 + maker.pick(40);
    for (std::size_t i = 0; i < topics; ++i) s.add_child(maker.any(s), maker.fresh());
    for (int i = 0; i < 3; ++i) (void)s.add_relation(maker.any(s), maker.any(s));
    return doc;
}

Document edited(const Document& base, std::uint32_t seed, const char* side) {
    Editor editor{std::mt19937(seed), side, 0};
    Document doc = base;
    // Between 1 and 12 edits, made on a copy so that the base remains the common ancestor of both
    // sides.
    const std::size_t edits = 1 + editor.pick(12);
    for (std::size_t i = 0; i < edits; ++i) editor.edit(doc.sheets[0]);
    return doc;
}

// The same document with storage of its own, as a file read anew gives it.
Document unshared(const Document& doc) {
    Document copy = doc;
    for (Sheet& sheet : copy.sheets) {
        // Copying the document is not enough here; inserting the topics one by one into a new map
        // gives it storage that is not taken over from the source.
        TopicMap fresh;
        for (const auto& [id, topic] : sheet.topics) fresh.insert(id, topic);
        sheet.topics = std::move(fresh);
    }
    return copy;
}

// A field one side changed and the other left alone (or changed alike)
// has that side's value; conflict decorations aside.
void expect_changes_kept(const Sheet& b, const Sheet& side, const Sheet& other, const Sheet& m, const char* name) {
    for (const auto& [id, now] : side.topics) {
        const Topic* was = b.get(id);
        const Topic* result = m.get(id);
        if (!was) {
            // New on this side: found by its text (theirs may have a new id).
            EXPECT_TRUE(by_text(m, now.text)) << name << " added " << now.text;
            continue;
        }
        const Topic* there = other.get(id);
        const bool changed = !same_content(now, *was) || now.parent != was->parent;
        if (!changed) continue;
        // A topic changed on this side must survive even when the other side deleted it. The
        // ASSERT leaves this helper only, so the caller has to look for failures itself.
        ASSERT_TRUE(result) << name << " changed topic " << id << ", lost";
        const bool marked = has_conflict_label(*result);
        for (const FieldRule<Topic>& rule : TOPIC_FIELDS) {
            if (rule.same(now, *was)) continue;
            // Both sides moved away from the base value and disagree, so either value may win and
            // nothing is demanded. If the base says "x", this side "y" and the other still "x",
            // the check goes on and expects "y".
            if (there && !rule.same(*there, *was) && !rule.same(*there, now)) continue;  // a conflict
            if (rule.name == "Labels" && marked) {
                // The merge adds its own label to a marked topic, so that label is taken out
                // before comparing. If this side already carried it, removing it from the result
                // alone would make the lists differ, and the comparison is skipped.
                std::vector<std::string> labels = result->labels;
                std::erase(labels, std::string(CONFLICT_LABEL));
                if (!has_conflict_label(now)) {
                    EXPECT_EQ(labels, now.labels) << name << " topic " << id;
                }
            } else if (rule.name == "Notiz" && marked) {
                // The losing values follow the note's own text, so on a marked topic only the
                // beginning has to match.
                EXPECT_TRUE(result->note.starts_with(now.note)) << name << " topic " << id;
            } else {
                EXPECT_TRUE(rule.same(*result, now)) << name << " topic " << id << " field " << rule.name;
            }
        }
        const bool moved = now.parent != was->parent;
        const bool moved_there = there && there->parent != was->parent && there->parent != now.parent;
        // A marked topic is exempt because its move may have been left out to avoid a cycle. Two
        // moves to different parents are exempt too, since only one of them can hold.
        if (moved && !moved_there && !marked) {
            // A parent new on this side may have a new id: it is found by its text.
            const Topic* parent = now.parent ? side.get(*now.parent) : nullptr;
            if (parent && !b.get(parent->id) && result->parent) {
                EXPECT_EQ(m.get(*result->parent)->text, parent->text) << name << " moved topic " << id;
            } else {
                EXPECT_EQ(result->parent, now.parent) << name << " moved topic " << id;
            }
        }
    }
    for (const auto& [id, was] : b.topics) {
        // Deleted on this side and left alone on the other: gone, unless
        // kept for something below it, which the label says.
        const Topic* there = other.get(id);
        // Skips topics this side still has, topics the other side deleted as well, and topics the
        // other side changed or moved. What remains is a deletion nobody objected to.
        if (side.get(id) || !there || !same_content(*there, was) || there->parent != was.parent) continue;
        if (const Topic* result = m.get(id)) {
            EXPECT_TRUE(has_conflict_label(*result)) << name << " deleted " << id;
        }
    }
}

}  // namespace

TEST(MergeProperties, RandomEditScripts) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Document b = random_map(seed);
        // Different multipliers give the two sides different scripts from one seed: seed 2 leads
        // to 15838 for ours and 209458 for theirs. The seed in the trace is thus enough to rebuild
        // all three documents.
        const Document a = edited(b, seed * 7919u, "A");
        const Document c = edited(b, seed * 104729u, "C");

        // With one side unchanged the merge must return the other side exactly, ids and order
        // included. This is stricter than the checks on the two-sided merge below.
        const MergeOutcome only_ours = merge(b, a, b);
        EXPECT_EQ(only_ours.doc, a) << "merge(B, A, B) = A";
        EXPECT_TRUE(only_ours.conflicts.empty());
        const MergeOutcome only_theirs = merge(b, b, c);
        EXPECT_EQ(only_theirs.doc, c) << "merge(B, B, C) = C";
        EXPECT_TRUE(only_theirs.conflicts.empty());

        const MergeOutcome both = merge(b, a, c);
        expect_sound(both.doc);
        ASSERT_EQ(both.doc.sheets.size(), 1u);
        expect_changes_kept(b.sheets[0], a.sheets[0], c.sheets[0], both.doc.sheets[0], "ours");
        // The same check with the roles swapped, so changes from either side are held to the same
        // rules.
        expect_changes_kept(b.sheets[0], c.sheets[0], a.sheets[0], both.doc.sheets[0], "theirs");
        // Merging must depend on the content alone and not on whether the three versions share
        // storage, as copies made in memory may.
        EXPECT_EQ(merge(unshared(b), unshared(a), unshared(c)).doc, both.doc) << "versions read from files merge alike";
        // Stops at the first failing seed, including failures inside the helpers, so the output is
        // not flooded by hundreds of further maps.
        if (HasFailure()) break;
    }
}

//----- The change list

TEST(Diff, NamesEachKindOfChange) {
    const Document before = small_map();
    Document after = before;
    Sheet& s = after.sheets[0];
    s.add_child(5, "Neu");
    s.delete_topic(2);
    (void)s.move_to(6, 5, 0);
    s.get_mut(5)->text = "B2";
    s.theme = "Meer";
    (void)s.add_relation(5, 6);
    const std::string text = diff_text(diff(before, after));
    // Each line is searched for by itself, so their order is left open. Topics appear under their
    // new names: C moves to „B2“, although the move was made before B was renamed.
    for (const char* line : {"Map „Map 1“:", "  Einstellung Farbthema: „Graphit“ → „Meer“", "  Neu: „Neu“ unter „B2“",
                             "  Entfernt: „A“ unter „root“, mit 2 Unterthemen", "  Verschoben: „C“ von „root“ nach „B2“",
                             "  Geändert: „B2“ – Text: „B“ → „B2“", "  Neue Beziehung: „B2“ → „C“"}) {
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\nin\n" << text;
    }
    EXPECT_EQ(text.find("A1"), std::string::npos) << "a removed subtree is one line";
    EXPECT_EQ(diff_text(diff(before, before)), "Keine Änderungen.\n");

    Document reordered = before;
    (void)reordered.sheets[0].move_to(6, 1, 0);
    // Moving C to the front also shifts A and B by one place, yet only C is reported. The whole
    // text is compared, so any extra line would fail.
    EXPECT_EQ(diff_text(diff(before, reordered)), "Map „Map 1“:\n  Umsortiert: „C“ unter „root“\n");
}

TEST(Diff, OutlineListsEveryTopicWithItsFields) {
    Document doc = small_map();
    doc.sheets[0].get_mut(3)->note = "Hinweis";
    const std::string text = outline_text(doc);
    // One unbroken run of text is searched for, which fixes the indentation of two spaces per
    // level and requires the note to follow directly below its own topic.
    EXPECT_NE(text.find("  - „root“\n    - „A“\n      - „A1“\n          Notiz: „Hinweis“\n"), std::string::npos) << text;
}
