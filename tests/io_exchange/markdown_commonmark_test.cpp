// The Markdown reader on ordinary CommonMark: block structure, inline markup
// as plain text, what is ignored, where notes go. One table row per rule:
// a small text and the tree it gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "../io/temp_dir.h"
#include "io/load_any.h"
#include "io/markdown/markdown.h"

namespace {

using model::Sheet;
using model::TopicId;

// Feeds short Markdown texts to io::markdown_to_sheet and compares the resulting topic tree,
// flattened into a single string, with an expected string. The flattening runs through tree(),
// which uses escaped() to turn line feeds inside a text or note into a visible "\n", so they
// cannot be mistaken for the break between two topics. CASES supplies the rows of the
// parameterized test. The plain tests after it cover the front matter title, very deep or long
// input, and the choice between the outline and the Markdown reader.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// The tree as indented "text [markers] <link> @date #labels {note}" lines,
// line feeds inside texts and notes written as "\n".
std::string tree(const Sheet& sheet) {
    std::string out;
    // Pairs of topic and depth that still wait to be written. An explicit stack replaces
    // recursion, so the depth of a sheet does not use up the call stack.
    std::vector<std::pair<TopicId, int>> stack{{sheet.root, 0}};
    while (!stack.empty()) {
        // The pair is copied out before pop_back, because a reference to back() would dangle
        // afterwards.
        auto [id, depth] = stack.back();
        stack.pop_back();
        // Dereferenced without a check: the walk relies on each child id existing in the sheet,
        // and on the children forming a tree, since visited ids are not remembered.
        const model::Topic& t = *sheet.get(id);
        out += std::string(std::size_t{2} * depth, ' ') + escaped(t.text);
        for (const auto& m : t.markers) out += " [" + m + "]";
        if (!t.link.empty()) out += " <" + t.link + ">";
        // Year, month and day are printed as bare numbers without padding, so 07.03.2025 appears
        // as "@2025-3-7" in the expected strings.
        if (t.date)
            out += " @" + std::to_string(int(t.date->year())) + "-" + std::to_string(unsigned(t.date->month())) + "-" +
                   std::to_string(unsigned(t.date->day()));
        for (const auto& l : t.labels) out += " #" + l;
        if (!t.note.empty()) out += " {" + escaped(t.note) + "}";
        out += "\n";
        // Pushed from last to first, so the first child is popped next: for children a, b the
        // stack receives b, then a, and a is written with its whole subtree before b.
        for (auto c = t.children.rbegin(); c != t.children.rend(); ++c) stack.emplace_back(*c, depth + 1);
    }
    return out;
}

// The name becomes part of the gtest name, so it must be unique in the table and consist of
// letters, digits and underscores. The tree is written in the format of tree(), including its
// final line feed.
struct Case {
    const char* name;
    const char* text;
    const char* tree;
};

// A root called "T" in an expected tree means that the text itself did not name the root. A line
// feed inside a text or note is written "\\n" here, matching escaped(), while a plain "\n" ends a
// topic. In item_without_paragraph the item has an empty text, so its line starts with three
// spaces: two for depth 1 and one in front of the brace.
const Case CASES[] = {
    // Ignored: comments, HTML blocks, link definitions, rules.
    {"html_comment_is_no_content", "# R\n<!-- YAML\n- version: v2.0.0\n\n- added: x\n-->\n- a\n", "R\n  a\n"},
    {"html_block_is_no_content", "# R\n<div align=\"center\">\n  <img src=\"x.png\">\n</div>\n\n## A\n", "R\n  A\n"},
    {"link_definition_is_no_content", "# R\n[ref]: https://r.org\n- siehe [R][ref]\n", "R\n  siehe R <https://r.org>\n"},
    {"thematic_break_skipped", "# R\n\n***\n\n- a\n", "R\n  a\n"},

    // Headings.
    {"setext_headings", "Titel\n=====\n\nText\n\nTeil\n----\n- a\n", "Titel {Text}\n  Teil\n    a\n"},
    {"hash_number_is_no_heading", "# R\n#1234 behoben\n", "R {#1234 behoben}\n"},
    {"closing_hashes_dropped", "# R\n## A ##\n", "R\n  A\n"},
    {"heading_levels_make_the_hierarchy", "# R\n## A\n### B\n#### C\n## D\n", "R\n  A\n    B\n      C\n  D\n"},

    // Inline markup becomes plain text.
    {"emphasis_strong_code_strike", "# *R* **fett** __auch__ `co*de*` ~~weg~~\n", "R fett auch co*de* weg\n"},
    {"link_text_and_first_link", "- siehe [Doku](https://d.org) und [B](https://b.org)\n", "T\n  siehe Doku und B <https://d.org>\n"},
    {"autolink", "- <https://a.org/x>\n", "T\n  https://a.org/x <https://a.org/x>\n"},
    {"image_is_its_alt_text", "- ![Logo *klein*](l.png) Text\n", "T\n  Logo klein Text\n"},
    {"badges_in_heading_dropped", "# md4c [![Build](https://ci.org/b.svg)](https://ci.org) [![Cov](c.svg)](https://cov.org)\n", "md4c\n"},
    {"inline_html_dropped", "- a <b>fett</b> <span class=\"x\">b</span><!-- c -->\n", "T\n  a fett b\n"},
    {"entities_decoded", "- &amp; &lt;x&gt; &auml;&#228;&#x1F4C5; &copy; &bogus; &#0;\n", "T\n  & <x> ää📅 © &bogus; \xEF\xBF\xBD\n"},
    {"escapes_decoded", "- \\*kein\\* \\# \\[x\\]\n", "T\n  *kein* # [x]\n"},
    {"hard_breaks_are_line_feeds", "- eins  \n  zwei\\\n  drei<br/>vier\n  weich\n", "T\n  eins\\nzwei\\ndrei\\nvier weich\n"},

    // Front matter.
    {"front_matter_title_names_the_root", "---\ntitle: \"Mein Projekt\"\nlayout: page\n---\n## A\n", "Mein Projekt\n  A\n"},
    {"front_matter_is_no_content", "---\nlayout: page\n---\nText\n", "T {Text}\n"},
    {"unclosed_front_matter_is_content", "---\ntitle: x\n", "T {title: x}\n"},

    // Notes: the nearest enclosing heading or list item.
    {"text_before_first_heading_is_root_note", "Intro\n\n# R\n## A\n", "R {Intro}\n  A\n"},
    {"paragraph_after_list_goes_to_heading", "# R\n## A\n- a\n- b\n\nNach der Liste\n", "R\n  A {Nach der Liste}\n    a\n    b\n"},
    {"paragraphs_of_items", "- a\n\n  Absatz zu a\n\n  - b\n\n    Absatz zu b\n\n  Noch zu a\n",
     "T\n  a {Absatz zu a\\n\\nNoch zu a}\n    b {Absatz zu b}\n"},
    {"paragraph_keeps_its_markdown", "## A\nEin *wichtiger* [Link](u)\nzweite Zeile\n",
     "T\n  A {Ein *wichtiger* [Link](u)\\nzweite Zeile}\n"},
    {"quote_lines", "## A\n> Zitat\n> zwei\n>\n> > tiefer\n", "T\n  A {Zitat\\nzwei\\n\\n> tiefer}\n"},
    {"quote_keeps_bare_lines", "## A\n> ---\n> x\n> #\n", "T\n  A {---\\nx\\n#}\n"},
    {"table_as_aligned_text", "## A\n| Name | Wert |\n|:-----|-----:|\n| Alpha | 1 |\n| **B** | 22 |\n",
     "T\n  A {Name   Wert\\n-----  ----\\nAlpha     1\\nB        22}\n"},
    {"fenced_code_in_item", "- Setup\n  ```sh\n  # build\n  - x\n  ```\n- Next\n", "T\n  Setup {```sh\\n# build\\n- x\\n```}\n  Next\n"},
    {"fence_longer_than_code_runs", "# R\n````\n```\n````\n", "R {````\\n```\\n````}\n"},
    {"indented_code", "# R\n\n    code line\n", "R {```\\ncode line\\n```}\n"},
    {"item_without_paragraph", "- > nur Zitat\n", "T\n   {nur Zitat}\n"},
    {"empty_item_is_nothing", "- a\n-\n- b\n", "T\n  a\n  b\n"},

    // Lists.
    {"ordered_lists", "1. eins\n2. zwei\n   1) tief\n", "T\n  eins\n  zwei\n    tief\n"},
    {"task_items", "- [ ] offen\n- [x] fertig\n- [X] auch\n", "T\n  offen [task-0]\n  fertig [task-100]\n  auch [task-100]\n"},
    {"item_text_like_a_list_mark", "- 1. Quartal\n- 2) zwei\n  - Kind\n- - Strich\n- 3. > q\n- 4.\n- ## Raute\n- Setext\n  ---\n",
     "T\n  1. Quartal\n  2) zwei\n    Kind\n  - Strich\n  3. {q}\n  4.\n  ## Raute\n  Setext\n"},
    {"lazy_continuation", "- eins\nweiter\n- zwei\n", "T\n  eins weiter\n  zwei\n"},
    {"list_under_deepest_heading", "### C\n- x\n## D\n- y\n", "T\n  C\n    x\n  D\n    y\n"},

    // Our export's dialect on top.
    {"meta_after_heading_and_item", "## H\n\n*📅 07.03.2025 · 🔗 <https://x.org>*\n\n> Notiz\n\n- K — *🏷️ `a` `b` · 🔗 <B>*\n  > n\n",
     "T\n  H <https://x.org> @2025-3-7 {Notiz}\n    K <B> #a #b {n}\n"},
    {"carriage_returns", "# R\r\n\r\n> n1\r\n> n2\r\n\r\n- a — *📅 07.03.2025*\r\n  b\r\n", "R {n1\\nn2}\n  a b @2025-3-7\n"},
    {"marker_glyphs", "# ✅ R\n- 1️⃣ ⭐ a\n", "R [task-100]\n  a [prio-1] [star-red]\n"},
    {"meta_wins_over_text_link", "- [x](https://a) — *🔗 <https://b>*\n", "T\n  x <https://b>\n"},
};

// Carries no state and only gives TEST_P access to a Case. The plain TESTs below use the same
// suite name but derive from testing::Test, so GetParam is not available in them.
class CommonMarkRead : public testing::TestWithParam<Case> {};

TEST_P(CommonMarkRead, Tree) { EXPECT_EQ(tree(io::markdown_to_sheet(GetParam().text, "T")), GetParam().tree); }

// The lambda replaces the running index by the row's name, giving for example
// Cases/CommonMarkRead.Tree/autolink, which can be used directly in a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, CommonMarkRead, testing::ValuesIn(CASES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(CommonMarkRead, FrontMatterTitleIsTheSheetTitle) {
    // The passed name "datei" is a fallback that the front matter title replaces.
    EXPECT_EQ(io::markdown_to_sheet("---\ntitle: Plan\n---\n", "datei").title, "Plan");
    // A first one-mark heading names the root all the same.
    EXPECT_EQ(tree(io::markdown_to_sheet("---\ntitle: Plan\n---\n# Kopf\n", "datei")), "Kopf\n");
}

