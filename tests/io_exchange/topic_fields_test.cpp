// Attributes, fixed sides and links between topics: how the model keeps
// them (sheet numbers that follow added and removed sheets, the split of the
// main topics), and how the native file and Markdown carry them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/markdown/markdown.h"
#include "io/native/native.h"
#include "model/sides.h"
#include "model/topic_link.h"

namespace {

using model::Attribute;
using model::FixedSide;
using model::TopicLink;

TEST(TopicLink, TextFormsAndTargets) {
    struct Case {
        const char* text;
        std::optional<TopicLink> link;
    };
    const std::vector<Case> cases = {
        {"topic:0/1", TopicLink{0, 1}},
        {"topic:12/345", TopicLink{12, 345}},
        {"topic:-/7", TopicLink{model::NO_SHEET, 7}},
        {"topic:1", std::nullopt},
        {"topic:/1", std::nullopt},
        {"topic:a/1", std::nullopt},
        {"topic:1/", std::nullopt},
        {"topic:1/2x", std::nullopt},
        {"topic:-1/2", std::nullopt},
        {"https://example.org", std::nullopt},
        {"#ID_1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model::parse_topic_link(c.text), c.link) << c.text;
        if (c.link) {
            EXPECT_EQ(model::topic_link_text(*c.link), c.text);
        }
    }
    model::Document doc;
    const model::TopicId a = doc.sheets[0].add_child(1, "A");
    EXPECT_EQ(model::link_target(doc, {0, a})->text, "A");
    EXPECT_EQ(model::link_target(doc, {0, 99}), nullptr);
    EXPECT_EQ(model::link_target(doc, {1, a}), nullptr);
    EXPECT_EQ(model::link_target(doc, {model::NO_SHEET, a}), nullptr);
}

// Links keep their targets while sheets come and go before them; a link into
// a removed sheet becomes broken and stays broken.
TEST(TopicLink, FollowsSheetsAddedAndRemoved) {
    model::Document doc;
    doc.sheets = {model::Sheet::make("S0", "R0"), model::Sheet::make("S1", "R1"), model::Sheet::make("S2", "R2")};
    const model::TopicId in0 = doc.sheets[0].add_child(1, "x");
    doc.sheets[0].get_mut(in0)->link = model::topic_link_text({2, 1});
    doc.sheets[2].get_mut(1)->link = model::topic_link_text({1, 1});
    doc.sheets[1].get_mut(1)->link = "https://example.org";

    model::shift_topic_links_inserted(doc, 1);  // a new sheet at 1: S1 → 2, S2 → 3
    EXPECT_EQ(doc.sheets[0].get(in0)->link, "topic:3/1");
    EXPECT_EQ(doc.sheets[2].get(1)->link, "topic:2/1");
    EXPECT_EQ(doc.sheets[1].get(1)->link, "https://example.org");

    model::shift_topic_links_removed(doc, 2);  // the sheet at 2 goes: 3 → 2, links into it break
    EXPECT_EQ(doc.sheets[0].get(in0)->link, "topic:2/1");
    EXPECT_EQ(doc.sheets[2].get(1)->link, "topic:-/1");
    model::shift_topic_links_inserted(doc, 0);
    EXPECT_EQ(doc.sheets[2].get(1)->link, "topic:-/1") << "a broken link never comes back to some other topic";
}

// Which main topics go right: fixed ones keep their side, the others fill up
// the right side by count or by height.
TEST(Sides, SplitKeepsFixedSidesAndBalancesTheRest) {
    constexpr FixedSide A = FixedSide::Auto, R = FixedSide::Right, L = FixedSide::Left;
    struct Case {
        std::vector<FixedSide> fixed;
        std::vector<float> heights;  // empty: by count
        std::string right;           // 'r' right, 'l' left, per main topic
    };
    const std::vector<Case> cases = {
        {{A, A, A, A, A}, {}, "rrrll"},
        {{L, A, A, A, A}, {}, "lrrrl"},
        {{A, A, A, R, R}, {}, "rllrr"},
        {{L, L, L}, {}, "lll"},
        {{R, R, R}, {}, "rrr"},
        {{A, A, A}, {100, 10, 10}, "rll"},
        {{A, A, A}, {10, 10, 100}, "rrr"},
        {{R, A, A}, {100, 10, 10}, "rll"},
        {{L, A, A}, {100, 10, 10}, "lrr"},
        {{A, L, A, A}, {10, 10, 10, 10}, "rlrl"},
        {{}, {}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<bool> right = model::split_sides(c.fixed, c.heights, 4.0f);
        std::string got;
        for (const bool r : right) got += r ? 'r' : 'l';
        EXPECT_EQ(got, c.right) << c.right;
    }
}

model::Document linked_doc() {
    model::Document doc;
    doc.sheets.push_back(model::Sheet::make("Zwei", "Wurzel 2"));
    model::Sheet& s = doc.sheets[0];
    const model::TopicId a = s.add_child(1, "A");
    model::Topic& topic = *s.get_mut(a);
    topic.attributes = {{"Status", "offen"}, {"Status", "zweimal \"zitiert\""}, {"", ""}};
    topic.side = FixedSide::Left;
    topic.link = model::topic_link_text({1, 1});
    s.show_attributes = true;
    return doc;
}

// Files without the new members read and write byte for byte as before; with
// them, everything comes back.
TEST(NativeTopicFields, OmittedWhileUnsetAndKeptWhenSet) {
    model::Document plain;
    (void)plain.sheets[0].add_child(1, "A");
    const auto text = io::write_doc_json(plain);
    ASSERT_TRUE(text);
    for (const char* member : {"\"attributes\"", "\"side\"", "\"show_attributes\""})
        EXPECT_EQ(text->find(member), std::string::npos) << member;
    EXPECT_EQ(io::write_doc_json(*io::read_doc_json(*text)), text);

    const model::Document doc = linked_doc();
    const auto full = io::write_doc_json(doc);
    ASSERT_TRUE(full);
    EXPECT_NE(full->find("\"side\": \"Left\""), std::string::npos);
    EXPECT_NE(full->find("\"name\": \"Status\""), std::string::npos);
    const auto back = io::read_doc_json(*full);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, doc);
}

TEST(NativeTopicFields, WrongFormsFailWithThePath) {
    struct Case {
        const char* members;
        const char* error;
    };
    const std::vector<Case> cases = {
        {R"("side": "Oben")", "topics[\"1\"].side: unknown variant \"Oben\""},
        {R"("attributes": {"a": "b"})", "topics[\"1\"].attributes: invalid type: object, expected an array of attribute objects"},
        {R"("attributes": ["a"])", "invalid type: string \"a\", expected an attribute object"},
        {R"("attributes": [{"name": 1}])", "attributes[0].name: invalid type: integer 1, expected a string"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"sheets": [{"topics": {"1": {)") + c.members + "}}}]}";
        const auto doc = io::read_doc_json(text);
        ASSERT_FALSE(doc) << text;
        EXPECT_NE(doc.error().find(c.error), std::string::npos) << doc.error();
    }
}

// Attributes in Markdown: a meta part that renders as the plain texts and
// reads back as the same list, whatever punctuation the texts hold.
TEST(MarkdownAttributes, MetaPartRoundTrip) {
    model::Sheet sheet = model::Sheet::make("K", "Wurzel");
    const model::TopicId a = sheet.add_child(1, "A");
    const std::vector<Attribute> attributes = {
        {"Stufe", "2"}, {"a;b = c", "x · y *kursiv* `code` [l](u) \\ <t>"}, {"", "nur Wert"}, {"nur Name", ""}};
    sheet.get_mut(a)->attributes = attributes;
    const std::string md = io::sheet_to_markdown(sheet, sheet.root, {});
    EXPECT_NE(md.find("📋 Stufe = 2; a\\;b \\= c = x &middot; y \\*kursiv\\* \\`code\\`"), std::string::npos) << md;
    const model::Sheet back = io::markdown_to_sheet(md, "K");
    ASSERT_EQ(back.get(back.root)->children.size(), 1u) << md;
    EXPECT_EQ(back.get(back.get(back.root)->children[0])->attributes, attributes) << md;
}

}  // namespace
