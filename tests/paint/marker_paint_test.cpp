// Marker painting, checked on the recorded shapes.
#include <gtest/gtest.h>

#include <numbers>

#include "fixture.h"
#include "markers/catalog.h"
#include "markers/paint.h"

namespace {

using paint_test::distance;
using paint_test::expect_near;
using ui::PaintKind;
using K = ui::PaintKind;

// SQUARE, R and C describe the same square: R is half its side and C its centre. They are written
// out separately, so a change to one needs the other two adjusted.
constexpr base::Rect SQUARE{{100.0f, 200.0f}, {140.0f, 240.0f}};  // w = 40
constexpr float R = 20.0f;
constexpr base::Vec2 C{120.0f, 220.0f};
// Differs from the other colours named in these tests, so a shape recorded in it shows that the
// passed colour was used and not one from the catalogue.
constexpr base::Rgba CALLER = base::Rgba::rgb(10, 20, 30);
constexpr base::Rgba WHITE = base::Rgba::rgb(255, 255, 255);
constexpr base::Rgba GREEN = base::Rgba::rgb(0x30, 0xA4, 0x6C);
constexpr base::Rgba INK = base::Rgba::rgb(0x46, 0x32, 0x0A);

float deg(float d) { return d * std::numbers::pi_v<float> / 180.0f; }
// The y axis points down, so positive angles turn clockwise on screen: 0 is right, (140, 220) at
// distance R, 90 is below, (120, 240), and -90 is the top.
base::Vec2 polar(float degrees, float d) { return {C.x + d * std::cos(deg(degrees)), C.y + d * std::sin(deg(degrees))}; }

class MarkerPaint : public paint_test::Recording {
protected:
    // Does not clear the log, so shapes of several calls add up. A test that paints more than one
    // marker clears the log itself before each.
    void paint(const char* id) { markers::paint(painter, text, SQUARE, id, CALLER); }
};

// One marker id and the kinds of shape it must record, in drawing order. Later shapes lie on top
// of earlier ones, so the order is part of the picture.
struct ShapeCase {
    const char* id;
    std::vector<PaintKind> ops;
};

TEST_F(MarkerPaint, EachKindDrawsItsShapesInOrder) {
    // The task markers add one wedge per started quarter, from none at 0 to three at 75, and 100
    // drops wedges and ring for a check. Unknown and empty ids record nothing.
    const ShapeCase cases[] = {
        {"prio-1", {K::CircleFilled, K::Text}},
        {"task-0", {K::CircleFilled, K::CircleStroke}},
        {"task-25", {K::CircleFilled, K::ConvexPolygon, K::CircleStroke}},
        {"task-75", {K::CircleFilled, K::ConvexPolygon, K::ConvexPolygon, K::ConvexPolygon, K::CircleStroke}},
        {"task-100", {K::CircleFilled, K::Polyline}},
        {"flag-red", {K::Line, K::ConvexPolygon}},
        {"star-red", {K::ConvexPolygon, K::ConvexPolygon, K::ConvexPolygon, K::ConvexPolygon, K::ConvexPolygon, K::ConvexPolygon}},
        {"sym-check", {K::CircleFilled, K::Text}},
        {"emo-bulb", {K::CircleFilled, K::CircleFilled, K::RectFilled, K::Line, K::Line, K::Polyline}},
        {"emo-smile", {K::CircleFilled, K::CircleFilled, K::CircleFilled, K::Polyline}},
        {"emo-laugh", {K::CircleFilled, K::Polyline, K::Polyline, K::Polyline}},
        {"emo-neutral", {K::CircleFilled, K::CircleFilled, K::CircleFilled, K::Line}},
        {"emo-surprise", {K::CircleFilled, K::CircleFilled, K::CircleFilled, K::CircleFilled}},
        {"not-a-marker", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        log.clear();
        paint(c.id);
        EXPECT_EQ(kinds(), c.ops) << c.id;
    }
}

TEST_F(MarkerPaint, EveryCatalogueEntryDrawsInsideItsSquare) {
    for (const auto& d : markers::CATALOG) {
        log.clear();
        // The helper takes a C string. The temporary string supplies the terminator and lives
        // until the call has returned.
        paint(std::string(d.marker_id).c_str());
        ASSERT_FALSE(log.empty()) << d.marker_id;
        for (const auto& op : log) {
            if (op.kind == K::Text) continue;  // glyph boxes are font metrics, checked below
            // Recorded bounds follow the path of a stroke, which reaches half its width further
            // out on each side. For fills, whose width is 0, only the rounding allowance remains.
            const float slack = op.width / 2.0f + 1e-3f;
            EXPECT_TRUE(SQUARE.expand(slack).contains(op.bounds.min) && SQUARE.expand(slack).contains(op.bounds.max)) << d.marker_id;
        }
    }
}

TEST_F(MarkerPaint, PriorityDigitIsWhiteOnTheColouredDisc) {
    paint("prio-2");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].color, base::Rgba::rgb(0xF7, 0x68, 0x08));
    expect_near(log[0].bounds.center(), C);
    EXPECT_FLOAT_EQ(log[0].bounds.width(), 2 * R);
    EXPECT_EQ(log[1].text, "2");
    EXPECT_EQ(log[1].color, WHITE);
    EXPECT_NEAR(log[1].bounds.height(), line_height(1.55f * R), 1e-3f);  // large enough to read at a topic's marker size
    // The digit sits slightly low, by 0.03 * 20 = 0.6 points, so its box is centred on (120,
    // 220.6) and not on the disc's centre.
    expect_near(log[1].bounds.center(), {C.x, C.y + 0.03f * R});
}

