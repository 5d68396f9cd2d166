// The global shortcuts, typed and pasted text, and Escape.
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace {

using app::Act;
using app::ActKind;
using ui::Modifiers;

// Queues key, text and paste events, runs one frame of the keyboard handlers and checks what comes
// out. keys() takes what was queued before it, so events queued together are handled in one frame.
// The actions are returned and not carried out, so the shortcut tests compare lists. Typing and
// Escape change the app directly and give an empty list; their tests look at the topic's text,
// a.edit, a.sel and a.finder.
struct Keyboard : support::AppFixture, ::testing::Test {
    // The actions one frame's keyboard handling produces for the queued input.
    std::vector<Act> keys(bool typing = false, bool modal = false, bool outline = false) {
        std::vector<Act> out;
        h.frame([&](ui::Frame& f) {
            // Both handlers get the same three flags and append to one list, so the frame's
            // actions come out in one order.
            a.keyboard(f, out, typing, modal, outline);
            a.typing_and_escape(f, out, typing, modal, outline);
        });
        return out;
    }
    std::vector<ActKind> kinds(const std::vector<Act>& acts) {
        std::vector<ActKind> k;
        k.reserve(acts.size());
        for (const Act& act : acts) k.push_back(act.kind);
        return k;
    }
};

// The fields are command, Shift and Alt in that order, so {true, true, false} is Strg+Umschalt.
constexpr Modifiers kCmd{true, false, false};
constexpr Modifiers kCmdShift{true, true, false};
constexpr Modifiers kShift{false, true, false};
constexpr Modifiers kAlt{false, false, true};

TEST_F(Keyboard, ShortcutTable) {
    struct Case {
        ImGuiKey key;
        Modifiers mods;
        Act expected;
    };
    // Several keys appear with different modifiers: S with kCmdShift is SaveAs, with kCmd it is
    // Save. Zooming out multiplies by 0.8333333, which is 1 / 1.2 and takes back one zoom in. The
    // date row holds only while the app's today is 18 December 2026.
    const Case cases[] = {
        {ImGuiKey_S, kCmdShift, Act::make(ActKind::SaveAs)},
        {ImGuiKey_S, kCmd, Act::make(ActKind::Save)},
        {ImGuiKey_N, kCmd, Act::make(ActKind::NewDocument)},
        {ImGuiKey_N, kCmdShift, Act::make(ActKind::ToggleNote)},
        {ImGuiKey_F, kCmd, Act::make(ActKind::ToggleSearch)},
        {ImGuiKey_F, kCmdShift, Act::make(ActKind::FitMap)},
        {ImGuiKey_Z, kCmdShift, Act::make(ActKind::Redo)},
        {ImGuiKey_Y, kCmd, Act::make(ActKind::Redo)},
        {ImGuiKey_Z, kCmd, Act::make(ActKind::Undo)},
        {ImGuiKey_D, kCmdShift, Act::set_date(model::Date{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}})},
        {ImGuiKey_C, kCmdShift, Act::make(ActKind::CopyMarkdown)},
        {ImGuiKey_C, kCmd, Act::make(ActKind::Copy)},
        {ImGuiKey_Slash, kCmd, Act::toggle_collapse(std::nullopt)},
        {ImGuiKey_Minus, kCmd, Act::zoom_by(0.8333333f)},
        {ImGuiKey_0, kCmd, Act::zoom_to(1.0f)},
        {ImGuiKey_3, kCmd, Act::toggle_marker("prio-3")},
        {ImGuiKey_UpArrow, kAlt, Act::move_by(-1)},
        {ImGuiKey_DownArrow, kCmd, Act::move_by(1)},
        {ImGuiKey_Enter, kCmd, Act::make(ActKind::AddParent)},
        {ImGuiKey_Enter, kShift, Act::make(ActKind::AddSiblingBefore)},
        {ImGuiKey_Enter, kAlt, Act::make(ActKind::AddSiblingAfter)},
        {ImGuiKey_Tab, {}, Act::make(ActKind::AddChild)},
        {ImGuiKey_Backspace, {}, Act::make(ActKind::Delete)},
        {ImGuiKey_Space, {}, Act::make(ActKind::EditTopic)},
        {ImGuiKey_LeftArrow, {}, Act::navigate(app::NavDir::Left)},
        {ImGuiKey_F11, {}, Act::make(ActKind::ToggleFocusMode)},
        {ImGuiKey_Q, kCmd, Act::make(ActKind::Quit)},
        {ImGuiKey_Equal, kCmd, Act::zoom_by(1.2f)},
        {ImGuiKey_KeypadAdd, kCmd, Act::zoom_by(1.2f)},
        {ImGuiKey_KeypadSubtract, kCmd, Act::zoom_by(0.8333333f)},
        {ImGuiKey_KeypadEnter, kCmd, Act::make(ActKind::AddParent)},
        {ImGuiKey_O, kCmd, Act::make(ActKind::Open)},
        {ImGuiKey_F1, {}, Act::make(ActKind::ToggleShortcuts)},
    };
    for (const Case& c : cases) {
        h.key(c.key, c.mods);
        const std::vector<Act> got = keys();
        // Exactly one action: a chord with Shift must not also run the command of the same key
        // without it. The check is fatal because got[0] is read next.
        ASSERT_EQ(got.size(), 1u) << ImGui::GetKeyName(c.key);
        EXPECT_EQ(got[0], c.expected) << ImGui::GetKeyName(c.key);
    }
}

