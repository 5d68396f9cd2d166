// Markdown and plain outline: the writer's dialect, the reader's line rules
// (as a table, one row per rule), the meta texts and the round trips.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/markdown/markdown.h"
#include "io/markdown/markdown_text.h"
#include "io/outline/outline.h"

namespace {

using model::Date;
using model::Sheet;
using model::TopicId;

// Writes sheets as Markdown, reads Markdown and outline text, and compares either the exact text
// or the tree flattened by shape(). The rows of READ_CASES go through io::outline_to_sheet, while
// the round trips pass a sheet through io::sheet_to_markdown and then io::markdown_to_sheet.
// Because shape() leaves out dates, labels and links, tests that care about them look them up in
// the topics. Sheets built here have their root under id 1, and add_child returns the id used for
// further changes.
Date ymd(int y, unsigned m, unsigned d) { return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}}; }

// The tree as indented "text [markers] {note}" lines: one string compares a whole sheet.
std::string shape(const Sheet& sheet) {
    std::string out;
    std::vector<std::pair<TopicId, int>> stack{{sheet.root, 0}};
    while (!stack.empty()) {
        auto [id, depth] = stack.back();
        stack.pop_back();
        const model::Topic& t = *sheet.get(id);
        // Text and note are written raw, so a note of several lines also spans several lines of
        // the expected string, with no indentation added to the later ones.
        out += std::string(std::size_t{2} * depth, ' ') + t.text;
        for (const auto& m : t.markers) out += " [" + m + "]";
        if (!t.note.empty()) out += " {" + t.note + "}";
        out += "\n";
        // Reverse order puts the first child on top of the stack, so siblings come out in their
        // listed order, each followed by its own subtree.
        for (auto c = t.children.rbegin(); c != t.children.rend(); ++c) stack.emplace_back(*c, depth + 1);
    }
    return out;
}

// The example map: Umzug (note Plan) → Packen (prio-1, label Wichtig) → Kartons (date, link A).
Sheet umzug() {
    // The first argument is the sheet's title, the second the text of its root topic.
    Sheet s = Sheet::make("Umzug", "Umzug");
    s.get_mut(1)->note = "Plan";
    const TopicId packen = s.add_child(1, "Packen");
    s.get_mut(packen)->markers = {"prio-1"};
    s.get_mut(packen)->labels = {"Wichtig"};
    const TopicId kartons = s.add_child(packen, "Kartons");
    s.get_mut(kartons)->date = ymd(2025, 3, 7);
    s.get_mut(kartons)->link = "A";
    return s;
}

TEST(MarkdownWrite, ExampleWithTwoHeadingLevels) {
    io::MdOptions options;
    // The root counts as the first level: Umzug becomes "#", Packen "##", and Kartons, one level
    // deeper, a list item. A heading's labels, date and link follow in a paragraph of their own,
    // while an item carries them on its line after a dash.
    options.heading_levels = 2;
    EXPECT_EQ(io::sheet_to_markdown(umzug(), 1, options),
              "# Umzug\n\n> Plan\n\n## 1️⃣ Packen\n\n*🏷️ `Wichtig`*\n\n"
              "- Kartons — *📅 07.03.2025 · 🔗 <A>*\n");
}

