// Drag and drop on the canvas: the three drop zones, the root, the
// dragged subtree, the same-parent index correction and the undo step.
#include <gtest/gtest.h>

#include "canvas_fixture.h"

namespace {

using model::TopicId;

// Builds a map that grows to the right, with three main topics and a two-level branch under the
// third, and plays pointer gestures on it frame by frame. Tests that need only the outcome call
// the fixture's drag(); those that look at the state while hovering split the gesture into
// hover_drop() and let_go(). Drop points are fractions of a topic's box in the layout painted
// last, so settle() runs between two drops to take the next points from boxes at rest.
struct CanvasDrag : support::CanvasFixture, ::testing::Test {
    TopicId a1 = 0, a2 = 0, a3 = 0, b = 0, b1 = 0;
    CanvasDrag() {
        // Everything on one side, so "above" and "below" are what they look like.
        sheet().layout = model::LayoutKind::Right;
        a1 = add(root(), "Eins");
        a2 = add(root(), "Zwei");
        a3 = add(root(), "Drei");
        b = add(a3, "Drei-A");
        b1 = add(b, "Drei-A-1");
        settle();
    }
    [[nodiscard]] std::vector<TopicId> kids(TopicId id) { return topic(id).children; }
    // Presses on `what`, moves onto `where` and reports the drop place seen while hovering there.
    std::pair<TopicId, app::DropMode> hover_drop(TopicId what, base::Vec2 where) {
        const base::Vec2 from = center_of(what);
        // Arrival and press get a frame each, so the topic is hovered when the button goes down
        // and the press is seen before any movement.
        h.move(from);
        frame();
        h.press(from);
        frame();
        for (int i = 1; i <= 5; ++i) {
            h.move(from + (where - from) * (static_cast<float>(i) / 5.0f));
            frame();
        }
        // One more frame at rest reads the drop place for the final position. The button is still
        // down on return; let_go() ends the gesture.
        frame();
        return {a.sel.drop_target, a.sel.drop_mode};
    }
    void let_go(base::Vec2 where) {
        h.release(where);
        frames(2);
    }
};

TEST_F(CanvasDrag, UpperQuarterInsertsAboveLowerQuarterBelowMiddleInto) {
    drag(center_of(a3), at(a1, 0.5f, 0.1f));
    EXPECT_EQ(kids(root()), (std::vector<TopicId>{a3, a1, a2}));
    EXPECT_EQ(a.sel.topic, a3);
    EXPECT_FALSE(a.sel.dragging);
    EXPECT_EQ(a.sel.drop_mode, app::DropMode::None);

    settle();
    // From {a3, a1, a2}: taking a3 out moves a2 from index 2 to 1, so "below a2" is index 2 of the
    // shortened list.
    drag(center_of(a3), at(a2, 0.5f, 0.9f));
    EXPECT_EQ(kids(root()), (std::vector<TopicId>{a1, a2, a3}));

    settle();
    drag(center_of(a3), at(a1, 0.5f, 0.5f));
    EXPECT_EQ(kids(root()), (std::vector<TopicId>{a1, a2}));
    EXPECT_EQ(kids(a1), (std::vector<TopicId>{a3}));
}

TEST_F(CanvasDrag, WhileHoveringTheTargetIsMarkedAndTheLineShown) {
    auto [target, mode] = hover_drop(a3, at(a1, 0.5f, 0.1f));
    EXPECT_EQ(target, a1);
    EXPECT_EQ(mode, app::DropMode::Before);
    EXPECT_EQ(a.sel.dragging, a3);
    EXPECT_EQ(a.sel.topic, a3) << "the dragged topic is selected";
    EXPECT_EQ(h.commands.pointer, ui::PointerShape::Grab);
    let_go(at(a1, 0.5f, 0.1f));
    EXPECT_EQ(h.commands.pointer, ui::PointerShape::Default);
}

TEST_F(CanvasDrag, TheRootOnlyTakesTopicsInto) {
    // At this height another topic would answer Before; the root answers Into, and b is appended
    // as its last child.
    auto [target, mode] = hover_drop(b, at(root(), 0.5f, 0.05f));
    EXPECT_EQ(target, root());
    EXPECT_EQ(mode, app::DropMode::Into) << "no sibling of the root";
    let_go(at(root(), 0.5f, 0.05f));
    EXPECT_EQ(topic(b).parent, root());
    EXPECT_EQ(kids(root()).back(), b);
}

TEST_F(CanvasDrag, NeitherItselfNorItsDescendantsAreTargets) {
    const model::Document doc = a.doc;
    auto [target, mode] = hover_drop(a3, center_of(b1));
    EXPECT_EQ(mode, app::DropMode::None) << "a descendant is no drop target";
    let_go(center_of(b1));
    EXPECT_EQ(a.doc, doc);
    EXPECT_TRUE(a.history.undo.empty()) << "nothing moved, no undo step";
}

TEST_F(CanvasDrag, DroppingJustBelowTheNextSiblingMovesOnePlace) {
    // a1 is at index 0 and a2 at 1, so "below a2" is index 2 of the full list. Once a1 is taken
    // out the index has to drop to 1; without that correction a1 would land behind a3.
    drag(center_of(a1), at(a2, 0.5f, 0.9f));
    EXPECT_EQ(kids(root()), (std::vector<TopicId>{a2, a1, a3}));
}

TEST_F(CanvasDrag, ADropIsOneUndoStep) {
    const model::Document doc = a.doc;
    drag(center_of(a3), at(a1, 0.5f, 0.5f));
    ASSERT_EQ(a.history.undo.size(), 1u);
    EXPECT_EQ(a.history.undo.back(), doc);
    EXPECT_TRUE(a.history.dirty);
    a.actions.push_back(app::Act::make(app::ActKind::Undo));
    frame();
    EXPECT_EQ(kids(root()), (std::vector<TopicId>{a1, a2, a3}));
}

TEST_F(CanvasDrag, ReleasingOverEmptySpaceChangesNothing) {
    const model::Document doc = a.doc;
    drag(center_of(a2), {a.view.canvas_rect.min.x + 20.0f, a.view.canvas_rect.max.y - 20.0f});
    EXPECT_EQ(a.doc, doc);
    EXPECT_FALSE(a.sel.dragging);
}

TEST_F(CanvasDrag, InAnOrgChartTheLeftAndRightQuartersDecide) {
    // Siblings stand side by side in this layout, so the x fraction decides: 0.1 is before, 0.9
    // after.
    sheet().layout = model::LayoutKind::Down;
    settle();
    auto [target, mode] = hover_drop(a3, at(a1, 0.1f, 0.5f));
    EXPECT_EQ(target, a1);
    EXPECT_EQ(mode, app::DropMode::Before);
    let_go(at(a1, 0.1f, 0.5f));
    EXPECT_EQ(kids(root()), (std::vector<TopicId>{a3, a1, a2}));
    settle();
    drag(center_of(a3), at(a2, 0.9f, 0.5f));
    EXPECT_EQ(kids(root()), (std::vector<TopicId>{a1, a2, a3}));
}

TEST_F(CanvasDrag, TheEditedTopicIsNotDragged) {
    a.edit.topic = a2;
    frames(2);
    // Copied after the editor has opened, so only the effect of the drag is compared.
    const model::Document doc = a.doc;
    drag(center_of(a2), at(a1, 0.5f, 0.5f));
    EXPECT_EQ(kids(root()), doc.sheets[0].topics.get(root())->children);
}

}  // namespace