TEST(CommonMarkRead, DeepNestingWithoutRecursion) {
    // A hundred thousand marks on one line are one item whose text begins
    // with marks, as our export writes a topic "- - x"; a list that deep with
    // an item per line would need ten gigabytes of indentation.
    std::string marks;
    for (int i = 0; i < 100000; ++i) marks += "- ";
    // The first "- " opens the list item and the other 99,999 marks are its text. That gives two
    // topics, the root and the item, and explains the substr(2) below.
    const Sheet list = io::markdown_to_sheet(marks + "x\n", "T");
    EXPECT_EQ(list.topics.size(), 2u);
    EXPECT_EQ(list.get(list.topics.last_key())->text, marks.substr(2) + "x");
    std::string nested;
    // Line i is indented by 2 * i spaces, which puts each item below the one before it. With 2000
    // lines this is about four megabytes of spaces, and the last item sits on level 2000 because
    // the root counts as 0.
    for (int i = 0; i < 2000; ++i) nested += std::string(std::size_t(2 * i), ' ') + "- t\n";
    const Sheet deep = io::markdown_to_sheet(nested, "T");
    EXPECT_EQ(deep.level(deep.topics.last_key()), 2000u);

    // None of the 100,000 quote marks may remain in the note, just the x.
    const Sheet quotes = io::markdown_to_sheet(std::string(100000, '>') + " x\n", "T");
    EXPECT_EQ(tree(quotes), "T {x}\n");

    std::string images;
    // All openings come first and the closings follow, so the images are nested in each other
    // rather than standing side by side. The topic count alone is compared: the root and one item.
    for (int i = 0; i < 100000; ++i) images += "![a ";
    for (int i = 0; i < 100000; ++i) images += "](u) ";
    EXPECT_EQ(io::markdown_to_sheet("- " + images, "T").topics.size(), 2u);
}

