// The details tab: labels, due dates, link, text focus and write-back, relations.
#include <gtest/gtest.h>

#include "app/panels/controls.h"
#include "panels_fixture.h"

namespace {
using namespace std::chrono;
using support::PanelFixture;

// Two tests call add_labels and due_status directly with tables of cases; the others drive the tab
// through whole frames. Those build on DetailsTab, which puts one topic under the root and shows
// tab 2 for it. A test may first write to the sheet by hand and run frames so that the tab draws
// the new state. It then activates widgets by id path and reads back the document, the undo
// history or the recorded link openings. Setup written straight to the sheet adds no undo step, so
// the counts cover what the widgets did.
TEST(AddLabels, SplitsAtCommasTrimsAndSkipsRepeats) {
    struct Case {
        std::vector<std::string> before;
        std::string input;
        std::vector<std::string> after;
        std::string input_after;
    };
    const Case cases[] = {
        {{}, "Alpha, Beta, Alpha,", {"Alpha", "Beta"}, ""},
        {{"Beta"}, " Beta ,Gamma", {"Beta", "Gamma"}, ""},
        {{}, "   ", {}, "   "},                        // only spaces: left in the field
        {{}, ",, ,", {}, ""},                          // nothing but empty pieces
        {{"alpha"}, "Alpha", {"alpha", "Alpha"}, ""},  // exact comparison
        {{}, "\tZwei Wörter\u00a0", {"Zwei Wörter"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> labels = c.before;
        std::string input = c.input;
        // Both arguments are changed in place, hence the copies. With "Beta" present, " Beta
        // ,Gamma" splits into two trimmed pieces, of which just "Gamma" is appended. Trimming
        // takes the no-break space too, but the space inside "Zwei Wörter" stays.
        panels::add_labels(labels, input);
        EXPECT_EQ(labels, c.after) << c.input;
        EXPECT_EQ(input, c.input_after) << c.input;
    }
}

TEST(DueStatus, TextAndColourByDistanceToToday) {
    const model::Date today = 2026y / 12 / 18;  // a Friday
    struct Case {
        model::Date date;
        bool done;
        const char* text;
        base::Rgba color;
        bool dimmed;
    };
    // The day difference picks the text: the 21st less the 18th is 3, the 17th gives -1 and reads
    // as overdue by 1, and 0 is today. Done wins over the difference, both for a past and for a
    // future date.
    const Case cases[] = {
        {2026y / 12 / 21, false, "Fällig in 3 Tag(en) – Montag", {}, true},
        {2026y / 12 / 17, false, "Überfällig seit 1 Tag(en)", base::Rgba::rgb(229, 72, 77), false},
        {2026y / 12 / 18, false, "Heute fällig", base::Rgba::rgb(232, 132, 18), false},
        {2026y / 12 / 1, true, "Erledigt", base::Rgba::rgb(48, 164, 108), false},
        {2027y / 1 / 17, true, "Erledigt", base::Rgba::rgb(48, 164, 108), false},
        {2027y / 1 / 1, false, "Fällig in 14 Tag(en) – Freitag", {}, true},
    };
    for (const Case& c : cases) {
        const panels::DueStatus s = panels::due_status(c.date, today, c.done);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.dimmed, c.dimmed) << c.text;
        // Dimmed rows have an empty colour in the table, so there is nothing to compare for them.
        if (!c.dimmed) {
            EXPECT_EQ(s.color, c.color) << c.text;
        }
    }
}

// The fixture's base has already switched the panel on when this constructor runs, so show() can
// draw the tab at once; each test starts with child selected.
struct DetailsTab : PanelFixture {
    model::TopicId child = 0;
    DetailsTab() {
        child = add(root(), "Kind");
        show(2, child);
    }
};

TEST_F(DetailsTab, EnterInNewLabelAddsEachNameOnceAndEmptiesTheField) {
    focus_field(item({"##new_label"}));
    EXPECT_TRUE(a.focused.text);
    type("Alpha, Beta, Alpha,");
    EXPECT_EQ(a.scratch.new_label, "Alpha, Beta, Alpha,");
    EXPECT_TRUE(topic(child).labels.empty()) << "typing alone adds nothing";
    key(ImGuiKey_Enter);
    EXPECT_EQ(topic(child).labels, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(a.scratch.new_label, "");
    EXPECT_EQ(a.history.undo.size(), 1u);

    // Filling the scratch buffer replaces typing here: the button reads the same buffer as Enter.
    // "Beta" is already a label, so one name is added.
    a.scratch.new_label = "Beta, Gamma";
    press(item({"Hinzufügen"}));
    EXPECT_EQ(topic(child).labels, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // The remove buttons sit under their position in the list.
    press(item({0, "Alpha  ✕"}));
    EXPECT_EQ(topic(child).labels, (std::vector<std::string>{"Beta", "Gamma"}));
}

TEST_F(DetailsTab, DateCheckboxAndQuickButtonsCountFromToday) {
    const model::Date today = h.services.fixed_today;
    sheet().get_mut(child)->date = 2026y / 3 / 1;
    frames(2);
    press(item({"Datum setzen"}));
    EXPECT_FALSE(topic(child).date.has_value());
    press(item({"Datum setzen"}));
    EXPECT_EQ(topic(child).date, today) << "ticking again sets today, not the earlier date";
    struct Case {
        const char* button;
        int days;
    };
    // Each press starts from the date the button before it left. After +1 Monat the date is today
    // + 30, yet +1 Woche must give today + 7, not today + 37. Heute comes last so that it has a
    // date to bring back.
    for (const Case c : {Case{"+1 Monat", 30}, Case{"+1 Woche", 7}, Case{"Morgen", 1}, Case{"Heute", 0}}) {
        press(item({c.button}));
        EXPECT_EQ(topic(child).date, model::add_days(today, c.days)) << c.button;
    }
}

TEST_F(DetailsTab, OpenIsOnlyForANonBlankLink) {
    struct Case {
        const char* link;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"example.org/a", {"https://example.org/a"}},
        {"mailto:ich@example.org", {"mailto:ich@example.org"}},
    };
    for (const Case& c : cases) {
        // The list collects openings over the whole test, so without clearing it a blank link
        // could not be checked against an empty list.
        h.services.opened_urls.clear();
        sheet().get_mut(child)->link = c.link;
        frames(2);
        press(item({"Öffnen"}));
        EXPECT_EQ(h.services.opened_urls, c.opened) << "link '" << c.link << "'";
    }
}

TEST_F(DetailsTab, TypingKeepsShortcutsOffAndCoalescesUnderTheTopicKey) {
    // With an empty text the result "ab" does not depend on where the caret lands on focus.
    sheet().get_mut(child)->text = "";
    frames(2);
    focus_field(item({"##text"}));
    type("a");
    type("b");
    EXPECT_EQ(topic(child).text, "ab");
    EXPECT_TRUE(a.focused.text);
    EXPECT_EQ(a.history.undo.size(), 1u) << "quick typing is one undo step";
    EXPECT_EQ(a.history.coalesce_key, "details" + std::to_string(child));
    // Delete would remove the selected topic on the map; in the field it is a text key.
    key(ImGuiKey_Delete);
    EXPECT_NE(sheet().get(child), nullptr);
}

TEST_F(DetailsTab, RelationLabelAndDeleteShareTheRelationKey) {
    const model::TopicId other = add(root(), "Ziel");
    const model::TopicId rel = *sheet().add_relation(child, other);
    sheet().add_relation(other, root());  // not about this topic
    frames(2);
    char key_text[32];
    // The row's id part is "rel" and the relation's id, which keeps the "##label" fields of
    // several rows apart. The longest 64-bit id has 20 digits, so 24 bytes with the terminator fit
    // the buffer.
    std::snprintf(key_text, sizeof key_text, "rel%llu", static_cast<unsigned long long>(rel));
    focus_field(item({key_text, "##label"}));
    type("hängt ab");
    EXPECT_EQ(sheet().relations[0].label, "hängt ab");
    EXPECT_EQ(a.history.coalesce_key, "rel" + std::to_string(rel));
    press(item({key_text, "✕"}));
    ASSERT_EQ(sheet().relations.size(), 1u);
    EXPECT_EQ(sheet().relations[0].from, other);
    EXPECT_EQ(a.history.undo.size(), 1u) << "label and delete coalesce under the relation's key";
    // One undo goes back to before the first keystroke, so the relation returns with its label
    // empty, not with "hängt ab".
    run(app::ActKind::Undo);
    ASSERT_EQ(sheet().relations.size(), 2u);
    EXPECT_EQ(sheet().relations[0].label, "");
}

TEST_F(DetailsTab, NewRelationAndNoteButtonsQueueTheirActions) {
    press(item({"Neue Beziehung…"}));
    EXPECT_EQ(a.sel.relation_from, child);
    press(item({"Im Notizfenster öffnen"}));
    EXPECT_EQ(a.note.topic, child);
}

TEST_F(DetailsTab, AMissingTopicShowsThePlaceholderAndChangesNothing) {
    const model::Document before = a.doc;
    a.panes.tab = app::PanelTab::Details;
    // No topic has this id. The app drops such a selection within the three frames, and the
    // document must still equal the copy.
    a.sel.topic = 999;
    frames(3);
    EXPECT_EQ(a.doc, before);
    EXPECT_FALSE(a.sel.topic.has_value());
}

}  // namespace
