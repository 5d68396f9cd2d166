// The context menu of a topic: which entries a topic gets and what they do.
#include <gtest/gtest.h>

#include "bars_fixture.h"
#include "markers/catalog.h"

namespace {

using model::TopicId;

// Opens the topic menu for a chosen topic, looks for its entries on screen and clicks them to see
// what happens to the topic. The tests share a small tree, root to branch to leaf, so that a topic
// with children and one without are at hand. open_for() selects the topic and leaves a request
// that the fixture's next frame turns into a pop-up. Finding an entry moves the pointer and runs
// frames, so even a mere check for a label changes what is hovered.
struct ContextMenu : support::BarsFixture, ::testing::Test {
    TopicId branch = 0, leaf = 0;
    ContextMenu() {
        branch = add(root(), "Planung");
        leaf = add(branch, "Budget");
        frames(2);
    }
    // The canvas selects the topic and opens the menu for it.
    std::optional<ui::WindowInfo> open_for(TopicId id) {
        a.sel.topic = id;
        context_topic = id;
        // The next frame resets this when it opens the pop-up, so each opening has to set it
        // again.
        open_context = true;
        frames(2);
        return top_popup();
    }
    bool has(const std::optional<ui::WindowInfo>& menu, const char* label) { return locate(menu, id_in(menu, label)).has_value(); }
    // Hovers a sub-menu entry so that it opens; the sub-menu, or null.
    std::optional<ui::WindowInfo> open_sub(const std::optional<ui::WindowInfo>& menu, const char* label) {
        // The search leaves the pointer on the entry, and that hover is what opens the sub-menu. A
        // null menu ends here too, so calls can be chained without a check between them.
        if (!locate(menu, id_in(menu, label))) return std::nullopt;
        frames(2);
        std::optional<ui::WindowInfo> sub = top_popup();
        // If the top pop-up is still the menu itself, no sub-menu opened.
        return sub == menu ? std::nullopt : sub;
    }
};

TEST_F(ContextMenu, EntriesFollowTheTopic) {
    struct Case {
        const char* what;
        TopicId ContextMenu::*topic;  // null: the root
        const char* present;
        const char* absent;
    };
    const Case cases[] = {
        {"root: no fold entry", nullptr, "Unterthema einfügen", "Einklappen"},
        {"root: no delete", nullptr, "Als Markdown kopieren", "Löschen"},
        {"branch: fold and delete", &ContextMenu::branch, "Einklappen", "Ausklappen"},
        {"branch: delete", &ContextMenu::branch, "Löschen", "Umrandung entfernen"},
        {"leaf: no fold entry", &ContextMenu::leaf, "Umrandung", "Einklappen"},
        {"blank note", &ContextMenu::leaf, "Notiz hinzufügen", "Notiz bearbeiten"},
        {"blank note: nothing to remove", &ContextMenu::leaf, "Stil kopieren", "Notiz entfernen"},
    };
    // A note of nothing but white space counts as blank, so the menu offers to add one.
    sheet().get_mut(leaf)->note = "  \n ";
    for (const Case& c : cases) {
        std::optional<ui::WindowInfo> menu = open_for(c.topic ? this->*c.topic : root());
        ASSERT_TRUE(menu) << c.what;
        EXPECT_GE(menu->rect.width(), 240.0f);
        EXPECT_TRUE(has(menu, c.present)) << c.what << ": " << c.present;
        EXPECT_FALSE(has(menu, c.absent)) << c.what << ": " << c.absent;
    }
    sheet().get_mut(leaf)->note = "Angebote";
    sheet().get_mut(leaf)->boundary = true;
    std::optional<ui::WindowInfo> menu = open_for(leaf);
    EXPECT_TRUE(has(menu, "Notiz bearbeiten"));
    EXPECT_TRUE(has(menu, "Notiz entfernen"));
    EXPECT_TRUE(has(menu, "Umrandung entfernen"));
}

TEST_F(ContextMenu, EntriesActOnTheTopic) {
    ASSERT_TRUE(open_for(branch));
    ASSERT_TRUE(choose("Einklappen"));
    EXPECT_TRUE(topic(branch).collapsed);
    EXPECT_FALSE(top_popup()) << "an entry closes the menu";
    ASSERT_TRUE(open_for(branch));
    ASSERT_TRUE(choose("Ausklappen"));
    EXPECT_FALSE(topic(branch).collapsed);
    ASSERT_TRUE(open_for(leaf));
    ASSERT_TRUE(choose("Löschen"));
    EXPECT_FALSE(sheet().topics.contains(leaf));
}

TEST_F(ContextMenu, DatesCountDaysFromToday) {
    // Pinned so that the result is fixed: 30 days from 31 January 2027 pass the 28 days of
    // February and end on 2 March. It has to be set before the entry is chosen.
    h.services.fixed_today = std::chrono::year{2027} / 1 / 31;
    std::optional<ui::WindowInfo> dates = open_sub(open_for(leaf), "Datum");
    ASSERT_TRUE(dates);
    EXPECT_FALSE(has(dates, "Datum entfernen")) << "only for a dated topic";
    ASSERT_TRUE(choose("In einem Monat"));
    EXPECT_EQ(topic(leaf).date, model::Date(std::chrono::year{2027} / 3 / 2)) << "30 days, not a calendar month";

    dates = open_sub(open_for(leaf), "Datum");
    ASSERT_TRUE(dates);
    ASSERT_TRUE(choose("Datum entfernen"));
    EXPECT_FALSE(topic(leaf).date);
}

TEST_F(ContextMenu, MarkerButtonsToggleAndKeepTheMenuOpen) {
    std::optional<ui::WindowInfo> symbols = open_sub(open_for(leaf), "Symbol");
    ASSERT_TRUE(symbols);
    std::optional<ui::WindowInfo> priority = open_sub(symbols, "Priorität");
    ASSERT_TRUE(priority);
    const float pad = ImGui::GetStyle().WindowPadding.x;
    // The buttons are hit by position: the first centre lies 15 points inside the window padding,
    // the next one 34 points further right.
    const base::Vec2 first{priority->rect.min.x + pad + 15, priority->rect.min.y + pad + 15};
    const base::Vec2 second{first.x + 34, first.y};
    click(first);
    EXPECT_EQ(top_popup(), priority) << "the sub-menu stays open";
    click(second);
    // Finds the first priority in the catalogue; the entry after it must be the second button's
    // marker. This relies on the catalogue holding at least two priorities, side by side and in
    // button order.
    const auto prio = std::find_if(markers::CATALOG.begin(), markers::CATALOG.end(),
                                   [](const markers::MarkerDef& m) { return m.category == "Priorität"; });
    EXPECT_EQ(topic(leaf).markers, (std::vector<std::string>{std::string((prio + 1)->marker_id)}))
        << "the second priority replaces the first";
    EXPECT_LE(priority->rect.width(), 210.0f + 2 * pad) << "rows wrap at 210 points";
}

}  // namespace
