// Clicks on the canvas: selection, relations, relation drawing, knobs, note
// and link icons, the double click and both menus.
#include <gtest/gtest.h>

#include "app/view/canvas_parts.h"
#include "canvas/relations.h"
#include "canvas_fixture.h"
#include "imgui.h"
#include "ui/imgui_ext.h"

namespace {

using app::Act;
using app::ActKind;
using model::TopicId;

struct CanvasClick : support::CanvasFixture, ::testing::Test {
    TopicId m1 = 0, m2 = 0, m3 = 0, s1 = 0;
    CanvasClick() {
        m1 = add(root(), "Eins");
        m2 = add(root(), "Zwei");
        m3 = add(root(), "Drei");
        s1 = add(m1, "Eins-A");
        settle();
    }
    [[nodiscard]] base::Vec2 empty_spot() const { return {a.view.canvas_rect.min.x + 25.0f, a.view.canvas_rect.max.y - 25.0f}; }
    [[nodiscard]] static int open_popups() { return ui::open_popup_count(); }
};

TEST_F(CanvasClick, AClickSelectsAndAClickOnTheEmptyCanvasClearsAllButTheNotePopup) {
    click(center_of(m2));
    EXPECT_EQ(a.sel.topic, m2);
    a.sel.relation_from = m1;
    a.sel.relation = 77;
    a.edit.topic = m3;
    frames(4);
    // Opened just now: the press outside falls in the popup's first frames,
    // so only the click rule could close it, and it does not.
    a.note.topic = m2;
    a.note.frames = 0;
    click(empty_spot());
    EXPECT_FALSE(a.sel.topic);
    EXPECT_FALSE(a.sel.relation);
    EXPECT_FALSE(a.edit.topic);
    EXPECT_FALSE(a.sel.relation_from);
    EXPECT_EQ(a.note.topic, m2) << "closes by its own rule only";
}

TEST_F(CanvasClick, AClickOnAnotherTopicEndsEditingAndClosesItsNotePopup) {
    a.edit.topic = m1;
    a.note.topic = m1;
    frames(4);
    click(center_of(m3));
    EXPECT_FALSE(a.edit.topic);
    EXPECT_FALSE(a.note.topic);
    EXPECT_EQ(a.sel.topic, m3);
}

TEST_F(CanvasClick, ARelationClickWithinSevenPointsSelectsItAndDeselectsTheTopic) {
    auto rel = sheet().add_relation(m2, m3);
    ASSERT_TRUE(rel);
    a.sel.topic = m1;
    frames(2);
    const auto pts = canvas::relation_points(rect_of(m2), rect_of(m3));
    const base::Vec2 mid = canvas::bezier_point(pts, 0.5f);
    // Off the curve by 5 points, sideways to it.
    const base::Vec2 tangent = canvas::bezier_point(pts, 0.51f) - canvas::bezier_point(pts, 0.49f);
    const float len = std::hypot(tangent.x, tangent.y);
    const base::Vec2 side{-tangent.y / len * 5.0f, tangent.x / len * 5.0f};
    click(mid + side);
    EXPECT_EQ(a.sel.relation, *rel);
    EXPECT_FALSE(a.sel.topic);
    click(mid + side * 3.0f);  // 15 points off: the empty canvas
    EXPECT_FALSE(a.sel.relation);
}

TEST_F(CanvasClick, RelationModeConnectsTheNextClickedTopic) {
    a.sel.topic = m2;
    a.actions.push_back(Act::make(ActKind::StartRelation));
    frame();
    ASSERT_EQ(a.sel.relation_from, m2);
    h.move(center_of(m3));
    frame();
    EXPECT_EQ(h.commands.pointer, ui::PointerShape::Crosshair);
    click(center_of(m3));
    ASSERT_EQ(sheet().relations.size(), 1u);
    EXPECT_EQ(sheet().relations[0].from, m2);
    EXPECT_EQ(sheet().relations[0].to, m3);
    EXPECT_FALSE(a.sel.relation_from);
    EXPECT_FALSE(a.status) << "the hint is gone";
}

TEST_F(CanvasClick, RelationModeClickOnTheSourceEndsWithoutARelation) {
    a.sel.topic = m2;
    a.actions.push_back(Act::make(ActKind::StartRelation));
    frame();
    click(center_of(m2));
    EXPECT_TRUE(sheet().relations.empty());
    EXPECT_FALSE(a.sel.relation_from);
}

TEST_F(CanvasClick, TheKnobFoldsAndUnfolds) {
    a.sel.topic = m1;  // knobs show for the selection
    frames(2);
    const layout::Geom g = on_screen(m1);
    const base::Vec2 knob = canvas::knob_center(g, g.rect, a.view.zoom);
    click(knob);
    EXPECT_TRUE(topic(m1).collapsed);
    EXPECT_FALSE(layout::find(a.view.map_layout, s1)) << "hidden under the folded branch";
    click(canvas::knob_center(on_screen(m1), on_screen(m1).rect, a.view.zoom));
    EXPECT_FALSE(topic(m1).collapsed);
}

// A fast click or a tablet tap: the press arrives with the pointer's move onto
// the knob, no frame hovered it before. Shown for the selection or under the
// pointer, the knob folds and unfolds all the same.
TEST_F(CanvasClick, TheKnobTakesAClickThatArrivesWithItsMove) {
    for (const bool selected : {true, false}) {
        a.sel.topic = selected ? std::optional<TopicId>(m1) : std::nullopt;
        h.move(empty_spot());
        frames(2);
        for (const bool fold : {true, false}) {
            const layout::Geom g = on_screen(m1);
            h.click(canvas::knob_center(g, g.rect, a.view.zoom));
            frames(3);
            EXPECT_EQ(topic(m1).collapsed, fold) << "selected " << selected;
            h.move(empty_spot());
            frames(2);
        }
    }
}

TEST_F(CanvasClick, TheNoteIconOpensThePopupThatSurvivesTheFirstFrames) {
    sheet().get_mut(m2)->note = "Eine Notiz";
    frames(2);
    const layout::Geom g = on_screen(m2);
    ASSERT_TRUE(g.parts.note_icon);
    const base::Vec2 icon = g.parts.note_icon->center();
    h.move(icon);
    frame();
    h.click(icon);
    frame();  // the press
    frame();  // the release: the click
    EXPECT_EQ(a.note.topic, m2);
    EXPECT_EQ(a.sel.topic, m2);
    for (int i = 0; i < 4; ++i) {
        frame();
        EXPECT_EQ(a.note.topic, m2) << "frame " << i;
    }
    click(empty_spot());  // a press outside, long after opening
    EXPECT_FALSE(a.note.topic);
}

// The frames the real window runs after an input: the frame with it, two
// more, and on while the toolkit still has work; then it sleeps until the
// next input.
void frames_as_the_window_runs_them(support::CanvasFixture& c) {
    int settle = 2;
    const auto more = [&](const ui::WindowCommands& cmd) {
        if (cmd.repaint_now || ui::toolkit_busy()) settle = std::max(settle, 1);
    };
    more(c.frame());
    while (settle > 0) {
        --settle;
        more(c.frame());
    }
}

// A click on the note icon that arrives in one go with the pointer's move
// (a busy machine, a tablet tap) opens the popup with the keyboard in its
// field: typing that follows after the window went idle lands in the note.
TEST_F(CanvasClick, TheNoteIconTakesAClickWithoutHoverAndTheFieldTheFirstLetters) {
    sheet().get_mut(m2)->note = "Eine Notiz";
    frames(2);
    const layout::Geom g = on_screen(m2);
    ASSERT_TRUE(g.parts.note_icon);
    h.click(g.parts.note_icon->center());
    frames_as_the_window_runs_them(*this);
    ASSERT_EQ(a.note.topic, m2);
    h.type("XYZ");
    frames_as_the_window_runs_them(*this);
    EXPECT_NE(topic(m2).note.find("XYZ"), std::string::npos) << topic(m2).note;
}

TEST_F(CanvasClick, PressesRightAfterOpeningDoNotCloseThePopup) {
    // The popup opens at the end of a frame; a press outside it in the next
    // two frames (the click that opened it, still going on) leaves it open.
    a.sel.topic = m3;
    a.actions.push_back(Act::make(ActKind::ToggleNote));
    frame();
    ASSERT_EQ(a.note.topic, m3);
    h.press(empty_spot());
    frame();
    EXPECT_EQ(a.note.topic, m3);
    h.release(empty_spot());
    frame();
    EXPECT_EQ(a.note.topic, m3);
    h.press(empty_spot());
    frame();
    EXPECT_FALSE(a.note.topic) << "from the third frame on a press outside closes it";
    h.release(empty_spot());
    frame();
}

TEST_F(CanvasClick, TheLinkIconOpensTheNormalizedLink) {
    sheet().get_mut(m3)->link = "example.org/seite";
    frames(2);
    const layout::Geom g = on_screen(m3);
    ASSERT_TRUE(g.parts.link_icon);
    click(g.parts.link_icon->center());
    ASSERT_EQ(h.services.opened_urls.size(), 1u);
    EXPECT_EQ(h.services.opened_urls[0], "https://example.org/seite");
    EXPECT_FALSE(a.status);

    // A handler that cannot be started (a link too long for exec, no xdg-open) is no silent click.
    h.services.open_url_works = false;
    click(g.parts.link_icon->center());
    ASSERT_TRUE(a.status);
    EXPECT_EQ(a.status->first, "Link konnte nicht geöffnet werden");
}

TEST_F(CanvasClick, ADoubleClickOpensTheEditorWithEverythingSelected) {
    double_click(center_of(m2));
    EXPECT_EQ(a.edit.topic, m2);
    EXPECT_EQ(a.sel.topic, m2);
    EXPECT_FALSE(a.history.undo.empty()) << "a checkpoint for the edit";
}

TEST_F(CanvasClick, ASecondaryClickSelectsAndOpensTheTopicMenu) {
    click(center_of(m3), 1);
    EXPECT_EQ(a.sel.topic, m3);
    EXPECT_EQ(open_popups(), 1);
    click(empty_spot());
    EXPECT_EQ(open_popups(), 0);
}

// Escape closes the sub-menu, then the menu, even while the pointer rests on
// the sub-menu's entry (which opens it on hover); the next click acts.
TEST_F(CanvasClick, EscapeClosesTheSubMenuThenTheMenuUnderARestingPointer) {
    click(center_of(m3), 1);
    ASSERT_EQ(open_popups(), 1);
    const std::optional<ui::WindowInfo> menu = ui::open_popup(0);
    ASSERT_TRUE(menu);
    // The first entry that opens a sub-menu on hover is "Datum".
    for (float y = menu->rect.min.y + 4.0f; y < menu->rect.min.y + menu->rect.height() && open_popups() < 2; y += 4.0f) {
        h.move({menu->rect.min.x + 40.0f, y});
        frames(2);
    }
    ASSERT_EQ(open_popups(), 2);
    h.key(ImGuiKey_Escape);
    frames(3);
    EXPECT_EQ(open_popups(), 1) << "the sub-menu stays closed";
    h.key(ImGuiKey_Escape);
    frames(3);
    EXPECT_EQ(open_popups(), 0);
    click(center_of(m1));
    EXPECT_EQ(a.sel.topic, m1);
}

TEST_F(CanvasClick, TheCanvasMenuQueuesItsAction) {
    a.clip.copy = sheet().extract(s1);
    a.sel.topic = m2;
    frames(2);
    const base::Vec2 p = empty_spot() - base::Vec2{0.0f, 200.0f};
    h.move(p);
    frame();
    h.click(p, 1);
    frames(3);
    ASSERT_EQ(open_popups(), 1);
    // The first entry, "Einfügen", right below the pointer where the menu opened.
    const std::optional<ui::WindowInfo> menu = ui::open_popup(0);
    ASSERT_TRUE(menu);
    const base::Vec2 first{menu->rect.min.x + 30.0f, menu->rect.min.y + ImGui::GetStyle().WindowPadding.y + 6.0f};
    click(first);
    EXPECT_EQ(open_popups(), 0);
    EXPECT_EQ(topic(m2).children.size(), 1u) << "pasted under the selection";
}

}  // namespace
