// Sheet tree operations: creating, moving, deleting, copy and paste, folding,
// queries and walks.

#include <gtest/gtest.h>

#include "model/document.h"

using namespace model;

namespace {

// root 1
// ├── A 2
// │   ├── A1 3
// │   └── A2 4
// ├── B 5
// └── C 6
//     └── C1 7
struct SmallTree : ::testing::Test {
    // The root takes id 1, so the six add_child calls in SetUp receive ids 2 to 7 in call order,
    // and the next topic a test creates gets 8.
    Sheet sheet = Sheet::make("Map 1", "root");
    void SetUp() override {
        sheet.add_child(1, "A");
        sheet.add_child(2, "A1");
        sheet.add_child(2, "A2");
        sheet.add_child(1, "B");
        sheet.add_child(1, "C");
        // The parent 6 is the id that C received one line above. The literal ids here and in the
        // tests hold only as long as these calls keep their order and number.
        sheet.add_child(6, "C1");
    }
    // The id must exist, since the result of get is dereferenced unchecked. The list is returned
    // as a copy, so a test may change the sheet afterwards and still hold the old order.
    std::vector<TopicId> children(TopicId id) const { return sheet.get(id)->children; }
    // Lists a subtree in preorder, the start topic included. Folding plays no part in all_order,
    // which makes this the full counterpart of visible_order.
    std::vector<TopicId> all(TopicId from = 1) const {
        std::vector<TopicId> out;
        sheet.all_order(from, out);
        return out;
    }
};

using Ids = std::vector<TopicId>;

}  // namespace

TEST_F(SmallTree, AddChildAppendsUnfoldsAndTakesTheNextId) {
    // Folded beforehand, so that the unfolded state checked below is the work of add_child and not
    // just the default.
    sheet.get_mut(2)->collapsed = true;
    const TopicId id = sheet.add_child(2, "A3");
    EXPECT_EQ(id, 8u);
    EXPECT_EQ(sheet.next_id, 9u);
    EXPECT_EQ(children(2), (Ids{3, 4, 8}));
    EXPECT_FALSE(sheet.get(2)->collapsed);
    // Compares the whole topic with a plain make_topic, so a field that add_child set beyond id,
    // parent and text would show up here.
    EXPECT_EQ(*sheet.get(id), make_topic(8, 2, "A3"));
}

TEST_F(SmallTree, AddChildUnderAMissingParentKeepsTheParentField) {
    // No topic 99 exists. The call still creates the topic and returns its id, and the topic keeps
    // 99 as its parent although nothing in the sheet answers to it.
    const TopicId id = sheet.add_child(99, "lost");
    EXPECT_EQ(sheet.get(id)->parent, 99u);
}

TEST_F(SmallTree, InsertChildAtClampsTheIndex) {
    struct Case {
        std::size_t index;
        Ids expected;
    };
    // The root lists three children, so index 3 already means the end, and 99 is cut back to the
    // same place.
    for (const Case& c : {Case{0, {8, 2, 5, 6}}, Case{1, {2, 8, 5, 6}}, Case{3, {2, 5, 6, 8}}, Case{99, {2, 5, 6, 8}}}) {
        sheet = Sheet::make("Map 1", "root");  // a fresh tree per case
        // Called by hand because the line above replaced the tree with a bare root. Without it the
        // new topic would not get id 8 and would have no siblings to be placed among.
        SetUp();
        const TopicId id = sheet.insert_child_at(1, c.index, "neu");
        EXPECT_EQ(id, 8u);
        EXPECT_EQ(children(1), c.expected) << "index " << c.index;
    }
}

TEST_F(SmallTree, AddSiblingPlacesAboveOrBelow) {
    // B stands at position 1 of {2, 5, 6}. Placing above it gives {2, 8, 5, 6}, and placing below
    // it then gives {2, 8, 5, 9, 6}.
    EXPECT_EQ(sheet.add_sibling(5, true, "vor B"), 8u);
    EXPECT_EQ(sheet.add_sibling(5, false, "nach B"), 9u);
    EXPECT_EQ(children(1), (Ids{2, 8, 5, 9, 6}));
    // A1 is the first child of A, so placing above it inserts at index 0 and not before the
    // parent.
    EXPECT_EQ(sheet.add_sibling(3, true, "erstes"), 10u);
    EXPECT_EQ(children(2), (Ids{10, 3, 4}));
    EXPECT_EQ(sheet.get(10)->parent, 2u);
}

