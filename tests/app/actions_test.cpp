// What every action does to the document, the selection and the view.
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace {

using app::Act;
using app::ActKind;
using model::TopicId;

// Checks what single actions leave behind in the document, the selection, the panes, the view and
// the undo history. A test builds its topics with add(), which writes straight to the sheet, then
// hands actions to run(), which executes them inside one headless frame. Because add() records
// nothing, a.history.undo counts just the steps of the actions run so far. The frame calls
// App::run() but not App::update(), so the state read afterwards is what the action itself left.
struct Actions : support::AppFixture, ::testing::Test {};

TEST_F(Actions, AddingTopicsNamesSelectsAndStartsEditingThem) {
    run(ActKind::AddChild);
    const TopicId first = *a.sel.topic;
    EXPECT_EQ(topic(first).text, "Hauptthema 1");
    EXPECT_EQ(topic(first).parent, root());
    EXPECT_EQ(a.edit.topic, first);
    EXPECT_EQ(a.sel.reveal, first);
    EXPECT_TRUE(a.edit.select_all);

    run(ActKind::AddSiblingAfter);
    EXPECT_EQ(topic(*a.sel.topic).text, "Hauptthema 2");
    run(ActKind::AddSiblingBefore);
    const TopicId before = *a.sel.topic;
    // The second main topic was selected, so the new one lands between it and the first. The last
    // expected id is read from the list under test, so this pins the first two places and the
    // length of three.
    EXPECT_EQ(topic(root()).children, (std::vector<TopicId>{first, before, topic(root()).children[2]}));
    run(ActKind::AddChild);
    EXPECT_EQ(topic(*a.sel.topic).text, "Unterthema 1");

    a.sel.topic = root();
    run(ActKind::AddSiblingAfter);  // the root has no siblings: a new main topic
    EXPECT_EQ(topic(*a.sel.topic).parent, root());
    // Three main topics exist by now, and a name takes the number of children plus one.
    EXPECT_EQ(topic(*a.sel.topic).text, "Hauptthema 4");

    run(ActKind::AddParent);
    EXPECT_EQ(topic(*a.sel.topic).text, "Thema");
    const std::size_t undo_before = a.history.undo.size();
    a.sel.topic = root();
    run(ActKind::AddParent);  // never above the root
    EXPECT_EQ(a.history.undo.size(), undo_before);
}

TEST_F(Actions, NewTopicTextCountsChildren) {
    const TopicId m = add(root(), "A");
    add(root(), "B");
    add(root(), "C");
    EXPECT_EQ(a.new_topic_text(root()), "Hauptthema 4");
    EXPECT_EQ(a.new_topic_text(m), "Unterthema 1");
    // An unknown id must not fail; it gets the name of a first main topic.
    EXPECT_EQ(a.new_topic_text(9999), "Hauptthema 1");
}

// Each deletion acts on the selection the one before it left. From a1 a2 a3, a2 goes and a3 is
// selected; then a3 goes and a1 is selected; then a1 goes and only m is left to select.
TEST_F(Actions, DeleteSelectsNextSiblingThenPreviousThenParent) {
    const TopicId m = add(root(), "M");
    const TopicId a1 = add(m, "a1"), a2 = add(m, "a2"), a3 = add(m, "a3");
    a.sel.topic = a2;
    a.note.topic = a2;
    run(ActKind::Delete);
    EXPECT_EQ(a.sel.topic, a3) << "the former next sibling";
    EXPECT_FALSE(a.note.topic);
    run(ActKind::Delete);
    EXPECT_EQ(a.sel.topic, a1) << "the last child: the previous sibling";
    run(ActKind::Delete);
    EXPECT_EQ(a.sel.topic, m) << "the only child: the parent";
    const std::size_t steps = a.history.undo.size();
    a.sel.topic = root();
    run(ActKind::Delete);
    EXPECT_TRUE(sheet().topics.contains(root()));
    EXPECT_EQ(a.history.undo.size(), steps) << "nothing happens for the root";
}

TEST_F(Actions, DeleteWithASelectedRelationRemovesOnlyTheRelation) {
    const TopicId x = add(root(), "x"), y = add(root(), "y");
    const TopicId rel = *sheet().add_relation(x, y);
    a.sel.topic = x;
    // Topic x stays selected beside the relation, which shows that Delete takes the relation
    // first.
    a.sel.relation = rel;
    run(ActKind::Delete);
    EXPECT_TRUE(sheet().relations.empty());
    EXPECT_TRUE(sheet().topics.contains(x));
    EXPECT_FALSE(a.sel.relation);
    EXPECT_EQ(a.history.undo.size(), 1u);
}

TEST_F(Actions, FoldingRules) {
    const TopicId m1 = add(root(), "m1"), m2 = add(root(), "m2");
    const TopicId deep = add(add(m1, "s"), "deep");
    run({Act::toggle_collapse(m2)});  // no children: nothing, no step
    EXPECT_FALSE(topic(m2).collapsed);
    EXPECT_TRUE(a.history.undo.empty());
    run({Act::toggle_collapse(root())});
    EXPECT_FALSE(topic(root()).collapsed);
    run({Act::toggle_collapse(m1)});
    EXPECT_TRUE(topic(m1).collapsed);
    a.sel.topic = deep;
    // m1 is already folded, so the action has to set the fold and not flip it. The selection sits
    // two levels below m1, inside the folded part.
    run(ActKind::CollapseMainBranches);
    EXPECT_TRUE(topic(m1).collapsed);
    EXPECT_FALSE(topic(m2).collapsed);
    EXPECT_EQ(a.sel.topic, m1) << "a hidden selection moves to its main topic";
    run(ActKind::ExpandAll);
    EXPECT_FALSE(topic(m1).collapsed);
}

TEST_F(Actions, MoveByHasItsOwnUndoPath) {
    const TopicId m1 = add(root(), "m1"), m2 = add(root(), "m2");
    a.history.coalesce_key = "text5";
    a.sel.topic = m1;
    run({Act::move_by(1)});
    EXPECT_EQ(topic(root()).children, (std::vector<TopicId>{m2, m1}));
    EXPECT_EQ(a.history.undo.size(), 1u);
    EXPECT_TRUE(a.history.dirty);
    EXPECT_EQ(a.history.coalesce_key, "text5") << "the chain is left alone";
    run({Act::move_by(1)});  // already last: nothing moves, no step
    EXPECT_EQ(a.history.undo.size(), 1u);
}

TEST_F(Actions, PasteCopiesTheInternalClipboardUnderTheTarget) {
    const TopicId src = add(root(), "Quelle");
    const TopicId child = add(src, "Kind");
    sheet().get_mut(child)->markers = {"star-red"};
    a.clip.copy = sheet().extract(src);
    // The target lies inside the copied branch itself. The clipboard was filled before the paste,
    // so one copy of the branch, child and markers included, appears under the child.
    a.sel.topic = child;
    run(ActKind::Paste);
    const TopicId pasted = *a.sel.topic;
    EXPECT_NE(pasted, src);
    EXPECT_EQ(topic(pasted).parent, child);
    EXPECT_EQ(topic(pasted).text, "Quelle");
    EXPECT_EQ(topic(topic(pasted).children.at(0)).markers, std::vector<std::string>{"star-red"});
    EXPECT_EQ(a.sel.reveal, pasted);
}

TEST_F(Actions, UndoRedoAndTheSelectionThatVanished) {
    const std::size_t before = sheet().topics.size();
    run(ActKind::AddChild);
    const TopicId added = *a.sel.topic;
    a.edit.topic = added;
    const std::uint64_t rev = a.history.revision;
    run(ActKind::Undo);
    EXPECT_EQ(sheet().topics.size(), before);
    EXPECT_FALSE(a.sel.topic) << "the selected topic is gone";
    EXPECT_FALSE(a.edit.topic);
    EXPECT_GT(a.history.revision, rev);
    run(ActKind::Redo);
    EXPECT_TRUE(sheet().topics.contains(added));
    // Fills the redo list again; straight after Redo it would be empty anyway and the check below
    // would prove nothing.
    run(ActKind::Undo);
    run(ActKind::AddChild);
    EXPECT_TRUE(a.history.redo.empty()) << "a new change after undo clears redo";

    a.history.undo.clear();
    a.history.dirty = false;
    run(ActKind::Undo);
    EXPECT_FALSE(a.history.dirty) << "undo with nothing to undo changes nothing";
}

TEST_F(Actions, MarkersDatesAndBoundariesCheckpointFirst) {
    const TopicId t = add(root(), "t");
    a.sel.topic = t;
    run({Act::toggle_marker("prio-1")});
    run({Act::toggle_marker("prio-2")});  // same category: replaces
    EXPECT_EQ(topic(t).markers, std::vector<std::string>{"prio-2"});
    const model::Date d{std::chrono::year{2027}, std::chrono::month{1}, std::chrono::day{2}};
    run({Act::set_date(d)});
    EXPECT_EQ(topic(t).date, d);
    run({Act::set_date(std::nullopt)});
    EXPECT_FALSE(topic(t).date);
    run(ActKind::ToggleBoundary);
    EXPECT_TRUE(topic(t).boundary);
    // Two markers, two dates and one boundary: replacing a marker and removing a date are steps
    // too.
    EXPECT_EQ(a.history.undo.size(), 5u);
}

TEST_F(Actions, NoteRelationAndViewToggles) {
    const TopicId t = add(root(), "t");
    a.sel.topic = t;
    run(ActKind::ToggleNote);
    EXPECT_EQ(a.note.topic, t);
    EXPECT_TRUE(a.note.focus);
    EXPECT_EQ(a.sel.reveal, t);
    run(ActKind::ToggleNote);
    EXPECT_FALSE(a.note.topic);
    EXPECT_TRUE(a.history.undo.empty());

    a.panes.outline = true;
    run(ActKind::StartRelation);
    EXPECT_EQ(a.sel.relation_from, t);
    EXPECT_FALSE(a.panes.outline);
    ASSERT_TRUE(a.status);
    EXPECT_EQ(a.status->first, "Beziehung: Klicke auf das Zielthema (Esc bricht ab)");

    // ToggleNote set this to t above. Left in place, it would hide whether opening the outline
    // leaves it alone and closing the outline sets it.
    a.sel.reveal.reset();
    run(ActKind::ToggleOutline);
    EXPECT_TRUE(a.panes.outline);
    EXPECT_FALSE(a.sel.reveal);
    run(ActKind::ToggleOutline);
    EXPECT_EQ(a.sel.reveal, t) << "leaving the outline reveals the selection";

    a.panes.panel = true;
    a.panes.tab = app::PanelTab::Style;
    // Asking for the tab already on show closes the panel, while asking for another one opens the
    // panel with that tab.
    run({Act::show_panel(app::PanelTab::Style)});
    EXPECT_FALSE(a.panes.panel) << "the shown tab hides the panel";
    run({Act::show_panel(app::PanelTab::Details)});
    EXPECT_TRUE(a.panes.panel);
    EXPECT_EQ(a.panes.tab, app::PanelTab::Details);
    run({Act::toggle_panel()});
    EXPECT_FALSE(a.panes.panel);
    run(ActKind::ToggleSearch);
    EXPECT_TRUE(a.finder.shown && a.finder.focus);
}

TEST_F(Actions, ZoomIsClampedAndKeepsTheCentrePoint) {
    struct Case {
        float start;
        Act act;
        float expected;
    };
    // The limits are 0.02 and 4. The first case would reach 4.4 and stays at 4, so its pan must
    // not move either.
    const Case cases[] = {
        {4.0f, Act::zoom_by(1.1f), 4.0f},
        {1.0f, Act::zoom_by(2.0f), 2.0f},
        {1.0f, Act::zoom_to(0.0f), 0.02f},
        {1.0f, Act::zoom_to(9.0f), 4.0f},
    };
    for (const Case& c : cases) {
        a.view.zoom = c.start;
        a.view.pan = {100, -40};
        run({c.act});
        EXPECT_FLOAT_EQ(a.view.zoom, c.expected);
        // The pan scales by the zoom reached, not the one asked for: going from 1 to 0.02 turns
        // 100 into 2 and -40 into -0.8.
        EXPECT_FLOAT_EQ(a.view.pan.x, 100 * c.expected / c.start);
        EXPECT_FLOAT_EQ(a.view.pan.y, -40 * c.expected / c.start);
    }
    a.view.fit = false;
    run(ActKind::FitMap);
    EXPECT_TRUE(a.view.fit);
    EXPECT_FLOAT_EQ(a.view.fit_limit, 1.5f);
}

TEST_F(Actions, SheetActions) {
    sheet().theme = "Ozean";
    run(ActKind::AddSheet);
    ASSERT_EQ(a.doc.sheets.size(), 2u);
    EXPECT_EQ(a.doc.active, 1u);
    EXPECT_EQ(sheet().title, "Map 2");
    EXPECT_EQ(sheet().theme, "Ozean");
    EXPECT_EQ(a.sel.topic, sheet().root);

    // The copy goes right after its source and becomes active, which pushes Map 2 from index 1 to
    // 2. The active index is 1 before and after but names a different sheet.
    run({Act::duplicate_sheet(0)});
    ASSERT_EQ(a.doc.sheets.size(), 3u);
    EXPECT_EQ(a.doc.sheets[1].title, "Map 1 (Kopie)");
    EXPECT_EQ(a.doc.active, 1u);

    a.history.dirty = false;
    const auto rev = a.history.revision;
    run({Act::switch_sheet(1)});  // already active
    EXPECT_FALSE(a.history.dirty);
    EXPECT_EQ(a.history.revision, rev);
    const std::size_t steps = a.history.undo.size();
    run({Act::switch_sheet(2)});
    EXPECT_EQ(a.doc.active, 2u);
    EXPECT_TRUE(a.history.dirty);
    EXPECT_EQ(a.history.undo.size(), steps) << "switching is no undo step";
    run({Act::switch_sheet(7)});
    EXPECT_EQ(a.doc.active, 2u);

    // The active sheet is also the last in the list, so the active index has to drop to 1 to stay
    // in range.
    run({Act::delete_sheet(2)});
    EXPECT_EQ(a.doc.sheets.size(), 2u);
    EXPECT_EQ(a.doc.active, 1u);
    run({Act::delete_sheet(0)});
    run({Act::delete_sheet(0)});  // the last sheet stays
    EXPECT_EQ(a.doc.sheets.size(), 1u);
}

TEST_F(Actions, BackgroundFromSheetOrTheme) {
    // No theme has this name, so the background must come from the fallback, Graphit.
    sheet().theme = "gibt es nicht";
    EXPECT_EQ(a.bg(), theme::select(a.themes, "Graphit").background);
    sheet().bg = model::Rgb{10, 20, 30};
    EXPECT_EQ(a.bg(), base::Rgba::rgb(10, 20, 30));
    sheet().bg = model::NO_COLOR;
    EXPECT_EQ(a.bg().a, 0);
}

}  // namespace
