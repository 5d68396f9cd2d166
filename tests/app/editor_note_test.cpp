// The note popup and its formatting commands.
#include <gtest/gtest.h>

#include "app/view/note_format.h"
#include "app/view/note_popup.h"
#include "canvas_fixture.h"
#include "imgui.h"
#include "ui/imgui_ext.h"

namespace {

using app::Act;
using app::ActKind;
using app::apply_note_format;
using model::TopicId;

// Takes the note by value, so the in-place edit works on a copy that can be returned and compared.
// s and e are character positions, with e just past the selection.
std::string formatted(std::string note, std::size_t s, std::size_t e, std::string_view cmd) {
    apply_note_format(note, s, e, cmd);
    return note;
}

TEST(NoteFormat, InlineCommandsWrapTheSelectionOrAPlaceholder) {
    EXPECT_EQ(formatted("", 0, 0, "b"), "**Text**");
    EXPECT_EQ(formatted("ein Wort", 4, 8, "b"), "ein **Wort**");
    EXPECT_EQ(formatted("ein Wort", 4, 8, "i"), "ein *Wort*");
    EXPECT_EQ(formatted("ein Wort", 0, 3, "u"), "<u>ein</u> Wort");
    // The text is 6 characters long, so 6, 6 is an empty selection at its end and the link label
    // becomes a placeholder.
    EXPECT_EQ(formatted("siehe ", 6, 6, "a"), "siehe [Linktext](https://)");
    // A selection becomes the label; only the address is left to fill in.
    EXPECT_EQ(formatted("Seite", 0, 5, "a"), "[Seite](https://)");
    EXPECT_EQ(formatted("bleibt", 0, 3, "x"), "bleibt") << "unknown commands change nothing";
}

TEST(NoteFormat, SelectionsCountCharactersNotBytes) {
    // Ä (2 bytes) and 😀 (4 bytes) before the selection: "Welt" is characters 8 to 12.
    EXPECT_EQ(formatted("Ärger 😀 Welt", 8, 12, "b"), "Ärger 😀 **Welt**");
    // The emoji is the one character at position 6, after five letters and a space. It takes four
    // bytes, so cutting at byte 6 or 7 would give a different range.
    EXPECT_EQ(formatted("Ärger 😀 Welt", 6, 7, "i"), "Ärger *😀* Welt");
    EXPECT_EQ(formatted("äöü", 1, 2, "u"), "ä<u>ö</u>ü");
}

TEST(NoteFormat, ARangeBeyondTheEndActsAtTheEnd) {
    // Both ends are cut back to 4, the length of the text. That leaves an empty selection, so the
    // placeholder is inserted.
    EXPECT_EQ(formatted("kurz", 10, 20, "b"), "kurz**Text**");
    // Only the end is beyond the text: 2 to 99 becomes 2 to 4.
    EXPECT_EQ(formatted("kurz", 2, 99, "b"), "ku**rz**");
}

TEST(NoteFormat, ListsPrefixEveryLineFromTheCursorLinesStart) {
    // The cursor at the end of the second of three lines, nothing selected.
    EXPECT_EQ(formatted("eins\nzwei\ndrei", 9, 9, "ol"), "eins\n1. zwei\ndrei");
    // The selection covers all 14 characters, line breaks included. The numbers go up line by line
    // from 1, wherever in the note the first line stands.
    EXPECT_EQ(formatted("eins\nzwei\ndrei", 0, 14, "ol"), "1. eins\n2. zwei\n3. drei");
    EXPECT_EQ(formatted("eins\nzwei", 0, 9, "ul"), "- eins\n- zwei");
    EXPECT_EQ(formatted("", 0, 0, "ul"), "- ");
    EXPECT_EQ(formatted("- a", 3, 3, "ul"), "- - a") << "prefixes are not detected";
    // The cursor stands between b and c, yet the prefix goes to the start of the line.
    EXPECT_EQ(formatted("abcd", 2, 2, "ul"), "- abcd") << "the rest of the line stays after the prefixed part";
}

TEST(NoteFormat, CharactersBeforeAByteOffset) {
    EXPECT_EQ(app::chars_before("Ärger 😀 Welt", 0), 0u);
    EXPECT_EQ(app::chars_before("Ärger 😀 Welt", 2), 1u);
    // Byte 11 follows Ä (2 bytes), "rger " (5) and the emoji (4), which makes 1 + 5 + 1 = 7
    // characters.
    EXPECT_EQ(app::chars_before("Ärger 😀 Welt", 11), 7u);
    // An offset past the end counts the whole text.
    EXPECT_EQ(app::chars_before("ab", 99), 2u);
}

struct NotePopup : support::CanvasFixture, ::testing::Test {
    TopicId m = 0;
    NotePopup() {
        // The only topic under the root; the check that Enter adds no sibling relies on that
        // count.
        m = add(root(), "Mit Notiz");
        settle();
    }
    // Selects the topic and queues the same action the app handles, then runs frames until the
    // popup is open and its field has the focus. Returns void because ASSERT macros need it; a
    // failing one leaves this helper, not the calling test.
    void open() {
        a.sel.topic = m;
        a.actions.push_back(Act::make(ActKind::ToggleNote));
        frames(4);
        ASSERT_EQ(a.note.topic, m);
        ASSERT_TRUE(a.focused.note) << "the field took the keyboard focus";
    }
    // Empty while the window does not exist, so tests assert the result before reading the
    // rectangle.
    [[nodiscard]] static std::optional<ui::WindowInfo> popup() { return ui::find_window("##note_popup"); }
};

TEST_F(NotePopup, TypingWritesTheNoteAsOneUndoStep) {
    open();
    // Counted after opening, so the one added step comes from the typing, which is spread over two
    // frames.
    const std::size_t before = a.history.undo.size();
    h.type("Hallo ");
    frame();
    h.type("Welt");
    frame();
    EXPECT_EQ(topic(m).note, "Hallo Welt");
    EXPECT_EQ(a.history.undo.size(), before + 1);
    EXPECT_TRUE(a.focused.text) << "the shortcuts stay off while the note field has the keyboard";
}

TEST_F(NotePopup, SitsUnderTheTopicAndIs380Wide) {
    open();
    const std::optional<ui::WindowInfo> w = popup();
    ASSERT_TRUE(w);
    const base::Rect r = rect_of(m);
    // 190 is half of the width of 380, so this checks that the popup is centred on the topic.
    EXPECT_NEAR(w->rect.min.x, r.center().x - 190.0f, 1.0f) << "the toolkit puts windows on whole points";
    EXPECT_NEAR(w->rect.min.y, r.max.y + 14.0f, 1.0f);
    EXPECT_FLOAT_EQ(w->rect.width(), 380.0f);
}

TEST_F(NotePopup, TheBoldButtonFormatsTheSelectedCharacters) {
    sheet().get_mut(m)->note = "Ärger 😀 Welt";
    // The note is filled before opening so that the field starts with this text.
    open();
    // Select the last word with the keyboard: End, then Strg+Umschalt+Left.
    h.key(ImGuiKey_End);
    frames(2);
    h.key(ImGuiKey_LeftArrow, {true, true, false});
    frames(2);
    // The pair is in characters, as apply_note_format expects: W stands at 8 and the text ends at
    // 12. In bytes the word would start at 12.
    EXPECT_EQ(a.note.selection, (std::pair<std::size_t, std::size_t>{8, 12}));
    const std::optional<ui::WindowInfo> w = popup();
    ASSERT_TRUE(w);
    // The row is centred: 72 points of lead in the 348 wide content, 32 point buttons.
    const base::Vec2 bold{w->rect.min.x + 16.0f + 72.0f + 16.0f, w->rect.min.y + 10.0f + 16.0f};
    click(bold);
    EXPECT_EQ(topic(m).note, "Ärger 😀 **Welt**");
    EXPECT_EQ(a.note.topic, m) << "a press inside the popup keeps it open";
    a.actions.push_back(Act::make(ActKind::Undo));
    frame();
    EXPECT_EQ(topic(m).note, "Ärger 😀 Welt") << "formatting is an undoable change";
}

// After a formatting button the field has the keyboard again: what is typed
// next goes into the note, never into the topic's text or the shortcuts.
TEST_F(NotePopup, TheFieldKeepsTheKeyboardAfterAFormattingButton) {
    open();
    h.type("hello");
    frames(2);
    const std::optional<ui::WindowInfo> w = popup();
    ASSERT_TRUE(w);
    // The button's centre is 104 points from the left (16 padding, 72 lead, half of a 32 point
    // button) and 26 from the top.
    const base::Vec2 bold{w->rect.min.x + 16.0f + 72.0f + 16.0f, w->rect.min.y + 10.0f + 16.0f};
    click(bold);
    frames(2);
    EXPECT_EQ(topic(m).note, "hello**Text**");
    EXPECT_TRUE(a.focused.note) << "the field took the keyboard back";
    // Nothing was selected, so the button wrote the 8 characters of **Text** after the 5 of
    // "hello": 5 + 8 = 13.
    EXPECT_EQ(a.note.selection, (std::pair<std::size_t, std::size_t>{13, 13})) << "the caret after what the button wrote";
    h.type("XYZ");
    frames(2);
    h.key(ImGuiKey_Enter);
    frames(2);
    EXPECT_EQ(topic(m).note, "hello**Text**XYZ\n");
    EXPECT_EQ(topic(m).text, "Mit Notiz") << "the topic is not renamed";
    EXPECT_EQ(sheet().get(root())->children.size(), 1u) << "Enter adds no sibling";
}

TEST_F(NotePopup, EscapeClosesItAndKeepsTheNote) {
    open();
    h.type("bleibt");
    frame();
    h.key(ImGuiKey_Escape);
    frames(2);
    EXPECT_FALSE(a.note.topic);
    EXPECT_EQ(topic(m).note, "bleibt");
}

TEST_F(NotePopup, ClosesWhenItsTopicIsFoldedAway) {
    const TopicId child = add(m, "Kind");
    a.sel.topic = child;
    // Queued by hand because open() works on the parent topic, and here the popup has to belong to
    // the child.
    a.actions.push_back(Act::make(ActKind::ToggleNote));
    frames(3);
    ASSERT_EQ(a.note.topic, child);
    // Folding changes the sheet directly, without an action, so the popup has to notice during the
    // next frames that its topic is hidden.
    sheet().get_mut(m)->collapsed = true;
    frames(2);
    EXPECT_FALSE(a.note.topic);
}

}  // namespace