TEST_F(SmallTree, AddSiblingOfTheRootAddsAMainTopic) {
    // The root has no siblings, so the call falls back to adding a child. The new topic goes to
    // the end of the list even though "above" was asked for.
    const TopicId id = sheet.add_sibling(1, true, "neu");
    EXPECT_EQ(children(1), (Ids{2, 5, 6, id}));
}

TEST_F(SmallTree, AddParentTakesThePlaceOfTheTopic) {
    const auto id = sheet.add_parent(5, "Gruppe");
    ASSERT_EQ(id, 8u);
    // The new parent stands exactly where 5 stood, between 2 and 6, and 5 becomes its only child.
    // Both directions of the link are checked, the children lists as well as the parent fields.
    EXPECT_EQ(children(1), (Ids{2, 8, 6}));
    EXPECT_EQ(children(8), (Ids{5}));
    EXPECT_EQ(sheet.get(5)->parent, 8u);
    EXPECT_EQ(sheet.get(8)->parent, 1u);
}

TEST_F(SmallTree, AddParentOfTheRootChangesNothing) {
    // A refused call must leave no trace, so the whole sheet is compared with a copy taken before
    // the calls.
    const Sheet before = sheet;
    EXPECT_FALSE(sheet.add_parent(1, "x").has_value());
    EXPECT_FALSE(sheet.add_parent(42, "x").has_value());
    EXPECT_EQ(sheet, before);
}

TEST_F(SmallTree, AddRelationRefusesSelfAndAllowsDuplicates) {
    EXPECT_FALSE(sheet.add_relation(3, 3).has_value());
    const auto first = sheet.add_relation(3, 7);
    const auto second = sheet.add_relation(3, 7);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(sheet.relations.size(), 2u);
    EXPECT_EQ(sheet.relations[0], (Relation{.id = *first, .from = 3, .to = 7, .label = ""}));
    // Relation ids come from the topic pool.
    EXPECT_EQ(sheet.add_child(1, "x"), *second + 1);
}

TEST_F(SmallTree, MoveToRefusesCyclesTheRootAndMissingTopics) {
    const Sheet before = sheet;
    struct Case {
        TopicId id, new_parent;
    };
    // In order: a topic under its own child, under itself, the root under B, C under its own
    // child, a missing topic, and a missing parent. Accepting one of the first four would cut a
    // part of the tree off into a cycle.
    for (const Case& c : {Case{2, 3}, Case{2, 2}, Case{1, 5}, Case{6, 7}, Case{42, 5}, Case{5, 42}}) {
        EXPECT_FALSE(sheet.move_to(c.id, c.new_parent, 0)) << c.id << " under " << c.new_parent;
        EXPECT_EQ(sheet, before);
    }
}

TEST_F(SmallTree, MoveToCountsTheIndexWithoutTheMovedTopic) {
    // The index refers to the list after the topic has been taken out. Without 2 the list is {5,
    // 6}, so index 2 is the end. Counted in the old list, 2 would land in front of 6 instead.
    EXPECT_TRUE(sheet.move_to(2, 1, 2));
    EXPECT_EQ(children(1), (Ids{5, 6, 2}));
    EXPECT_TRUE(sheet.move_to(2, 1, 0));
    EXPECT_EQ(children(1), (Ids{2, 5, 6}));
}

TEST_F(SmallTree, MoveToAnotherParentUnfoldsIt) {
    sheet.get_mut(6)->collapsed = true;
    // Index 99 is clamped to the end of the new parent's list, so 3 arrives after 7.
    EXPECT_TRUE(sheet.move_to(3, 6, 99));
    EXPECT_EQ(children(2), (Ids{4}));
    EXPECT_EQ(children(6), (Ids{7, 3}));
    EXPECT_EQ(sheet.get(3)->parent, 6u);
    EXPECT_FALSE(sheet.get(6)->collapsed);
}

