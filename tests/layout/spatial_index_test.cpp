// The grid index against a plain scan: on random maps in every structure
// and random views, a query finds exactly the boxes that intersect the
// rectangle, each once, in order; the painting of a culled frame draws the
// same topics a scan would; and relation routes found through the index and
// kept from frame to frame are the routes a scan finds.
#include <gtest/gtest.h>

#include <random>

#include "canvas/map_paint.h"
#include "canvas/relations.h"
#include "fixture.h"
#include "layout/spatial_index.h"

namespace {

using layout_test::MapTest;

class SpatialIndex : public MapTest {
protected:
    std::mt19937 rng{20261219};
    // A random tree of n topics, some folded, some with long texts.
    void grow(int n) {
        std::vector<model::TopicId> ids{sheet.root};
        for (int i = 0; i < n; ++i) {
            const model::TopicId parent = ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(rng)];
            std::string text = "T" + std::to_string(i);
            if (i % 7 == 0) text += " mit einem etwas längeren Text";
            ids.push_back(sheet.add_child(parent, text));
        }
        for (int i = 0; i < n / 20; ++i) {
            if (model::Topic* t = sheet.get_mut(ids[std::uniform_int_distribution<std::size_t>(1, ids.size() - 1)(rng)]))
                t->collapsed = true;
        }
    }
    base::Rect random_rect(base::Rect area) {
        std::uniform_real_distribution<float> x(area.min.x - 200.0f, area.max.x + 200.0f), y(area.min.y - 200.0f, area.max.y + 200.0f);
        std::uniform_real_distribution<float> size(0.0f, std::max(area.width(), area.height()) / 3.0f);
        const base::Vec2 p{x(rng), y(rng)};
        // Points (a pointer), small and large windows.
        const float w = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 0.0f : size(rng);
        return {p, p + base::Vec2{w, w * 0.6f}};
    }
};

std::vector<std::uint32_t> scan(std::span<const base::Rect> boxes, base::Rect r) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].min.x <= boxes[i].max.x && boxes[i].intersects(r)) out.push_back(i);
    }
    return out;
}

// What the relations' routing reads in order: every box the rectangle test
// takes, degenerate ones too, against the index passing over whole blocks.
std::vector<std::uint32_t> plain_in_order(std::span<const base::Rect> boxes, base::Rect r) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].intersects(r)) out.push_back(i);
    }
    return out;
}
std::vector<std::uint32_t> read_in_order(const layout::SpatialIndex& ix, base::Rect r) {
    std::vector<std::uint32_t> out;
    const auto n = std::uint32_t(ix.boxes.size());
    for (std::uint32_t i = layout::next_intersecting(ix, r, 0, n); i < n; i = layout::next_intersecting(ix, r, i + 1, n)) out.push_back(i);
    return out;
}

TEST_F(SpatialIndex, QueriesEqualAScanOnRandomMapsAndViews) {
    grow(600);
    for (const model::LayoutKind kind :
         {model::LayoutKind::Mindmap, model::LayoutKind::Down, model::LayoutKind::Tree, model::LayoutKind::Right}) {
        SCOPED_TRACE(int(kind));
        sheet.layout = kind;
        const layout::MapLayout l = lay();
        std::vector<base::Rect> boxes, hulls;
        for (const layout::Geom& g : l.geoms) {
            boxes.push_back(g.rect);
            hulls.push_back(g.parent < l.geoms.size() ? g.rect.united(l.geoms[g.parent].rect) : layout::MapLayout{}.bounds);
        }
        for (int q = 0; q < 300; ++q) {
            const base::Rect r = random_rect(l.bounds);
            std::vector<std::uint32_t> found;
            layout::query(l.boxes, r, found);
            ASSERT_EQ(found, scan(boxes, r)) << "query " << q;
            found.clear();
            layout::query(l.branches, r, found);
            ASSERT_EQ(found, scan(hulls, r)) << "branch query " << q;
            ASSERT_EQ(read_in_order(l.boxes, r), plain_in_order(boxes, r)) << "in order " << q;
            ASSERT_EQ(read_in_order(l.branches, r), plain_in_order(hulls, r)) << "branches in order " << q;
        }
        // The whole map, and nothing at all.
        std::vector<std::uint32_t> all;
        layout::query(l.boxes, l.bounds.expand(1.0f), all);
        EXPECT_EQ(all.size(), l.geoms.size());
        std::vector<std::uint32_t> none;
        layout::query(l.boxes, l.bounds.translate({l.bounds.width() * 3.0f, 0.0f}), none);
        EXPECT_TRUE(none.empty());
    }
}

