// Document::repair and Document::sample.

#include <cmath>

#include <gtest/gtest.h>

#include "model/document.h"

using namespace model;

namespace {

// A fixed day keeps the expected sample dates independent of the clock, because sample derives its
// dates from the day it is given.
const Date MARCH_7{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}};

}  // namespace

// A new Document already holds a sheet, so the list has to be emptied first. The active index 3
// would still be out of range after one sheet is added, which is why it has to fall back to 0.
TEST(Repair, EmptyDocumentGetsOneDefaultSheet) {
    Document doc;
    doc.sheets.clear();
    doc.active = 3;
    doc.repair();
    ASSERT_EQ(doc.sheets.size(), 1u);
    EXPECT_EQ(doc.sheets[0], Sheet::make("Map 1", "Zentrales Thema"));
    EXPECT_EQ(doc.active, 0u);
}

TEST(Repair, MissingRootGetsANewRootAndTheOldTopicsStay) {
    Document doc;
    Sheet& sheet = doc.sheets[0];
    sheet.topics.insert(2, make_topic(2, 1, "zwei"));
    sheet.topics.insert(3, make_topic(3, 1, "drei"));
    // No topic has the key 7, so the sheet has no usable root. The new root takes the next free
    // id, 4, and next_id moves on to 5. With the default topic 1 and the inserted 2 and 3, that
    // makes four topics, and the former root is kept as an ordinary one.
    sheet.root = 7;
    sheet.next_id = 4;
    doc.repair();
    EXPECT_EQ(sheet.root, 4u);
    EXPECT_EQ(*sheet.get(4), make_topic(4, std::nullopt, "Zentrales Thema"));
    EXPECT_EQ(sheet.topics.size(), 4u);
    EXPECT_EQ(sheet.next_id, 5u);
}

TEST(Repair, IdsFollowKeysAndChildrenLoseMissingAndSelfEntries) {
    Document doc;
    Sheet& sheet = doc.sheets[0];
    // The topic carries id 9 but is stored under key 5. The key wins, since lookups and children
    // lists go by it.
    Topic five = make_topic(9, 1, "fünf");
    // Both 5s name the topic itself and 42 names no topic, so these three entries go. The two 6s
    // name an existing topic and remain, which gives {6, 6}.
    five.children = {5, 6, 42, 6, 5};
    sheet.topics.insert(5, five);
    sheet.topics.insert(6, make_topic(6, 5, "sechs"));
    sheet.get_mut(1)->children = {5, 77};
    doc.repair();
    EXPECT_EQ(sheet.get(5)->id, 5u);
    EXPECT_EQ(sheet.get(5)->children, (std::vector<TopicId>{6, 6}));  // duplicates stay
    EXPECT_EQ(sheet.get(1)->children, (std::vector<TopicId>{5}));
}

// After repair next_id lies above every topic and relation id but is never lowered. Relation 40
// lifts 2 to 41, while 100 is already high enough and stays. With no relation, 0 becomes 2 because
// the root has id 1. Widths of zero, below zero or NaN become 1; a plain "width <= 0" test would
// let NaN through, since comparisons with NaN are false.
TEST(Repair, NextIdAndLineWidthAndActive) {
    struct Case {
        TopicId next_id;
        TopicId relation_id;
        float line_width;
        TopicId want_next;
        float want_width;
    };
    for (const Case& c :
         {Case{2, 40, 0.0f, 41, 1.0f}, Case{100, 40, -2.0f, 100, 1.0f}, Case{0, 0, 0.5f, 2, 0.5f}, Case{2, 0, std::nanf(""), 2, 1.0f}}) {
        Document doc;
        Sheet& sheet = doc.sheets[0];
        sheet.next_id = c.next_id;
        sheet.line_width = c.line_width;
        // A relation id of 0 stands for a case without a relation, so there the topics alone
        // decide next_id.
        if (c.relation_id) sheet.relations.push_back(Relation{.id = c.relation_id, .from = 1, .to = 5, .label = ""});
        doc.repair();
        EXPECT_EQ(sheet.next_id, c.want_next) << c.next_id;
        EXPECT_EQ(sheet.line_width, c.want_width) << c.line_width;
    }
    Document doc;
    doc.sheets.push_back(Sheet{});
    // With two sheets, 2 is one past the last valid index and falls back to 0. Index 1 is the last
    // valid one and must survive, which catches an off-by-one in the bounds check.
    doc.active = 2;
    doc.repair();
    EXPECT_EQ(doc.active, 0u);
    doc.active = 1;
    doc.repair();
    EXPECT_EQ(doc.active, 1u);
}

// Repair does not judge the tree's shape here: a topic whose parent 99 is missing, a relation from
// 8 to itself and a relation to the missing 55 all stay. The ids still count, so relation 10
// pushes next_id to 11. That is why topics and relations are compared instead of the whole sheet.
TEST(Repair, LeavesParentsRelationsAndOrphansAlone) {
    Document doc;
    Sheet& sheet = doc.sheets[0];
    sheet.topics.insert(8, make_topic(8, 99, "verwaist"));
    sheet.relations.push_back(Relation{.id = 9, .from = 8, .to = 8, .label = "selbst"});
    sheet.relations.push_back(Relation{.id = 10, .from = 1, .to = 55, .label = ""});
    const Sheet before = sheet;
    doc.repair();
    EXPECT_EQ(sheet.topics, before.topics);
    EXPECT_EQ(sheet.relations, before.relations);
    EXPECT_EQ(sheet.next_id, 11u);
}

