// How a map is cut into pages for printing: scaled onto one page, or
// spread at a scale over as many pages as it needs, inside the margins.
#include <gtest/gtest.h>

#include "ui/print.h"

namespace {

TEST(PrintPages, OnePageOrSpreadAtAScale) {
    // Map, page and offset are in points, 72 to the inch, while margins are given in millimetres:
    // 10 mm is about 28.35 points.
    constexpr float mm10 = 10.0f * 72.0f / 25.4f;  // points
    struct Case {
        const char* name;
        base::Vec2 map;
        base::Vec2 page;
        ui::PrintFit fit;
        int percent;
        float margin_mm;
        int columns, rows;
        float scale;
        base::Vec2 offset;
    };
    // Fitting takes the smaller ratio: 100 × 50 on 200 × 200 gives min(2, 4) = 2, and half of the
    // 100 points left over in height is the offset of 50. Spreading rounds up: 1000 / 200 = 5
    // columns, 300 / 200 = 1.5, so 2 rows. Where the margins exceed the paper, a page still takes
    // one point of the map, hence 10 × 10 pages for 10 × 10 points.
    const Case cases[] = {
        {"fit: the longer side fills the page, centred", {100, 50}, {200, 200}, ui::PrintFit::OnePage, 100, 0, 1, 1, 2.0f, {0, 50}},
        {"fit inside margins", {100, 100}, {200 + 2 * mm10, 100 + 2 * mm10}, ui::PrintFit::OnePage, 100, 10, 1, 1, 1.0f, {mm10 + 50, mm10}},
        {"spread at 100 %", {1000, 300}, {200, 200}, ui::PrintFit::Pages, 100, 0, 5, 2, 1.0f, {0, 0}},
        {"spread at 50 %: an exact fit takes no extra page", {400, 200}, {200, 100}, ui::PrintFit::Pages, 50, 0, 1, 1, 0.5f, {0, 0}},
        {"spread inside margins", {400, 100}, {200 + 2 * mm10, 200 + 2 * mm10}, ui::PrintFit::Pages, 100, 10, 2, 1, 1.0f, {mm10, mm10}},
        {"paper smaller than its margins still gives pages", {10, 10}, {20, 20}, ui::PrintFit::Pages, 100, 50, 10, 10, 1.0f, {0, 0}},
        {"an empty map prints one page", {0, 0}, {200, 200}, ui::PrintFit::Pages, 100, 0, 1, 1, 1.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        const ui::PrintPages p = ui::print_pages(c.map, c.page, c.fit, c.percent, c.margin_mm);
        EXPECT_EQ(p.columns, c.columns) << c.name;
        EXPECT_EQ(p.rows, c.rows) << c.name;
        EXPECT_EQ(p.count(), c.columns * c.rows) << c.name;
        EXPECT_NEAR(p.scale, c.scale, 1e-4f) << c.name;
        // This skips the offset just for the paper smaller than its margins, whose {0, 0} in the
        // table is no expectation.
        if (c.offset.x != 0.0f || c.offset.y != 0.0f || c.margin_mm == 0.0f) {
            EXPECT_NEAR(p.offset.x, c.offset.x, 1e-3f) << c.name;
            EXPECT_NEAR(p.offset.y, c.offset.y, 1e-3f) << c.name;
        }
    }
}

}  // namespace