TEST_F(SpatialIndex, DegenerateBoxesAndEmptyIndexes) {
    layout::SpatialIndex ix;
    std::vector<std::uint32_t> out;
    layout::build_index(ix, {});
    layout::query(ix, {{-1, -1}, {1, 1}}, out);
    EXPECT_TRUE(out.empty());
    // Points, a huge box among tiny ones, an empty box that must never be found.
    const std::vector<base::Rect> boxes = {{{0, 0}, {0, 0}}, {{-1e5f, -10}, {1e5f, 10}}, {{5, 5}, {6, 6}}, {{1, 1}, {-1, -1}}};
    layout::build_index(ix, boxes);
    const base::Rect views[] = {base::Rect{{-1, -1}, {1, 1}}, base::Rect{{5.5f, 5.5f}, {5.5f, 5.5f}}, base::Rect{{9e4f, 0}, {9e4f, 0}},
                                base::Rect{{-2e5f, -2e5f}, {2e5f, 2e5f}}};
    for (const base::Rect r : views) {
        out.clear();
        layout::query(ix, r, out);
        EXPECT_EQ(out, scan(boxes, r));
        EXPECT_EQ(read_in_order(ix, r), plain_in_order(boxes, r));
    }
    // Boxes that moved far from their blocks, one of them turned inside out.
    std::vector<base::Rect> moved(200, base::Rect{{0, 0}, {1, 1}});
    layout::build_index(ix, moved);
    for (const auto& [i, r] : {std::pair{3u, base::Rect{{500, 500}, {501, 501}}}, std::pair{130u, base::Rect{{-40, 9}, {-60, 7}}}}) {
        ASSERT_TRUE(layout::move_box(ix, i, r));
        moved[i] = r;
    }
    for (const base::Rect r : {base::Rect{{499, 499}, {502, 502}}, base::Rect{{-50, 8}, {-50, 8}}, base::Rect{{-100, -100}, {-70, 100}}}) {
        EXPECT_EQ(read_in_order(ix, r), plain_in_order(moved, r));
    }
}

// A culled painting through a zoomed, panned view paints exactly the topics
// whose boxes (with a knob's reach) meet the canvas.
TEST_F(SpatialIndex, PaintingAViewDrawsTheTopicsAScanFinds) {
    grow(400);
    const layout::MapLayout l = lay();
    canvas::PaintScratch scratch;
    for (int q = 0; q < 20; ++q) {
        layout::View view;
        view.zoom = std::uniform_real_distribution<float>(0.3f, 2.0f)(rng);
        view.origin = {std::uniform_real_distribution<float>(-800.0f, 1600.0f)(rng),
                       std::uniform_real_distribution<float>(-600.0f, 1200.0f)(rng)};
        const base::Rect canvas{{0, 0}, {800, 600}};
        log.clear();
        ui::Painter p{nullptr, canvas, &log};
        in_frame([&] { canvas::paint_map(p, h.text, sheet, current_theme(), l, view, {}, {}, scratch); });
        std::vector<std::string> painted, expected;
        for (const ui::PaintOp& op : log) {
            if (op.kind == ui::PaintKind::Text && !op.text.empty()) painted.push_back(op.text);
        }
        for (const layout::Geom& g : l.geoms) {
            const base::Rect r = view.to_screen(g.rect);
            // Texts of topics far enough in view to be read are drawn.
            if (r.intersects(canvas) && g.galley && !g.galley->job.text.empty() && g.style.font_size * view.zoom >= 5.0f) {
                expected.push_back(g.galley->job.text);
            }
        }
        std::sort(painted.begin(), painted.end());
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> missing;
        std::set_difference(expected.begin(), expected.end(), painted.begin(), painted.end(), std::back_inserter(missing));
        EXPECT_TRUE(missing.empty()) << "view " << q << " misses " << (missing.empty() ? "" : missing.front()) << " of " << missing.size();
        // Nothing from far outside: every text drawn belongs to a topic near the canvas.
        for (const ui::PaintOp& op : log) {
            if (op.kind == ui::PaintKind::Text && !op.text.empty()) {
                EXPECT_TRUE(op.bounds.intersects(canvas.expand(60.0f))) << op.text;
            }
        }
    }
}

TEST_F(SpatialIndex, DetailFadesAcrossTheThresholdWithoutAJump) {
    EXPECT_EQ(canvas::text_detail(2.0f), 0.0f);
    EXPECT_EQ(canvas::text_detail(3.0f), 0.0f);
    EXPECT_EQ(canvas::text_detail(5.0f), 1.0f);
    EXPECT_EQ(canvas::text_detail(40.0f), 1.0f);
    float last = 0.0f;
    for (float px = 2.0f; px <= 6.0f; px += 0.01f) {
        const float d = canvas::text_detail(px);
        EXPECT_GE(d, last);
        EXPECT_LE(d - last, 0.011f) << "no step at " << px;
        last = d;
    }
    // Zoomed out past the threshold a topic keeps its box and shows a bar
    // instead of glyphs; zoomed back in, the glyphs return.
    sheet.add_child(sheet.root, "Ein Thema");
    const layout::MapLayout l = lay();
    canvas::PaintScratch scratch;
    auto texts_at = [&](float zoom) {
        log.clear();
        layout::View view{zoom, {400, 300}};
        in_frame([&] { canvas::paint_map(painter, h.text, sheet, current_theme(), l, view, {}, {}, scratch); });
        return ops(ui::PaintKind::Text).size();
    };
    EXPECT_EQ(texts_at(0.1f), 0u) << "14-point text at 10 % is 1.4 pixels";
    EXPECT_EQ(texts_at(1.0f), 2u);
    EXPECT_EQ(texts_at(0.3f), 2u) << "4.2 pixels: fading, still drawn";
}