TEST(Repair, IsIdempotent) {
    Document doc = Document::sample(MARCH_7);
    // This sheet combines the kinds of damage tested one by one above, so that mending one cannot
    // leave work for a second pass. Key 3 holds id 7, the root is missing, and the children list
    // has repeats, a self entry and a missing id.
    Sheet broken;
    broken.root = 5;
    broken.topics.insert(3, make_topic(7, 1, "x"));
    broken.get_mut(1)->children = {3, 3, 1, 99};
    broken.line_width = -1;
    broken.next_id = 0;
    doc.sheets.push_back(broken);
    // The largest possible key leaves no higher value for next_id, so "one above the largest id"
    // cannot be met. The test asks just that a second repair agrees with the first.
    doc.sheets.emplace_back().topics.insert(UINT64_MAX, Topic{});
    doc.active = 9;
    Document once = doc;
    once.repair();
    Document twice = once;
    twice.repair();
    EXPECT_EQ(twice, once);
    // The sample must already satisfy every rule that repair enforces, otherwise opening it and
    // repairing it would give different documents.
    Document sample = Document::sample(MARCH_7);
    sample.repair();
    EXPECT_EQ(sample, Document::sample(MARCH_7));
}

TEST(Sample, HasFourteenTopicsInFiveBranches) {
    const Document doc = Document::sample(MARCH_7);
    EXPECT_EQ(doc.format, "mindmap");
    EXPECT_EQ(doc.version, 1u);
    EXPECT_EQ(doc.active, 0u);
    ASSERT_EQ(doc.sheets.size(), 1u);
    const Sheet& sheet = doc.sheets[0];
    EXPECT_EQ(sheet.title, "Map 1");
    EXPECT_EQ(sheet.topics.size(), 14u);
    // One root, five main topics and eight topics below them use the ids 1 to 14, which leaves 15
    // as the next free one.
    EXPECT_EQ(sheet.next_id, 15u);
    std::vector<std::string> main;
    for (TopicId id : sheet.get(1)->children) main.push_back(sheet.get(id)->text);
    EXPECT_EQ(main, (std::vector<std::string>{"Planung", "Neue Wohnung", "Packen", "Behörden", "Ideen"}));

    struct Row {
        TopicId id;
        TopicId parent;
        const char* text;
        const char* marker;
    };
    // The ids run in preorder, each main topic followed by its children, so adding a topic in the
    // middle of the sample shifts the later ids here and in the checks below.
    for (const Row& r : {Row{2, 1, "Planung", ""}, Row{3, 2, "Budget festlegen", "prio-1"}, Row{4, 2, "Umzugsfirma vergleichen", "task-50"},
                         Row{5, 1, "Neue Wohnung", ""}, Row{6, 5, "Mietvertrag unterschreiben", "task-100"},
                         Row{7, 5, "Internet anmelden", "sym-question"}, Row{8, 1, "Packen", ""},
                         Row{9, 8, "Kartons besorgen", "flag-orange"}, Row{10, 8, "Keller ausmisten", ""}, Row{11, 1, "Behörden", ""},
                         Row{12, 11, "Ummelden", "prio-2"}, Row{13, 1, "Ideen", ""}, Row{14, 13, "Einweihungsparty", "emo-bulb"}}) {
        const Topic& t = *sheet.get(r.id);
        EXPECT_EQ(t.parent, r.parent) << r.id;
        EXPECT_EQ(t.text, r.text) << r.id;
        // An empty marker text in the row means that the topic must have no markers at all, not
        // one empty marker.
        EXPECT_EQ(t.markers, *r.marker ? std::vector<std::string>{r.marker} : std::vector<std::string>{}) << r.id;
    }
    EXPECT_EQ(sheet.get(1)->note,
              "Beispiel-Map: Doppelklick bearbeitet ein Thema, Tab fügt ein Unterthema ein, "
              "Enter ein Thema daneben.");
    EXPECT_EQ(sheet.get(4)->note, "Drei Angebote einholen.\n- Preis\n- Versicherung\n- Termin");
    EXPECT_EQ(sheet.get(7)->note, "Anbieter vergleichen");
    // Counted from 7 March 2025, these three dates are 10 March, 2 March and 21 March.
    EXPECT_EQ(sheet.get(3)->date, add_days(MARCH_7, 3));
    EXPECT_EQ(sheet.get(6)->date, add_days(MARCH_7, -5));
    EXPECT_EQ(sheet.get(12)->date, add_days(MARCH_7, 14));
    EXPECT_EQ(sheet.get(12)->labels, std::vector<std::string>{"Pflicht"});
    int dated = 0;
    // has_value adds 0 or 1 per topic, so a total of 3 shows that no topic besides 3, 6 and 12 has
    // a date.
    for (const auto& [id, topic] : sheet.topics) dated += topic.date.has_value();
    EXPECT_EQ(dated, 3);
}

TEST(Sample, DatesAreRelativeToToday) {
    const Date today{std::chrono::year{2026}, std::chrono::month{2}, std::chrono::day{3}};
    const Document doc = Document::sample(today);
    // Five days before 3 February is 29 January, so this also takes the offset across a month
    // boundary.
    EXPECT_EQ(doc.sheets[0].get(6)->date, add_days(today, -5));
}
