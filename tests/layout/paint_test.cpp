// Map painting on the recording painter: topic boxes and marks, pills,
// knobs, branch shapes, rounded corners, relations and boundaries.
#include <gtest/gtest.h>

#include "canvas/boundaries.h"
#include "canvas/branches.h"
#include "canvas/draw_node.h"
#include "canvas/map_paint.h"
#include "canvas/relations.h"
#include "fixture.h"

namespace {

using base::Rgba;
using layout_test::expect_near;
using layout_test::geom;
using ui::PaintKind;

// Draws on a recording painter and reads back what was logged: the kind, number, order, width,
// colour and points of the operations. Single boxes are hand-made geometry passed to draw_node or
// draw_knob, while branches, boundaries and whole maps go through lay() first and are compared
// with the geometry it returns. The log keeps growing, so tests clear it between drawings they
// want to tell apart. Some tests call the point and colour functions directly, without painting.
// The fixed day keeps the date colours the same whenever the tests run.
const model::Date TODAY{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};

struct Paint : layout_test::MapTest {
    // A hand-made main topic box.
    [[nodiscard]] static layout::Geom box(model::Shape shape, base::Rect r = {{0, 0}, {100, 30}}, std::uint32_t level = 1) {
        // Fill, text, branch and line colours all differ, so a check on a colour also tells which
        // of them was used.
        layout::Geom g;
        g.rect = r;
        g.level = level;
        g.style.shape = shape;
        g.style.fill = Rgba::rgb(10, 20, 30);
        g.style.text_color = Rgba::rgb(200, 200, 200);
        g.style.branch_color = Rgba::rgb(0, 90, 200);
        g.style.line_color = Rgba::rgb(1, 2, 200);
        g.style.line_width = 3.5f;
        // No text is laid out for this box, so it is marked empty; drawing it then gives the
        // placeholder.
        g.text_empty = true;
        g.side = layout::Side::Right;
        return g;
    }
    // Always draws with the Graphit theme on a grey background, whatever theme the sheet has. The
    // topic is passed apart from the geometry and is empty by default, so a test about its date
    // has to hand over the real one.
    void node(const layout::Geom& g, canvas::NodeFlags flags = {}, const model::Topic& topic = {}, float z = 1.0f) {
        in_frame([&] { canvas::draw_node(painter, h.text, g, theme_named("Graphit"), Rgba::rgb(56, 56, 56), flags, TODAY, topic, z); });
    }
};

// Each case drops the strongest flag of the one before, so the order drop target, selection,
// highlight, hover is checked step by step. Exactly one outline may remain, however many flags are
// set.
TEST_F(Paint, OneOutlineMarkByPrecedence) {
    const theme::Theme& t = theme_named("Graphit");
    struct Case {
        canvas::NodeFlags flags;
        float width;
        Rgba color;
        // How far the outline's rectangle lies outside the box. The recorded bounds run along the
        // middle of the stroke, so the drop target's left side is at -4 - 2.5 / 2 = -5.25.
        float grow;
    };
    const Case cases[] = {
        // The drop target in a colour of its own, never the selection's.
        {{.selected = true, .hovered = true, .highlighted = true, .target = true}, 2.5f, canvas::DROP_TARGET, 4},
        {{.selected = true, .hovered = true, .highlighted = true}, 2.0f, t.accent, 3},
        {{.hovered = true, .highlighted = true}, 2.0f, canvas::HIGHLIGHT, 3},
        {{.hovered = true}, 1.0f, layout::scaled(t.accent, 0.6f), 3},
    };
    for (const Case& c : cases) {
        log.clear();
        node(box(model::Shape::Rounded), c.flags);
        const auto strokes = ops(PaintKind::RectStroke);
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].width, c.width);
        EXPECT_EQ(strokes[0].color, c.color);
        // Outside strokes lie half their width beyond the grown rectangle.
        EXPECT_NEAR(strokes[0].bounds.min.x, -c.grow - c.width / 2, 1e-4f);
    }
    // With no flag set there is no outline, which also shows that the strokes counted above came
    // from the flags and not from a border of the box.
    log.clear();
    node(box(model::Shape::Rounded));
    EXPECT_TRUE(ops(PaintKind::RectStroke).empty());
}