TEST_F(MarkerPaint, TaskWedgesAreNineArcPointsAndTheCentre) {
    paint("task-75");
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].color, WHITE);
    // One wedge per quarter, each starting where the previous one ends. The nine arc points are 90
    // / 8 = 11.25 degrees apart, and point 0 is the centre that closes the wedge.
    for (int q = 0; q < 3; ++q) {
        const auto& wedge = log[1 + q];
        SCOPED_TRACE(q);
        EXPECT_EQ(wedge.color, GREEN);
        ASSERT_EQ(wedge.points.size(), 10u);
        expect_near(wedge.points[0], C);
        for (int k = 0; k < 9; ++k)
            expect_near(wedge.points[1 + k],
                        polar(static_cast<float>(q) * 90.0f - 90.0f + 90.0f * static_cast<float>(k) / 8.0f, 0.82f * R));
    }
    // Quarter 0 starts at the top and runs clockwise to the right.
    expect_near(log[1].points[1], {C.x, C.y - 0.82f * R});
    expect_near(log[1].points[9], {C.x + 0.82f * R, C.y});
    const auto& ring = log[4];
    // The ring's path has a radius of 18 and a width of 3.6, so it covers 16.2 to 19.8. The wedges
    // reach 16.4 and end under the ring, which is drawn last, so no gap shows between them.
    EXPECT_NEAR(ring.bounds.width(), 2 * 0.9f * R, 1e-3f);
    EXPECT_FLOAT_EQ(ring.width, 0.18f * R);
    EXPECT_EQ(ring.color, GREEN);
}

TEST_F(MarkerPaint, DoneIsAWhiteCheckOnGreen) {
    paint("task-100");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].color, GREEN);
    const auto& check = log[1];
    EXPECT_EQ(check.color, WHITE);
    EXPECT_FLOAT_EQ(check.width, 0.22f * R);
    ASSERT_EQ(check.points.size(), 3u);
    // With these constants the check runs from (111, 220) down to (118, 227.6) and up to (130,
    // 213). It is an open line with three points.
    expect_near(check.points[0], {C.x - 0.45f * R, C.y});
    expect_near(check.points[1], {C.x - 0.1f * R, C.y + 0.38f * R});
    expect_near(check.points[2], {C.x + 0.5f * R, C.y - 0.35f * R});
}

TEST_F(MarkerPaint, FlagPoleTakesTheCallersColourAndTheClothItsOwn) {
    paint("flag-blue");
    ASSERT_EQ(log.size(), 2u);
    // The pole stands a quarter of the side in from the left, at 100 + 10 = 110. The cloth uses
    // the same x for two of its corners, so the two stay attached.
    const float x = SQUARE.min.x + 0.25f * 40.0f;
    EXPECT_EQ(log[0].color, CALLER);
    EXPECT_FLOAT_EQ(log[0].width, 0.16f * R);
    expect_near(log[0].points[0], {x, SQUARE.min.y + 0.15f * R});
    expect_near(log[0].points[1], {x, SQUARE.max.y - 0.05f * R});
    EXPECT_EQ(log[1].color, base::Rgba::rgb(0x3E, 0x63, 0xDD));
    ASSERT_EQ(log[1].points.size(), 3u);
    // The cloth is a triangle with its corners at (110, 204), (138, 211) and (110, 223). It starts
    // just below the top of the pole, which is at y = 203.
    expect_near(log[1].points[0], {x, SQUARE.min.y + 0.2f * R});
    expect_near(log[1].points[1], {SQUARE.max.x - 0.1f * R, SQUARE.min.y + 0.55f * R});
    expect_near(log[1].points[2], {x, SQUARE.min.y + 1.15f * R});
}

