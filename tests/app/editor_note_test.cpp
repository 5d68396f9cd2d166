// The note popup and its formatting commands.
#include <gtest/gtest.h>

#include "app/view/note_format.h"
#include "canvas_fixture.h"
#include "imgui.h"
#include "imgui_internal.h"

namespace {

using app::Act;
using app::ActKind;
using app::apply_note_format;
using model::TopicId;

std::string formatted(std::string note, std::size_t s, std::size_t e, std::string_view cmd) {
    apply_note_format(note, s, e, cmd);
    return note;
}

TEST(NoteFormat, InlineCommandsWrapTheSelectionOrAPlaceholder) {
    EXPECT_EQ(formatted("", 0, 0, "b"), "**Text**");
    EXPECT_EQ(formatted("ein Wort", 4, 8, "b"), "ein **Wort**");
    EXPECT_EQ(formatted("ein Wort", 4, 8, "i"), "ein *Wort*");
    EXPECT_EQ(formatted("ein Wort", 0, 3, "u"), "<u>ein</u> Wort");
    EXPECT_EQ(formatted("siehe ", 6, 6, "a"), "siehe [Linktext](https://)");
    EXPECT_EQ(formatted("Seite", 0, 5, "a"), "[Seite](https://)");
    EXPECT_EQ(formatted("bleibt", 0, 3, "x"), "bleibt") << "unknown commands change nothing";
}

TEST(NoteFormat, SelectionsCountCharactersNotBytes) {
    // Ä (2 bytes) and 😀 (4 bytes) before the selection: "Welt" is characters 8 to 12.
    EXPECT_EQ(formatted("Ärger 😀 Welt", 8, 12, "b"), "Ärger 😀 **Welt**");
    EXPECT_EQ(formatted("Ärger 😀 Welt", 6, 7, "i"), "Ärger *😀* Welt");
    EXPECT_EQ(formatted("äöü", 1, 2, "u"), "ä<u>ö</u>ü");
}

TEST(NoteFormat, ARangeBeyondTheEndActsAtTheEnd) {
    EXPECT_EQ(formatted("kurz", 10, 20, "b"), "kurz**Text**");
    EXPECT_EQ(formatted("kurz", 2, 99, "b"), "ku**rz**");
}

TEST(NoteFormat, ListsPrefixEveryLineFromTheCursorLinesStart) {
    // The cursor at the end of the second of three lines, nothing selected.
    EXPECT_EQ(formatted("eins\nzwei\ndrei", 9, 9, "ol"), "eins\n1. zwei\ndrei");
    EXPECT_EQ(formatted("eins\nzwei\ndrei", 0, 14, "ol"), "1. eins\n2. zwei\n3. drei");
    EXPECT_EQ(formatted("eins\nzwei", 0, 9, "ul"), "- eins\n- zwei");
    EXPECT_EQ(formatted("", 0, 0, "ul"), "- ");
    EXPECT_EQ(formatted("- a", 3, 3, "ul"), "- - a") << "prefixes are not detected";
    EXPECT_EQ(formatted("abcd", 2, 2, "ul"), "- abcd") << "the rest of the line stays after the prefixed part";
}

TEST(NoteFormat, CharactersBeforeAByteOffset) {
    EXPECT_EQ(app::chars_before("Ärger 😀 Welt", 0), 0u);
    EXPECT_EQ(app::chars_before("Ärger 😀 Welt", 2), 1u);
    EXPECT_EQ(app::chars_before("Ärger 😀 Welt", 11), 7u);
    EXPECT_EQ(app::chars_before("ab", 99), 2u);
}

struct NotePopup : support::CanvasFixture, ::testing::Test {
    TopicId m = 0;
    NotePopup() {
        m = add(root(), "Mit Notiz");
        settle();
    }
    void open() {
        a.selection = m;
        a.actions.push_back(Act::make(ActKind::ToggleNote));
        frames(4);
        ASSERT_EQ(a.note_popup, m);
        ASSERT_TRUE(a.note_field_focus) << "the field took the keyboard focus";
    }
    [[nodiscard]] ImGuiWindow* popup() const { return ImGui::FindWindowByName("##note_popup"); }
};

TEST_F(NotePopup, TypingWritesTheNoteAsOneUndoStep) {
    open();
    const std::size_t before = a.undo.size();
    h.type("Hallo ");
    frame();
    h.type("Welt");
    frame();
    EXPECT_EQ(topic(m).note, "Hallo Welt");
    EXPECT_EQ(a.undo.size(), before + 1);
    EXPECT_TRUE(a.text_focus) << "the shortcuts stay off while the note field has the keyboard";
}

TEST_F(NotePopup, SitsUnderTheTopicAndIs380Wide) {
    open();
    ImGuiWindow* w = popup();
    ASSERT_TRUE(w);
    const base::Rect r = rect_of(m);
    EXPECT_NEAR(w->Pos.x, r.center().x - 190.0f, 1.0f) << "the toolkit puts windows on whole points";
    EXPECT_NEAR(w->Pos.y, r.max.y + 14.0f, 1.0f);
    EXPECT_FLOAT_EQ(w->Size.x, 380.0f);
}

TEST_F(NotePopup, TheBoldButtonFormatsTheSelectedCharacters) {
    sheet().get_mut(m)->note = "Ärger 😀 Welt";
    open();
    // Select the last word with the keyboard: End, then Strg+Umschalt+Left.
    h.key(ImGuiKey_End);
    frames(2);
    h.key(ImGuiKey_LeftArrow, {true, true, false});
    frames(2);
    EXPECT_EQ(a.note_selection, (std::pair<std::size_t, std::size_t>{8, 12}));
    ImGuiWindow* w = popup();
    ASSERT_TRUE(w);
    // The row is centred: 72 points of lead in the 348 wide content, 32 point buttons.
    const base::Vec2 bold{w->Pos.x + 16.0f + 72.0f + 16.0f, w->Pos.y + 10.0f + 16.0f};
    click(bold);
    EXPECT_EQ(topic(m).note, "Ärger 😀 **Welt**");
    EXPECT_EQ(a.note_popup, m) << "a press inside the popup keeps it open";
    a.actions.push_back(Act::make(ActKind::Undo));
    frame();
    EXPECT_EQ(topic(m).note, "Ärger 😀 Welt") << "formatting is an undoable change";
}

TEST_F(NotePopup, EscapeClosesItAndKeepsTheNote) {
    open();
    h.type("bleibt");
    frame();
    h.key(ImGuiKey_Escape);
    frames(2);
    EXPECT_FALSE(a.note_popup);
    EXPECT_EQ(topic(m).note, "bleibt");
}

TEST_F(NotePopup, ClosesWhenItsTopicIsFoldedAway) {
    const TopicId child = add(m, "Kind");
    a.selection = child;
    a.actions.push_back(Act::make(ActKind::ToggleNote));
    frames(3);
    ASSERT_EQ(a.note_popup, child);
    sheet().get_mut(m)->collapsed = true;
    frames(2);
    EXPECT_FALSE(a.note_popup);
}

}  // namespace