TEST_F(Paint, BoxesByShape) {
    node(box(model::Shape::Underline));
    const auto lines = ops(PaintKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].width, 3.5f);
    EXPECT_EQ(lines[0].color, Rgba::rgb(1, 2, 200));
    // The line runs inside the box along its bottom: its middle is at 30 - 1.75 = 28.25, so its
    // lower edge meets the box at 30.
    EXPECT_NEAR(lines[0].points[0].y, 30 - 3.5f / 2, 1e-4f);
    EXPECT_EQ(lines[0].points[0].x, 0.0f);
    EXPECT_EQ(lines[0].points[1].x, 100.0f);
    // The root never gets an underline.
    log.clear();
    node(box(model::Shape::Underline, {{0, 0}, {100, 30}}, 0));
    EXPECT_TRUE(ops(PaintKind::Line).empty());
    // Radii: Pill half the height, Rect none, others 7 (10 for the root), at most half the height.
    EXPECT_EQ(canvas::box_radius(box(model::Shape::Pill), 1), 15.0f);
    EXPECT_EQ(canvas::box_radius(box(model::Shape::Rect), 1), 0.0f);
    EXPECT_EQ(canvas::box_radius(box(model::Shape::Rounded), 1), 7.0f);
    // At zoom 2 the root's radius would be 20, but half of the height 30 limits it to 15.
    EXPECT_EQ(canvas::box_radius(box(model::Shape::Rounded, {{0, 0}, {100, 30}}, 0), 2), 15.0f);
    // Half the height would be 200 here; the radius stops at 127.
    EXPECT_EQ(canvas::box_radius(box(model::Shape::Pill, {{0, 0}, {600, 400}}), 1), 127.0f);
    // An outline is drawn inside the box.
    layout::Geom bordered = box(model::Shape::Rect);
    bordered.style.border = Rgba::rgb(9, 9, 9);
    log.clear();
    node(bordered);
    const auto strokes = ops(PaintKind::RectStroke);
    ASSERT_EQ(strokes.size(), 1u);
    // The border is 1.5 wide and its bounds follow the middle of the stroke, so 0.75 puts the
    // outer edge exactly on the box.
    EXPECT_NEAR(strokes[0].bounds.min.x, 1.5f / 2, 1e-4f);
}

TEST_F(Paint, PlaceholderForEmptyTopicsUnlessEditing) {
    node(box(model::Shape::Rounded));
    auto texts = ops(PaintKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Thema");
    // Faded, yet readable on what lies under it.
    EXPECT_NE(texts[0].color, Rgba::rgb(200, 200, 200));
    // The fading is done by changing the colour, not by transparency: the alpha stays full.
    EXPECT_EQ(texts[0].color.a, 255);
    log.clear();
    // While the topic is being edited the placeholder has to go, even though the topic is still
    // empty.
    node(box(model::Shape::Rounded), {.editing = true});
    EXPECT_TRUE(ops(PaintKind::Text).empty());
}

TEST_F(Paint, DatePillColours) {
    struct Case {
        int days;
        bool done;
        Rgba color;
    };
    const Case cases[] = {
        {-1, false, Rgba::rgb(0xC5, 0x3E, 0x42)}, {0, false, Rgba::rgb(0xA2, 0x5C, 0x0D)},  {2, false, Rgba::rgb(0xA2, 0x5C, 0x0D)},
        {3, false, Rgba::rgb(0x3E, 0x63, 0xDD)},  {-30, true, Rgba::rgb(0x25, 0x7E, 0x53)}, {30, true, Rgba::rgb(0x25, 0x7E, 0x53)},
    };
    for (const Case& c : cases) {
        model::Topic t;
        if (c.done) t.markers = {"prio-1", "task-100"};
        EXPECT_EQ(canvas::date_pill_color(model::add_days(TODAY, c.days), TODAY, t), c.color) << c.days;
        // The pill's white text reads at AA.
        EXPECT_GE(layout::contrast_ratio(Rgba::rgb(255, 255, 255), c.color), layout::TEXT_CONTRAST) << c.days;
    }
}

TEST_F(Paint, PillsAndSymbolsOfAMeasuredTopic) {
    const model::TopicId a = sheet.add_child(1, "A");
    model::Topic& t = *sheet.get_mut(a);
    t.date = model::add_days(TODAY, -2);
    t.labels = {"Pflicht"};
    t.link = "https://example.org";
    const layout::MapLayout l = lay();
    node(geom(l, a), {}, t);
    const auto fills = ops(PaintKind::RectFilled);
    const auto red =
        std::find_if(fills.begin(), fills.end(), [](const ui::PaintOp& op) { return op.color == Rgba::rgb(0xC5, 0x3E, 0x42); });
    EXPECT_NE(red, fills.end());
    const layout::TopicStyle& s = geom(l, a).style;
    const Rgba bg = Rgba::rgb(56, 56, 56);  // Graphit main topics have no fill: the pills mix with the background
    const Rgba pill = layout::label_fill(s.text_color, bg);
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [&](const ui::PaintOp& op) { return op.color == pill; }));
    const auto texts = ops(PaintKind::Text);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const ui::PaintOp& op) { return op.text == "Pflicht"; }));
}

