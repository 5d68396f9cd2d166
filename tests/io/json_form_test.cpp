// The JSON form of the records: exact framing, round trips, defaults for
// missing members and the errors of the reader.

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "io/native/json_fast_read.h"
#include "io/native/native.h"

using namespace model;

namespace {

const Date MARCH_7{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}};

// Reports a failed read here and hands back a default document, which has one sheet with topic 1,
// so callers may index into the result without checking it themselves.
Document read_ok(const std::string& text) {
    auto doc = io::read_doc_json(text);
    EXPECT_TRUE(doc.has_value()) << (doc ? "" : doc.error()) << "\n" << text;
    return doc ? *doc : Document{};
}

// A document wrapped around one sheet object given as JSON text.
std::string with_sheet(const std::string& sheet) { return R"({"sheets":[)" + sheet + "]}"; }
std::string with_topic(const std::string& topic) { return with_sheet(R"({"topics":{"1":)" + topic + "}}"); }

// Every field set away from its default, so that a lost field shows.
Document rich_document() {
    // Starts from the sample because the code below counts on its topic ids, such as 11, whose
    // pointer from get_mut is used unchecked. A member added to Sheet or Topic has to be set here
    // too, or the round trip test cannot show that it gets lost.
    Document doc = Document::sample(MARCH_7);
    Sheet& sheet = doc.sheets[0];
    sheet.layout = LayoutKind::Clockwise;
    sheet.branch_style = BranchStyle::Straight;
    sheet.line_width = 0.1f;
    sheet.rainbow = false;
    sheet.branch_color = Rgb{0, 128, 255};
    sheet.bg = NO_COLOR;
    sheet.font = "Serif";
    sheet.auto_balance = false;
    sheet.compact = sheet.align_levels = sheet.show_notes = true;
    sheet.add_relation(3, 12);
    sheet.relations.back().label = "hängt ab von \"Budget\"";
    Topic& t = *sheet.get_mut(11);
    // Mixes characters that go out as they are (umlauts, emoji) with some that must be escaped:
    // line break, tab, backslash and the control character 1.
    t.text = "Behörden 🏛️\nzweite Zeile\ttab \\ \x01";
    t.link = "https://example.org/ä?x=1&y=2";
    t.shape = Shape::NoBorder;
    t.fill = NO_COLOR;
    t.border = Rgb{255, 255, 255};
    t.text_color = Rgb{0, 0, 0};
    t.font_size = 13.5f;
    // bold is an optional, so false is a value of its own and differs from absent.
    t.bold = false;
    t.italic = t.strike = t.underline_text = t.collapsed = t.boundary = true;
    t.align = Align::Right;
    t.width = 1e-7f;
    t.branch_color = Rgb{9, 8, 7};
    t.boundary_label = "Ämter";
    t.labels = {"a", "b"};
    doc.sheets.push_back(Sheet::make("Zweite", "😀"));
    doc.active = 1;
    return doc;
}

}  // namespace

TEST(JsonWrite, FreshDocumentBeginsAsDocumentedAndHasNoFinalNewline) {
    const auto text = io::write_doc_json(Document{});
    ASSERT_TRUE(text.has_value());
    const std::string begin =
        "{\n"
        "  \"format\": \"mindmap\",\n"
        "  \"version\": 1,\n"
        "  \"sheets\": [\n"
        "    {\n"
        "      \"title\": \"Map 1\",\n"
        "      \"topics\": {\n"
        "        \"1\": {\n"
        "          \"id\": 1,\n"
        "          \"parent\": null,\n"
        "          \"children\": [],\n"
        "          \"text\": \"Zentrales Thema\",\n";
    EXPECT_EQ(text->substr(0, begin.size()), begin);
    const std::string end =
        "      \"next_id\": 2\n"
        "    }\n"
        "  ],\n"
        "  \"active\": 0\n"
        "}";
    // Without this check a text shorter than `end` would make the subtraction wrap around, and
    // substr would throw instead of the test failing plainly. Ending in the brace also proves that
    // no newline follows.
    ASSERT_GE(text->size(), end.size());
    EXPECT_EQ(text->substr(text->size() - end.size()), end);
}