TEST_F(MarkerPaint, StarIsAPentagonAndFiveTipTriangles) {
    paint("star-yellow");
    ASSERT_EQ(log.size(), 6u);
    for (const auto& op : log) EXPECT_EQ(op.color, base::Rgba::rgb(0xF5, 0xC4, 0x00));
    ASSERT_EQ(log[0].points.size(), 5u);
    // The corners of the inner pentagon, 72 degrees apart. The tips below lie halfway between
    // them: the top tip at -90 sits between 234, which is the same as -126, and -54.
    const float inner[] = {-54, 18, 90, 162, 234};
    for (int i = 0; i < 5; ++i) expect_near(log[0].points[i], polar(inner[i], 0.42f * R));
    // Each triangle joins two neighbouring inner corners and the tip between them; tip 0 points up.
    const float tips[] = {-90, -18, 54, 126, 198};
    for (int i = 0; i < 5; ++i) {
        const auto& tri = log[1 + i].points;
        SCOPED_TRACE(i);
        ASSERT_EQ(tri.size(), 3u);
        expect_near(tri[1], polar(tips[i], 0.98f * R));
        EXPECT_NEAR(distance(tri[0], C), 0.42f * R, 1e-3f);
        EXPECT_NEAR(distance(tri[2], C), 0.42f * R, 1e-3f);
        // The base of each triangle is as long as a side of the pentagon, so its ends are
        // neighbouring corners. Two corners further apart would also pass the distance checks
        // above, but not this one.
        EXPECT_NEAR(distance(tri[0], tri[2]), distance(log[0].points[0], log[0].points[1]), 1e-3f);
    }
    expect_near(log[1].points[1], {C.x, C.y - 0.98f * R});
    // All six fills are wound the same way (clockwise on screen), so their edges anti-alias alike.
    for (const auto& op : log) {
        const auto& p = op.points;
        // The cross product of the first two edges. With y pointing down, a positive value means
        // clockwise: a step right (1, 0) followed by a step down (0, 1) gives 1.
        const float cross = (p[1].x - p[0].x) * (p[2].y - p[1].y) - (p[1].y - p[0].y) * (p[2].x - p[1].x);
        EXPECT_GT(cross, 0.0f);
    }
}

TEST_F(MarkerPaint, SymbolSignsShrinkWhenTheyHaveTwoCharacters) {
    struct Case {
        const char* id;
        const char* sign;
        float size;
    };
    // The size is an em size: 29 points for one character and 20 for the two bars, which stand
    // side by side and need the room.
    const Case cases[] = {
        {"sym-check", "✔", 1.45f * R}, {"sym-minus", "−", 1.45f * R}, {"sym-info", "i", 1.45f * R}, {"sym-pause", "❚❚", 1.0f * R}};
    for (const auto& c : cases) {
        log.clear();
        paint(c.id);
        ASSERT_EQ(log.size(), 2u) << c.id;
        // The disc takes its colour from the catalogue entry. The result of find is dereferenced
        // directly, so the ids in this table must exist in the catalogue.
        EXPECT_EQ(log[0].color, markers::find(c.id)->color) << c.id;
        EXPECT_EQ(log[1].text, c.sign);
        EXPECT_EQ(log[1].color, WHITE) << c.id;
        EXPECT_NEAR(log[1].bounds.height(), line_height(c.size), 1e-3f) << c.id;
        expect_near(log[1].bounds.center(), C);
    }
}

// The "Sonstiges" pictograms are coloured vector signs like the other
// categories: no font glyph, not the caller's text colour.
TEST_F(MarkerPaint, OtherPictogramsAreColouredVectorSigns) {
    for (const auto& d : markers::CATALOG) {
        // Only entries of this kind are checked. The faces belong to a kind of their own and have
        // their own test below, although their ids also begin with "emo-".
        if (d.kind != markers::MarkerKind::Emoji) continue;
        log.clear();
        paint(std::string(d.marker_id).c_str());
        ASSERT_GE(log.size(), 2u) << d.marker_id;
        for (const auto& op : log) {
            EXPECT_NE(op.kind, K::Text) << d.marker_id;
            EXPECT_NE(op.color, CALLER) << d.marker_id;
        }
    }
}

