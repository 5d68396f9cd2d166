// Finishing details of the map that are checkable: elbows without repeated
// corners on the pixel grid, relations that keep out of their own boxes and
// go round a topic in their way, and the room boundaries keep for frame and title.
#include <gtest/gtest.h>

#include "canvas/boundaries.h"
#include "canvas/branches.h"
#include "canvas/relations.h"
#include "fixture.h"

namespace {

using base::Rect;
using base::Vec2;
using layout_test::geom;
using layout_test::MapTest;

TEST(Elbows, RepeatedAndStraightCornersGoAndCornersSitOnThePixelGrid) {
    struct Case {
        std::vector<Vec2> in;
        float width;
        std::vector<Vec2> out;
    };
    const Case cases[] = {
        // The org chart's single child straight below: the elbow collapses into one vertical run.
        {{{100.3f, 40}, {100.3f, 60.2f}, {100.3f, 60.2f}, {100.3f, 80}}, 1.2f, {{100.5f, 40.5f}, {100.5f, 80.5f}}},
        // A real elbow: odd widths on pixel middles, even widths on pixel edges.
        {{{10.2f, 5}, {10.2f, 20.7f}, {40.6f, 20.7f}, {40.6f, 30}}, 1.2f, {{10.5f, 5.5f}, {10.5f, 20.5f}, {40.5f, 20.5f}, {40.5f, 30.5f}}},
        {{{10.2f, 5}, {10.2f, 20.7f}, {40.6f, 20.7f}, {40.6f, 30}}, 2.0f, {{10, 5}, {10, 21}, {41, 21}, {41, 30}}},
        // Less than a pixel of jog between two levels: one straight run, no step.
        {{{0, 10.1f}, {20, 10.1f}, {20, 10.3f}, {50, 10.3f}}, 1.0f, {{0.5f, 10.5f}, {50.5f, 10.5f}}},
    };
    for (const Case& c : cases) {
        std::array<Vec2, 4> out;
        const std::size_t n = canvas::clean_elbow(c.in, c.width, out);
        ASSERT_EQ(n, c.out.size());
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(out[i], c.out[i]) << i;
            if (i > 0) {
                EXPECT_NE(out[i], out[i - 1]);
            }
        }
    }
}

// How many of the curve's samples lie inside r (shrunk by a pixel: touching an edge is fine).
int samples_inside(const std::array<Vec2, 4>& pts, Rect r) {
    int n = 0;
    for (int k = 2; k <= 62; ++k) n += r.expand(-1.0f).contains(canvas::bezier_point(pts, float(k) / 64.0f));
    return n;
}

TEST(Relations, CurvesKeepOutOfTheirOwnBoxes) {
    struct Case {
        const char* what;
        Rect a, b;
    };
    const Case cases[] = {
        {"stacked neighbours", Rect::from_min_size({0, 0}, {200, 30}), Rect::from_min_size({0, 44}, {200, 30})},
        {"wide over narrow", Rect::from_min_size({0, 0}, {300, 30}), Rect::from_min_size({250, 40}, {80, 30})},
        {"side by side", Rect::from_min_size({0, 0}, {120, 30}), Rect::from_min_size({140, 0}, {120, 30})},
        {"far apart", Rect::from_min_size({0, 0}, {120, 30}), Rect::from_min_size({600, 300}, {120, 30})},
    };
    for (const Case& c : cases) {
        for (bool swap : {false, true}) {
            const Rect from = swap ? c.b : c.a, to = swap ? c.a : c.b;
            const auto pts = canvas::relation_points(from, to);
            EXPECT_EQ(samples_inside(pts, from) + samples_inside(pts, to), 0) << c.what << (swap ? " (reversed)" : "");
        }
    }
}

TEST_F(MapTest, RelationGoesRoundATopicInItsWay) {
    // Three siblings in a column: a relation from the first to the third would cross the second.
    sheet.layout = model::LayoutKind::Right;
    const auto kids = add_children(1, 3, "Geschwister ");
    const layout::MapLayout l = lay();
    const Rect a = geom(l, kids[0]).rect, middle = geom(l, kids[1]).rect, b = geom(l, kids[2]).rect;
    EXPECT_GT(samples_inside(canvas::relation_points(a, b), middle.expand(2.0f)), 0) << "the plain curve crosses it";
    const auto routed = canvas::relation_points(a, b, l.geoms);
    EXPECT_EQ(samples_inside(routed, middle.expand(2.0f)), 0);
    EXPECT_EQ(samples_inside(routed, a) + samples_inside(routed, b), 0);
}

// A framed, titled subtree between two siblings: its frame and title stay clear of both, in every structure.
TEST_F(MapTest, BoundaryFramesAndTitlesGetRoomInTheLayout) {
    const auto mains = add_children(1, 2, "Haupt ");
    const auto kids = add_children(mains[0], 3, "Unterthema ");
    add_children(kids[1], 2, "Blatt ");
    sheet.get_mut(kids[1])->boundary = true;
    sheet.get_mut(kids[1])->boundary_label = "Rahmentitel";
    for (model::LayoutKind kind : {model::LayoutKind::Mindmap, model::LayoutKind::Right, model::LayoutKind::Left, model::LayoutKind::Tree,
                                   model::LayoutKind::Down}) {
        sheet.layout = kind;
        const layout::MapLayout l = lay();
        log.clear();
        in_frame([&] { canvas::draw_boundaries(painter, h.text, sheet, l, 1.0f); });
        const auto fills = ops(ui::PaintKind::RectFilled);
        ASSERT_EQ(fills.size(), 2u) << int(kind);  // the frame's tint and the title plate
        const Rect frame = fills[0].bounds, plate = fills[1].bounds;
        for (model::TopicId sibling : {kids[0], kids[2]}) {
            const Rect box = geom(l, sibling).rect;
            EXPECT_FALSE(frame.intersects(box)) << "frame over a sibling, structure " << int(kind);
            EXPECT_FALSE(plate.intersects(box)) << "title over a sibling, structure " << int(kind);
        }
        // Inside the frame the title clears the framed topics too.
        for (std::size_t i = 0; i < l.geoms.size(); ++i) {
            if (l.geoms[i].id == kids[1] || l.geoms[i].parent < l.geoms.size()) {
                const bool inside = frame.contains(l.geoms[i].rect.min) && frame.contains(l.geoms[i].rect.max);
                if (inside) {
                    EXPECT_FALSE(plate.intersects(l.geoms[i].rect)) << "title over a framed topic, structure " << int(kind);
                }
            }
        }
    }
}

}  // namespace