// A round marker on a filled box sits on a disc of the map's background, so
// a red "1" stays visible on a red topic; on an unfilled box, and behind a
// flag, there is none.
TEST_F(Paint, RoundMarkersOnFilledBoxesHaveAHalo) {
    const model::TopicId a = sheet.add_child(1, "A");
    sheet.get_mut(a)->markers = {"prio-1", "flag-red"};
    const layout::MapLayout l = lay();
    const Rgba bg = Rgba::rgb(56, 56, 56);
    const auto halos = [&] {
        const auto discs = ops(PaintKind::CircleFilled);
        return std::count_if(discs.begin(), discs.end(), [&](const ui::PaintOp& op) { return op.color == bg; });
    };
    layout::Geom g = geom(l, a);
    ASSERT_EQ(g.parts.markers.size(), 2u);
    g.style.fill = Rgba::rgb(0xD0, 0x44, 0x36);
    node(g, {}, *sheet.get(a));
    EXPECT_EQ(halos(), 1) << "the priority, not the flag";
    log.clear();
    g.style.fill.a = 0;
    node(g, {}, *sheet.get(a));
    EXPECT_EQ(halos(), 0);
}

TEST_F(Paint, KnobShowsHiddenCountOrMinus) {
    const layout::Geom g = box(model::Shape::Rounded);
    struct Case {
        bool collapsed;
        std::size_t count;
        // Only matters for an expanded topic. A collapsed one shows its knob either way, as its
        // count is the only sign of the hidden topics.
        bool shown;
        const char* text;  // null: no text
        // A visible knob takes three operations, with a number or with a minus, and a knob that is
        // not shown takes none. Counts above 99 become 99+, so 99 is the last one written out.
        std::size_t ops;
    };
    const Case cases[] = {
        {true, 7, false, "7", 3},    {true, 99, false, "99", 3},   {true, 100, false, "99+", 3},
        {true, 150, true, "99+", 3}, {false, 5, true, nullptr, 3}, {false, 5, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        in_frame([&] { canvas::draw_knob(painter, h.text, g, c.collapsed, c.count, Rgba::rgb(1, 1, 1), c.shown, 1.0f); });
        EXPECT_EQ(log.size(), c.ops) << c.count;
        const auto texts = ops(PaintKind::Text);
        if (c.text) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, c.text);
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }
    // Right of a right-side topic, on its centre line.
    log.clear();
    in_frame([&] { canvas::draw_knob(painter, h.text, g, true, 1, Rgba::rgb(1, 1, 1), false, 1.0f); });
    const auto circles = ops(PaintKind::CircleStroke);
    ASSERT_FALSE(circles.empty());
    // The box ends at x = 100 and the knob's centre is 10 further out; y = 15 is half the height
    // of 30.
    expect_near(circles[0].bounds.center(), {110, 15});
}