TEST(CommonMarkRead, LongLineAndManyLines) {
    // Linear in both: a ten-megabyte word and half a million items.
    const std::string word(10'000'000, 'w');  // NOLINT(bugprone-string-constructor): a huge word is the point
    const Sheet one = io::markdown_to_sheet("- " + word + "\n", "T");
    // Comparing sizes keeps a failure message short, where comparing the texts would print
    // megabytes. Using at(0) throws if the item is missing instead of reading past the end.
    EXPECT_EQ(one.get(one.get(one.root)->children.at(0))->text.size(), word.size());

    std::string lines;
    for (int i = 0; i < 500000; ++i) lines += "- t\n";
    EXPECT_EQ(io::markdown_to_sheet(lines, "T").topics.size(), 500001u);
}

TEST(CommonMarkRead, TextFilesKeepTheOutlineRules) {
    // Two spaces of indentation make a child in an outline; in Markdown the
    // plain lines would be one paragraph.
    const auto outline = io::read_markdown("Eins\n  - a\n#Tag\n", "Liste", io::TextKind::Outline);
    ASSERT_TRUE(outline);
    EXPECT_EQ(tree(outline->sheets[0]), "Liste {Eins}\n  a\n  Tag\n");
    // Without a third argument the text is read as Markdown.
    const auto markdown = io::read_markdown("Eins\n  - a\n#Tag\n", "Liste");
    ASSERT_TRUE(markdown);
    EXPECT_EQ(tree(markdown->sheets[0]), "Liste {Eins}\n  a #Tag\n");
    EXPECT_EQ(io::text_kind("a/b.TXT"), io::TextKind::Outline);
    EXPECT_EQ(io::text_kind("a/b.md"), io::TextKind::Markdown);
    EXPECT_EQ(io::text_kind("a/b.markdown"), io::TextKind::Markdown);

    // Opening a file picks the reader by its name as well.
    const std::filesystem::path dir = make_test_dir();
    for (const char* name : {"Liste.txt", "Liste.md"}) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before load_any opens it.
        std::ofstream(dir / name) << "Eins\n  - a\n#Tag\n";
        const auto opened = io::load_any(dir / name);
        ASSERT_TRUE(opened) << name;
        // Both files are called "Liste", the name passed to read_markdown above, so the trees must
        // match those results exactly, root line included.
        EXPECT_EQ(tree(opened->sheets[0]), std::string(name).ends_with(".txt") ? tree(outline->sheets[0]) : tree(markdown->sheets[0]))
            << name;
    }
}

}  // namespace