namespace {

TEST(NoteFormat, MarksShownFainterAreTheFormattingOnly) {
    // Each mark is a start and an end position, the end not included. In "**fett**" the stars are
    // 0 to 2 and 6 to 8. A heading's mark includes the space after the #, and a # inside a word is
    // no mark.
    struct Case {
        const char* note;
        std::vector<std::pair<std::size_t, std::size_t>> marks;
    };
    const Case cases[] = {
        {"# Titel", {{0, 2}}},
        {"**fett** und *kursiv*", {{0, 2}, {6, 8}, {13, 14}, {20, 21}}},
        {"- Liste\na * b", {}},  // a bullet and a lone star format nothing
        {"snake_case ~~weg~~", {{11, 13}, {16, 18}}},
        {"kein#Titel\n## Zwei", {{11, 14}}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so that marks of the previous note cannot mix in.
        std::vector<std::pair<std::size_t, std::size_t>> out;
        app::markdown_marks(c.note, out);
        EXPECT_EQ(out, c.marks) << c.note;
    }
}

// Sets only the rectangle; tests that need a parent set it themselves.
layout::Geom placed(base::Rect r) {
    layout::Geom g;
    g.rect = r;
    return g;
}

// The popup sits beside its topic, inside the canvas, clear of the topic and of its neighbours where it can.
TEST(NotePopupPlace, InsideTheCanvasClearOfTheTopicAndItsNeighbours) {
    const base::Rect canvas{{0, 54}, {1140, 862}};
    const base::Vec2 size{380, 250};
    const base::Rect topics[] = {
        base::Rect::from_min_size({500, 400}, {180, 30}),  // the middle
        base::Rect::from_min_size({900, 820}, {180, 30}),  // the bottom right corner
        base::Rect::from_min_size({5, 60}, {180, 30}),     // the top left corner
        base::Rect::from_min_size({300, 440}, {600, 60}),  // a wide one
    };
    // The topics leave different room. The wide one has 300 points to its left and 240 to its
    // right, too little for a popup 380 wide, so only above and below remain.
    for (const base::Rect& topic : topics) {
        const base::Rect r = app::place_note_popup(topic, size, canvas, {});
        EXPECT_GE(r.min.x, canvas.min.x);
        EXPECT_GE(r.min.y, canvas.min.y);
        EXPECT_LE(r.max.x, canvas.max.x);
        EXPECT_LE(r.max.y, canvas.max.y);
        EXPECT_FALSE(r.intersects(topic)) << topic.min.x << "," << topic.min.y;
    }
    // Neighbours below the topic ("Neue Wohnung" under "Umzugsfirma vergleichen"): it goes elsewhere.
    const base::Rect topic = base::Rect::from_min_size({700, 400}, {200, 30});
    layout::MapLayout around;
    around.geoms = {placed(topic), placed(base::Rect::from_min_size({600, 460}, {180, 30})),
                    placed(base::Rect::from_min_size({800, 520}, {200, 30})), placed(base::Rect::from_min_size({800, 580}, {200, 30}))};
    std::vector<base::Rect> boxes;
    boxes.reserve(around.geoms.size());
    for (const layout::Geom& g : around.geoms) boxes.push_back(g.rect);
    // The layout is filled by hand, so its index has to be built by hand too, from rectangles in
    // the same order as geoms.
    layout::build_index(around.boxes, boxes);
    int side = -1;
    const base::Rect r = app::place_note_popup(topic, size, canvas, around, {}, &side);
    // Centred 14 points below the topic, the popup would cover x 610 to 990 and y 444 to 694 and
    // hit all three neighbours.
    EXPECT_NE(side, 0);
    // The first entry is the topic itself, so this also checks that it stays visible.
    for (const layout::Geom& g : around.geoms) EXPECT_FALSE(r.intersects(g.rect));

    // Where every side hides something, the root is spared: above a main
    // topic it would hide two small topics, below it the root.
    const base::Rect main = base::Rect::from_min_size({400, 360}, {160, 30});
    layout::MapLayout crowded;
    crowded.geoms = {placed(base::Rect::from_min_size({360, 430}, {240, 60})), placed(main),
                     placed(base::Rect::from_min_size({300, 250}, {140, 80})), placed(base::Rect::from_min_size({520, 250}, {140, 80})),
                     placed(base::Rect::from_min_size({600, 350}, {120, 60})), placed(base::Rect::from_min_size({230, 350}, {120, 60}))};
    // The entry without a parent is the root; the others become its children by position 0.
    crowded.geoms[0].parent = layout::NO_POS;
    for (std::size_t i = 1; i < crowded.geoms.size(); ++i) crowded.geoms[i].parent = 0;
    // The list is reused, and rectangles left from the first layout would end up in the second
    // index.
    boxes.clear();
    for (const layout::Geom& g : crowded.geoms) boxes.push_back(g.rect);
    layout::build_index(crowded.boxes, boxes);
    const base::Rect spared = app::place_note_popup(main, size, canvas, crowded, {}, &side);
    EXPECT_FALSE(spared.intersects(crowded.geoms[0].rect)) << "side " << side;
}

}  // namespace
