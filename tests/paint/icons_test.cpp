// The vector icons, checked on the recorded shapes.
#include <gtest/gtest.h>

#include <numbers>

#include "fixture.h"
#include "icons/icons.h"

namespace {

using paint_test::expect_near;
using K = ui::PaintKind;

constexpr base::Rgba INK = base::Rgba::rgb(40, 50, 60);
// Off zero and different in x and y, so a shape drawn without the square's offset, or with its
// axes swapped, misses the expected points.
constexpr base::Vec2 ORIGIN{30.0f, 70.0f};

class IconPaint : public paint_test::Recording {
protected:
    // Paints one icon into a square of `size` points at ORIGIN and returns what was recorded.
    ui::PaintLog paint(icons::Icon icon, float size = 20.0f) {
        // The painter appends to the log, so without clearing it the recorded indices would still
        // count the shapes of the icon before. The log is returned as a copy, which lets a test
        // hold two drawings side by side.
        log.clear();
        icons::paint(painter, text, base::Rect::from_min_size(ORIGIN, {size, size}), icon, INK);
        return log;
    }
    // A grid point of a square of `size` points at ORIGIN.
    static base::Vec2 grid(float x, float y, float size = 20.0f) { return {ORIGIN.x + x * size / 20, ORIGIN.y + y * size / 20}; }
};

TEST_F(IconPaint, EveryIconDrawsInItsColourAndOtherValuesDrawNothing) {
    for (icons::Icon icon : icons::ALL) {
        const auto ops = paint(icon);
        EXPECT_FALSE(ops.empty()) << static_cast<int>(icon);
        // Holds for fills, strokes and texts alike: an icon has no colour of its own and takes the
        // one passed in.
        for (const auto& op : ops) EXPECT_EQ(op.color, INK) << static_cast<int>(icon);
    }
    // Numbers cast to the enum without being an icon must end in no drawing at all, not in some
    // default shape.
    for (int icon : {0, 21, 99, 255}) EXPECT_TRUE(paint(static_cast<icons::Icon>(icon)).empty()) << icon;
}

TEST_F(IconPaint, IconsScaleWithTheSquareButStrokesKeepTheirWidth) {
    for (icons::Icon icon : icons::ALL) {
        SCOPED_TRACE(static_cast<int>(icon));
        const auto small = paint(icon, 20.0f);
        const auto large = paint(icon, 40.0f);
        ASSERT_EQ(small.size(), large.size());
        for (std::size_t i = 0; i < small.size(); ++i) {
            EXPECT_EQ(small[i].kind, large[i].kind);
            EXPECT_FLOAT_EQ(small[i].width, large[i].width);
            ASSERT_EQ(small[i].points.size(), large[i].points.size());
            for (std::size_t k = 0; k < small[i].points.size(); ++k) {
                // The origin is taken off first, as only distances within the square double. The
                // grid point (10, 10) lies at (40, 80) in the small square and at (50, 90) in the
                // large one, which is (10, 10) and (20, 20) from the origin.
                expect_near(large[i].points[k] - ORIGIN, (small[i].points[k] - ORIGIN) * 2.0f);
            }
            // The box of a text comes from font metrics and is left out here. For the other shapes
            // the bounds double although the stroke width stays, so the recorded bounds do not
            // include the stroke's width.
            if (small[i].kind != K::Text) {
                expect_near(large[i].bounds.min - ORIGIN, (small[i].bounds.min - ORIGIN) * 2.0f);
                expect_near(large[i].bounds.max - ORIGIN, (small[i].bounds.max - ORIGIN) * 2.0f);
            }
        }
    }
}

TEST_F(IconPaint, StrokeWidths) {
    // Every stroke is 1.5 points except the text lines of pages and frames,
    // the magnifier's handle and the link's rings.
    struct Case {
        icons::Icon icon;
        // The list also fixes how many shapes an icon records, since vectors of different length
        // compare unequal.
        std::vector<float> widths;  // in order of the recorded strokes; fills are 0
    };
    const Case cases[] = {
        {icons::Icon::AddChild, {1.5f, 1.5f, 1.5f}},
        {icons::Icon::Note, {1.5f, 1.2f, 1.2f, 1.2f}},
        {icons::Icon::Date, {1.5f, 1.5f, 1.5f, 1.5f, 0, 0, 0, 0, 0}},
        {icons::Icon::Outline, {1.5f, 1.2f, 1.2f, 1.2f}},
        {icons::Icon::Search, {1.5f, 2.0f}},
        {icons::Icon::Link, {1.6f, 1.6f}},
        {icons::Icon::Bullets, {0, 1.5f, 0, 1.5f, 0, 1.5f}},
    };
    for (const auto& c : cases) {
        std::vector<float> widths;
        // Painted at 40 points, twice the grid size, so a width that scaled with the square would
        // come out as 3 instead of 1.5.
        for (const auto& op : paint(c.icon, 40.0f)) widths.push_back(op.width);
        EXPECT_EQ(widths, c.widths) << int(c.icon);
    }
}

TEST_F(IconPaint, GridGeometry) {
    // Selected shapes, by recorded index, with their points in grid units.
    struct Case {
        icons::Icon icon;
        // The position in drawing order. Adding or reordering shapes within an icon shifts these
        // indices, even if the picture looks the same.
        std::size_t op;
        K kind;
        std::vector<base::Vec2> points;
    };
    const Case cases[] = {
        {icons::Icon::AddChild, 2, K::Polyline, {{6, 9}, {6, 13.5f}, {10.5f, 13.5f}}},
        {icons::Icon::AddSibling, 1, K::Line, {{10, 8}, {10, 12}}},
        {icons::Icon::Relation, 1, K::Polyline, {{13.5f, 11}, {16, 13}, {18, 10.5f}}},
        {icons::Icon::Boundary, 0, K::Dashed, {{3, 4}, {17, 4}, {17, 16}, {3, 16}}},
        {icons::Icon::Date, 1, K::Line, {{3, 8}, {17, 8}}},
        {icons::Icon::Date, 3, K::Line, {{13, 3}, {13, 6}}},
        {icons::Icon::FitMap, 0, K::Polyline, {{3, 7}, {3, 3}, {7, 3}}},
        {icons::Icon::FitMap, 1, K::Polyline, {{13, 3}, {17, 3}, {17, 7}}},
        {icons::Icon::FitMap, 2, K::Polyline, {{17, 13}, {17, 17}, {13, 17}}},
        {icons::Icon::FitMap, 3, K::Polyline, {{7, 17}, {3, 17}, {3, 13}}},
        {icons::Icon::Outline, 1, K::Line, {{5.5f, 7}, {14.5f, 7}}},
        {icons::Icon::Search, 1, K::Line, {{12.3f, 12.3f}, {16.5f, 16.5f}}},
        {icons::Icon::SidePanel, 1, K::Line, {{12, 3.5f}, {12, 16.5f}}},
        {icons::Icon::Plus, 0, K::Line, {{10, 4}, {10, 16}}},
        {icons::Icon::Plus, 1, K::Line, {{4, 10}, {16, 10}}},
        {icons::Icon::Italic, 0, K::Line, {{12.5f, 4}, {8, 16}}},
        {icons::Icon::Italic, 2, K::Line, {{5.5f, 16}, {11, 16}}},
        {icons::Icon::Underline, 1, K::Line, {{5, 17}, {15, 17}}},
        {icons::Icon::Bullets, 5, K::Line, {{8, 14.5f}, {17, 14.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << int(c.icon) << " op " << c.op);
        const auto ops = paint(c.icon, 40.0f);
        // Stops the test before the index is used if an icon records fewer shapes than expected.
        // The count of points is asserted below for the same reason.
        ASSERT_LT(c.op, ops.size());
        EXPECT_EQ(ops[c.op].kind, c.kind);
        ASSERT_EQ(ops[c.op].points.size(), c.points.size());
        // At 40 points one grid unit is two points, so the corner {6, 13.5} of AddChild is
        // expected at (30 + 12, 70 + 27), which is (42, 97).
        for (std::size_t k = 0; k < c.points.size(); ++k) expect_near(ops[c.op].points[k], grid(c.points[k].x, c.points[k].y, 40));
    }
}

TEST_F(IconPaint, ArcsFollowTheirFormulas) {
    const float pi = std::numbers::pi_v<float>;
    const auto relation = paint(icons::Icon::Relation);
    ASSERT_EQ(relation[0].points.size(), 17u);
    for (int k = 0; k <= 16; ++k) {
        // The angle runs from pi down to 0, so the arc goes from (4, 13) on the left to (16, 13)
        // on the right. The y axis points down, and subtracting the sine lifts the arc.
        const float t = (1 - static_cast<float>(k) / 16.0f) * pi;
        expect_near(relation[0].points[k], grid(10 + 6 * std::cos(t), 13 - 7 * std::sin(t)));
    }
    // The middle point has the angle pi / 2 and is the top of the arc, 13 - 7 = 6.
    expect_near(relation[0].points[8], grid(10, 6));

    const auto undo = paint(icons::Icon::Undo);
    ASSERT_GE(undo.size(), 2u);
    ASSERT_EQ(undo[0].points.size(), 15u);
    for (int k = 0; k <= 14; ++k) {
        // The factor 1.1 carries the arc past the half circle, from pi to -0.1 pi. It starts at
        // (16, 12) on the right, passes the top at y 6.5 and ends at about (4.3, 13.7) on the
        // left, slightly below its start.
        const float t = (1 - 1.1f * static_cast<float>(k) / 14.0f) * pi;
        expect_near(undo[0].points[k], grid(10 - 6 * std::cos(t), 12 - 5.5f * std::sin(t)));
    }
    // The head is three points and its middle one sits on the arc's left end.
    ASSERT_EQ(undo[1].points.size(), 3u);
    // Ties the head to the arc: changing the sweep or the radii moves the last arc point, and the
    // head has to move with it.
    expect_near(undo[1].points[1], undo[0].points[14]);

    const auto markers = paint(icons::Icon::Markers);
    ASSERT_EQ(markers[3].points.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        // Covers 0.15 pi to 0.85 pi, where the sine is positive, so the curve hangs below its
        // centre and reads as a smile. Its lowest point is at k = 5, (10, 14).
        const float t = (0.15f + 0.07f * static_cast<float>(k)) * pi;
        expect_near(markers[3].points[k], grid(10 + 4 * std::cos(t), 10.5f + 3.5f * std::sin(t)));
    }

    // The underline's stems and bowl are one stroke: down the left stem, round the bowl, up the right one.
    const auto underline = paint(icons::Icon::Underline);
    // Two stem ends and thirteen bowl points. The bowl runs from (6, 10) through its lowest point
    // (10, 13.5) to (14, 10), so the stems are just the straight pieces to the first and last
    // point.
    ASSERT_EQ(underline[0].points.size(), 15u);
    expect_near(underline[0].points.front(), grid(6, 4));
    expect_near(underline[0].points.back(), grid(14, 4));
    for (int k = 0; k <= 12; ++k) {
        const float t = static_cast<float>(k) * pi / 12;
        expect_near(underline[0].points[1 + k], grid(10 - 4 * std::cos(t), 10 + 3.5f * std::sin(t)));
    }
}

TEST_F(IconPaint, RedoIsTheExactMirrorOfUndo) {
    for (float size : {20.0f, 40.0f}) {
        const auto undo = paint(icons::Icon::Undo, size);
        const auto redo = paint(icons::Icon::Redo, size);
        ASSERT_EQ(undo.size(), redo.size());
        // The vertical middle of the square. At 20 points it is x = 40, so the start of undo's arc
        // at x = 46 has to appear at 34 in redo.
        const float axis = ORIGIN.x + size / 2;
        for (std::size_t i = 0; i < undo.size(); ++i) {
            EXPECT_EQ(undo[i].kind, redo[i].kind);
            EXPECT_EQ(undo[i].width, redo[i].width);
            ASSERT_EQ(undo[i].points.size(), redo[i].points.size());
            for (std::size_t k = 0; k < undo[i].points.size(); ++k) {
                // Points are compared index by index, so redo must also keep undo's point order,
                // not only its outline. The tolerance is ten times tighter than the usual one.
                expect_near(redo[i].points[k], {2 * axis - undo[i].points[k].x, undo[i].points[k].y}, 1e-4f);
            }
        }
    }
}

TEST_F(IconPaint, CirclesRingsAndDots) {
    struct Case {
        icons::Icon icon;
        std::size_t op;
        K kind;
        base::Vec2 centre;
        float radius;  // grid units
    };
    const Case cases[] = {
        {icons::Icon::Markers, 0, K::CircleStroke, {10, 10}, 7},      {icons::Icon::Markers, 1, K::CircleFilled, {7.5f, 8.5f}, 1},
        {icons::Icon::Markers, 2, K::CircleFilled, {12.5f, 8.5f}, 1}, {icons::Icon::Search, 0, K::CircleStroke, {8.5f, 8.5f}, 5},
        {icons::Icon::Date, 4, K::CircleFilled, {7, 11}, 0.9f},       {icons::Icon::Date, 8, K::CircleFilled, {10, 14}, 0.9f},
        {icons::Icon::Bullets, 2, K::CircleFilled, {4.5f, 10}, 1.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << int(c.icon) << " op " << c.op);
        const auto ops = paint(c.icon, 40.0f);
        ASSERT_LT(c.op, ops.size());
        EXPECT_EQ(ops[c.op].kind, c.kind);
        expect_near(ops[c.op].bounds.center(), grid(c.centre.x, c.centre.y, 40));
        // The first 2 turns the radius into a diameter, the second is the points per grid unit at
        // this size. A radius of 7 gives a width of 28.
        EXPECT_NEAR(ops[c.op].bounds.width(), 2 * c.radius * 2, 1e-3f);
    }
}

TEST_F(IconPaint, BoxesAndLinkRings) {
    const auto child = paint(icons::Icon::AddChild, 40.0f);
    EXPECT_EQ(child[0].kind, K::RectStroke);
    // The corners are compared without allowing for the stroke, because the recorded rectangle is
    // the path the stroke follows.
    expect_near(child[0].bounds.min, grid(2.5f, 4, 40));
    expect_near(child[0].bounds.max, grid(9.5f, 9, 40));
    expect_near(child[1].bounds.min, grid(10.5f, 11, 40));
    expect_near(child[1].bounds.max, grid(17.5f, 16, 40));

    const auto link = paint(icons::Icon::Link, 40.0f);
    ASSERT_EQ(link.size(), 2u);
    // The two centres lie opposite each other about the middle of the grid, (10, 10).
    const base::Vec2 centres[] = {{7.5f, 12.5f}, {12.5f, 7.5f}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(link[i].kind, K::RectStroke);
        expect_near(link[i].bounds.center(), grid(centres[i].x, centres[i].y, 40));
        // Unlike the centres, this size is in points and not in grid units: 18 by 10 is 9 by 5
        // units at this scale.
        expect_near(link[i].bounds.size(), {18, 10});
    }
}

TEST_F(IconPaint, LettersAndDigits) {
    const auto bold = paint(icons::Icon::Bold, 40.0f);
    ASSERT_EQ(bold.size(), 1u);
    EXPECT_EQ(bold[0].text, "B");
    // A letter is checked by the height of its line box, which follows from the em size of 30
    // points, not by the outline of the glyph.
    EXPECT_NEAR(bold[0].bounds.height(), line_height(30.0f), 1e-3f);
    expect_near(bold[0].bounds.center(), grid(10, 10, 40));

    const auto numbers = paint(icons::Icon::Numbers, 40.0f);
    ASSERT_EQ(numbers.size(), 6u);
    const float rows[] = {5.5f, 10, 14.5f};
    for (int i = 0; i < 3; ++i) {
        // Digits and lines alternate, so row i has its digit at 2 * i and its line directly after
        // it.
        const auto& digit = numbers[std::size_t{2} * i];
        EXPECT_EQ(digit.kind, K::Text);
        EXPECT_EQ(digit.text, std::to_string(i + 1));
        EXPECT_NEAR(digit.bounds.height(), line_height(11.0f), 1e-3f);
        expect_near(digit.bounds.center(), grid(4.5f, rows[i], 40));
        EXPECT_EQ(numbers[2 * i + 1].kind, K::Line);
    }
}

}  // namespace