TEST_F(MarkerPaint, OnlyTheAngryFaceIsOrange) {
    for (const auto& d : markers::CATALOG) {
        if (d.kind != markers::MarkerKind::Face) continue;
        log.clear();
        paint(std::string(d.marker_id).c_str());
        ASSERT_FALSE(log.empty());
        // The first shape is the head, coloured by the entry's number: 4 gives orange, the others
        // yellow.
        EXPECT_EQ(log[0].color, d.number == 4 ? base::Rgba::rgb(0xF7, 0x68, 0x08) : base::Rgba::rgb(0xF5, 0xC4, 0x00)) << d.marker_id;
        // Eyes and mouth follow the head and share one dark colour, whatever the colour of the
        // head.
        for (std::size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i].color, INK) << d.marker_id;
    }
}

TEST_F(MarkerPaint, FaceFeatures) {
    paint("emo-smile");
    ASSERT_EQ(log.size(), 4u);
    expect_near(log[1].bounds.center(), {C.x - 0.33f * R, C.y - 0.22f * R});
    expect_near(log[2].bounds.center(), {C.x + 0.33f * R, C.y - 0.22f * R});
    EXPECT_NEAR(log[1].bounds.width(), 2 * 0.11f * R, 1e-3f);
    const auto& smile = log[3];
    EXPECT_FLOAT_EQ(smile.width, 0.12f * R);
    ASSERT_EQ(smile.points.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        // The angle covers 0.15 pi to 0.85 pi, where the sine is positive, so the mouth hangs
        // down. Its middle point, k = 4, lies at (120, 228.6).
        const float t = (0.15f + 0.7f * static_cast<float>(k) / 8.0f) * std::numbers::pi_v<float>;
        expect_near(smile.points[k], {C.x + 0.45f * R * std::cos(t), C.y + 0.05f * R + 0.38f * R * std::sin(t)});
    }

    log.clear();
    paint("emo-angry");  // frown
    ASSERT_EQ(log.size(), 4u);
    ASSERT_EQ(log[3].points.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        // The same sweep shifted by pi makes the sine negative and turns the curve over. The arc's
        // centre moves down to 0.62 * R, which keeps the mouth in the lower half of the face.
        const float t = (1.15f + 0.7f * static_cast<float>(k) / 8.0f) * std::numbers::pi_v<float>;
        expect_near(log[3].points[k], {C.x + 0.4f * R * std::cos(t), C.y + 0.62f * R + 0.3f * R * std::sin(t)});
    }
    // The middle lies at y = 226.4 and the ends at about 229.7. A smaller y is higher on screen.
    EXPECT_LT(log[3].points[4].y, log[3].points[0].y) << "a frown bulges upwards";

    log.clear();
    paint("emo-laugh");  // squeezed eyes
    ASSERT_EQ(log.size(), 4u);
    // The centre of the left eye, (113.4, 215.6), the same place where the smiling face has its
    // dot. The squeezed eye is an open angle around it with its peak up at y = 214.
    const base::Vec2 e{C.x - 0.33f * R, C.y - 0.22f * R};
    ASSERT_EQ(log[1].points.size(), 3u);
    expect_near(log[1].points[0], {e.x - 0.13f * R, e.y + 0.06f * R});
    expect_near(log[1].points[1], {e.x, e.y - 0.08f * R});
    expect_near(log[1].points[2], {e.x + 0.13f * R, e.y + 0.06f * R});
    EXPECT_FLOAT_EQ(log[1].width, 0.12f * R);

    log.clear();
    paint("emo-neutral");
    // The mouth is a level line from x = 113 to 127 at y = 226.4.
    expect_near(log[3].points[0], {C.x - 0.35f * R, C.y + 0.32f * R});
    expect_near(log[3].points[1], {C.x + 0.35f * R, C.y + 0.32f * R});

    log.clear();
    paint("emo-surprise");
    // The open mouth is a filled disc with a radius of 3.4, centred at the height of the neutral
    // face's line.
    expect_near(log[3].bounds.center(), {C.x, C.y + 0.32f * R});
    EXPECT_NEAR(log[3].bounds.width(), 2 * 0.17f * R, 1e-3f);
}

}  // namespace