// Five equal children stand evenly beside the root, so the middle one is level with it and the
// other four lie two above and two below.
TEST_F(Paint, ElbowBranchesFromTheRoot) {
    sheet.theme = "Graphit";  // Elbow
    sheet.layout = model::LayoutKind::Right;
    const auto kids = add_children(1, 5);
    const layout::MapLayout l = lay();
    in_frame([&] { canvas::draw_branches(painter, sheet, current_theme(), l, 1.0f); });
    const base::Rect root = geom(l, 1).rect;
    int straight = 0, through_edge = 0;
    for (const ui::PaintOp& op : log) {
        if (op.kind == PaintKind::Line) {
            // Level with the root: straight out of its right edge (on the pixel grid).
            EXPECT_NEAR(op.points[0].x, root.max.x, 0.5f);
            EXPECT_NEAR(op.points[0].y, op.points[1].y, 1e-4f);
            ++straight;
        } else {
            ASSERT_EQ(op.kind, PaintKind::Polyline);
            ASSERT_EQ(op.points.size(), 3u);
            const float y0 = op.points[0].y;
            // Tells whether the branch leaves through the top edge. If not, it has to start on the
            // bottom edge; half a unit is allowed for the pixel grid.
            const bool top = std::fabs(y0 - root.min.y) <= 0.5f;
            EXPECT_TRUE(top || std::fabs(y0 - root.max.y) <= 0.5f);
            // A branch through the top edge has to end above the root's centre, and one through
            // the bottom edge must not.
            EXPECT_EQ(top, op.points[2].y < root.center().y);
            // The start is set in from the right edge by 0.17 of the root's width, at most 80. A
            // root 200 wide gives 34; from about 470 on the limit applies.
            EXPECT_NEAR(op.points[0].x, root.max.x - std::min(80.0f, 0.17f * root.width()), 0.5f);
            ++through_edge;
        }
    }
    EXPECT_EQ(straight, 1);
    EXPECT_EQ(through_edge, 4);
    const float w = 1.6f;  // root parent, Elbow
    EXPECT_EQ(log[0].width, w);
}

TEST_F(Paint, ElbowBetweenTopicsAtTheSameHeightIsStraight) {
    sheet.layout = model::LayoutKind::Right;
    const model::TopicId a = sheet.add_child(1, "A");
    const model::TopicId b = sheet.add_child(a, "B");  // only child: same centre line as A
    sheet.get_mut(a)->shape = model::Shape::Rect;      // boxes meet branches at their centres
    sheet.get_mut(b)->shape = model::Shape::Rect;
    const layout::MapLayout l = lay();
    in_frame([&] { canvas::draw_branches(painter, sheet, current_theme(), l, 1.0f); });
    // One branch from the root to A comes first, then the one from A to B, which is the one
    // checked below.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].kind, PaintKind::Line);
    // Below the root an elbow branch is 1.2 wide, against 1.6 for one that leaves the root.
    EXPECT_EQ(log[1].width, 1.2f);
    EXPECT_NEAR(log[1].points[1].x, geom(l, b).rect.min.x, 0.5f);  // on the pixel grid
}

TEST_F(Paint, BranchShapesPerStyleAndSide) {
    const auto kids = add_children(1, 3);
    add_children(kids[0], 2);
    struct Case {
        model::LayoutKind layout;
        model::BranchStyle style;
        PaintKind child_kind;  // of the branches below the main topic
        std::size_t ops;       // 5 branches, and in the org chart and the tree the parents' shared lines
    };
    const Case cases[] = {
        {model::LayoutKind::Mindmap, model::BranchStyle::Curve, PaintKind::Bezier, 5},
        {model::LayoutKind::Mindmap, model::BranchStyle::Straight, PaintKind::Line, 5},
        {model::LayoutKind::Mindmap, model::BranchStyle::Rounded, PaintKind::Polyline, 5},
        // Stub and rail once per parent, then a drop per child.
        {model::LayoutKind::Down, model::BranchStyle::Elbow, PaintKind::Polyline, 9},
        {model::LayoutKind::Down, model::BranchStyle::Curve, PaintKind::Polyline, 9},
        // One trunk per parent, then each child's turn off it.
        {model::LayoutKind::Tree, model::BranchStyle::Elbow, PaintKind::Polyline, 7},
        {model::LayoutKind::Tree, model::BranchStyle::Straight, PaintKind::Line, 5},
    };
    for (const Case& c : cases) {
        sheet.layout = c.layout;
        sheet.branch_style = c.style;
        const layout::MapLayout l = lay();
        log.clear();
        in_frame([&] { canvas::draw_branches(painter, sheet, current_theme(), l, 1.0f); });
        ASSERT_EQ(log.size(), c.ops) << int(c.layout) << " " << int(c.style);
        // Root branches first, then the two below the first main topic.
        EXPECT_EQ(log.back().kind, c.child_kind) << int(c.layout) << " " << int(c.style);
        if (c.style == model::BranchStyle::Rounded) {
            EXPECT_GT(log[3].points.size(), 4u);
        }
    }
    // With rainbow branches the root's stub and rail stay neutral while each drop has its branch's colour.
    sheet.theme = "Klassisch";
    sheet.branch_style = model::BranchStyle::Theme;
    sheet.layout = model::LayoutKind::Down;
    {
        const layout::MapLayout l = lay();
        log.clear();
        in_frame([&] { canvas::draw_branches(painter, sheet, current_theme(), l, 1.0f); });
        ASSERT_EQ(log.size(), 9u);
        EXPECT_EQ(log[0].color, log[1].color);
        EXPECT_NE(log[0].color, log[2].color);
        EXPECT_NE(log[2].color, log[3].color);
    }
    // Curves with rainbow from the root are 3 wide; Klassisch is a Curve theme with rainbow.
    sheet.branch_style = model::BranchStyle::Theme;
    sheet.layout = model::LayoutKind::Mindmap;
    sheet.line_width = 2.0f;
    const layout::MapLayout l = lay();
    log.clear();
    in_frame([&] { canvas::draw_branches(painter, sheet, current_theme(), l, 1.0f); });
    EXPECT_EQ(log[0].width, 6.0f);
    EXPECT_EQ(log[3].width, 2.4f);
    // Curves from the root start inside it.
    EXPECT_LT(log[0].points[0].x, geom(l, 1).rect.max.x);
}

