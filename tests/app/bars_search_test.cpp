// The search bar: what counts as a hit, the counter, stepping and the jump.
#include <gtest/gtest.h>

#include "bars_fixture.h"

namespace {

using model::TopicId;

// In tree order the topics are Einkauf with its two children, Obst and Markt. The word "äpfel"
// sits once in a text, once in a note and once in a label, so the usual hits are apples, noted and
// labelled.
struct Search : support::BarsFixture, ::testing::Test {
    TopicId folded_parent = 0, apples = 0, pears = 0, noted = 0, labelled = 0;

    Search() {
        folded_parent = add(root(), "Einkauf");
        apples = add(folded_parent, "Äpfel kaufen");
        pears = add(folded_parent, "Birnen");
        noted = add(root(), "Obst");
        sheet().get_mut(noted)->note = "Sorte: GRAVENSTEINER ÄPFEL";
        labelled = add(root(), "Markt");
        sheet().get_mut(labelled)->labels = {"samstag", "äpfel-stand"};
        // Folded last, so that both children start out hidden and a jump to one of them has
        // something to unfold.
        sheet().get_mut(folded_parent)->collapsed = true;
    }
    // Sets the finder's fields directly, with no frame in between; search_hits() has to notice the
    // new query by itself.
    void find(const std::string& query) {
        a.finder.shown = true;
        a.finder.query = query;
    }
};

// Hits are kept while neither the query nor the topics change; any edit,
// undo or new topic is found at once, and a query never spans two texts.
TEST_F(Search, KeptHitsFollowEveryChangeOfTheTopics) {
    find("äpfel");
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{apples, noted, labelled}));
    // No new find() from here on: the query stays the same, so only the changed topics can tell
    // the app that its kept hits are stale.
    sheet().get_mut(pears)->text = "Birnen und Äpfel";
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{apples, pears, noted, labelled}));
    sheet().get_mut(noted)->note.clear();
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{apples, pears, labelled}));
    const TopicId fresh = add(root(), "Noch mehr Äpfel");
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{apples, pears, labelled, fresh}));
    // Position 0 puts the newest topic before apples, so its hit moves from last to first although
    // its id is the highest.
    sheet().move_to(fresh, folded_parent, 0);
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{fresh, apples, pears, labelled})) << "tree order follows the move";
    // The hex escape ends at the first character that is no hex digit, here the "s"; a word
    // starting with a to f would be swallowed by it.
    find("kaufen\x1fsorte");
    EXPECT_TRUE(a.search_hits().empty());
    find("samstag\x1fäpfel");
    EXPECT_TRUE(a.search_hits().empty()) << "two labels are two texts";
    find("äpfel");
    EXPECT_EQ(a.sorted_search_hits().size(), 4u);
    // Sorted by id, not by tree order: fresh comes first in the tree but was created last. The two
    // iterators come from separate calls, so both calls have to return the same container.
    EXPECT_TRUE(std::is_sorted(a.sorted_search_hits().begin(), a.sorted_search_hits().end()));
}

TEST_F(Search, FindsTextNoteAndLabelsInAnyCaseAndInFoldedBranches) {
    // Covers trimming the blanks around the query as well as folding the case of a letter outside
    // ASCII.
    find("  ÄPFEL ");
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{apples, noted, labelled})) << "pre-order, folded branch included";
    find("kaufen");
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{apples}));
    find("SAMSTAG");
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{labelled}));
    // Blanks alone shrink to an empty query, which matches nothing rather than every topic.
    for (const char* nothing : {"   ", "", "Kiwi"}) {
        find(nothing);
        EXPECT_TRUE(a.search_hits().empty()) << '"' << nothing << '"';
    }
    find("äpfel");
    a.finder.shown = false;
    EXPECT_TRUE(a.search_hits().empty()) << "a hidden bar finds nothing";
    EXPECT_EQ(a.finder.query, "äpfel") << "but keeps its query";
}