TEST(JsonWrite, ValueFormsOfEveryKind) {
    Document doc;
    Sheet& sheet = doc.sheets[0];
    sheet.rainbow = true;
    sheet.bg = Rgb{1, 2, 3};
    sheet.get_mut(1)->children = {2};
    sheet.topics.insert(2, make_topic(2, 1, "Grüße \"x\"\n"));
    sheet.get_mut(2)->date = MARCH_7;
    sheet.get_mut(2)->markers = {"prio-1"};
    const std::string text = *io::write_doc_json(doc);
    // The pieces carry line breaks and indents, so they fix the layout as well: each array element
    // has its own line, at 12 spaces for a topic and 8 for a sheet. The comma closes a value, so
    // "1.0," cannot match the start of a longer number.
    for (const char* piece : {
             "\"children\": [\n            2\n          ],",
             "\"text\": \"Grüße \\\"x\\\"\\n\",",
             "\"date\": \"2025-03-07\",",
             "\"markers\": [\n            \"prio-1\"\n          ],",
             "\"parent\": 1,",
             "\"rainbow\": true,",
             "\"bg\": [\n        1,\n        2,\n        3\n      ],",
             "\"line_width\": 1.0,",
             "\"layout\": \"Mindmap\",",
             "\"relations\": [],",
         })
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
}

TEST(JsonWrite, FloatsAreShortestWithAPointForWholeValues) {
    struct Case {
        float value;
        const char* text;
    };
    // The shortest digits that give the same float back are expected: 0.1f is written 0.1, not the
    // 0.10000000149011612 it becomes as a double. Whole values keep ".0", even 16777216.0, and
    // exponents have a sign and at least two digits. The read at the end of the loop proves that
    // nothing was lost.
    for (const Case& c : {Case{1.0f, "1.0"}, Case{2.0f, "2.0"}, Case{0.1f, "0.1"}, Case{13.5f, "13.5"}, Case{-3.0f, "-3.0"},
                          Case{16777216.0f, "16777216.0"}, Case{1e-7f, "1e-07"}, Case{3.4028235e38f, "3.4028235e+38"}, Case{0.3f, "0.3"}}) {
        Document doc;
        doc.sheets[0].line_width = c.value;
        const std::string text = *io::write_doc_json(doc);
        EXPECT_NE(text.find(std::string("\"line_width\": ") + c.text + ","), std::string::npos) << c.text;
        EXPECT_EQ(read_ok(text).sheets[0].line_width, c.value) << c.text;
    }
}

TEST(JsonWrite, RefusesWhatCouldNotBeReadBack) {
    struct Case {
        const char* name;
        void (*spoil)(Document&);
        const char* path;
    };
    // Each value has no form the reader would take: 0xff occurs in no UTF-8 text, \xc3 begins a
    // two-byte character that never ends, JSON has no NaN or infinity, and the year 12000 does not
    // fit a date with a four-digit year. The title case uses a second sheet to show that the index
    // in the path is counted.
    for (const Case& c : {
             Case{"utf8", [](Document& d) { d.sheets[0].get_mut(1)->text = "a\xff"; }, "sheets[0].topics[\"1\"].text"},
             Case{"nan", [](Document& d) { d.sheets[0].line_width = std::numeric_limits<float>::quiet_NaN(); }, "sheets[0].line_width"},
             Case{"inf", [](Document& d) { d.sheets[0].get_mut(1)->width = std::numeric_limits<float>::infinity(); },
                  "sheets[0].topics[\"1\"].width"},
             Case{"date",
                  [](Document& d) {
                      d.sheets[0].get_mut(1)->date = Date{std::chrono::year{12000}, std::chrono::May, std::chrono::day{1}};
                  },
                  "sheets[0].topics[\"1\"].date"},
             Case{"title", [](Document& d) { d.sheets.push_back(Sheet::make("\xc3", "x")); }, "sheets[1].title"},
         }) {
        Document doc;
        c.spoil(doc);
        const auto text = io::write_doc_json(doc);
        ASSERT_FALSE(text.has_value()) << c.name;
        EXPECT_TRUE(text.error().starts_with(std::string(c.path) + ": ")) << c.name << ": " << text.error();
    }
}

