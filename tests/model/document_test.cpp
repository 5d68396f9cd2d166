// Records, defaults, value semantics and the identifier pool.

#include <gtest/gtest.h>

#include "model/document.h"

using namespace model;

TEST(Records, NewSheetHasOnlyTheRootAndDefaultSettings) {
    const Sheet sheet = Sheet::make("Reise", "Ziel");
    EXPECT_EQ(sheet.title, "Reise");
    ASSERT_EQ(sheet.topics.size(), 1u);
    const Topic* root = sheet.get(1);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->id, 1u);
    EXPECT_EQ(root->text, "Ziel");
    // Comparing the whole record also covers the fields not checked one by one, so a changed topic
    // default can't slip in through the root.
    EXPECT_EQ(*root, make_topic(1, std::nullopt, "Ziel"));
    EXPECT_EQ(sheet.root, 1u);
    // The root took 1, so the first id left to hand out is 2.
    EXPECT_EQ(sheet.next_id, 2u);
    EXPECT_TRUE(sheet.relations.empty());
    EXPECT_EQ(sheet.theme, "Graphit");
    EXPECT_EQ(sheet.layout, LayoutKind::Mindmap);
    EXPECT_EQ(sheet.branch_style, BranchStyle::Theme);
    EXPECT_EQ(sheet.line_width, 1.0f);
    EXPECT_FALSE(sheet.rainbow.has_value());
    EXPECT_FALSE(sheet.branch_color.has_value());
    EXPECT_FALSE(sheet.bg.has_value());
    EXPECT_EQ(sheet.font, "Standard");
    EXPECT_TRUE(sheet.auto_balance);
    EXPECT_FALSE(sheet.compact || sheet.align_levels || sheet.show_notes);
}

TEST(Records, DefaultConstructedRecordsAreTheFileDefaults) {
    // A default-constructed sheet isn't empty: it already holds root topic 1, which is why the id
    // tests below can call add_child(1, ...) on a plain Sheet.
    EXPECT_EQ(Sheet{}, Sheet::make("Map 1", "Zentrales Thema"));
    const Document doc = Document::make_default();
    EXPECT_EQ(doc, Document{});
    EXPECT_EQ(doc.format, "mindmap");
    EXPECT_EQ(doc.version, 1u);
    ASSERT_EQ(doc.sheets.size(), 1u);
    EXPECT_EQ(doc.sheets[0], Sheet::make("Map 1", "Zentrales Thema"));
    EXPECT_EQ(doc.active, 0u);

    const Topic topic;
    EXPECT_EQ(topic.shape, Shape::Auto);
    EXPECT_EQ(topic.align, Align::Center);
    // These are tests for presence, not value: a fill set to NO_COLOR would count as set and fail
    // here.
    EXPECT_FALSE(topic.parent || topic.date || topic.fill || topic.font_size || topic.bold || topic.width);
    EXPECT_FALSE(topic.italic || topic.strike || topic.underline_text || topic.collapsed || topic.boundary);
}

TEST(Records, CopiesAreDeepAndEqualityIsFieldWise) {
    Document doc = Document::sample(Date{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}});
    const Document copy = doc;
    EXPECT_EQ(copy, doc);
    doc.sheets[0].get_mut(4)->note += "!";
    EXPECT_NE(copy, doc);
    // Pins which side moved: the edit through doc must leave the copy's topic with its old text.
    EXPECT_EQ(copy.sheets[0].get(4)->note, "Drei Angebote einholen.\n- Preis\n- Versicherung\n- Termin");

    Topic a = make_topic(3, 1, "x");
    Topic b = a;
    b.fill = NO_COLOR;
    // An absent fill and a fill of NO_COLOR are different states; the first leaves the choice to
    // the style defaults, the second asks for no fill.
    EXPECT_NE(a, b);
    // NO_COLOR is an ordinary Rgb value, equal to {1, 2, 3}, so that one colour can't be stored as
    // a visible fill.
    a.fill = Rgb{1, 2, 3};
    EXPECT_EQ(a, b);
}

