// Places in wrapped text, as the map's text fields map carets and pointer
// positions to their rows.
#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/fonts.h"
#include "ui/text_field.h"

namespace {

struct Stops : ::testing::Test {
    support::Headless h;
    Stops() { h.install_default_fonts(); }
    // Lays the text out inside a frame (glyphs are baked on demand) and returns its stops.
    std::vector<ui::TextStop> stops_of(const std::string& text, float wrap, ui::Galley* out = nullptr) {
        std::vector<ui::TextStop> stops;
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            ui::TextJob job;
            job.text = text;
            job.size = 14.0f;
            job.wrap_width = wrap;
            const ui::Galley& g = f.text.layout(job);
            ui::text_stops(g, text, stops);
            if (out) *out = g;
        });
        return stops;
    }
};

TEST_F(Stops, OnePerCharacterBoundaryWithLineFeedsStartingRows) {
    const auto s = stops_of("ä\nb", INFINITY);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].byte, 0u);
    EXPECT_EQ(s[1].byte, 2u) << "after the two bytes of ä";
    EXPECT_EQ(s[1].row, 0u);
    EXPECT_EQ(s[2].byte, 3u);
    EXPECT_EQ(s[2].row, 1u);
    EXPECT_EQ(s[2].x, 0.0f);
    EXPECT_EQ(s[3].row, 1u);
    EXPECT_GT(s[3].x, 0.0f);
}

TEST_F(Stops, AWrappedWordStartsItsRow) {
    ui::Galley g;
    const std::string text = "eins zwei drei";
    const auto s = stops_of(text, 60.0f, &g);
    ASSERT_GE(g.rows.size(), 2u);
    // The place before "zwei" or "drei" that begins a row is shown at x = 0 of that row.
    bool found = false;
    for (const ui::TextStop& st : s) {
        if (st.row == 1 && st.x == 0.0f) {
            found = true;
            EXPECT_TRUE(text.compare(st.byte, 4, "zwei") == 0 || text.compare(st.byte, 4, "drei") == 0) << st.byte;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(ui::stop_at_byte(s, 0).row, 0u);
    EXPECT_EQ(ui::stop_at_byte(s, text.size()).row, g.rows.size() - 1);
    // A point left of the second row's start finds that start.
    const ui::TextStop& p = ui::stop_at_point(s, g, {-5.0f, g.row_height * 1.5f});
    EXPECT_EQ(p.row, 1u);
    EXPECT_EQ(p.x, 0.0f);
    // Below the last row: the last row.
    EXPECT_EQ(ui::stop_at_point(s, g, {0.0f, 1000.0f}).row, g.rows.size() - 1);
}

TEST_F(Stops, EmptyTextHasOneStop) {
    const auto s = stops_of("", INFINITY);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].byte, 0u);
}

}  // namespace