// A missing fixture gives an empty string, so callers have to notice that: the documents by the
// check for empty text, the settings by their failing read.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZM_SOURCE_DIR) + "/tests/io/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixtures were written by an earlier writer, one that built each line
// differently: what it wrote, read back, must be written byte for byte the
// same, so files do not change when they are only opened and saved. They hold
// every member, escapes, controls, emoji and other scripts, floats of every
// form, several sheets, relations and a settings record.
TEST(JsonWrite, TextsOfTheEarlierWriterComeOutByteForByte) {
    for (const char* name : {"varied.mindmap", "default.mindmap", "sample.mindmap"}) {
        const std::string text = fixture(name);
        ASSERT_FALSE(text.empty()) << name;
        const auto doc = io::read_doc_json(text);
        ASSERT_TRUE(doc.has_value()) << name << ": " << doc.error();
        // A refused write turns into "" and so fails the comparison, since the text is known not
        // to be empty.
        EXPECT_EQ(io::write_doc_json(*doc).value_or(""), text) << name;
    }
    const std::string text = fixture("settings.json");
    const auto settings = io::read_settings_json(text);
    ASSERT_TRUE(settings.has_value()) << settings.error();
    EXPECT_EQ(io::write_settings_json(*settings).value_or(""), text);
}

TEST(JsonRoundTrip, RichDocumentComesBackEqual) {
    const Document doc = rich_document();
    const auto text = io::write_doc_json(doc);
    ASSERT_TRUE(text.has_value()) << text.error();
    const Document back = read_ok(*text);
    // Record equality catches a lost member; the second write on the next line also catches a text
    // that changes although the records are equal.
    EXPECT_EQ(back, doc);
    EXPECT_EQ(*io::write_doc_json(back), *text);
    EXPECT_NE(text->find("Behörden 🏛️"), std::string::npos);  // UTF-8 as it is
    EXPECT_NE(text->find("\\u0001"), std::string::npos);
}

TEST(JsonRead, MissingMembersTakeTheDefaults) {
    // A missing "sheets" yields the default sheet, while an explicit empty array or empty topics
    // object, further down, is kept empty. The reader fills gaps but does not repair.
    EXPECT_EQ(read_ok("{}"), Document{});
    EXPECT_EQ(read_ok(R"( {"sheets":[{}]} )"), Document{});
    const Document doc = read_ok(with_sheet(R"({"title":"Nur Titel"})"));
    EXPECT_EQ(doc.sheets[0], Sheet::make("Nur Titel", "Zentrales Thema"));
    // The key "1" places the topic but is not copied into its id, which stays at the default 0.
    EXPECT_EQ(read_ok(with_topic("{}")).sheets[0].get(1)->id, 0u);  // repair sets it later
    EXPECT_EQ(read_ok(R"({"sheets":[{"relations":[{}]}]})").sheets[0].relations[0], Relation{});
    EXPECT_TRUE(read_ok(R"({"sheets":[]})").sheets.empty());
    EXPECT_TRUE(read_ok(with_sheet(R"({"topics":{}})")).sheets[0].topics.empty());
}

TEST(JsonRead, NullAndMissingOptionalsAreAbsent) {
    EXPECT_FALSE(read_ok(with_sheet(R"({"rainbow":null})")).sheets[0].rainbow.has_value());
    EXPECT_FALSE(read_ok(with_sheet("{}")).sheets[0].rainbow.has_value());
    // An empty optional is unequal to false, so this also proves that the member is present.
    EXPECT_EQ(read_ok(with_sheet(R"({"rainbow":false})")).sheets[0].rainbow, false);
    // NO_COLOR is stored as the ordinary colour 1, 2, 3 and is thus a set value, unlike null,
    // which leaves the optional empty.
    EXPECT_EQ(read_ok(with_topic(R"({"fill":[1,2,3]})")).sheets[0].get(1)->fill, NO_COLOR);
    EXPECT_FALSE(read_ok(with_topic(R"({"fill":null,"date":null,"parent":null})")).sheets[0].get(1)->fill);
}

