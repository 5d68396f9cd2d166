// Several topics selected at once: how clicks, the rectangle, Strg+A and the
// arrows build the set, and that every action meant for several topics acts
// on all of them as one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/selection.h"
#include "canvas_fixture.h"

namespace {

using app::Act;
using app::ActKind;
using model::TopicId;

// The tests drive a whole app through simulated clicks, drags and keys, or hand it actions
// directly, and then read back the selection, the document and the undo history. Each test starts
// from the small map that the fixture builds, which reads Eins, Eins-A, Eins-B, Zwei, Drei, Drei-A
// from top to bottom. Tests of gestures build the set with the mouse or keyboard, while tests of
// actions mostly enter it with select(). The first id passed there is the primary topic, which
// decides where ranges start and which way a toggle goes.
constexpr ui::Modifiers kCtrl{true, false, false};
constexpr ui::Modifiers kShift{false, true, false};

struct MultiSelection : support::CanvasFixture, ::testing::Test {
    TopicId m1 = 0, m2 = 0, m3 = 0, s1 = 0, s2 = 0, t1 = 0;
    MultiSelection() {
        // One side only, so the topics stand in reading order from top to bottom.
        sheet().layout = model::LayoutKind::Right;
        m1 = add(root(), "Eins");
        m2 = add(root(), "Zwei");
        m3 = add(root(), "Drei");
        s1 = add(m1, "Eins-A");
        s2 = add(m1, "Eins-B");
        t1 = add(m3, "Drei-A");
        settle();
    }
    // The group is empty when fewer than two topics are selected, so a lone primary topic is
    // returned as a list of one, and no selection as an empty list.
    [[nodiscard]] std::vector<TopicId> selected() const {
        const std::span<const TopicId> g = app::selection_group(a.sel);
        if (!g.empty()) return {g.begin(), g.end()};
        return a.sel.topic ? std::vector<TopicId>{*a.sel.topic} : std::vector<TopicId>{};
    }
    // Vectors compare in order, and the group comes back sorted by id, so expected sets are
    // brought into the same order here.
    static std::vector<TopicId> sorted(std::vector<TopicId> v) {
        std::ranges::sort(v);
        return v;
    }
    void select(TopicId primary, std::vector<TopicId> ids) { app::select_set(a.sel, primary, std::move(ids)); }
    [[nodiscard]] base::Vec2 empty_spot() const { return {a.view.canvas_rect.min.x + 20.0f, a.view.canvas_rect.min.y + 20.0f}; }
};

TEST_F(MultiSelection, StrgClickAddsAndRemovesAndAPlainClickSelectsOneAgain) {
    click(center_of(m1));
    click(center_of(m3), 0, kCtrl);
    click(center_of(s1), 0, kCtrl);
    EXPECT_EQ(selected(), sorted({m1, m3, s1}));
    EXPECT_EQ(a.sel.topic, s1) << "the topic added last is the primary one";
    // The second Strg+click hits the primary topic itself, so the set must also find a new
    // primary; which of the two remaining ones it is stays open.
    click(center_of(s1), 0, kCtrl);
    EXPECT_EQ(selected(), sorted({m1, m3}));
    EXPECT_TRUE(a.sel.topic == m1 || a.sel.topic == m3) << "another selected topic becomes primary";
    click(center_of(m2));
    EXPECT_EQ(selected(), (std::vector<TopicId>{m2}));
}

TEST_F(MultiSelection, UmschaltClickSelectsTheSiblingRunOrTheTopicsBetweenInReadingOrder) {
    click(center_of(m1));
    click(center_of(m3), 0, kShift);
    EXPECT_EQ(selected(), sorted({m1, m2, m3})) << "siblings: the run between them, nothing below them";
    EXPECT_EQ(a.sel.topic, m1) << "the range is drawn from the primary topic";
    click(center_of(s2));
    // Eins-B and Zwei have different parents, so the range follows reading order; the two stand
    // next to each other, so nothing else joins.
    click(center_of(m2), 0, kShift);
    EXPECT_EQ(selected(), sorted({s2, m2})) << "reading order: Eins-B, then Zwei";
    // The primary is still Eins-B, so the new range runs from there up to Eins-A, and Zwei drops
    // out.
    click(center_of(s1), 0, kShift);
    EXPECT_EQ(selected(), sorted({s1, s2})) << "a second range starts again from the primary topic";
}

TEST_F(MultiSelection, UmschaltDragOnTheEmptyCanvasDrawsARectangleAPlainDragPans) {
    const base::Rect r1 = rect_of(s1), r2 = rect_of(s2);
    const base::Vec2 pan = a.view.pan;
    // The drag starts 8 points outside the first topic's corner and ends 8 points beyond the
    // second's, so the rectangle encloses both and the press lands on empty canvas.
    drag(r1.min - base::Vec2{8.0f, 8.0f}, r2.max + base::Vec2{8.0f, 8.0f}, 6, kShift);
    EXPECT_EQ(selected(), sorted({s1, s2}));
    EXPECT_EQ(a.view.pan, pan) << "the rectangle does not move the map";
    EXPECT_FALSE(a.sel.band_start) << "the rectangle ends with the button";
    drag(empty_spot(), empty_spot() + base::Vec2{40.0f, 30.0f});
    EXPECT_NE(a.view.pan, pan);
    EXPECT_EQ(selected(), sorted({s1, s2})) << "panning keeps the selection";
}

TEST_F(MultiSelection, StrgAUmschaltArrowsAndEscape) {
    h.key(ImGuiKey_A, kCtrl);
    frames(2);
    EXPECT_EQ(selected().size(), sheet().topics.size());
    h.key(ImGuiKey_Escape);
    frames(2);
    EXPECT_TRUE(selected().empty());

    click(center_of(m1));
    // The step goes to the sibling Zwei, not to Eins-A, which comes next in reading order.
    h.key(ImGuiKey_DownArrow, kShift);
    frames(2);
    EXPECT_EQ(selected(), sorted({m1, m2}));
    EXPECT_EQ(a.sel.topic, m2) << "the topic reached leads";
    h.key(ImGuiKey_DownArrow);
    frames(2);
    EXPECT_EQ(selected(), (std::vector<TopicId>{m3})) << "a plain arrow selects one";
}

// Each action on {Zwei, Drei, Eins-A}, primary Zwei: what it did to every
// one of them, as one undo step that undo takes back whole.
TEST_F(MultiSelection, EveryActionForSeveralTopicsIsOneUndoStepOnAll) {
    a.clip.style = model::Topic{};
    a.clip.style->shape = model::Shape::Rect;
    a.clip.style->italic = true;
    struct Case {
        const char* what;
        Act act;
        // Has to be false for an untouched topic, because the loop also checks it on Eins, which
        // is not selected. Leaves pass the fold check without being folded, so there only Drei
        // shows the effect.
        std::function<bool(const model::Sheet&, TopicId)> done;  // for each selected topic
    };
    const auto get = [](const model::Sheet& s, TopicId id) { return s.get(id); };
    const std::vector<Case> cases = {
        {"priority", Act::toggle_marker("prio-1"),
         [&](const model::Sheet& s, TopicId id) { return get(s, id)->markers == std::vector<std::string>{"prio-1"}; }},
        {"due date", Act::set_date(model::Date{std::chrono::year{2027}, std::chrono::month{3}, std::chrono::day{1}}),
         [&](const model::Sheet& s, TopicId id) { return get(s, id)->date.has_value(); }},
        {"boundary", Act::make(ActKind::ToggleBoundary), [&](const model::Sheet& s, TopicId id) { return get(s, id)->boundary; }},
        {"fold", Act::toggle_collapse(std::nullopt),
         [&](const model::Sheet& s, TopicId id) { return get(s, id)->children.empty() || get(s, id)->collapsed; }},
        {"style painter", Act::make(ActKind::PasteStyle),
         [&](const model::Sheet& s, TopicId id) { return get(s, id)->shape == model::Shape::Rect && get(s, id)->italic; }},
        {"note removal", Act::make(ActKind::RemoveNote), [&](const model::Sheet& s, TopicId id) { return get(s, id)->note.empty(); }},
        {"delete", Act::make(ActKind::Delete), [&](const model::Sheet& s, TopicId id) { return !s.topics.contains(id); }},
        {"cut", Act::make(ActKind::Cut), [&](const model::Sheet& s, TopicId id) { return !s.topics.contains(id); }},
    };
    // Without notes, the check for note removal would already hold before the action, and would
    // fail for the unselected Eins.
    for (const TopicId id : {m1, m2, m3, s1}) sheet().get_mut(id)->note = "Notiz";
    for (const Case& c : cases) {
        const model::Document before = a.doc;
        // Delete and cut take the selected topics away, so the set is entered anew for each case.
        select(m2, {m2, m3, s1});
        const std::size_t steps = a.history.undo.size();
        run({c.act});
        EXPECT_EQ(a.history.undo.size(), steps + 1) << c.what;
        for (const TopicId id : {m2, m3, s1}) EXPECT_TRUE(c.done(sheet(), id)) << c.what << ", topic " << id;
        EXPECT_FALSE(c.done(sheet(), m1)) << c.what << ": an unselected topic is left alone";
        run(ActKind::Undo);
        // Comparing whole documents also guarantees that the next case starts from the same map.
        EXPECT_EQ(a.doc, before) << c.what;
    }
}

TEST_F(MultiSelection, AMarkerFollowsThePrimaryTopicAndKeepsEachTopicsGroupExclusive) {
    sheet().get_mut(m2)->markers = {"prio-1"};
    sheet().get_mut(m3)->markers = {"prio-2"};
    select(m2, {m2, m3});
    // The primary Zwei carries prio-1, so the toggle means removal for all; Drei does not have it
    // and keeps prio-2.
    run({Act::toggle_marker("prio-1")});
    EXPECT_TRUE(topic(m2).markers.empty()) << "the primary had it: all lose it";
    EXPECT_EQ(topic(m3).markers, std::vector<std::string>{"prio-2"});
    // Now the primary has no marker, so the toggle adds, and prio-3 replaces prio-2 on Drei.
    run({Act::toggle_marker("prio-3")});
    EXPECT_EQ(topic(m2).markers, std::vector<std::string>{"prio-3"});
    EXPECT_EQ(topic(m3).markers, std::vector<std::string>{"prio-3"}) << "one priority per topic";
}

TEST_F(MultiSelection, CopyTakesEverySubtreeOnceInDocumentOrderAndPasteBringsThemAll) {
    // The set is given out of order on purpose: the copy must sort it and drop Eins-A, which Eins
    // already brings along.
    select(m3, {m3, s1, m1});  // Eins-A lies inside Eins
    run(ActKind::Copy);
    ASSERT_TRUE(a.clip.copy);
    EXPECT_EQ(a.clip.tops, (std::vector<TopicId>{m1, m3}));
    EXPECT_EQ(a.clip.text, "Eins\n  - Eins-A\n  - Eins-B\nDrei\n  - Drei-A\n");
    const std::size_t count = sheet().topics.size();
    app::select_only(a.sel, m2);
    run(ActKind::Paste);
    ASSERT_EQ(topic(m2).children.size(), 2u);
    EXPECT_EQ(topic(topic(m2).children[0]).text, "Eins");
    EXPECT_EQ(topic(topic(m2).children[1]).text, "Drei");
    // Three topics come from Eins and two from Drei; copying Eins-A separately would make it six.
    EXPECT_EQ(sheet().topics.size(), count + 5) << "Eins-A once, with its parent";
    EXPECT_EQ(a.history.undo.size(), 1u);
}

TEST_F(MultiSelection, DraggingOneOfSeveralMovesThemAllInTheirOrder) {
    select(t1, {m1, t1});
    // The drop point lies in the lowest part of Zwei, which places the topics after it as siblings
    // instead of inside it. Drei-A is the one grabbed, yet Eins still comes first.
    drag(center_of(t1), at(m2, 0.5f, 0.9f));
    EXPECT_EQ(topic(root()).children, (std::vector<TopicId>{m2, m1, t1, m3}));
    EXPECT_EQ(a.history.undo.size(), 1u);
    settle();
    select(m1, {m1, t1});
    // Eins-A is a child of the dragged Eins, so a drop there would put Eins inside its own
    // subtree.
    drag(center_of(m1), at(s1, 0.5f, 0.5f));
    EXPECT_EQ(topic(root()).children, (std::vector<TopicId>{m2, m1, t1, m3})) << "not into one of the dragged subtrees";
}

TEST_F(MultiSelection, TopicsAnUndoTakesAwayLeaveTheSelection) {
    TopicId fresh = 0, newest = 0;
    a.change_document([&](model::Sheet& s) { fresh = s.add_child(m2, "neu"); });
    a.change_document([&](model::Sheet& s) { newest = s.add_child(m2, "noch eins"); });
    // The primary is the topic added last, so the single undo removes exactly the one that leads
    // the set.
    select(newest, {fresh, newest, m3});
    run(ActKind::Undo);
    frame();
    EXPECT_EQ(selected(), sorted({fresh, m3}));
    EXPECT_TRUE(a.sel.topic == fresh || a.sel.topic == m3);
}

TEST_F(MultiSelection, ASecondaryClickOnOneOfSeveralKeepsThemForItsMenu) {
    select(m1, {m1, m2});
    click(center_of(m2), 1);
    EXPECT_EQ(selected(), sorted({m1, m2}));
    EXPECT_EQ(a.sel.topic, m2);
    // A secondary click outside the set replaces it with the topic clicked.
    click(center_of(m3), 1);
    EXPECT_EQ(selected(), (std::vector<TopicId>{m3}));
}

}  // namespace
