// Clicks on the canvas: selection, relations, relation drawing, knobs, note
// and link icons, the double click and both menus.
#include <gtest/gtest.h>

#include "app/view/canvas_parts.h"
#include "canvas/relations.h"
#include "canvas_fixture.h"
#include "imgui.h"
#include "imgui_internal.h"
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
    [[nodiscard]] base::Vec2 empty_spot() const { return {a.canvas_rect.min.x + 25.0f, a.canvas_rect.max.y - 25.0f}; }
    [[nodiscard]] int open_popups() const { return ImGui::GetCurrentContext()->OpenPopupStack.Size; }
};

TEST_F(CanvasClick, AClickSelectsAndAClickOnTheEmptyCanvasClearsAllButTheNotePopup) {
    click(center_of(m2));
    EXPECT_EQ(a.selection, m2);
    a.relation_from = m1;
    a.selected_relation = 77;
    a.editing = m3;
    frames(4);
    // Opened just now: the press outside falls in the popup's first frames,
    // so only the click rule could close it, and it does not.
    a.note_popup = m2;
    a.note_popup_frames = 0;
    click(empty_spot());
    EXPECT_FALSE(a.selection);
    EXPECT_FALSE(a.selected_relation);
    EXPECT_FALSE(a.editing);
    EXPECT_FALSE(a.relation_from);
    EXPECT_EQ(a.note_popup, m2) << "closes by its own rule only";
}

TEST_F(CanvasClick, AClickOnAnotherTopicEndsEditingAndClosesItsNotePopup) {
    a.editing = m1;
    a.note_popup = m1;
    frames(4);
    click(center_of(m3));
    EXPECT_FALSE(a.editing);
    EXPECT_FALSE(a.note_popup);
    EXPECT_EQ(a.selection, m3);
}

TEST_F(CanvasClick, ARelationClickWithinSevenPointsSelectsItAndDeselectsTheTopic) {
    auto rel = sheet().add_relation(m2, m3);
    ASSERT_TRUE(rel);
    a.selection = m1;
    frames(2);
    const auto pts = canvas::relation_points(rect_of(m2), rect_of(m3));
    const base::Vec2 mid = canvas::bezier_point(pts, 0.5f);
    // Off the curve by 5 points, sideways to it.
    const base::Vec2 tangent = canvas::bezier_point(pts, 0.51f) - canvas::bezier_point(pts, 0.49f);
    const float len = std::hypot(tangent.x, tangent.y);
    const base::Vec2 side{-tangent.y / len * 5.0f, tangent.x / len * 5.0f};
    click(mid + side);
    EXPECT_EQ(a.selected_relation, *rel);
    EXPECT_FALSE(a.selection);
    click(mid + side * 3.0f);  // 15 points off: the empty canvas
    EXPECT_FALSE(a.selected_relation);
}

TEST_F(CanvasClick, RelationModeConnectsTheNextClickedTopic) {
    a.selection = m2;
    a.actions.push_back(Act::make(ActKind::StartRelation));
    frame();
    ASSERT_EQ(a.relation_from, m2);
    h.move(center_of(m3));
    frame();
    EXPECT_EQ(h.commands.pointer, ui::PointerShape::Crosshair);
    click(center_of(m3));
    ASSERT_EQ(sheet().relations.size(), 1u);
    EXPECT_EQ(sheet().relations[0].from, m2);
    EXPECT_EQ(sheet().relations[0].to, m3);
    EXPECT_FALSE(a.relation_from);
    EXPECT_FALSE(a.status) << "the hint is gone";
}

TEST_F(CanvasClick, RelationModeClickOnTheSourceEndsWithoutARelation) {
    a.selection = m2;
    a.actions.push_back(Act::make(ActKind::StartRelation));
    frame();
    click(center_of(m2));
    EXPECT_TRUE(sheet().relations.empty());
    EXPECT_FALSE(a.relation_from);
}

TEST_F(CanvasClick, TheKnobFoldsAndUnfolds) {
    a.selection = m1;  // knobs show for the selection
    frames(2);
    const layout::Geom g = on_screen(m1);
    const base::Vec2 knob = canvas::knob_center(g, g.rect, a.zoom);
    click(knob);
    EXPECT_TRUE(topic(m1).collapsed);
    EXPECT_FALSE(layout::find(a.map_layout, s1)) << "hidden under the folded branch";
    click(canvas::knob_center(on_screen(m1), on_screen(m1).rect, a.zoom));
    EXPECT_FALSE(topic(m1).collapsed);
}