TEST(JsonRead, AnyOrderUnknownMembersAndNumberForms) {
    // Unknown members are skipped at document and sheet level, nested content included. Topic 3
    // comes before topic 1, and 2 without a decimal point is taken for a float.
    const Document doc = read_ok(R"({"active":0,"x":{"deep":[1,{"y":null}]},"sheets":[
        {"next_id":9,"line_width":2,"zzz":true,"topics":{"3":{"text":"drei"},"1":{"children":[3]}},"title":"T"}],
        "format":"anders","version":7})");
    EXPECT_EQ(doc.format, "anders");  // not checked
    EXPECT_EQ(doc.version, 7u);
    const Sheet& sheet = doc.sheets[0];
    EXPECT_EQ(sheet.line_width, 2.0f);
    EXPECT_EQ(sheet.next_id, 9u);
    EXPECT_EQ(sheet.title, "T");
    EXPECT_EQ(sheet.get(3)->text, "drei");
    EXPECT_EQ(sheet.get(1)->children, std::vector<TopicId>{3});
    // Too small for a float, so it becomes zero. The comparison does not see the sign, because
    // -0.0 equals 0.0.
    EXPECT_EQ(read_ok(with_topic(R"({"font_size":-1e-50})")).sheets[0].get(1)->font_size, -0.0f);
    EXPECT_EQ(read_ok(with_topic(R"({"width":12})")).sheets[0].get(1)->width, 12.0f);
    // A later duplicate member wins, as it does in most JSON readers.
    EXPECT_EQ(read_ok(with_sheet(R"({"title":"a","title":"b"})")).sheets[0].title, "b");
    // The second "1" replaces the whole topic and is not merged into the first: the text "a" is
    // gone and back at its empty default.
    EXPECT_EQ(read_ok(with_sheet(R"({"topics":{"1":{"text":"a"},"1":{"note":"b"}}})")).sheets[0].get(1)->text, "");
}