TEST(RoundedPoly, CornersBecomeSevenSamplesUnlessTooShort) {
    const base::Vec2 elbow[4] = {{0, 0}, {20, 0}, {20, 40}, {60, 40}};
    const auto out = canvas::rounded_poly(10, elbow);
    // The two end points stay and each of the two inner corners becomes seven points: 2 + 2 * 7 =
    // 16. The first arc takes indexes 1 to 7, the second 8 to 14.
    ASSERT_EQ(out.size(), 2u + 14u);
    expect_near(out[1], {10, 0});   // a: 10 before the corner
    expect_near(out[7], {20, 10});  // c: 10 after it
    expect_near(out[15], {60, 40});
    // Segments of 0.8: half is 0.4 < 0.5, the corner stays sharp.
    const base::Vec2 tiny[3] = {{0, 0}, {0.8f, 0}, {0.8f, 0.8f}};
    const auto sharp = canvas::rounded_poly(10, tiny);
    ASSERT_EQ(sharp.size(), 3u);
    EXPECT_EQ(sharp[1], tiny[1]);
    // The radius shrinks to half the shorter neighbour.
    const base::Vec2 shortish[3] = {{0, 0}, {4, 0}, {4, 100}};
    // The shorter neighbour is 4 long, so the radius drops from 10 to 2 and the arc starts 2
    // before the corner. Neighbouring arcs can then never overlap on a shared segment.
    expect_near(canvas::rounded_poly(10, shortish)[1], {2, 0});
    // Fewer than three points: the first two.
    const base::Vec2 two[2] = {{1, 1}, {2, 2}};
    // With no inner corner there is nothing to round, and an empty list must give an empty result
    // instead of reading a first point.
    EXPECT_EQ(canvas::rounded_poly(10, two).size(), 2u);
    EXPECT_TRUE(canvas::rounded_poly(10, std::span<const base::Vec2>{}).empty());
}

// The outer two of the four points lie on the facing edges, the inner two shape the bow. With 200
// between the edges a quarter is 50, so the first inner point is 50 along and 50 aside: (150, 70).
TEST(RelationPoints, EdgesAndBow) {
    const base::Rect a{{0, 0}, {100, 40}}, b{{300, 0}, {400, 40}};
    const auto p = canvas::relation_points(a, b);
    expect_near(p[0], {100, 20});
    expect_near(p[3], {300, 20});
    expect_near(p[1], {150, 70});  // bows downwards for a connector pointing right
    expect_near(p[2], {250, 70});
    // Straight below: sideways by a quarter of the distance between the edges.
    const auto q = canvas::relation_points(a, {{0, 200}, {100, 240}});
    expect_near(q[0], {50, 40});
    expect_near(q[3], {50, 200});
    // The edges are 160 apart, so the bow is 40 aside. The connector points down here and the same
    // quarter turn now leads to the left.
    EXPECT_NEAR(q[1].x, 50 - 40, 1e-3f);
    // On top of each other: centre to centre.
    const auto same = canvas::relation_points(a, a.translate({0.001f, 0}));
    // Centres this close give no usable direction, so the edges are not looked for. The wider
    // tolerance at the other end covers the shift of 0.001.
    expect_near(same[0], a.center());
    expect_near(same[3], a.center(), 0.01f);
}