TEST(TopicMapType, KeepsAscendingOrderAndReplacesOnInsert) {
    TopicMap topics;
    // Inserted out of order on purpose, so the ascending keys below must come from the map and not
    // from the order of the calls.
    for (TopicId id : {5u, 1u, 9u, 3u}) topics.insert(id, make_topic(id, std::nullopt, std::to_string(id)));
    topics.insert(5, make_topic(5, std::nullopt, "neu"));
    std::vector<TopicId> keys;
    for (const auto& [key, topic] : topics) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<TopicId>{1, 3, 5, 9}));
    EXPECT_EQ(topics.get(5)->text, "neu");
    EXPECT_EQ(topics.last_key(), 9u);
    EXPECT_TRUE(topics.erase(9));
    EXPECT_FALSE(topics.erase(9));
    EXPECT_EQ(topics.get(9), nullptr);
    EXPECT_EQ(topics.last_key(), 5u);
    // 0 can stand for "no key" because take_id never hands it out.
    EXPECT_EQ(TopicMap{}.last_key(), 0u);
}

TEST(IdPool, SkipsIdsOfTopicsAndRelationsAndNeverGivesZero) {
    Sheet sheet;
    sheet.next_id = 0;
    sheet.topics.insert(2, make_topic(2, 1, ""));
    sheet.relations.push_back(Relation{.id = 3, .from = 1, .to = 2, .label = ""});
    // 0 → at least 1, 1 is the root, 2 a topic, 3 a relation.
    EXPECT_EQ(sheet.take_id(), 4u);
    EXPECT_EQ(sheet.next_id, 5u);
    EXPECT_EQ(sheet.take_id(), 5u);
}

// Root 1, a = 2, b = 3: after b is deleted the highest key is 2 again, yet c gets 4. Ids must
// therefore come from next_id, not from last_key() + 1.
TEST(IdPool, DeletedHighestIdIsNotReused) {
    Sheet sheet;
    sheet.add_child(1, "a");
    const TopicId b = sheet.add_child(1, "b");
    sheet.delete_topic(b);
    EXPECT_EQ(sheet.add_child(1, "c"), b + 1);
}

TEST(IdPool, WrapsPastTheLargestIdWithoutHandingOutZero) {
    Sheet sheet;
    sheet.next_id = UINT64_MAX;
    sheet.topics.insert(UINT64_MAX, make_topic(UINT64_MAX, std::nullopt, ""));
    // The largest id is taken, the step past it wraps to 0, which is skipped, and 1 is the root,
    // so 2 is the first free id.
    EXPECT_EQ(sheet.take_id(), 2u);
}

TEST(Dates, IsoFormRoundTripsAndRejectsOtherForms) {
    const Date date{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}};
    EXPECT_EQ(format_iso_date(date), "2025-03-07");
    EXPECT_EQ(parse_iso_date("2025-03-07"), date);
    EXPECT_EQ(format_date(date), "07.03.2025");
    // Some of these have the right shape but name no real day, such as 30 February or month 13;
    // "+202-03-07" has the right length but a sign where a digit belongs.
    for (const char* bad :
         {"2025-3-07", "2025-02-30", "25-03-07", "2025-03-07T00:00", "2025/03/07", "", "+202-03-07", "2025-13-01", "2025-00-10"})
        EXPECT_FALSE(parse_iso_date(bad).has_value()) << bad;
    EXPECT_TRUE(parse_iso_date("2024-02-29").has_value());
    // A five-digit year doesn't fit the YYYY-MM-DD form, so the result is empty and callers have
    // to check it.
    EXPECT_FALSE(format_iso_date(Date{std::chrono::year{10000}, std::chrono::January, std::chrono::day{1}}));
    // Crosses a month end: 2025 is no leap year, so seven days before 7 March is 28 February.
    EXPECT_EQ(add_days(date, -7), (Date{std::chrono::year{2025}, std::chrono::February, std::chrono::day{28}}));
}