// Zoomed out until texts are bars, relations recede with the topics (the
// selected one stays as it is), without a step on the way.
TEST_F(SpatialIndex, RelationsFadeWithTheTextsWhenZoomedOut) {
    const model::TopicId a = sheet.add_child(sheet.root, "Von");
    const model::TopicId b = sheet.add_child(sheet.root, "Nach");
    sheet.relations.push_back({7, a, b, ""});
    const layout::MapLayout l = lay();
    canvas::PaintScratch scratch;
    auto relation_alpha = [&](float zoom, bool selected) {
        log.clear();
        canvas::MapMarks marks;
        if (selected) marks.selected_relation = 7;
        layout::View view{zoom, {400, 300}};
        in_frame([&] { canvas::paint_map(painter, h.text, sheet, current_theme(), l, view, {}, marks, scratch); });
        const auto dashes = ops(ui::PaintKind::Dashed);
        EXPECT_EQ(dashes.size(), 1u) << zoom;
        return dashes.empty() ? -1.0f : dashes.front().color.a / 255.0f;
    };
    const float full = relation_alpha(1.0f, false);
    EXPECT_NEAR(relation_alpha(0.1f, false), full * 0.3f, 0.01f);
    EXPECT_EQ(relation_alpha(0.1f, true), full) << "the selected relation";
    float last = full;
    for (float zoom = 0.4f; zoom >= 0.1f; zoom -= 0.01f) {
        const float alpha = relation_alpha(zoom, false);
        EXPECT_LE(alpha, last + 1e-3f);
        EXPECT_LE(last - alpha, 0.06f) << "no step at " << zoom;
        last = alpha;
    }
}

// Every route of the cache against routing among all the layout's topics.
void expect_direct_routes(const model::Sheet& sheet, const layout::MapLayout& l, canvas::RouteCache& cache) {
    const auto routes = canvas::relation_routes(cache, l, sheet.relations);
    ASSERT_EQ(routes.size(), sheet.relations.size());
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const model::Relation& rel = sheet.relations[i];
        const layout::Geom* a = layout::find(l, rel.from);
        const layout::Geom* b = layout::find(l, rel.to);
        ASSERT_EQ(routes[i].shown, a && b && rel.from != rel.to) << "relation " << i;
        if (routes[i].shown) {
            EXPECT_EQ(routes[i].points, canvas::relation_points(a->rect, b->rect, l.geoms)) << "relation " << i;
        }
    }
}

TEST_F(SpatialIndex, CachedRoutesEqualTheDirectRoutingAndFollowEveryChange) {
    grow(500);
    std::vector<model::TopicId> ids;
    for (const auto& [id, t] : sheet.topics) ids.push_back(id);
    std::uniform_int_distribution<std::size_t> pick(0, ids.size() - 1);
    model::TopicId next_id = 1'000'000;
    auto relate = [&](model::TopicId from, model::TopicId to) { sheet.relations.push_back({next_id++, from, to, ""}); };
    // Near and far ends, folded-away ends, a topic related to itself, one that is gone.
    for (int i = 0; i < 60; ++i) relate(ids[pick(rng)], ids[pick(rng)]);
    relate(ids[3], ids[3]);
    relate(ids[4], 999'999);
    for (const model::LayoutKind kind : {model::LayoutKind::Mindmap, model::LayoutKind::Down, model::LayoutKind::Tree}) {
        SCOPED_TRACE(int(kind));
        sheet.layout = kind;
        layout::MapLayout l = lay();
        canvas::RouteCache cache;
        expect_direct_routes(sheet, l, cache);
        expect_direct_routes(sheet, l, cache);  // kept
        // A relation added, one whose end changed, one removed: the same layout, other routes.
        relate(ids[pick(rng)], ids[pick(rng)]);
        sheet.relations[5].to = sheet.relations[6].to;
        sheet.relations.erase(sheet.relations.begin() + 10);
        expect_direct_routes(sheet, l, cache);
        // A topic that grows pushes its neighbours about: a new layout routes again.
        sheet.get_mut(sheet.relations[0].from)->text += " und nun ein gutes Stück länger als zuvor";
        l = lay();
        expect_direct_routes(sheet, l, cache);
        // The whole layout moved.
        layout::translate(l, {120.0f, -45.0f});
        expect_direct_routes(sheet, l, cache);
    }
}

}  // namespace