// Selection changes only the width of the line. The plate and the text depend on the label alone
// and come or go together; a label of spaces counts as none.
TEST_F(Paint, RelationsDashedWithArrowAndLabel) {
    const auto pts = canvas::relation_points({{0, 0}, {100, 40}}, {{300, 0}, {400, 40}});
    struct Case {
        bool selected;
        const char* label;
        float width;
        bool plate;
    };
    const Case cases[] = {
        {true, "hängt ab", 2.4f, true}, {false, "hängt ab", 1.5f, true}, {false, "   ", 1.5f, false}, {false, "", 1.5f, false}};
    for (const Case& c : cases) {
        log.clear();
        in_frame([&] { canvas::draw_relation(painter, h.text, pts, Rgba::rgb(0, 0, 255), c.label, c.selected, Rgba::rgb(9, 9, 9), 1.0f); });
        const auto dashes = ops(PaintKind::Dashed);
        ASSERT_EQ(dashes.size(), 1u);
        EXPECT_EQ(dashes[0].width, c.width);
        // The curve is cut into 48 straight pieces, which takes 49 points.
        EXPECT_EQ(dashes[0].points.size(), 49u);
        const auto head = ops(PaintKind::ConvexPolygon);
        ASSERT_EQ(head.size(), 1u);
        // The arrow's first corner is its tip and lies exactly where the connector ends.
        expect_near(head[0].points[0], pts[3]);
        EXPECT_EQ(ops(PaintKind::RectFilled).size(), c.plate ? 1u : 0u) << c.label;
        EXPECT_EQ(ops(PaintKind::Text).size(), c.plate ? 1u : 0u);
    }
}

// A relation's label in every theme's accent reads at AA on its plate.
TEST_F(Paint, RelationLabelsReadInEveryTheme) {
    const auto pts = canvas::relation_points({{0, 0}, {100, 40}}, {{300, 0}, {400, 40}});
    for (const theme::Theme& th : theme::all_themes()) {
        log.clear();
        in_frame([&] { canvas::draw_relation(painter, h.text, pts, th.accent, "hängt ab", false, th.background, 1.0f); });
        const auto plate = ops(PaintKind::RectFilled);
        const auto label = ops(PaintKind::Text);
        ASSERT_EQ(plate.size(), 1u);
        ASSERT_EQ(label.size(), 1u);
        EXPECT_GE(layout::contrast_ratio(label[0].color, plate[0].color), layout::TEXT_CONTRAST) << th.name;
    }
}