TEST_F(SmallTree, MoveBySwapsWithinTheSiblings) {
    // The first child has no place above it, the last none below, and the root has no siblings at
    // all. Each such move is refused and not clamped.
    EXPECT_FALSE(sheet.move_by(2, -1));
    EXPECT_FALSE(sheet.move_by(6, +1));
    EXPECT_FALSE(sheet.move_by(1, +1));
    // B is at position 1, and 1 + INT32_MAX does not fit into 32 bits. The extreme steps must be
    // refused as out of range, not wrap round to a valid position.
    EXPECT_FALSE(sheet.move_by(5, INT32_MIN));
    EXPECT_FALSE(sheet.move_by(5, INT32_MAX));
    EXPECT_EQ(children(1), (Ids{2, 5, 6}));
    EXPECT_TRUE(sheet.move_by(5, -1));
    EXPECT_EQ(children(1), (Ids{5, 2, 6}));
    // A step of more than one swaps the two ends of the step: {5, 2, 6} becomes {6, 2, 5}.
    // Shifting the topics in between would give {2, 6, 5}.
    EXPECT_TRUE(sheet.move_by(5, 2));
    EXPECT_EQ(children(1), (Ids{6, 2, 5}));
}

TEST_F(SmallTree, DeleteRemovesTheSubtreeAndItsRelationsOnly) {
    sheet.add_relation(3, 7);  // inside → outside
    sheet.add_relation(5, 2);  // outside → inside (the top)
    sheet.add_relation(5, 7);  // outside only
    sheet.add_relation(4, 3);  // inside only
    // The subtree is {2, 3, 4}. A relation goes as soon as one of its ends lies in it, so of the
    // four only 5 to 7 is left.
    sheet.delete_topic(2);
    EXPECT_EQ(all(), (Ids{1, 5, 6, 7}));
    EXPECT_EQ(sheet.topics.size(), 4u);
    ASSERT_EQ(sheet.relations.size(), 1u);
    EXPECT_EQ(sheet.relations[0].from, 5u);
    EXPECT_EQ(sheet.relations[0].to, 7u);
}

TEST_F(SmallTree, DeleteOfTheRootChangesNothing) {
    const Sheet before = sheet;
    sheet.delete_topic(1);
    EXPECT_EQ(sheet, before);
}

TEST_F(SmallTree, DeleteOfAMissingIdStillClearsItFromChildrenLists) {
    sheet.get_mut(5)->children.push_back(42);
    sheet.get_mut(6)->children.push_back(42);
    // Topic 42 does not exist, so it has no parent field that could name the list to clean. Both
    // lists that mention it must still lose it, and C keeps its real child 7.
    sheet.delete_topic(42);
    EXPECT_TRUE(children(5).empty());
    EXPECT_EQ(children(6), (Ids{7}));
}

TEST_F(SmallTree, DeleteNeverTakesTheRootThroughACycle) {
    sheet.get_mut(7)->children.push_back(1);  // damaged: the root listed under C1
    // Followed blindly, the lists lead from 6 to 7, to the root, and from there to the whole tree.
    // The root must survive, and so must the topics reached only through it.
    sheet.delete_topic(6);
    ASSERT_NE(sheet.get(1), nullptr);
    EXPECT_EQ(all(), (Ids{1, 2, 3, 4, 5}));
}

TEST_F(SmallTree, ExtractAndPasteGiveACopyWithFreshIdsInPreorder) {
    Topic& a = *sheet.get_mut(2);
    a.note = "Notiz";
    a.markers = {"prio-1"};
    a.fill = NO_COLOR;
    a.collapsed = true;                  // folded with children: arrives unfolded
    sheet.get_mut(4)->collapsed = true;  // folded leaf: stays folded
    const SubtreeCopy copy = sheet.extract(2);
    EXPECT_EQ(copy.top, 2u);
    EXPECT_EQ(copy.topics.size(), 3u);
    // The copy keeps the original ids and fields, the fold flag included. Unfolding and
    // renumbering happen when pasting.
    EXPECT_EQ(*copy.topics.get(2), *sheet.get(2));

    // Ids are handed out in preorder, so 2, 3 and 4 become 8, 9 and 10. The copied top is appended
    // as the last child of the target.
    const auto pasted = sheet.paste_rec(copy, copy.top, 1);
    ASSERT_EQ(pasted, 8u);
    EXPECT_EQ(children(1), (Ids{2, 5, 6, 8}));
    EXPECT_EQ(children(8), (Ids{9, 10}));
    const Topic& p = *sheet.get(8);
    EXPECT_EQ(p.parent, 1u);
    EXPECT_EQ(p.text, "A");
    EXPECT_EQ(p.note, "Notiz");
    EXPECT_EQ(p.markers, (std::vector<std::string>{"prio-1"}));
    EXPECT_EQ(p.fill, NO_COLOR);
    EXPECT_FALSE(p.collapsed);
    EXPECT_EQ(sheet.get(9)->text, "A1");
    EXPECT_EQ(sheet.get(9)->parent, 8u);
    EXPECT_TRUE(sheet.get(10)->collapsed);
    EXPECT_EQ(sheet.relations.size(), 0u);
}

