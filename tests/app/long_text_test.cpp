// A topic whose text is tens of megabytes (one endless word, one endless
// Markdown line): measuring it lays out only what a box can show, while the
// document and every file written keep the text whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "io/load_any.h"
#include "io/markdown/markdown.h"
#include "io/native/native.h"
#include "layout/fixture.h"
#include "layout/measure.h"
#include "layout/style.h"

namespace {

std::filesystem::path scratch_file(const std::string& name) {
    const char* base = std::getenv("ZM_TEST_TMP");
    const std::filesystem::path dir =
        std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().string()) / "long_text";
    std::filesystem::create_directories(dir);
    return dir / name;
}

struct LongText : layout_test::MapTest {
    // The galley the topic's text is measured with, checked to be bounded.
    void expect_bounded_measure(const model::Sheet& s, model::TopicId id) {
        const model::Topic& t = *s.get(id);
        const std::size_t level = s.level(id);
        const layout::TopicStyle st = layout::style_for(s, current_theme(), t, level);
        in_frame([&] {
            const layout::Measured m = layout::measure(h.text, s, current_theme(), fonts, 1.0f, t, level, st);
            ASSERT_NE(m.galley, nullptr);
            const ui::Galley& g = *m.galley;
            EXPECT_LE(g.glyphs.size(), ui::MAX_SHOWN_BYTES + 3);
            EXPECT_LE(g.rows.size(), ui::MAX_SHOWN_ROWS + 1);
            EXPECT_GT(g.rows.size(), 100u) << "the shown part still wraps into rows";
            EXPECT_LE(g.job.text.size(), ui::MAX_SHOWN_BYTES + 3) << "the job does not carry the whole text";
            EXPECT_TRUE(g.job.text.ends_with("\u2026"));
            EXPECT_FLOAT_EQ(g.size.y, static_cast<float>(g.rows.size()) * g.row_height);
        });
    }
    // Saves natively, reads back, and returns the text of topic id.
    static std::string saved_and_read(const model::Document& doc, model::TopicId id, const std::string& name) {
        const std::filesystem::path path = scratch_file(name);
        const auto saved = io::save_doc(doc, path);
        EXPECT_TRUE(saved) << (saved ? "" : saved.error());
        auto back = io::load_any(path);
        std::filesystem::remove(path);
        if (!back) {
            ADD_FAILURE() << back.error();
            return {};
        }
        const model::Topic* t = back->sheets[0].get(id);
        return t ? t->text : std::string();
    }
};

TEST_F(LongText, FiftyMegabyteWordInANativeFile) {
    const std::string word(50'000'000, 'w');  // NOLINT(bugprone-string-constructor): the huge text is the point
    const std::string json = R"({"sheets":[{"title":"Map 1","root":1,"next_id":3,"topics":{)"
                             R"("1":{"id":1,"text":"Wurzel","children":[2]},"2":{"id":2,"parent":1,"text":")" +
                             word + R"("}}}]})";
    auto doc = io::read_native(json);
    ASSERT_TRUE(doc) << doc.error();
    ASSERT_EQ(doc->sheets[0].get(2)->text.size(), word.size());
    expect_bounded_measure(doc->sheets[0], 2);
    EXPECT_EQ(saved_and_read(*doc, 2, "word.mindmap"), word);
}

TEST_F(LongText, HundredMegabyteMarkdownLineBecomesOneWholeTopic) {
    const std::string line(100'000'000, 'w');  // NOLINT(bugprone-string-constructor): the huge text is the point
    auto doc = io::read_markdown("# Wurzel\n\n- " + line + "\n", "Lang");
    ASSERT_TRUE(doc) << doc.error();
    const model::Sheet& s = doc->sheets[0];
    const model::Topic* topic = nullptr;
    for (model::TopicId id : s.get(s.root)->children) {
        if (s.get(id)->text.size() == line.size()) topic = s.get(id);
    }
    ASSERT_NE(topic, nullptr) << "the line is one topic with its whole text";
    EXPECT_EQ(topic->text, line);
    expect_bounded_measure(s, topic->id);
    EXPECT_EQ(saved_and_read(*doc, topic->id, "line.mindmap"), line);
}

// A text file of more lines than a map can show in reasonable time is
// refused with a message that says why; one at the bound still opens.
TEST(LongMarkdown, MoreTopicsThanTheBoundAreRefusedClearly) {
    for (const std::size_t topics : {io::MAX_TEXT_TOPICS, io::MAX_TEXT_TOPICS + 1}) {
        std::string text = "# Wurzel\n\n";
        for (std::size_t i = 1; i < topics; ++i) text += "- x\n";
        auto doc = io::read_markdown(text, "Lang");
        if (topics <= io::MAX_TEXT_TOPICS) {
            ASSERT_TRUE(doc) << doc.error();
            EXPECT_EQ(doc->sheets[0].topics.size(), topics);
        } else {
            ASSERT_FALSE(doc);
            EXPECT_TRUE(doc.error().starts_with("Zu viele Themen")) << doc.error();
            EXPECT_NE(doc.error().find("400000"), std::string::npos) << doc.error();
        }
    }
}

}  // namespace
