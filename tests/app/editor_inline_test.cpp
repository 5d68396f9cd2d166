// The inline topic editor: opening, typing, the keys it takes,
// ending, and the undo steps of its write-back.
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "ui/imgui_ext.h"

namespace {

using app::Act;
using app::ActKind;
using model::TopicId;

struct InlineEditor : support::CanvasFixture, ::testing::Test {
    TopicId m1 = 0, m2 = 0;
    InlineEditor() {
        m1 = add(root(), "Erstes");
        m2 = add(root(), "Zweites");
        settle();
    }
    // Opens the editor on a topic the way F2 does and lets it take the focus.
    void edit(TopicId id) {
        a.sel.topic = id;
        a.actions.push_back(Act::make(ActKind::EditTopic));
        frames(3);
        ASSERT_EQ(a.edit.topic, id);
        ASSERT_EQ(a.focused.edit, id) << "the field holds the keyboard focus";
    }
    void type(const std::string& s) {
        h.type(s);
        frame();
    }
    void key(ImGuiKey k, ui::Modifiers mods = {}) {
        h.key(k, mods);
        frames(2);
    }
};

TEST_F(InlineEditor, TypingReplacesTheSelectedTextAndEnterEndsEditing) {
    edit(m1);
    EXPECT_FALSE(a.edit.select_all) << "the request was carried out";
    type("Neu");
    EXPECT_EQ(topic(m1).text, "Neu");
    key(ImGuiKey_Enter);
    EXPECT_FALSE(a.edit.topic);
    EXPECT_EQ(topic(m1).text, "Neu");
    EXPECT_EQ(topic(root()).children.size(), 2u) << "Enter does not add a sibling while editing";
}

TEST_F(InlineEditor, ShiftEnterInsertsALineBreak) {
    edit(m1);
    type("a");
    key(ImGuiKey_Enter, {false, true, false});
    type("b");
    EXPECT_EQ(topic(m1).text, "a\nb");
    EXPECT_EQ(a.edit.topic, m1);
}

TEST_F(InlineEditor, TabEndsEditingAndStartsANewChildInTheEditor) {
    edit(m2);
    type("Zwei");
    key(ImGuiKey_Tab);
    ASSERT_EQ(topic(m2).children.size(), 1u);
    const TopicId child = topic(m2).children[0];
    EXPECT_EQ(a.edit.topic, child);
    EXPECT_EQ(a.sel.topic, child);
    EXPECT_EQ(topic(child).text, "Unterthema 1");
    EXPECT_EQ(topic(m2).text, "Zwei");
    frames(2);
    type("Kind");
    EXPECT_EQ(topic(child).text, "Kind") << "the new child's text was selected";
}

TEST_F(InlineEditor, EscapeKeepsTheTypedTextAndUndoBringsTheOldOneBack) {
    edit(m1);
    type("Anders");
    key(ImGuiKey_Escape);
    EXPECT_FALSE(a.edit.topic);
    EXPECT_EQ(topic(m1).text, "Anders");
    a.actions.push_back(Act::make(ActKind::Undo));
    frame();
    EXPECT_EQ(topic(m1).text, "Erstes");
}

TEST_F(InlineEditor, TypingInOneBurstIsOneUndoStep) {
    edit(m1);
    const std::size_t opened = a.history.undo.size();
    type("a");
    type("b");
    type("c");
    EXPECT_EQ(topic(m1).text, "abc");
    EXPECT_EQ(a.history.undo.size(), opened + 1);
}

TEST_F(InlineEditor, TypingOnASelectedTopicKeepsEveryCharacter) {
    // The first character starts editing; the field takes the keyboard a
    // frame later. Nothing typed in between may get lost.
    a.sel.topic = m2;
    frame();
    type("H");
    EXPECT_EQ(a.edit.topic, m2);
    type("a");
    type("l");
    type("lo");
    frames(2);
    type("!");
    EXPECT_EQ(topic(m2).text, "Hallo!");
}

TEST_F(InlineEditor, TypingOnATopicOutOfViewBringsItIntoViewAndTheFieldTakesTheKeys) {
    // The map panned far away: the selected topic lies outside the canvas.
    a.view.pan += {0.0f, 40000.0f};
    a.sel.topic = m2;
    frame();
    ASSERT_FALSE(a.view.canvas_rect.contains(center_of(m2)));
    type("H");
    frames(3);
    EXPECT_TRUE(a.view.canvas_rect.contains(center_of(m2))) << "what is typed shows where it goes";
    EXPECT_EQ(a.focused.edit, m2);
    type("i");
    EXPECT_EQ(topic(m2).text, "Hi");
}

TEST_F(InlineEditor, AnEditorOutOfViewDoesNotKeepTheFramesComing) {
    // The field cannot take the keyboard while it is off the canvas; asking
    // for it in every frame would keep the toolkit busy and the window drawing.
    edit(m1);
    a.view.pan += {0.0f, 40000.0f};
    frames(4);
    ASSERT_EQ(a.edit.topic, m1);
    EXPECT_FALSE(ui::toolkit_busy());
}

TEST_F(InlineEditor, FastTypingFollowedByEnterKeepsEveryCharacter) {
    // Keys and text in one frame: the toolkit hands them to the field over
    // several frames, and Enter must not end editing before they arrive.
    edit(m1);
    for (const char* c : {"s", "c", "h", "n", "e", "l", "l"}) {
        h.key(static_cast<ImGuiKey>(ImGuiKey_A + (c[0] - 'a')));
        h.type(c);
    }
    h.key(ImGuiKey_Enter);
    frames(12);
    EXPECT_FALSE(a.edit.topic);
    EXPECT_EQ(topic(m1).text, "schnell");
}

TEST_F(InlineEditor, APressElsewhereEndsEditing) {
    edit(m1);
    click({a.view.canvas_rect.min.x + 20.0f, a.view.canvas_rect.max.y - 20.0f});
    EXPECT_FALSE(a.edit.topic);
}

TEST_F(InlineEditor, AClickInsideTheFieldKeepsEditing) {
    edit(m1);
    const layout::Geom* g = layout::find(a.view.map_layout, m1);
    ASSERT_TRUE(g);
    click(a.view.map_view.to_screen(g->parts.text_pos) + base::Vec2{2.0f, 3.0f});
    EXPECT_EQ(a.edit.topic, m1);
    type("X");
    EXPECT_EQ(topic(m1).text, "XErstes") << "the click put the caret before the first character";
}

TEST_F(InlineEditor, TheEditorClosesWhenItsTopicDisappears) {
    edit(m1);
    sheet().delete_topic(m1);
    frames(2);
    EXPECT_FALSE(a.edit.topic);
}

TEST_F(InlineEditor, UpAndDownMoveByWrappedRows) {
    sheet().get_mut(m1)->width = 40.0f;  // "abc abc abc" wraps into rows of equal width
    sheet().get_mut(m1)->text = "abc abc abc";
    frames(2);
    edit(m1);
    key(ImGuiKey_End);  // caret at the end of the text, in the last row
    key(ImGuiKey_UpArrow);
    type("#");
    const std::string t = topic(m1).text;
    EXPECT_NE(t, "abc abc abc#") << "moved off the last row";
    EXPECT_EQ(t.size(), std::string("abc abc abc#").size());
    EXPECT_EQ(t.find('#') % 4, 3u) << "at the end of an earlier row, below which the caret was";
}

}  // namespace

// A text of hundreds of kilobytes is not copied and measured in every frame
// by the field: the editor does not open on it and says why; shorter texts
// edit as ever.
TEST_F(InlineEditor, AVeryLongTextIsNotEditedInPlaceAndTheStatusSaysWhy) {
    const std::string long_text(300'000, 'w');  // NOLINT(bugprone-string-constructor): the long text is the point
    a.sheet().get_mut(m1)->text = long_text;
    settle();
    a.sel.topic = m1;
    a.actions.push_back(Act::make(ActKind::EditTopic));
    frames(3);
    EXPECT_FALSE(a.edit.topic);
    ASSERT_TRUE(a.status);
    EXPECT_NE(a.status->first.find("zu lang"), std::string::npos) << a.status->first;
    EXPECT_EQ(topic(m1).text, long_text);
    edit(m2);
    type("Neu");
    EXPECT_EQ(topic(m2).text, "Neu");
}