TEST_F(SmallTree, PasteUnderItsOwnSourceAndOfMissingIds) {
    const SubtreeCopy copy = sheet.extract(6);
    // The copy holds only 6 and 7 and is separate from the sheet, so pasting it below 7 ends after
    // two new topics and does not pick up its own result.
    EXPECT_EQ(sheet.paste_rec(copy, 6, 7), 8u);  // into the subtree it came from
    EXPECT_EQ(all(6), (Ids{6, 7, 8, 9}));
    // Topic 3 is in the sheet but not in this copy, and the copy is what counts.
    EXPECT_FALSE(sheet.paste_rec(copy, 3, 1).has_value());
    EXPECT_TRUE(sheet.extract(42).topics.empty());
}

// Cut and pasted back, a subtree keeps the ids the sheet gave it; what is
// still there, or was never this sheet's, gets fresh ones.
TEST_F(SmallTree, PasteKeepsTheIdsOfACutSubtree) {
    const SubtreeCopy copy = sheet.extract(2);
    sheet.delete_topic(2);
    // The last argument asks to keep the ids. It works here because 2, 3 and 4 were deleted and
    // are free again.
    EXPECT_EQ(sheet.paste_rec(copy, 2, 5, true), 2u);
    EXPECT_EQ(children(5), (Ids{2}));
    EXPECT_EQ(children(2), (Ids{3, 4}));
    EXPECT_EQ(sheet.get(3)->parent, 2u);
    EXPECT_EQ(sheet.paste_rec(copy, 2, 1, true), 8u) << "pasted again: the ids are taken";
    EXPECT_EQ(children(8), (Ids{9, 10}));

    // After the paste above the next id is 11, so 50 is unused but was never given out here.
    // Keeping it would let the sheet's own counter run into it later.
    SubtreeCopy foreign;
    foreign.top = 50;
    foreign.topics.insert(50, make_topic(50, std::nullopt, "fremd"));
    EXPECT_EQ(sheet.paste_rec(foreign, 50, 1, true), 11u) << "an id this sheet never handed out";
}

TEST_F(SmallTree, SetCollapsedAllFoldsInnerTopicsButNeverTheRoot) {
    // Set beforehand to show that folding everything actively unfolds the root and does not merely
    // skip it.
    sheet.get_mut(1)->collapsed = true;
    sheet.get_mut(5)->collapsed = true;  // a leaf keeps its flag either way
    sheet.set_collapsed_all(true);
    EXPECT_FALSE(sheet.get(1)->collapsed);
    EXPECT_TRUE(sheet.get(2)->collapsed);
    EXPECT_TRUE(sheet.get(6)->collapsed);
    EXPECT_TRUE(sheet.get(5)->collapsed);
    EXPECT_FALSE(sheet.get(3)->collapsed);
    sheet.set_collapsed_all(false);
    EXPECT_FALSE(sheet.get(2)->collapsed);
    EXPECT_TRUE(sheet.get(5)->collapsed);
}