TEST_F(Search, DeepChainsAreWalkedWithoutRecursion) {
    TopicId last = root();
    // One chain 100000 levels deep: a walk that called itself per level would risk running out of
    // stack.
    for (int i = 0; i < 100000; ++i) last = sheet().add_child(last, "x");
    sheet().get_mut(last)->text = "Ende";
    find("ende");
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{last}));
}

TEST_F(Search, EnterStepsThroughTheHitsAndUnfoldsTheWay) {
    a.actions.push_back(app::Act::make(app::ActKind::ToggleSearch));
    frames(3);
    ASSERT_TRUE(a.finder.shown);
    type("äpfel");
    EXPECT_EQ(a.finder.query, "äpfel");
    EXPECT_TRUE(a.focused.text) << "the field has the keyboard";
    EXPECT_EQ(a.finder.index, 0u);
    EXPECT_FALSE(a.sel.topic) << "typing alone selects nothing";
    // Taken after typing and before the first Enter, so the later comparisons cover only the
    // stepping and unfolding.
    const std::uint64_t revision = a.history.revision;
    const std::size_t steps = a.history.undo.size();

    // Typing left the index at 0, and Enter advances before it jumps: 0 to 1 is noted, 1 to 2 is
    // labelled, and from 2 it wraps to 0, apples.
    key(ImGuiKey_Enter);
    EXPECT_EQ(a.sel.topic, noted) << "the first Enter goes to the second hit";
    key(ImGuiKey_Enter);
    EXPECT_EQ(a.sel.topic, labelled) << "the field took the keyboard back";
    key(ImGuiKey_Enter);
    EXPECT_EQ(a.sel.topic, apples) << "and wraps around";
    // The canvas took the reveal and scrolled the hit into view.
    EXPECT_FALSE(a.sel.reveal);
    const layout::Geom* hit = layout::find(a.view.map_layout, apples);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(a.view.canvas_rect.contains(a.view.map_view.to_screen(hit->rect).center()));
    EXPECT_FALSE(topic(folded_parent).collapsed) << "the way to the hit is unfolded";
    EXPECT_EQ(a.history.revision, revision) << "unfolding for a hit is no change to the file";
    EXPECT_FALSE(a.history.dirty);
    EXPECT_EQ(a.history.undo.size(), steps);

    type("X");
    EXPECT_EQ(a.finder.index, 0u) << "a new query starts at its first hit";
}

TEST_F(Search, BothArrowsSelectASingleHit) {
    a.actions.push_back(app::Act::make(app::ActKind::ToggleSearch));
    frames(3);
    type("kaufen");
    std::optional<ui::WindowInfo> bar = ui::find_window("##search_bar");
    ASSERT_TRUE(bar);
    const float row = bar->rect.min.y + bar->rect.height() * 0.5f;
    for (const char* arrow : {"▶", "◀"}) {
        // Cleared each round, so the second arrow cannot pass on the selection left by the first.
        a.sel.topic.reset();
        const auto at = locate_in_row(bar, id_in(bar, arrow), row);
        ASSERT_TRUE(at) << arrow;
        frames(20);  // not a double click on the other arrow
        click(*at);
        EXPECT_EQ(a.sel.topic, apples) << arrow;
        EXPECT_FALSE(topic(folded_parent).collapsed);
        // Folded again, so that the next arrow has to unfold it by itself.
        sheet().get_mut(folded_parent)->collapsed = true;
    }
}

TEST_F(Search, EscapeInTheFieldClosesTheBarAndKeepsTheQuery) {
    a.actions.push_back(app::Act::make(app::ActKind::ToggleSearch));
    frames(3);
    type("Obst");
    key(ImGuiKey_Escape);
    EXPECT_FALSE(a.finder.shown);
    EXPECT_EQ(a.finder.query, "Obst");
}

//----- find and replace