TEST(JsonRead, MismatchesFailTheWholeReadWithPathAndPosition) {
    struct Case {
        std::string text;
        std::string starts_with;
    };
    // Lines and columns count from 1: in {} {} the second opening brace is column 4, and a text
    // that stops after 11 characters fails at column 12. Numbers lie just outside their type:
    // 4294967296 is 2^32, 18446744073709551616 is 2^64, and 1e39 exceeds the largest float, about
    // 3.4e38. 2025 is no leap year, hence 2025-02-29. A short colour is known only when its array
    // closes and is reported for the array, while a surplus element is reported at its own index.
    const std::vector<Case> cases = {
        {"", "parse error at line 1, column 1"},
        {"{\"sheets\":[", "parse error at line 1, column 12"},
        {"{} {}", "parse error at line 1, column 4"},
        {"[]", "invalid type: array, expected a document object at line 1, column 1"},
        {with_sheet(R"({"layout":"Diagonal"})"),
         R"(sheets[0].layout: unknown variant "Diagonal", expected one of Mindmap, Clockwise, Right, Left, Down, Tree)"},
        {with_topic(R"({"shape":"auto"})"), R"(sheets[0].topics["1"].shape: unknown variant "auto")"},
        {with_topic(R"({"bold":1})"), R"(sheets[0].topics["1"].bold: invalid type: integer 1, expected null or a boolean)"},
        {with_topic(R"({"text":null})"), R"(sheets[0].topics["1"].text: invalid type: null, expected a string)"},
        {with_topic(R"({"children":[1,-2]})"), R"(sheets[0].topics["1"].children[1]: invalid value: integer -2)"},
        {with_topic(R"({"children":{}})"), R"(sheets[0].topics["1"].children: invalid type: object)"},
        {with_topic(R"({"date":"07.03.2025"})"), R"(sheets[0].topics["1"].date: invalid value)"},
        {with_topic(R"({"date":"2025-02-29"})"), R"(sheets[0].topics["1"].date: invalid value)"},
        {with_topic(R"({"fill":[1,2]})"), R"(sheets[0].topics["1"].fill: wrong number of elements)"},
        {with_topic(R"({"fill":[1,2,3,4]})"), R"(sheets[0].topics["1"].fill[3]: too many elements)"},
        {with_topic(R"({"fill":[1,2,256]})"), R"(sheets[0].topics["1"].fill[2]: invalid value: integer 256 is out of range)"},
        {with_topic(R"({"fill":[1,2.0,3]})"), R"(sheets[0].topics["1"].fill[1]: invalid type: number 2.0)"},
        {with_topic(R"({"fill":"#ff0000"})"), R"(sheets[0].topics["1"].fill: invalid type: string "#ff0000")"},
        {with_sheet(R"({"topics":{"x1":{}}})"), R"(sheets[0].topics["x1"]: invalid topic key "x1")"},
        {with_sheet(R"({"topics":{"-1":{}}})"), R"(sheets[0].topics["-1"]: invalid topic key)"},
        {with_sheet(R"({"topics":{"18446744073709551616":{}}})"), R"(sheets[0].topics["18446744073709551616"]: invalid)"},
        {with_sheet(R"({"topics":{"1":[]}})"), R"(sheets[0].topics["1"]: invalid type: array, expected a topic object)"},
        {with_sheet(R"({"root":18446744073709551616})"), "sheets[0].root: invalid value: number 18446744073709551616 is out of range"},
        {with_sheet(R"({"line_width":"1"})"), R"(sheets[0].line_width: invalid type: string "1", expected a number)"},
        {with_sheet(R"({"line_width":1e39})"), "sheets[0].line_width: invalid value: number 1e39 is out of range"},
        {R"({"version":4294967296})", "version: invalid value: integer 4294967296 is out of range"},
        {R"({"active":1.0})", "active: invalid type: number 1.0, expected an unsigned integer"},
        {R"({"sheets":[1]})", "sheets[0]: invalid type: integer 1, expected a sheet object"},
        {R"({"sheets":{}})", "sheets: invalid type: object, expected an array of sheet objects"},
        {"{\"format\":\"a\xff\"}", "parse error at line 1, column 13: syntax error while parsing value - invalid string: ill-formed UTF-8"},
        {"{\n  \"sheets\": [\n    {\"compact\": \"ja\"}\n  ]\n}",
         "sheets[0].compact: invalid type: string \"ja\", expected a boolean at line 3, column "},
    };
    for (const Case& c : cases) {
        const auto doc = io::read_doc_json(c.text);
        ASSERT_FALSE(doc.has_value()) << c.text;
        EXPECT_TRUE(doc.error().starts_with(c.starts_with)) << c.text << "\n  got: " << doc.error();
    }
}

// The quick reader may refuse a text the SAX reader takes (it is then read
// twice), but what it takes must be what the SAX reader builds, and what the
// SAX reader refuses it must refuse too, or a broken file would open.
TEST(JsonRead, QuickReaderTakesOnlyWhatTheSaxReaderTakesAndBuildsTheSame) {
    // Inside the document's object: 128 containers open at once are allowed, 129 are not.
    const std::string nested_128 = std::string(127, '[') + std::string(127, ']');
    // The document's own object counts as one level, so 128 brackets make 129 and 127 make 128.
    const std::string nested_129 = std::string(128, '[') + std::string(128, ']');
    struct Case {
        std::string text;
        bool quick;  // the quick reader must take it (texts our writer gives, and common hand edits)
    };
    // False does not demand a refusal, it just drops the demand that both take the text. Close
    // calls stand in both groups: 1e-46 sinks to zero and is taken, 1e39 overflows and is not;
    // 18446744073709551615 is the largest 64-bit id, one more is out of range. The text with two
    // NUL bytes is built with its length of 16, since a plain literal would end at the first NUL.
    const std::vector<Case> cases = {
        {*io::write_doc_json(rich_document()), true},
        {*io::write_doc_json(Document{}), true},
        {R"({"active":0,"x":{"deep":[1,{"y":null}],"s":"\u00e4\n"},"sheets":[{"line_width":2,"topics":{"3":{"text":"drei"}}}]})", true},
        {with_topic(R"({"font_size":-1e-50,"width":-0,"align":"Left"})"), true},
        {with_topic(R"({"width":12,"font_size":1E+2,"fill":[0,128,255],"border":null})"), true},
        {with_topic(R"({"width":1e-46})"), true},
        {with_topic(R"({"width":123456789012345678901234567890})"), true},
        {with_topic(R"({"\u0074ext":"escaped key","children":[18446744073709551615]})"), true},
        {with_sheet(R"({"title":"a","title":"b","topics":{"1":{"text":"a"},"1":{"note":"b"}}})"), true},
        {R"({"unknown":)" + nested_128 + "}", true},
        {" \n\t{\"version\":1}\r\n ", true},
        // Refused by the SAX reader, so by the quick one too.
        {R"({"unknown":)" + nested_129 + "}", false},
        {"{} x", false},
        {"{}}", false},
        {"{\"a\":1,}", false},
        {"", false},
        {"[]", false},
        {"null", false},
        {R"({"x":tru})", false},
        {R"({"x":truex})", false},
        {R"({"x":nul})", false},
        {R"({"x":[1,,2]})", false},
        {R"({"x":[1 2]})", false},
        {R"({"x":{"a" 1}})", false},
        {R"({"x":{"a":1 "b":2}})", false},
        {std::string("{\"x\":{\0\0,\"a\":1}}", 16), false},
        {R"({"x":{1:2}})", false},
        {R"({"x":[{},"2":{"a":1}]})", false},
        {R"({"x":["a":1]})", false},
        {R"({"x":[1:2]})", false},
        {R"({"x":[true:2]})", false},
        {R"({"x":{a:2}})", false},
        {R"({"x":01})", false},
        {R"({"x":1.})", false},
        {R"({"x":.5})", false},
        {R"({"x":-})", false},
        {R"({"x":+1})", false},
        {R"({"x":1e})", false},
        {R"({"x":1e999})", false},
        {R"({"x":NaN})", false},
        {R"({"x":"\u00"})", false},
        {R"({"x":"\ud800"})", false},
        {R"({"x":"\udc00"})", false},
        {R"({"x":"\q"})", false},
        {"{\"x\":\"a\tb\"}", false},
        {"{\"x\":\"a\xff\"}", false},
        {"{\"x\":\"\xed\xa0\x80\"}", false},
        {"{\"x\":\"open}", false},
        {R"({"x":[1,2)", false},
        {R"({"version":-0})", false},
        {R"({"version":1.5})", false},
        {R"({"version":4294967296})", false},
        {with_topic(R"({"width":1e39})"), false},
        {with_topic(R"({"fill":[1,2]})"), false},
        {with_topic(R"({"fill":[1,2,3,4]})"), false},
        {with_topic(R"({"fill":[1,2,256]})"), false},
        {with_topic(R"({"bold":1})"), false},
        {with_topic(R"({"text":null})"), false},
        {with_topic(R"({"shape":"auto"})"), false},
        {with_topic(R"({"date":"2025-02-29"})"), false},
        {with_sheet(R"({"topics":{"+1":{}}})"), false},
        {with_sheet(R"({"topics":{"01x":{}}})"), false},
        {with_sheet(R"({"topics":{"":{}}})"), false},
        {with_sheet(R"({"topics":{"18446744073709551616":{}}})"), false},
        {"\xef\xbb\xbf{}", false},
    };
    for (const Case& c : cases) {
        // Both readers are called directly, so the way read_doc_json combines them cannot hide a
        // difference.
        const auto quick = io::fast_read_doc_json(c.text, c.text.size());
        const auto sax = io::read_doc_json_sax(c.text);
        if (c.quick) {
            EXPECT_TRUE(quick.has_value()) << c.text;
            EXPECT_TRUE(sax.has_value()) << c.text;
        }
        // From here on just the texts the quick reader took matter. A refusal costs a second read
        // but gives no wrong document, and `*quick` below may not be used without a value.
        if (!quick) continue;
        ASSERT_TRUE(sax.has_value()) << "taken only by the quick reader: " << c.text << "\n  " << sax.error();
        EXPECT_EQ(*quick, *sax) << c.text;
    }
}

TEST(JsonRead, ErrorTextsStayShortAndValidUtf8) {
    // A megabyte of valid text, then a byte that is not UTF-8, with the string never closed. An
    // error that quoted what it had read would be huge and would itself be invalid.
    std::string huge = R"({"format":")" + std::string(1 << 20, 'a') + "\xff";
    const auto doc = io::read_doc_json(huge);
    ASSERT_FALSE(doc.has_value());
    EXPECT_LT(doc.error().size(), 500u);
    EXPECT_EQ(doc.error().find('\xff'), std::string::npos);
}

TEST(JsonRead, DeepNestingFailsCleanly) {
    // 200 is a little above the limit of 128; 100000 could exhaust the stack of a reader that
    // recursed without a limit. The member is unknown, so skipped content counts towards the depth
    // too.
    for (const std::size_t depth : {200u, 100000u}) {
        std::string inside = std::string(depth, '[') + std::string(depth, ']');
        const auto doc = io::read_doc_json(R"({"unknown":)" + inside + "}");
        ASSERT_FALSE(doc.has_value());
        EXPECT_NE(doc.error().find("nesting deeper than"), std::string::npos) << doc.error();
    }
    const auto shallow = io::read_doc_json(R"({"unknown":[[[[{"a":[]}]]]]})");
    EXPECT_TRUE(shallow.has_value());
}

TEST(JsonRead, LargeStringsAndManyTopics) {
    const std::string long_text(8u << 20, 'x');  // 50 MB behaves alike, only slower under ASan
    const Document doc = read_ok(with_topic(R"({"note":")" + long_text + R"("})"));
    EXPECT_EQ(doc.sheets[0].get(1)->note.size(), long_text.size());

    std::string topics = R"({"sheets":[{"topics":{)";
    // Gives "1":{},"2":{} and so on, with a comma before each key but the first. The topics stay
    // unconnected, and the read takes them all the same.
    for (int i = 1; i <= 200000; ++i) topics += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\":{}";
    topics += "}}]}";
    EXPECT_EQ(read_ok(topics).sheets[0].topics.size(), 200000u);
}

TEST(SettingsJson, RoundTripAndFraming) {
    io::Settings settings;
    settings.recent = {"/home/ö/Karte.mindmap", "/tmp/b.mindmap"};
    settings.autosave_path = "/home/ö/Karte.mindmap";
    settings.autosave_dirty = true;
    // Above 2^63, so a signed 64-bit number could not hold it, and above 2^53 with low bits set,
    // so passing through a double would change it.
    settings.autosave_base_hash = 0xfedcba9876543210ull;  // content hashes use all 64 bits
    // Zero is a hash like any other and must come back as 0, not as null, which stands for no
    // hash.
    settings.autosave_saving_hash = 0;
    settings.show_panel = true;
    settings.panel_tab = "Stil";
    settings.md = io::MdSettings{5};
    const auto text = io::write_settings_json(settings);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("{\n  \"recent\": [\n    \"/home/ö/Karte.mindmap\",\n"));
    EXPECT_TRUE(text->ends_with("  \"md\": {\n    \"heading_levels\": 5\n  }\n}"));
    EXPECT_EQ(io::read_settings_json(*text), settings);
    const auto empty = io::write_settings_json(io::Settings{});
    // In a fresh record the optional members are written as null and not left out, so the text
    // shows each member.
    EXPECT_EQ(*empty,
              "{\n  \"recent\": [],\n  \"autosave_path\": null,\n  \"autosave_dirty\": false,\n"
              "  \"autosave_base_hash\": null,\n  \"autosave_saving_hash\": null,\n"
              "  \"show_panel\": false,\n  \"panel_tab\": \"\",\n  \"md\": null\n}");
}