TEST_F(SmallTree, LevelMainAncestorAndIndexInParent) {
    struct Case {
        TopicId id;
        std::size_t level;
        std::optional<TopicId> main;
    };
    // Topic 7 climbs over 6 to 1, which makes two steps, and 6 is the last topic before the root.
    // A missing topic gives level 0 just like the root, so the level alone cannot tell the two
    // apart.
    for (const Case& c : {Case{1, 0, {}}, Case{2, 1, 2}, Case{3, 2, 2}, Case{7, 2, 6}, Case{42, 0, {}}}) {
        EXPECT_EQ(sheet.level(c.id), c.level) << c.id;
        EXPECT_EQ(sheet.main_ancestor(c.id), c.main) << c.id;
    }
    EXPECT_EQ(sheet.index_in_parent(4), (std::pair<TopicId, std::size_t>{2, 1}));
    EXPECT_FALSE(sheet.index_in_parent(1).has_value());
    // Topic 4 still names 2 as its parent, but the position is looked up in the parent's list, and
    // that no longer contains it.
    sheet.get_mut(2)->children = {3};
    EXPECT_FALSE(sheet.index_in_parent(4).has_value());  // the parent does not list it
    // A parent that is missing: level counts the steps so far.
    sheet.get_mut(7)->parent = 42;
    // The one step from 7 to the missing 42 is counted, then the walk ends. As the root was not
    // reached, there is no main ancestor.
    EXPECT_EQ(sheet.level(7), 1u);
    EXPECT_FALSE(sheet.main_ancestor(7).has_value());
}

TEST_F(SmallTree, VisibleOrderStopsBelowFoldedTopics) {
    sheet.get_mut(2)->collapsed = true;
    std::vector<TopicId> out{99};  // appended to, not replaced
    sheet.visible_order(1, out);
    // The folded topic 2 is itself visible; only 3 and 4 below it are left out.
    EXPECT_EQ(out, (Ids{99, 1, 2, 5, 6, 7}));
    EXPECT_EQ(all(), (Ids{1, 2, 3, 4, 5, 6, 7}));
    out.clear();
    sheet.get_mut(5)->children.push_back(42);
    sheet.visible_order(5, out);
    EXPECT_EQ(out, (Ids{5, 42}));  // missing ids are listed, not descended
}

TEST(SheetWalks, DamagedTreesDoNotHangTheWalks) {
    Sheet sheet;
    const TopicId a = sheet.add_child(1, "a");
    const TopicId b = sheet.add_child(a, "b");
    // Walks must visit each topic once, however often it is listed; otherwise this list would keep
    // them going round.
    sheet.get_mut(b)->children = {a, b, a};  // a cycle and repeats
    sheet.get_mut(a)->parent = b;            // parent links in a circle
    std::vector<TopicId> out;
    sheet.all_order(1, out);
    EXPECT_EQ(out, (Ids{1, a, b}));
    EXPECT_FALSE(sheet.main_ancestor(a).has_value());
    // Inside a circle the level has no true value, so only an upper bound is checked, which shows
    // that the climb stops.
    EXPECT_LE(sheet.level(a), sheet.topics.size() + 1);
    const TopicId c = sheet.add_child(1, "c");
    // To rule out a cycle, the move climbs from a, whose ancestors run a, b, a and so on. The
    // climb has to end by itself, and since c is not met, the move is allowed.
    EXPECT_TRUE(sheet.move_to(c, a, 0));  // the ancestor walk ends despite the circle
    const SubtreeCopy copy = sheet.extract(a);
    EXPECT_EQ(copy.topics.size(), 3u);  // a, b and the moved c
    const auto pasted = sheet.paste_rec(copy, a, 1);
    ASSERT_TRUE(pasted.has_value());
}

TEST(SheetWalks, ChainOfAHundredThousandTopics) {
    Sheet sheet;
    TopicId last = 1;
    // Each topic hangs below the previous one, giving ids 2 to 100001. A walk that recursed once
    // per level would nest 100000 calls deep and could exhaust the stack.
    for (int i = 0; i < 100000; ++i) last = sheet.add_child(last, "x");
    std::vector<TopicId> out;
    sheet.visible_order(1, out);
    EXPECT_EQ(out.size(), 100001u);
    EXPECT_EQ(sheet.level(last), 100000u);
    EXPECT_EQ(sheet.main_ancestor(last), 2u);
    const SubtreeCopy copy = sheet.extract(2);
    EXPECT_EQ(copy.topics.size(), 100000u);
    // The worst case for the cycle check, as the climb from the last topic passes the whole chain
    // before it meets 2.
    EXPECT_FALSE(sheet.move_to(2, last, 0));
    EXPECT_TRUE(sheet.paste_rec(copy, 2, 1).has_value());
    const Sheet copied = sheet;
    EXPECT_EQ(copied, sheet);
    // Removes the original chain. What stays is the root and the 100000 pasted topics.
    sheet.delete_topic(2);
    EXPECT_EQ(sheet.topics.size(), 100001u);
}