TEST(MarkdownWrite, FlagsLevelsAndPlaceholders) {
    // A text of nothing but spaces is written as the placeholder "(ohne Titel)".
    Sheet s = Sheet::make("M", "  ");
    const TopicId a = s.add_child(1, "A\nzwei");
    // The note is trimmed as a whole and then quoted line by line. The spaces before n1 disappear,
    // but the two before n2 lie inside the note and stay, hence ">   n2" with three spaces. The
    // empty middle line still gets its quote mark so that the quote is not interrupted.
    s.get_mut(a)->note = "  n1\n\n  n2  \n";
    // The unknown marker name is left out of the text without an error, and the other two are
    // written as glyphs.
    s.get_mut(a)->markers = {"star-blue", "not-in-catalogue", "sym-check"};
    s.get_mut(a)->labels = {"x", "y z"};
    // A link of spaces counts as no link, so no link part appears in the expected line.
    s.get_mut(a)->link = "   ";
    const TopicId b = s.add_child(a, "B");
    s.get_mut(b)->note = "nb";
    s.get_mut(b)->date = ymd(2024, 12, 1);
    s.add_child(b, "C");
    s.get_mut(a)->collapsed = true;  // folded subtrees are written completely

    io::MdOptions one;
    one.heading_levels = 0;  // counts as 1
    EXPECT_EQ(io::sheet_to_markdown(s, 1, one),
              "# (ohne Titel)\n\n"
              "- ⭐ ✔️ A zwei — *🏷️ `x` `y z`*\n"
              "  > n1\n  > \n  >   n2\n"  // note lines keep their own spaces

              "  - B — *📅 01.12.2024*\n"
              "    > nb\n"
              "    - C\n");

    io::MdOptions bare{
        .heading_levels = 1, .with_notes = false, .with_dates = false, .with_markers = false, .with_labels = false, .with_links = false};
    // The start topic takes the place of the root: a becomes the first-level heading and its
    // siblings and ancestors are not written.
    EXPECT_EQ(io::sheet_to_markdown(s, a, bare), "# A zwei\n\n- B\n  - C\n");
    // An id that is not in the sheet gives an empty text rather than an error.
    EXPECT_EQ(io::sheet_to_markdown(s, 999, bare), "");

    // Three heading levels: the deepest heading's list is followed by a blank
    // line, which the end of the text gives back.
    io::MdOptions three{
        .heading_levels = 3, .with_notes = false, .with_dates = false, .with_markers = false, .with_labels = false, .with_links = false};
    EXPECT_EQ(io::sheet_to_markdown(s, 1, three), "# (ohne Titel)\n\n## A zwei\n\n### B\n\n- C\n");
}

TEST(MarkdownWrite, AllMapsJoinsSheetsActiveOtherwise) {
    model::Document doc;
    doc.sheets = {Sheet::make("1", "Eins"), Sheet::make("2", "Zwei")};
    // The active sheet is a zero-based index, so 1 selects "Zwei". With all_maps set below, the
    // index no longer matters and the sheets follow in document order, with a rule between them
    // and none after the last.
    doc.active = 1;
    io::MdOptions options;
    EXPECT_EQ(io::doc_to_markdown(doc, options), "# Zwei\n");
    options.all_maps = true;
    EXPECT_EQ(io::doc_to_markdown(doc, options), "# Eins\n\n---\n\n# Zwei\n");
}

// The reading rules line by line: each row is a text and the tree it gives.
struct ReadCase {
    // Used as the suffix of the gtest name, so it has to be unique and limited to letters, digits
    // and underscores.
    const char* name;
    const char* text;
    // In the format of shape(), where line feeds in notes are real and not escaped as in the
    // CommonMark table.
    const char* tree;
};

// Some rows differ from CommonMark on purpose of the outline rules: "#Tag" is a heading, and check
// boxes vanish without leaving a task marker. In the row with two tilde fences, "```" does not
// close a block opened by "~~~", so "# no" stays in the note. The line "~~~~" does close it, being
// of the same character and at least as long, and "# B" is a heading again.
const ReadCase READ_CASES[] = {
    {"first_two_mark_heading_is_a_main_topic", "## A\n", "T\n  A\n"},
    {"one_mark_heading_after_entries_is_a_main_topic", "## A\n# B\n", "T\n  A\n  B\n"},
    {"bullet_under_deepest_heading", "### C\n- x\n", "T\n  C\n    x\n"},
    {"deepest_mark_count_persists", "### C\n- x\n## D\n- y\n", "T\n  C\n    x\n  D\n    y\n"},
    {"decimal_is_a_note_line", "# R\n1.5 kg\n", "R {1.5 kg}\n"},
    {"numbered_item", "# R\n12. Punkt\n", "R\n  Punkt\n"},
    {"plus_bullet", "# R\n+ Eintrag\n", "R\n  Eintrag\n"},
    {"ticked_check_box_dropped", "- [x] Erledigt\n", "T\n  Erledigt\n"},
    {"open_check_boxes_dropped", "- [ ] [ ] Offen\n", "T\n  Offen\n"},
    {"bold_marks_removed", "- **Wichtig** jetzt\n", "T\n  Wichtig jetzt\n"},
    {"indentation_two_spaces_per_level", "- a\n  - b\n    - c\n  - d\n", "T\n  a\n    b\n      c\n    d\n"},
    {"tab_counts_four", "- a\n\t- b\n", "T\n  a\n    b\n"},
    {"glyphs_in_catalogue_order", "- ⭐ 1️⃣ ⭐  x\n", "T\n  x [star-red] [prio-1]\n"},
    {"glyph_without_space_is_text", "- ⭐x\n", "T\n  ⭐x\n"},
    {"text_before_first_entry_is_root_note", "Hallo\n> Welt\n# R\n", "R {Hallo\nWelt}\n"},
    {"blank_and_rule_lines_skipped", "# R\n\n   \n---\n- a\n\r\n", "R\n  a\n"},
    {"carriage_returns_removed", "# R\r\n- a\r\n", "R\n  a\n"},
    {"plain_line_is_note_of_recent", "# R\n- a\nmehr\n", "R\n  a {mehr}\n"},
    {"root_heading_markers", "# ✅ R\n", "R [task-100]\n"},
    {"hash_without_space_is_heading", "#Tag\n", "Tag\n"},
    {"dash_alone_is_note", "# R\n-\n", "R {-}\n"},
    {"star_line_without_emoji_is_note", "# R\n*kursiv*\n", "R {*kursiv*}\n"},
    {"fenced_block_is_note", "# R\n- Setup\n```sh\n# build\n\n- x\n```\n- Next\n", "R\n  Setup {```sh\n# build\n\n- x\n```}\n  Next\n"},
    {"tilde_fence_needs_same_char", "- a\n~~~\n```\n# no\n~~~~\n# B\n", "T\n  a {~~~\n```\n# no\n~~~~}\n  B\n"},
    {"inline_code_is_no_fence", "- a\n```x``` y\n# B\n", "T\n  a {```x``` y}\n  B\n"},
    {"unclosed_fence_runs_to_end", "- a\n```\n# c\n", "T\n  a {```\n# c}\n"},
};