// A fast click or a tablet tap: the press arrives with the pointer's move onto
// the knob, no frame hovered it before. Shown for the selection or under the
// pointer, the knob folds and unfolds all the same.
TEST_F(CanvasClick, TheKnobTakesAClickThatArrivesWithItsMove) {
    for (const bool selected : {true, false}) {
        a.selection = selected ? std::optional<TopicId>(m1) : std::nullopt;
        h.move(empty_spot());
        frames(2);
        for (const bool fold : {true, false}) {
            const layout::Geom g = on_screen(m1);
            h.click(canvas::knob_center(g, g.rect, a.zoom));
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
    EXPECT_EQ(a.note_popup, m2);
    EXPECT_EQ(a.selection, m2);
    for (int i = 0; i < 4; ++i) {
        frame();
        EXPECT_EQ(a.note_popup, m2) << "frame " << i;
    }
    click(empty_spot());  // a press outside, long after opening
    EXPECT_FALSE(a.note_popup);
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
    ASSERT_EQ(a.note_popup, m2);
    h.type("XYZ");
    frames_as_the_window_runs_them(*this);
    EXPECT_NE(topic(m2).note.find("XYZ"), std::string::npos) << topic(m2).note;
}

TEST_F(CanvasClick, PressesRightAfterOpeningDoNotCloseThePopup) {
    // The popup opens at the end of a frame; a press outside it in the next
    // two frames (the click that opened it, still going on) leaves it open.
    a.selection = m3;
    a.actions.push_back(Act::make(ActKind::ToggleNote));
    frame();
    ASSERT_EQ(a.note_popup, m3);
    h.press(empty_spot());
    frame();
    EXPECT_EQ(a.note_popup, m3);
    h.release(empty_spot());
    frame();
    EXPECT_EQ(a.note_popup, m3);
    h.press(empty_spot());
    frame();
    EXPECT_FALSE(a.note_popup) << "from the third frame on a press outside closes it";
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
    EXPECT_EQ(a.editing, m2);
    EXPECT_EQ(a.selection, m2);
    EXPECT_FALSE(a.undo.empty()) << "a checkpoint for the edit";
}

TEST_F(CanvasClick, ASecondaryClickSelectsAndOpensTheTopicMenu) {
    click(center_of(m3), 1);
    EXPECT_EQ(a.selection, m3);
    EXPECT_EQ(open_popups(), 1);
    click(empty_spot());
    EXPECT_EQ(open_popups(), 0);
}

// Escape closes the sub-menu, then the menu, even while the pointer rests on
// the sub-menu's entry (which opens it on hover); the next click acts.
TEST_F(CanvasClick, EscapeClosesTheSubMenuThenTheMenuUnderARestingPointer) {
    click(center_of(m3), 1);
    ASSERT_EQ(open_popups(), 1);
    const ImGuiWindow* menu = ImGui::GetCurrentContext()->OpenPopupStack[0].Window;
    ASSERT_TRUE(menu);
    // The first entry that opens a sub-menu on hover is "Datum".
    for (float y = menu->Pos.y + 4.0f; y < menu->Pos.y + menu->Size.y && open_popups() < 2; y += 4.0f) {
        h.move({menu->Pos.x + 40.0f, y});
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
    EXPECT_EQ(a.selection, m1);
}

TEST_F(CanvasClick, TheCanvasMenuQueuesItsAction) {
    a.clipboard = sheet().extract(s1);
    a.selection = m2;
    frames(2);
    const base::Vec2 p = empty_spot() - base::Vec2{0.0f, 200.0f};
    h.move(p);
    frame();
    h.click(p, 1);
    frames(3);
    ASSERT_EQ(open_popups(), 1);
    // The first entry, "Einfügen", right below the pointer where the menu opened.
    const ImGuiWindow* menu = ImGui::GetCurrentContext()->OpenPopupStack[0].Window;
    ASSERT_TRUE(menu);
    const base::Vec2 first{menu->Pos.x + 30.0f, menu->Pos.y + ImGui::GetStyle().WindowPadding.y + 6.0f};
    click(first);
    EXPECT_EQ(open_popups(), 0);
    EXPECT_EQ(topic(m2).children.size(), 1u) << "pasted under the selection";
}

}  // namespace
