// Text layout: wrapping, line feeds, alignment, invisible characters and the galley cache.
#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/text.h"

namespace {

struct TextLayout : ::testing::Test {
    support::Headless h;
    void SetUp() override { h.install_default_fonts(); }
    template <class F>
    void in_frame(F&& f) {
        h.frame([&](ui::Frame&) { f(); });
    }
    ui::TextJob job(std::string text, float wrap = INFINITY) {
        ui::TextJob j;
        j.text = std::move(text);
        j.size = 20.0f;
        j.wrap_width = wrap;
        return j;
    }
    static std::string row_text(const ui::Galley& g, std::size_t r) {
        std::string s;
        for (std::uint32_t i = g.rows[r].first; i < g.rows[r].first + g.rows[r].count; ++i) s += static_cast<char>(g.glyphs[i].c);
        return s;
    }
};

TEST_F(TextLayout, WrapsAtWhiteSpaceAndNeverInsideAWord) {
    in_frame([&] {
        const ui::Galley one_row = h.text.layout_uncached(job("alpha beta gamma"));
        ASSERT_EQ(one_row.rows.size(), 1u);
        const float full = one_row.size.x;

        const ui::Galley wrapped = h.text.layout_uncached(job("alpha beta gamma", full * 0.45f));
        ASSERT_EQ(wrapped.rows.size(), 3u);
        EXPECT_EQ(row_text(wrapped, 0), "alpha ");
        EXPECT_EQ(row_text(wrapped, 1), "beta ");
        EXPECT_EQ(row_text(wrapped, 2), "gamma");
        for (const ui::GalleyRow& r : wrapped.rows) EXPECT_LE(r.width, full * 0.45f);
        EXPECT_FLOAT_EQ(wrapped.size.y, 3 * 20.0f);
        // Each wrapped row starts at its own left edge.
        EXPECT_FLOAT_EQ(wrapped.glyphs[wrapped.rows[1].first].x, 0.0f);

        // A word wider than the wrap width overflows rather than being split.
        const ui::Galley long_word = h.text.layout_uncached(job("Donaudampfschifffahrtsgesellschaft", 30.0f));
        ASSERT_EQ(long_word.rows.size(), 1u);
        EXPECT_GT(long_word.size.x, 30.0f);
    });
}

TEST_F(TextLayout, LineFeedsStartRowsAndEmptyLinesKeepTheirHeight) {
    in_frame([&] {
        const ui::Galley g = h.text.layout_uncached(job("eins\n\ndrei\r\n"));
        ASSERT_EQ(g.rows.size(), 4u);
        EXPECT_EQ(row_text(g, 0), "eins");
        EXPECT_EQ(g.rows[1].count, 0u);
        EXPECT_EQ(row_text(g, 2), "drei");
        EXPECT_FLOAT_EQ(g.rows[3].y, 3 * 20.0f);
        EXPECT_FLOAT_EQ(g.size.y, 4 * 20.0f);
    });
}

TEST_F(TextLayout, RowsAreAlignedInsideTheWidestRow) {
    in_frame([&] {
        for (auto [align, expect_center, expect_right] :
             {std::tuple{ui::TextAlign::Left, false, false}, {ui::TextAlign::Center, true, false}, {ui::TextAlign::Right, false, true}}) {
            ui::TextJob j = job("a\nbreiter Text");
            j.align = align;
            const ui::Galley g = h.text.layout_uncached(j);
            const float slack = g.size.x - g.rows[0].width;
            ASSERT_GT(slack, 1.0f);
            const float expected = expect_center ? slack / 2 : expect_right ? slack : 0.0f;
            EXPECT_NEAR(g.rows[0].x, expected, 1e-3f);
            EXPECT_NEAR(g.rows[1].x, 0.0f, 1e-3f);
        }
    });
}

TEST_F(TextLayout, SelectorsTakeNoRoomAndBrokenUtf8IsReplaced) {
    in_frame([&] {
        const ui::Galley plain = h.text.layout_uncached(job("🏷 Label"));
        const ui::Galley selector = h.text.layout_uncached(job("🏷\xEF\xB8\x8F Label"));  // U+FE0F after the emoji
        EXPECT_FLOAT_EQ(plain.size.x, selector.size.x);

        const ui::Galley broken = h.text.layout_uncached(job(std::string("a\xC3") + "\xFF" + "b\xF0\x9F"));
        ASSERT_EQ(broken.rows.size(), 1u);
        EXPECT_EQ(broken.glyphs.front().c, U'a');
        EXPECT_EQ(broken.glyphs[1].c, U'\uFFFD');
    });
}

TEST_F(TextLayout, SizeScalesTheLayoutContinuously) {
    in_frame([&] {
        ui::TextJob a = job("Zentrales Thema");
        ui::TextJob b = a;
        b.size = 20.2f;  // rasterised at the same 20 pt, glyphs scaled
        const float wa = h.text.layout_uncached(a).size.x;
        const float wb = h.text.layout_uncached(b).size.x;
        EXPECT_NEAR(wb / wa, 20.2f / 20.0f, 1e-3f);
    });
}

TEST_F(TextLayout, CacheAnswersRepeatedJobsAndForgetsUnusedOnes) {
    const ui::Galley* first = nullptr;
    in_frame([&] { first = &h.text.layout(job("Wiederholt")); });
    in_frame([&] {
        EXPECT_EQ(&h.text.layout(job("Wiederholt")), first);
        ui::TextJob other = job("Wiederholt");
        other.italic = true;
        EXPECT_NE(&h.text.layout(other), first);  // any field of the job counts
    });
    EXPECT_EQ(h.text.cached_count(), 2u);
    for (int i = 0; i < 8; ++i) in_frame([] {});
    EXPECT_EQ(h.text.cached_count(), 0u);
}

// A handle kept from an earlier frame must never answer for another text,
// neither after its galley was dropped and the entry reused, nor when the
// caller's text changed in between; and many texts must survive the table
// growing and being swept.
TEST_F(TextLayout, HandlesOnlyAnswerForTheirOwnText) {
    ui::GalleyHandle hint;
    in_frame([&] { EXPECT_EQ(h.text.layout(job("Alt"), hint).job.text, "Alt"); });
    in_frame([&] { EXPECT_EQ(h.text.layout(job("Neu"), hint).job.text, "Neu"); });
    const ui::GalleyHandle stale = hint;
    for (int i = 0; i < 8; ++i) in_frame([] {});
    in_frame([&] {
        (void)h.text.layout(job("Fremd"));  // takes the dropped entry's place
        ui::GalleyHandle again = stale;
        EXPECT_EQ(h.text.layout(job("Neu"), again).job.text, "Neu");
    });
    for (int i = 0; i < 8; ++i) in_frame([] {});
    std::vector<ui::GalleyHandle> hints(500);
    for (int frame = 0; frame < 3; ++frame) {
        in_frame([&] {
            for (int i = 0; i < 500; ++i) {
                const std::string t = "Thema " + std::to_string(i);
                ASSERT_EQ(h.text.layout(job(t), hints[std::size_t(i)]).job.text, t);
                if (i % 2 == 0) {
                    ASSERT_EQ(h.text.layout(job(t + "!")).job.text, t + "!");
                }
            }
        });
    }
    EXPECT_EQ(h.text.cached_count(), 750u);
}

}  // namespace