class MarkdownRead : public testing::TestWithParam<ReadCase> {};

// Despite the suite's name, the rows are read by the outline reader. Changes to markdown_to_sheet
// do not show up here.
TEST_P(MarkdownRead, Tree) { EXPECT_EQ(shape(io::outline_to_sheet(GetParam().text, "T")), GetParam().tree); }

// Tests appear as Lines/MarkdownRead.Tree/ followed by the row's name.
INSTANTIATE_TEST_SUITE_P(Lines, MarkdownRead, testing::ValuesIn(READ_CASES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(MarkdownRead, RootHeadingNamesTheSheet) {
    // The heading names both the sheet and its root, so "datei" is not used. The date part is
    // taken off before the text becomes the title.
    const Sheet s = io::markdown_to_sheet("# Projekt — *📅 2025-03-07*\n## A\n", "datei");
    EXPECT_EQ(s.title, "Projekt");
    EXPECT_EQ(s.get(1)->text, "Projekt");
    EXPECT_EQ(s.get(1)->date, ymd(2025, 3, 7));
    EXPECT_EQ(shape(s), "Projekt\n  A\n");

    // With no heading, the passed name serves as sheet title and root text.
    const Sheet empty = io::markdown_to_sheet("", "Notizen");
    EXPECT_EQ(empty.title, "Notizen");
    EXPECT_EQ(shape(empty), "Notizen\n");
    // A root heading without text does not fall back to "x", and a passed name of spaces is no
    // name either. Both end up as "Map 1".
    EXPECT_EQ(io::markdown_to_sheet("#\n", "x").title, "Map 1");
    EXPECT_EQ(io::markdown_to_sheet("- a", "  ").title, "Map 1");
}

TEST(MarkdownRead, ItemMetaAndMetaLines) {
    const Sheet s = io::markdown_to_sheet(
        "- Termin — *📅 2025-03-07*\n- Termin — *📅 morgen*\n"
        "## H\n*📅 07.03.2025 · 🏷️ `a` `b` · 🔗 <<x>>*\n",
        "T");
    const auto& root = *s.get(1);
    // An ASSERT, because the lines below index children 0 to 2 and would read past the end if a
    // topic were missing.
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(s.get(root.children[0])->text, "Termin");
    EXPECT_EQ(s.get(root.children[0])->date, ymd(2025, 3, 7));
    // "morgen" is no date, so none is set, yet the trailing part is still removed from the text.
    EXPECT_EQ(s.get(root.children[1])->text, "Termin");
    EXPECT_FALSE(s.get(root.children[1])->date);
    const auto& h = *s.get(root.children[2]);
    EXPECT_EQ(h.date, ymd(2025, 3, 7));
    EXPECT_EQ(h.labels, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(h.link, "x");
    // The starred line under the heading was consumed as date, labels and link, so nothing of it
    // may be left as a note.
    EXPECT_EQ(h.note, "");
}

TEST(ApplyMeta, Parts) {
    // Apart from meta, the fields hold the state expected after the call. The values old and
    // "keep" mean that the part must leave that field alone.
    struct Case {
        const char* meta;
        std::optional<Date> date;
        std::vector<std::string> labels;
        const char* link;
    };
    const Date old = ymd(2020, 1, 1);
    // In the row with uneven backticks, the text splits at each backtick into " a ", an empty
    // piece, " b" and "c"; after trimming and dropping empties, a, b and c remain. An emoji alone
    // clears labels or link, whereas an invalid date leaves the old one in place. Parts are
    // separated by " · ", and unknown ones such as "abc" are skipped.
    const Case cases[] = {
        {"📅 7.3.2025", ymd(2025, 3, 7), {"keep"}, "keep"},
        {"📅 2025-3-7", ymd(2025, 3, 7), {"keep"}, "keep"},
        {"📅 31.02.2025", old, {"keep"}, "keep"},    // no such day: the date stays
        {"📅 07.03.2025 x", old, {"keep"}, "keep"},  // trailing text is no date
        {"🏷️ ` a `` b`c", old, {"a", "b", "c"}, "keep"},
        {"🏷️", old, {}, "keep"},  // the emoji alone clears the labels
        {"🏷️ ", old, {}, "keep"},
        {"🏷 `x`", old, {"keep"}, "keep"},  // without the variation selector: ignored
        {"🔗  <https://a.b/?q=1>  ", old, {"keep"}, "https://a.b/?q=1"},
        {"🔗", old, {"keep"}, ""},
        {"abc · xyz · 📅 01.01.1999", ymd(1999, 1, 1), {"keep"}, "keep"},
    };
    for (const Case& c : cases) {
        // A new topic for each row with all three fields filled, so that a part which wrongly
        // touches another field is noticed.
        model::Topic t;
        t.date = old;
        t.labels = {"keep"};
        t.link = "keep";
        io::apply_meta(t, c.meta);
        EXPECT_EQ(t.date, c.date) << c.meta;
        EXPECT_EQ(t.labels, c.labels) << c.meta;
        EXPECT_EQ(t.link, c.link) << c.meta;
    }
}

TEST(MarkdownRoundTrip, AllFlagsGiveTheSameTree) {
    Sheet s = Sheet::make("Reise", "Reise");
    s.get_mut(1)->note = "Erste Zeile\n\nDritte";
    s.get_mut(1)->markers = {"emo-bulb"};
    // The round trip is not exact for this sheet: outer spaces are lost here, and the line feed in
    // "Hotel\nbuchen" comes back as a space.
    const TopicId a = s.add_child(1, "  Planen  ");
    // star-green returns as star-red, because the glyph ⭐ does not record the colour.
    s.get_mut(a)->markers = {"prio-2", "star-green", "sym-info"};
    s.get_mut(a)->labels = {"eins", "zwei"};
    s.get_mut(a)->date = ymd(2026, 1, 31);
    const TopicId b = s.add_child(a, "Hotel\nbuchen");
    s.get_mut(b)->link = " https://example.org ";
    s.get_mut(b)->note = "  früh  \n  spät";
    // An empty text is written as the placeholder, which the reader then keeps as an ordinary
    // text.
    const TopicId c = s.add_child(b, "");
    s.get_mut(c)->markers = {"task-50"};
    const TopicId d = s.add_child(c, "tief");
    s.get_mut(d)->date = ymd(2026, 2, 1);
    s.get_mut(d)->labels = {"l"};
    s.get_mut(d)->link = "x";
    s.get_mut(d)->note = "n";
    s.add_child(d, "noch tiefer");
    s.add_child(1, "Zweites");

    // The longest branch has six topics counting the root. With 1 just the root is a heading and
    // the rest are list items; with 6 the whole branch consists of headings. The result must be
    // the same for each setting.
    for (unsigned levels = 1; levels <= 6; ++levels) {
        io::MdOptions options;
        options.heading_levels = levels;
        const Sheet back = io::markdown_to_sheet(io::sheet_to_markdown(s, 1, options), "egal");
        EXPECT_EQ(shape(back),
                  "Reise [emo-bulb] {Erste Zeile\n\nDritte}\n"
                  "  Planen [prio-2] [star-red] [sym-info]\n"
                  "    Hotel buchen {früh\nspät}\n"
                  "      (ohne Titel) [task-50]\n"
                  "        tief {n}\n"
                  "          noch tiefer\n"
                  "  Zweites\n")
            << "levels " << levels;
        // Topics are reached through their parents' children, so the test does not depend on the
        // ids the reader hands out.
        const model::Topic& pa = *back.get(back.get(1)->children[0]);
        EXPECT_EQ(pa.labels, (std::vector<std::string>{"eins", "zwei"}));
        EXPECT_EQ(pa.date, ymd(2026, 1, 31));
        const model::Topic& pb = *back.get(pa.children[0]);
        EXPECT_EQ(pb.link, "https://example.org");
        const model::Topic& pd = *back.get(back.get(pb.children[0])->children[0]);
        EXPECT_EQ(pd.date, ymd(2026, 2, 1));
        EXPECT_EQ(pd.labels, (std::vector<std::string>{"l"}));
        EXPECT_EQ(pd.link, "x");
        EXPECT_EQ(back.title, "Reise");
    }
}

TEST(MarkdownRoundTrip, AllMapsReadBackAsOneSheet) {
    model::Document doc;
    // Empties the list so that the document holds exactly the three sheets pushed below.
    doc.sheets.clear();
    for (const char* name : {"Eins", "Zwei", "Drei"}) {
        Sheet s = Sheet::make(name, name);
        const TopicId m = s.add_child(1, std::string(name) + "-a");
        s.add_child(m, std::string(name) + "-a1");
        s.add_child(1, std::string(name) + "-b");
        doc.sheets.push_back(s);
    }
    io::MdOptions options;
    options.all_maps = true;
    options.heading_levels = 2;
    // A sheet has one root, so "# Zwei" becomes a main topic of "Eins". Its "## Zwei-a" is a main
    // topic too, which makes the two siblings instead of parent and child. The rules between the
    // maps leave no topic or note behind.
    EXPECT_EQ(shape(io::markdown_to_sheet(io::doc_to_markdown(doc, options), "x")),
              "Eins\n  Eins-a\n    Eins-a1\n  Eins-b\n"
              "  Zwei\n  Zwei-a\n    Zwei-a1\n  Zwei-b\n"
              "  Drei\n  Drei-a\n    Drei-a1\n  Drei-b\n");
}

TEST(MarkdownRoundTrip, LabelWithBacktickDoesNotSurvive) {
    Sheet s = Sheet::make("M", "M");
    // The backtick also delimits labels in the written text. The test fixes that the labels differ
    // after reading, not what they turn into.
    s.get_mut(1)->labels = {"a`b"};
    const Sheet back = io::markdown_to_sheet(io::sheet_to_markdown(s, 1, {}), "M");
    EXPECT_NE(back.get(1)->labels, s.get(1)->labels);
}

// Texts that look like Markdown: each stands as the root (a first-level
// heading), a deeper heading, a list item and an item below that, every one
// with a date and a link after it, and must come back exactly.
constexpr std::string_view TRICKY_TEXTS[] = {
    "filehandle[Symbol.asyncDispose]()",
    "__wasm32__",
    "Vec<T>",
    "nmap -sP -p <ip>",
    "- Strich",
    "1. Platz",
    "2) zwei",
    "a*b*c",
    "#hashtag",
    "# Titel",
    "###",
    "Nummer #",
    "C#",
    "[x]",
    "[ ] offen",
    "<b>",
    "\\pfad",
    "C:\\Programme\\",
    "a\\*b",
    "`code`",
    "_privat_",
    "snake_case",
    "50 % & mehr",
    "&amp;",
    "&#228;",
    "🦄 Einhorn",
    "---",
    "***",
    "- - -",
    "* Stern",
    "+ plus",
    "> Zitat",
    "~~weg~~",
    "a * b",
    "x — * y",
    "Termin — *📅 01.02.2026*",
    "<!-- Ebene 3 -->",
    "<https://example.org>",
    "![Bild](x.png)",
    "[Text](https://example.org)",
    "a|b",
    "1\\. schon escaped",
    "Ende\\",
};

TEST(MarkdownRoundTrip, MarkupCharactersInTextsComeBack) {
    for (const std::string_view text : TRICKY_TEXTS) {
        Sheet s = Sheet::make(std::string(text), std::string(text));
        TopicId id = 1;
        // Together with the root this stacks four copies of the text. With 1, 2 and 4 heading
        // levels, the copies below the root are all items, one heading and two items, or all
        // headings.
        for (int depth = 0; depth < 3; ++depth) {
            id = s.add_child(id, std::string(text));
            s.get_mut(id)->date = ymd(2026, 2, 1);
            s.get_mut(id)->link = "https://example.org/x";
        }
        // A sibling after the deep branch shows whether the reader finds its way back to the first
        // level.
        s.add_child(1, "Danach");
        for (const unsigned levels : {1u, 2u, 4u}) {
            io::MdOptions options;
            options.heading_levels = levels;
            const std::string md = io::sheet_to_markdown(s, 1, options);
            const Sheet back = io::markdown_to_sheet(md, "egal");
            EXPECT_EQ(shape(back), shape(s)) << text << ", levels " << levels << ":\n" << md;
            // The mismatch has already been reported by the comparison above. Going on would
            // follow children[0] through topics that may have no children.
            if (back.topics.size() != s.topics.size()) continue;
            const model::Topic& deepest = *back.get(back.get(back.get(back.get(1)->children[0])->children[0])->children[0]);
            EXPECT_EQ(deepest.date, ymd(2026, 2, 1)) << text << ", levels " << levels;
            EXPECT_EQ(deepest.link, "https://example.org/x") << text << ", levels " << levels;
        }
    }
}

TEST(MarkdownRoundTrip, MarkupCharactersBelowTheIndentedLevels) {
    // Items past the indented levels carry their level in a trailing comment.
    Sheet s = Sheet::make("M", "M");
    TopicId id = 1;
    // One chain that runs four levels past MD_INDENT_LEVELS, taking the tricky texts in turn and
    // starting over when the table is used up.
    for (std::size_t i = 0; i < io::MD_INDENT_LEVELS + 4; ++i) id = s.add_child(id, std::string(TRICKY_TEXTS[i % std::size(TRICKY_TEXTS)]));
    // A topic whose own text looks like such a level comment must come back as text and must not
    // move to another level.
    s.add_child(1, "<!-- Ebene 2 -->");
    const Sheet back = io::markdown_to_sheet(io::sheet_to_markdown(s, 1, {}), "M");
    EXPECT_EQ(shape(back), shape(s));
}

TEST(MarkdownWrite, OrdinaryTextsStayAsTheyAre) {
    io::MdOptions one_heading;
    // With one level, the root is written as a heading and its child as an item, so both positions
    // are covered by a single comparison.
    one_heading.heading_levels = 1;
    for (const std::string_view text :
         {"Budget festlegen", "Kosten: 5 €", "Soll-Ist-Vergleich", "snake_case", "a * b", "C#", "Größe < 5", "50 % & mehr", "Frage? Ja!",
          "E-Mail (privat)", "Version 1.2", "3.5 Sterne", "1 Tag", "a|b", "Pfad\\datei", "Ziel -> Weg"}) {
        // These texts contain special characters in places where they start no markup: the dot in
        // "3.5 Sterne" has no space after it, and the hash in "C#" none before it. The expected
        // output therefore contains no added backslash.
        Sheet s = Sheet::make(std::string(text), std::string(text));
        s.add_child(1, std::string(text));
        EXPECT_EQ(io::sheet_to_markdown(s, 1, one_heading), "# " + std::string(text) + "\n\n- " + std::string(text) + "\n") << text;
    }
}

TEST(MarkdownWrite, EscapesWhereMarkupWouldStart) {
    io::MdOptions one_heading;
    one_heading.heading_levels = 1;
    struct Case {
        std::string_view text, heading, item;
    };
    // The type is spelled out because a loop cannot deduce it from nested braces. Escaping depends
    // on position: "1. Platz" would open a list inside an item but not after "# ", while the final
    // hash of "Nummer #" would be dropped as a closing mark in a heading only. In "\pfad\*" the
    // first backslash precedes a letter and stays single; the second stands before a star, so it
    // is doubled and the star gets its own, giving "\pfad\\\*".
    for (const Case& c : std::initializer_list<Case>{
             {"1. Platz", "1. Platz", "1\\. Platz"},
             {"- Strich", "- Strich", "\\- Strich"},
             {"#hashtag", "#hashtag", "#hashtag"},
             {"# Titel", "# Titel", "\\# Titel"},
             {"Nummer #", "Nummer \\#", "Nummer #"},
             {"__wasm32__", "\\_\\_wasm32\\_\\_", "\\_\\_wasm32\\_\\_"},
             {"a*b*c", "a\\*b\\*c", "a\\*b\\*c"},
             {"Vec<T>", "Vec\\<T>", "Vec\\<T>"},
             {"f[i]()", "f\\[i\\]()", "f\\[i\\]()"},
             {"&amp; & mehr", "\\&amp; & mehr", "\\&amp; & mehr"},
             {"\\pfad\\*", "\\pfad\\\\\\*", "\\pfad\\\\\\*"},
             {"---", "---", "\\---"},
         }) {
        Sheet s = Sheet::make(std::string(c.text), std::string(c.text));
        s.add_child(1, std::string(c.text));
        EXPECT_EQ(io::sheet_to_markdown(s, 1, one_heading), "# " + std::string(c.heading) + "\n\n- " + std::string(c.item) + "\n")
            << c.text;
    }
}

TEST(MarkdownDeep, LongChainWithoutRecursion) {
    // Deep enough to overflow a recursive walk under the sanitizers; the list
    // indentation makes the text grow with the square of the depth.
    Sheet s = Sheet::make("M", "M");
    TopicId id = 1;
    for (int i = 0; i < 3000; ++i) id = s.add_child(id, "t");
    const std::string md = io::sheet_to_markdown(s, 1, {});
    const Sheet back = io::markdown_to_sheet(md, "M");
    EXPECT_EQ(back.topics.size(), s.topics.size());
    // The root is level 0, so the last of the 3000 added topics lies on level 3000.
    EXPECT_EQ(back.level(back.topics.last_key()), 3000u);
    // The outline of this chain has about nine million characters, so the sizes are compared to
    // keep a failure readable.
    EXPECT_EQ(io::outline_text(s, 1).size(), io::outline_text(back, 1).size());

    // A hundred thousand levels of headings are linear in size.
    std::string headings;
    // The number of marks runs from one to six and starts again. The very first heading names the
    // root instead of adding a topic below it, so 100,000 headings give exactly 100,000 topics.
    for (int i = 0; i < 100000; ++i) headings += std::string(i % 6 + 1, '#') + " h\n";
    EXPECT_EQ(io::markdown_to_sheet(headings, "x").topics.size(), 100000u);
}

// Repair keeps a child listed twice and a cycle below the root (2→3→2); the
// text writers must write each topic once and end.
TEST(TextWriters, EachTopicOnceInCyclesAndSharedChildren) {
    Sheet s = Sheet::make("M", "R");
    const TopicId a = s.add_child(1, "a");
    const TopicId b = s.add_child(a, "b");
    s.get_mut(b)->children.push_back(a);  // a → b → a
    s.get_mut(1)->children.push_back(b);  // b also listed under the root
    // The walk goes into depth first, so b is written below a, where it is reached first. Its
    // second listing under the root and the link from b back to a are both skipped.
    EXPECT_EQ(io::outline_text(s, 1), "R\n  - a\n    - b\n");
    EXPECT_EQ(io::outline_text(s, a), "a\n  - b\n");
    io::MdOptions two;
    two.heading_levels = 2;
    EXPECT_EQ(io::sheet_to_markdown(s, 1, two), "# R\n\n## a\n\n- b\n");
    model::Document doc;
    doc.sheets = {s, s};
    two.all_maps = true;
    const std::string md = io::doc_to_markdown(doc, two);
    // One b per sheet: the record of topics already written must start afresh for the second
    // sheet, which uses the same ids.
    EXPECT_EQ(std::count(md.begin(), md.end(), 'b'), 2);
}

TEST(OutlineText, IndentsAndKeepsText) {
    Sheet s = Sheet::make("M", "Wurzel");
    // The line feed becomes a space, while the outer spaces are kept, unlike in the Markdown
    // writer. After the mark "- " this gives two spaces before a.
    const TopicId a = s.add_child(1, " a\nb ");
    s.add_child(a, "c");
    // Folding does not hide anything from the outline; c is still expected.
    s.get_mut(a)->collapsed = true;
    s.add_child(1, "d");
    EXPECT_EQ(io::outline_text(s, 1), "Wurzel\n  -  a b \n    - c\n  - d\n");
    // The start topic is written without mark or indentation, and its children move up with it.
    EXPECT_EQ(io::outline_text(s, a), " a b \n  - c\n");
    EXPECT_EQ(io::outline_text(s, 42), "");
}

}  // namespace
