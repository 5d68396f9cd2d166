// A chain of topics many levels deep through every writer: the text grows
// linearly with the chain, and the outline formats read back the same chain.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "io/freemind/freemind.h"
#include "io/markdown/markdown.h"
#include "io/markdown/markdown_text.h"
#include "io/native/native.h"
#include "io/opml/opml.h"
#include "io/out_of_memory.h"
#include "io/outline/outline.h"
#include "io/xmind/xmind.h"

namespace {

using model::Sheet;
using model::TopicId;

// Root "R" with `depth` topics below it, each the only child of the one before.
model::Document chain(std::size_t depth) {
    model::Document doc;
    doc.sheets.assign(1, Sheet::make("M", "R"));
    Sheet& s = doc.sheets[0];
    TopicId id = s.root;
    for (std::size_t i = 0; i < depth; ++i) id = s.add_child(id, "t" + std::to_string(i));
    s.get_mut(id)->note = "Ende";
    return doc;
}

// The number of topics that form one chain from the root down, each with the
// text the chain above gave it; a branch anywhere stops the count.
std::size_t chain_length(const Sheet& s) {
    std::size_t length = 0;
    const model::Topic* topic = s.get(s.root);
    while (topic && topic->children.size() == 1) {
        topic = s.get(topic->children[0]);
        if (!topic || topic->text != "t" + std::to_string(length)) return length;
        ++length;
    }
    return topic && topic->children.empty() ? length : 0;
}

struct Writer {
    const char* name;
    std::function<std::string(const model::Document&)> write;
};

io::MdOptions levels(unsigned n) {
    io::MdOptions o;
    o.heading_levels = n;
    return o;
}

const Writer WRITERS[] = {
    {"markdown_1", [](const model::Document& d) { return io::doc_to_markdown(d, levels(1)); }},
    {"markdown_3", [](const model::Document& d) { return io::doc_to_markdown(d, levels(3)); }},
    {"outline", [](const model::Document& d) { return io::outline_text(d.sheets[0], d.sheets[0].root); }},
    {"native", [](const model::Document& d) { return io::write_doc_json(d).value_or(""); }},
    {"xmind", [](const model::Document& d) { return io::compact_json(io::xmind_content(d)); }},
    {"freemind", [](const model::Document& d) { return io::freemind_text(d.sheets[0]); }},
    {"opml", [](const model::Document& d) { return io::opml_text(d, false); }},
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

class DeepWriter : public testing::TestWithParam<Writer> {};

// Twice the depth is at most about twice the text; two spaces of indentation
// a level made it four times.
TEST_P(DeepWriter, TextGrowsLinearlyWithDepth) {
    const std::size_t small = GetParam().write(chain(4000)).size();
    const std::size_t large = GetParam().write(chain(8000)).size();
    ASSERT_GT(small, 4000u);
    EXPECT_LT(double(large), 2.1 * double(small)) << small << " → " << large;
}

INSTANTIATE_TEST_SUITE_P(Writers, DeepWriter, testing::ValuesIn(WRITERS),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(DeepMarkdown, IndentationStopsAndTheLevelIsMarked) {
    const model::Document doc = chain(io::MD_INDENT_LEVELS + 3);
    const std::string md = io::doc_to_markdown(doc, levels(1));
    const std::string indent(2 * io::MD_INDENT_LEVELS, ' ');
    const std::size_t last = io::MD_INDENT_LEVELS + 2;  // the text of the deepest topic
    EXPECT_NE(md.find("\n" + indent + "- t" + std::to_string(io::MD_INDENT_LEVELS) + "\n"), std::string::npos);
    EXPECT_NE(md.find("\n" + indent + "- t" + std::to_string(last) + " <!-- Ebene " + std::to_string(last + 1) + " -->\n"),
              std::string::npos)
        << md.substr(md.size() - 400);
    EXPECT_NE(md.find("\n" + indent + "  > Ende"), std::string::npos);
    EXPECT_EQ(md.find(indent + "  -"), std::string::npos);
}

// A hundred thousand levels, through each reader of our texts.
TEST(DeepMarkdown, HundredThousandLevelsReadBackAsTheSameChain) {
    constexpr std::size_t depth = 100000;
    const model::Document doc = chain(depth);
    for (unsigned n : {1u, 3u}) {
        const std::string md = io::doc_to_markdown(doc, levels(n));
        const Sheet commonmark = io::markdown_to_sheet(md, "x");
        EXPECT_EQ(chain_length(commonmark), depth) << "levels " << n;
        EXPECT_EQ(commonmark.topics.size(), depth + 1);
        EXPECT_EQ(commonmark.get(commonmark.topics.last_key())->note, "Ende");
        const Sheet lines = io::outline_to_sheet(md, "x");
        EXPECT_EQ(chain_length(lines), depth) << "levels " << n;
    }
    const std::string outline = io::outline_text(doc.sheets[0], doc.sheets[0].root);
    const Sheet pasted = io::outline_to_sheet("# R\n" + outline.substr(outline.find('\n') + 1), "x");
    EXPECT_EQ(chain_length(pasted), depth);
}

// A depth mark is honoured only where it continues the chain above it: one
// that skips a level, or stands on a list's own level, is a comment.
TEST(DeepMarkdown, MarksThatSkipLevelsAreComments) {
    const Sheet s = io::markdown_to_sheet("# R\n- a\n- b <!-- Ebene 3 -->\n- c <!-- Ebene 2 -->\n- d <!-- Ebene 1 -->\n", "x");
    const model::Topic& root = *s.get(s.root);
    ASSERT_EQ(root.children.size(), 3u);  // a, b (no level 2 to hang from), d
    EXPECT_EQ(s.get(root.children[1])->text, "b");
    ASSERT_EQ(s.get(root.children[1])->children.size(), 1u);
    EXPECT_EQ(s.get(s.get(root.children[1])->children[0])->text, "c");
    EXPECT_EQ(s.get(root.children[2])->text, "d");
}

TEST(DepthMark, ReadsOnlyWholeDecimalLevels) {
    EXPECT_EQ(io::read_depth_mark("<!-- Ebene 40 -->"), 40u);
    for (const char* bad : {"<!-- Ebene 0 -->", "<!-- Ebene -4 -->", "<!-- Ebene 4x -->", "<!-- Ebene  4 -->", "<!-- Ebene 1e3 -->",
                            "<!-- Ebene 99999999999 -->", "<!-- Ebene 4 --> ", "<!-- ebene 4 -->"})
        EXPECT_FALSE(io::read_depth_mark(bad)) << bad;
    std::string_view head = "Text  <!-- Ebene 7 -->  ";
    EXPECT_EQ(io::take_depth_mark(head), 7u);
    EXPECT_EQ(head, "Text");
    std::string_view plain = "Text <!-- Ebene x -->";
    EXPECT_FALSE(io::take_depth_mark(plain));
    EXPECT_EQ(plain, "Text <!-- Ebene x -->");
}

// Running out of memory while writing is an error text, whatever the writer
// returns; anything else it throws is not ours to hide.
TEST(GuardMemory, OutOfMemoryBecomesAnErrorText) {
    const auto text = io::guard_memory([]() -> std::string { throw std::bad_alloc(); });
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().rfind("Nicht genug Arbeitsspeicher: ", 0), 0u) << text.error();
    const auto too_long = io::guard_memory([]() -> std::expected<void, std::string> {
        std::string huge;
        huge.append(std::string::npos, 'x');  // longer than any string: length_error
        return {};
    });
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error().rfind("Nicht genug Arbeitsspeicher: ", 0), 0u);
    const auto passed = io::guard_memory([] { return std::expected<int, std::string>(std::unexpect, "eigener Fehler"); });
    EXPECT_EQ(passed.error(), "eigener Fehler");
    EXPECT_EQ(io::guard_memory([] { return 7; }).value_or(0), 7);
    EXPECT_THROW((void)io::guard_memory([]() -> int { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_EQ(io::json_failure(text.error()), "lässt sich nicht lesen: " + text.error());
}

}  // namespace