TEST(Replace, ReplacesWhatTheSearchFindsInAnyCase) {
    struct Case {
        const char* text;
        const char* query;  // lower-cased, as the search keeps it
        const char* with;
        const char* result;
        std::size_t count;
    };
    // In the second case "Kauf" becomes "Verkauf" and "en" stays. The new text contains the query
    // again but is not searched, so the count is 1 and the loop ends.
    const Case cases[] = {
        {"Äpfel und ÄPFEL", "äpfel", "Birnen", "Birnen und Birnen", 2},
        {"Kaufen", "kauf", "Verkauf", "Verkaufen", 1},
        {"aaaa", "aa", "b", "bb", 2},  // occurrences do not overlap
        {"Straße", "x", "y", "Straße", 0},
        {"Grüße aus Köln", "köln", "Bonn", "Grüße aus Bonn", 1},
        {"Ab", "ab", "", "", 1},
        {"İstanbul", "i", "I", "İstanbul", 0},  // "İ" lower-cases to two characters; half of it is no hit
        {"Σοφία", "σοφία", "Weisheit", "Weisheit", 1},
    };
    // One buffer serves all the cases, so what one call leaves in it must not affect the next.
    std::string scratch;
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(bars::replace_folded(text, c.query, c.with, scratch), c.count) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST_F(Search, AlleErsetzenIsOneUndoStepSaysHowManyAndKeepsToTheTextsChosen) {
    a.actions.push_back(app::Act::make(app::ActKind::ToggleReplace));
    frames(3);
    ASSERT_TRUE(a.finder.shown);
    ASSERT_TRUE(a.finder.replacing);
    type("ÄPFEL");
    a.finder.replacement = "Kirschen";
    frames(2);
    std::optional<ui::WindowInfo> bar = ui::find_window("##search_bar");
    ASSERT_TRUE(bar);
    // The replace row is the lower one, so it is measured from the bottom: 6 points of margin,
    // then half a frame height up to the middle of the row.
    const float second_row = bar->rect.max.y - 6.0f - ImGui::GetFrameHeight() * 0.5f;
    const auto button = locate_in_row(bar, id_in(bar, "Alle ersetzen"), second_row);
    ASSERT_TRUE(button);
    // A full copy, so the undo is checked against the whole document and not just the three
    // changed topics.
    const model::Document before = a.doc;
    click(*button);
    EXPECT_EQ(topic(apples).text, "Kirschen kaufen");
    EXPECT_EQ(topic(noted).note, "Sorte: GRAVENSTEINER Kirschen");
    EXPECT_EQ(topic(labelled).labels, (std::vector<std::string>{"samstag", "Kirschen-stand"}));
    ASSERT_TRUE(a.status);
    // One replacement each in a text, a note and a label; together they make a single undo step.
    EXPECT_EQ(a.status->first, "3 Ersetzungen");
    EXPECT_EQ(a.history.undo.size(), 1u);
    a.actions.push_back(app::Act::make(app::ActKind::Undo));
    frames(2);
    EXPECT_EQ(a.doc, before);

    // Without notes and labels only topic texts are found and replaced.
    a.finder.notes_and_labels = false;
    frames(2);
    EXPECT_EQ(a.search_hits(), (std::vector<TopicId>{apples}));
    // Reuses the position found earlier, which holds as long as the bar keeps its place and size.
    click(*button);
    EXPECT_EQ(topic(apples).text, "Kirschen kaufen");
    EXPECT_EQ(topic(noted).note, "Sorte: GRAVENSTEINER ÄPFEL");
    EXPECT_EQ(a.status->first, "1 Ersetzung");
}

TEST_F(Search, AlleAuswaehlenMakesTheHitsTheSelection) {
    a.actions.push_back(app::Act::make(app::ActKind::ToggleSearch));
    frames(3);
    type("äpfel");
    std::optional<ui::WindowInfo> bar = ui::find_window("##search_bar");
    ASSERT_TRUE(bar);
    const auto button = locate_in_row(bar, id_in(bar, "Alle auswählen"), bar->rect.min.y + bar->rect.height() * 0.5f);
    ASSERT_TRUE(button);
    click(*button);
    // The group is a view into the selection, so it is copied into a vector to be compared.
    const std::span<const TopicId> group = app::selection_group(a.sel);
    EXPECT_EQ(std::vector<TopicId>(group.begin(), group.end()), (std::vector<TopicId>{apples, noted, labelled}));
}

}  // namespace