TEST_F(Paint, NestedBoundariesOuterFirstWithReadableTitles) {
    sheet.theme = "Pastell";
    const model::TopicId a = sheet.add_child(1, "A");
    const model::TopicId b = sheet.add_child(a, "B");
    sheet.add_child(b, "C");
    sheet.get_mut(a)->boundary = true;
    sheet.get_mut(a)->boundary_label = "Außen";
    sheet.get_mut(b)->boundary = true;
    sheet.get_mut(b)->boundary_label = "Innen";
    // A dark colour of its own for the inner frame, so the inner title has to turn white while the
    // outer one keeps its own choice.
    sheet.get_mut(b)->branch_color = model::Rgb{20, 20, 80};
    const layout::MapLayout l = lay();
    in_frame([&] { canvas::draw_boundaries(painter, h.text, sheet, l, 1.0f); });
    const auto texts = ops(PaintKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Außen");
    EXPECT_EQ(texts[1].text, "Innen");
    EXPECT_EQ(texts[1].color, Rgba::rgb(255, 255, 255));  // dark own branch colour
    const auto fills = ops(PaintKind::RectFilled);
    // The order is outer frame, outer plate, inner frame, inner plate. The checks below rely on
    // it: 0 and 2 are frames, 1 and 3 are plates.
    ASSERT_EQ(fills.size(), 4u);  // frame fill and title plate, twice
    // Each title reads on its plate.
    EXPECT_GE(layout::contrast_ratio(texts[0].color, fills[1].color), layout::MIN_CONTRAST);
    EXPECT_GE(layout::contrast_ratio(texts[1].color, fills[3].color), layout::MIN_CONTRAST);
    EXPECT_EQ(fills[0].color, layout::scaled(geom(l, a).style.branch_color, 0.1f));
    // The inner frame's top left corner has to lie within the outer frame, although both are
    // raised for their titles.
    EXPECT_TRUE(fills[0].bounds.contains(fills[2].bounds.min));
    // The frame stands 10 around the boxes, and higher at the top where its title needs room inside.
    const base::Rect boxes = geom(l, a).rect.united(geom(l, b).rect).united(l.geoms[3].rect).expand(10);
    EXPECT_EQ(fills[0].bounds.max, boxes.max);
    // Left, right and bottom must match exactly; only the top may go beyond the margin of 10.
    EXPECT_EQ(fills[0].bounds.min.x, boxes.min.x);
    EXPECT_LT(fills[0].bounds.min.y, boxes.min.y);
    EXPECT_LE(fills[1].bounds.max.y, boxes.min.y + 10.0f) << "the outer title plate clears the first box";
    // A collapsed topic's boundary frames only itself.
    sheet.get_mut(a)->collapsed = true;
    const layout::MapLayout folded = lay();
    log.clear();
    in_frame([&] { canvas::draw_boundaries(painter, h.text, sheet, folded, 1.0f); });
    // Only the right, bottom and left sides are compared, as the title still raises the top of the
    // frame.
    EXPECT_EQ(ops(PaintKind::RectFilled)[0].bounds.max, geom(folded, a).rect.expand(10).max);
    EXPECT_EQ(ops(PaintKind::RectFilled)[0].bounds.min.x, geom(folded, a).rect.expand(10).min.x);
}

// Three children and four below the first of them are hidden, which makes 7. The same number has
// to appear in the layout and on the painted knob.
TEST_F(Paint, MapCountsHiddenTopicsForKnobs) {
    const model::TopicId a = sheet.add_child(1, "A");
    add_children(a, 3);
    add_children(sheet.get(a)->children[0], 4);
    sheet.get_mut(a)->collapsed = true;
    // A damaged file that lists a hidden topic twice, and under itself, still counts it once.
    const model::TopicId twice = sheet.get(a)->children[1];
    sheet.get_mut(sheet.get(a)->children[0])->children.push_back(twice);
    // The topic now lists itself as a child. A count that followed every entry without noting what
    // it had seen would never end here.
    sheet.get_mut(twice)->children.push_back(twice);
    canvas::PaintScratch scratch;
    layout::MapLayout l = lay();
    EXPECT_EQ(geom(l, a).hidden, 7u);
    in_frame([&] { canvas::paint_map(painter, h.text, sheet, current_theme(), l, 1.0f, TODAY, {}, scratch); });
    const auto texts = ops(PaintKind::Text);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const ui::PaintOp& op) { return op.text == "7"; }));
}

TEST_F(Paint, MapColoursDatePillsFromTheirOwnTopics) {
    const model::TopicId late = sheet.add_child(1, "Spät");
    const model::TopicId done = sheet.add_child(1, "Fertig");
    sheet.get_mut(sheet.add_child(1, "Ohne Datum"))->labels = {"Etikett"};
    sheet.get_mut(late)->date = model::Date{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{1}};
    sheet.get_mut(done)->date = sheet.get(late)->date;
    sheet.get_mut(done)->markers = {"task-100"};
    const layout::MapLayout l = lay();
    canvas::PaintScratch scratch;
    in_frame([&] { canvas::paint_map(painter, h.text, sheet, current_theme(), l, 1.0f, TODAY, {}, scratch); });
    auto filled_inside = [&](model::TopicId id, Rgba color) {
        const base::Rect box = geom(l, id).rect;
        return std::any_of(log.begin(), log.end(), [&](const ui::PaintOp& op) {
            return op.kind == PaintKind::RectFilled && op.color == color && box.contains(op.bounds.center());
        });
    };
    EXPECT_TRUE(filled_inside(late, Rgba::rgb(0xC5, 0x3E, 0x42)));  // overdue
    EXPECT_TRUE(filled_inside(done, Rgba::rgb(0x25, 0x7E, 0x53)));  // done, whatever the date
}

}  // namespace