TEST(SettingsJson, ReadRules) {
    EXPECT_EQ(io::read_settings_json("{}"), io::Settings{});
    EXPECT_EQ(io::read_settings_json(R"({"md":{"heading_levels":5},"extra":[1]})")->md, io::MdSettings{5});
    // An absent "md" is fine, but once it is an object heading_levels must be in it; there is no
    // default to fall back on. The other texts have a wrong type, a negative count or no complete
    // object.
    for (const char* bad : {R"({"md":{}})", R"({"md":{"other":1}})", R"({"recent":"a"})", R"({"show_panel":1})", R"({"recent":[1]})",
                            R"({"md":{"heading_levels":-1}})", "[]", "", "{"})
        EXPECT_FALSE(io::read_settings_json(bad).has_value()) << bad;
    // Column 8 is the closing brace of the inner object, the first place where the member is known
    // to be missing.
    EXPECT_EQ(io::read_settings_json(R"({"md":{}})").error(), "md: missing member \"heading_levels\" at line 1, column 8");
    io::Settings bad_path;
    // A Linux file name may hold any bytes except NUL and the slash, so it can be invalid UTF-8.
    // The write is refused, as a JSON text could not carry the path unchanged.
    bad_path.recent = {std::filesystem::path("/tmp/\xff.mindmap")};
    EXPECT_FALSE(io::write_settings_json(bad_path).has_value());
}