TEST_F(Keyboard, WhileTypingOrModalOnlyTheGlobalShortcutsWork) {
    h.key(ImGuiKey_S, kCmd);
    h.key(ImGuiKey_Enter);
    // Enter, queued in the same frame, gives no action while typing; Strg+S still does.
    EXPECT_EQ(kinds(keys(/*typing=*/true)), std::vector<ActKind>{ActKind::Save});
    h.key(ImGuiKey_Delete);
    EXPECT_TRUE(keys(false, /*modal=*/true).empty());
    a.sel.topic = root();
    h.key(ImGuiKey_DownArrow);
    h.key(ImGuiKey_Escape);
    EXPECT_TRUE(keys(false, false, /*outline=*/true).empty());
    EXPECT_FALSE(a.sel.topic) << "Escape still clears the selection in the outline view";
}

TEST_F(Keyboard, TypingOnASelectedTopicStartsEditingIt) {
    const auto t = add(root(), "alt");
    a.sel.topic = t;
    // Text alone, without the press of the Space key that gives EditTopic in the table.
    h.type(" ");
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(topic(t).text, "alt") << "a lone space is no text";
    h.type("a");
    EXPECT_TRUE(keys().empty());
    // The first letter replaces "alt" and opens the editor with the caret behind it; with
    // select_all set, the next letter would replace the "a".
    EXPECT_EQ(topic(t).text, "a");
    EXPECT_EQ(a.edit.topic, t);
    EXPECT_TRUE(a.edit.caret_end);
    EXPECT_FALSE(a.edit.select_all);
    EXPECT_EQ(a.history.undo.size(), 1u);
}

// The text an X server sends along with Strg+ы on a Russian keyboard (or
// with any chord of Strg or Alt) is no typing: neither on a selected topic
// nor in a text field.
TEST_F(Keyboard, TextThatComesWithAChordIsNoTyping) {
    const auto t = add(root(), "alt");
    a.sel.topic = t;
    for (const Modifiers mods : {kCmd, kAlt, kCmdShift}) {
        h.type("ж", mods);
        EXPECT_TRUE(keys().empty());
        EXPECT_EQ(topic(t).text, "alt");
        EXPECT_FALSE(a.edit.topic);
    }
    // The counterpart to the loop: text does reach the topic, so the empty results above come from
    // the modifiers.
    h.type("ж", kShift);
    (void)keys();
    EXPECT_EQ(topic(t).text, "ж") << "Shift alone is typing";
}

TEST_F(Keyboard, PasteWithTextGivesOnePasteTextWithoutTextThePlainPaste) {
    h.paste("Eins\nZwei");
    EXPECT_EQ(keys(), std::vector<Act>{Act::paste_text("Eins\nZwei")});
    h.paste("");
    EXPECT_EQ(kinds(keys()), std::vector<ActKind>{ActKind::Paste});
}

TEST_F(Keyboard, ACopyInTheSameFramePastesTheInternalCopy) {
    h.key(ImGuiKey_C, kCmd);
    h.paste("Ältere Zwischenablage");
    // The same paste alone would give a PasteText, but the copy queued before it is newer than the
    // text that came along, so the plain Paste follows the Copy.
    EXPECT_EQ(kinds(keys()), (std::vector<ActKind>{ActKind::Copy, ActKind::Paste}));
}

TEST_F(Keyboard, EscapeEndsModesBeforeItClearsTheSelection) {
    a.sel.topic = root();
    a.sel.relation_from = root();
    a.finder.shown = true;
    h.key(ImGuiKey_Escape);
    (void)keys();
    // The first Escape ends the relation and closes the finder together; the second finds neither
    // open and clears the selection.
    EXPECT_FALSE(a.sel.relation_from);
    EXPECT_FALSE(a.finder.shown);
    EXPECT_EQ(a.sel.topic, root());
    h.key(ImGuiKey_Escape);
    (void)keys();
    EXPECT_FALSE(a.sel.topic);
}

}  // namespace
