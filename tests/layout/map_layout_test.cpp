// Placement in the six structures: sides, balancing, the clockwise order,
// collapsed topics, compact spacing, aligned columns, the org chart and the
// indented tree; and the walks that must survive long chains and damaged trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "canvas/relations.h"
#include "fixture.h"

namespace {

using layout::Side;
using layout_test::geom;
using model::LayoutKind;

constexpr LayoutKind ALL_KINDS[] = {LayoutKind::Mindmap, LayoutKind::Clockwise, LayoutKind::Right,
                                    LayoutKind::Left,    LayoutKind::Down,      LayoutKind::Tree};

struct Placement : layout_test::MapTest {
    [[nodiscard]] std::vector<Side> sides(const layout::MapLayout& l, const std::vector<model::TopicId>& ids) const {
        std::vector<Side> out;
        out.reserve(ids.size());
        for (model::TopicId id : ids) out.push_back(geom(l, id).side);
        return out;
    }
};

TEST_F(Placement, RootAloneIsCentredInEveryStructure) {
    for (LayoutKind kind : ALL_KINDS) {
        sheet.layout = kind;
        const layout::MapLayout l = lay();
        ASSERT_EQ(l.order, std::vector<model::TopicId>{1});
        const layout::Geom& g = geom(l, 1);
        EXPECT_EQ(g.side, Side::Center);
        layout_test::expect_near(g.rect.center(), {0, 0});
        EXPECT_EQ(l.bounds, g.rect);
    }
}

TEST_F(Placement, CollapsedRootShowsAlone) {
    add_children(1, 3);
    sheet.get_mut(1)->collapsed = true;
    for (LayoutKind kind : ALL_KINDS) {
        sheet.layout = kind;
        const layout::MapLayout l = lay();
        EXPECT_EQ(l.order.size(), 1u);
        EXPECT_EQ(l.geoms.size(), 1u);
        EXPECT_EQ(l.bounds, geom(l, 1).rect);
    }
}

TEST_F(Placement, SplitsMainTopicsBetweenTheSides) {
    const auto kids = add_children(1, 5);
    const std::vector<Side> three_two = {Side::Right, Side::Right, Side::Right, Side::Left, Side::Left};
    sheet.auto_balance = false;
    EXPECT_EQ(sides(lay(), kids), three_two);
    // Balancing counts the gaps on the right only: with equal heights the
    // running sum passes half the total after two.
    sheet.auto_balance = true;
    EXPECT_EQ(sides(lay(), kids), (std::vector<Side>{Side::Right, Side::Right, Side::Left, Side::Left, Side::Left}));
    sheet.layout = LayoutKind::Right;
    EXPECT_EQ(sides(lay(), kids), std::vector<Side>(5, Side::Right));
    sheet.layout = LayoutKind::Left;
    EXPECT_EQ(sides(lay(), kids), std::vector<Side>(5, Side::Left));
}

TEST_F(Placement, OneTallSubtreeCanFillTheRightSide) {
    const auto kids = add_children(1, 4);
    add_children(kids[0], 12, "Tief ");
    const layout::MapLayout l = lay();
    EXPECT_EQ(sides(l, kids), (std::vector<Side>{Side::Right, Side::Left, Side::Left, Side::Left}));
    // Each side is centred on the root.
    const layout::Geom& first = geom(l, kids[0]);
    EXPECT_NEAR(first.rect.center().y, 0.0f, 1e-3f);
    const float left_mid = (geom(l, kids[1]).rect.min.y + geom(l, kids[3]).rect.max.y) / 2;
    EXPECT_NEAR(left_mid, 0.0f, 1e-3f);
}

TEST_F(Placement, ASingleChildGoesRight) {
    const auto kids = add_children(1, 1);
    for (bool balance : {false, true}) {
        sheet.auto_balance = balance;
        EXPECT_EQ(geom(lay(), kids[0]).side, Side::Right);
    }
}

TEST_F(Placement, ClockwiseReadsTheLeftSideBottomToTop) {
    const auto kids = add_children(1, 5);
    sheet.layout = LayoutKind::Clockwise;
    const layout::MapLayout l = lay();
    EXPECT_LT(geom(l, kids[0]).rect.min.y, geom(l, kids[1]).rect.min.y);  // right: top to bottom
    EXPECT_EQ(geom(l, kids[3]).side, Side::Left);
    EXPECT_GT(geom(l, kids[3]).rect.min.y, geom(l, kids[4]).rect.min.y);  // left: the last one on top
    sheet.layout = LayoutKind::Mindmap;
    const layout::MapLayout m = lay();
    EXPECT_LT(geom(m, kids[3]).rect.min.y, geom(m, kids[4]).rect.min.y);
}

TEST_F(Placement, HorizontalGapsAndEdges) {
    const auto kids = add_children(1, 2);
    sheet.layout = LayoutKind::Right;
    const auto grand = add_children(kids[0], 2);
    const layout::MapLayout l = lay();
    const base::Rect root = geom(l, 1).rect;
    const base::Rect a = geom(l, kids[0]).rect, b = geom(l, kids[1]).rect;
    EXPECT_NEAR(a.min.x, root.max.x + 64, 1e-3f);
    EXPECT_NEAR(geom(l, grand[0]).rect.min.x, a.max.x + 40, 1e-3f);
    EXPECT_NEAR(geom(l, grand[1]).rect.min.y - geom(l, grand[0]).rect.max.y, 14, 1e-3f);
    // Bands of main topics are 34 apart: the first band is its subtree, the parent centred on it.
    const float band_a = geom(l, grand[1]).rect.max.y - geom(l, grand[0]).rect.min.y;
    EXPECT_NEAR(b.min.y - (geom(l, grand[0]).rect.min.y + band_a), 34, 1e-3f);
    EXPECT_NEAR(a.center().y, (geom(l, grand[0]).rect.min.y + geom(l, grand[1]).rect.max.y) / 2, 1e-3f);
    EXPECT_NEAR(l.level_gap, 40.0f, 1e-6f);
    // Left side: mirrored, x handed down as the right edge.
    sheet.layout = LayoutKind::Left;
    const layout::MapLayout m = lay();
    EXPECT_NEAR(geom(m, kids[0]).rect.max.x, geom(m, 1).rect.min.x - 64, 1e-3f);
    EXPECT_NEAR(geom(m, grand[0]).rect.max.x, geom(m, kids[0]).rect.min.x - 40, 1e-3f);
}

TEST_F(Placement, CollapsedTopicIsALeaf) {
    const auto kids = add_children(1, 1);
    const auto grand = add_children(kids[0], 6);
    sheet.get_mut(kids[0])->collapsed = true;
    const layout::MapLayout l = lay();
    EXPECT_EQ(layout::find(l, grand[0]), nullptr);
    EXPECT_EQ(l.order.size(), 2u);
    EXPECT_NEAR(geom(l, kids[0]).rect.center().y, 0.0f, 1e-3f);
    EXPECT_EQ(geom(l, kids[0]).child_count, 0u);
    EXPECT_TRUE(geom(l, kids[0]).has_children);
}

TEST_F(Placement, CompactShrinksEveryGap) {
    const auto kids = add_children(1, 2);
    add_children(kids[0], 2);
    for (LayoutKind kind : ALL_KINDS) {
        sheet.layout = kind;
        sheet.compact = false;
        const layout::MapLayout wide = lay();
        sheet.compact = true;
        const layout::MapLayout tight = lay();
        EXPECT_NEAR(tight.level_gap, 40 * 0.55f, 1e-4f);
        // Sizes stay, every distance between neighbouring boxes shrinks by 0.55.
        for (std::size_t i = 1; i < wide.geoms.size(); ++i) {
            layout_test::expect_near(wide.geoms[i].rect.size(), tight.geoms[i].rect.size());
        }
        const base::Rect wa = geom(wide, kids[0]).rect, ta = geom(tight, kids[0]).rect;
        const base::Rect wr = geom(wide, 1).rect, tr = geom(tight, 1).rect;
        switch (kind) {
            case LayoutKind::Down:
                EXPECT_NEAR(ta.min.y - tr.max.y, (wa.min.y - wr.max.y) * 0.55f, 1e-3f);
                break;
            case LayoutKind::Tree:
                EXPECT_NEAR(ta.min.y - tr.max.y, (wa.min.y - wr.max.y) * 0.55f, 1e-3f);
                EXPECT_NEAR(ta.min.x - tr.min.x, (wa.min.x - wr.min.x) * 0.55f, 1e-3f);
                break;
            case LayoutKind::Left:
                EXPECT_NEAR(tr.min.x - ta.max.x, (wr.min.x - wa.max.x) * 0.55f, 1e-3f);
                break;
            default:
                EXPECT_NEAR(ta.min.x - tr.max.x, (wa.min.x - wr.max.x) * 0.55f, 1e-3f);
                break;
        }
    }
}

TEST_F(Placement, AlignedLevelsShareColumnsPerSide) {
    const auto kids = add_children(1, 4);
    sheet.get_mut(kids[0])->text = "Ein viel breiteres Hauptthema";
    const auto r1 = add_children(kids[0], 1, "x");
    const auto r2 = add_children(kids[1], 1, "Unterthema mit mehr Text");
    const auto l1 = add_children(kids[2], 1, "y");
    const auto l2 = add_children(kids[3], 1, "z");
    sheet.auto_balance = false;
    sheet.align_levels = true;
    const layout::MapLayout l = lay();
    const base::Rect root = geom(l, 1).rect;
    // Right: depth-1 left edges at the first column, depth 2 one widest box and a gap further.
    const float widest1 = std::max(geom(l, kids[0]).rect.width(), geom(l, kids[1]).rect.width());
    EXPECT_NEAR(geom(l, kids[0]).rect.min.x, root.max.x + 64, 1e-3f);
    EXPECT_NEAR(geom(l, kids[1]).rect.min.x, root.max.x + 64, 1e-3f);
    EXPECT_NEAR(geom(l, r1[0]).rect.min.x, root.max.x + 64 + widest1 + 40, 1e-3f);
    EXPECT_NEAR(geom(l, r2[0]).rect.min.x, geom(l, r1[0]).rect.min.x, 1e-3f);
    // Left: right edges aligned, with the left side's own widths.
    const float widest_left = std::max(geom(l, kids[2]).rect.width(), geom(l, kids[3]).rect.width());
    EXPECT_NEAR(geom(l, kids[3]).rect.max.x, root.min.x - 64, 1e-3f);
    EXPECT_NEAR(geom(l, l1[0]).rect.max.x, root.min.x - 64 - widest_left - 40, 1e-3f);
    EXPECT_NEAR(geom(l, l2[0]).rect.max.x, geom(l, l1[0]).rect.max.x, 1e-3f);
    // Without alignment each child hangs off its own parent.
    sheet.align_levels = false;
    const layout::MapLayout free = lay();
    EXPECT_NEAR(geom(free, r2[0]).rect.min.x, geom(free, kids[1]).rect.max.x + 40, 1e-3f);
}

TEST_F(Placement, OrgChartTopAlignsSiblingsAndCentresParents) {
    sheet.layout = LayoutKind::Down;
    const auto kids = add_children(1, 3);
    const auto grand = add_children(kids[1], 3);
    const layout::MapLayout l = lay();
    for (model::TopicId id : kids) {
        EXPECT_EQ(geom(l, id).side, Side::Down);
        EXPECT_NEAR(geom(l, id).rect.min.y, geom(l, 1).rect.max.y + 0.8f * 64, 1e-3f);
    }
    EXPECT_NEAR(geom(l, grand[0]).rect.min.y, geom(l, grand[2]).rect.min.y, 1e-3f);
    const float row_mid = (geom(l, grand[0]).rect.min.x + geom(l, grand[2]).rect.max.x) / 2;
    EXPECT_NEAR(geom(l, kids[1]).rect.center().x, row_mid, 1e-3f);
    EXPECT_NEAR(geom(l, grand[1]).rect.min.x - geom(l, grand[0]).rect.max.x, 0.6f * 40, 1e-3f);
    // The whole chart is centred under the root.
    EXPECT_NEAR((geom(l, kids[0]).rect.min.x + geom(l, kids[2]).rect.max.x) / 2, 0.0f, 1e-2f);
    EXPECT_EQ(geom(l, 1).side, Side::Center);
}

TEST_F(Placement, TreeRowsAndIndents) {
    sheet.layout = LayoutKind::Tree;
    const auto kids = add_children(1, 2);
    const auto grand = add_children(kids[0], 2);
    sheet.get_mut(kids[1])->text = "";  // narrow: the indent bottoms out at 28
    add_children(kids[1], 1);
    for (bool compact : {false, true}) {
        sheet.compact = compact;
        const float f = compact ? 0.55f : 1.0f;
        const layout::MapLayout l = lay();
        float prev_bottom = -INFINITY;
        for (const layout::Geom& g : l.geoms) {
            EXPECT_GE(g.rect.min.y, prev_bottom);
            if (prev_bottom > -INFINITY) {
                EXPECT_NEAR(g.rect.min.y - prev_bottom, 14 * f, 1e-3f);
            }
            prev_bottom = g.rect.max.y;
            if (g.parent == layout::NO_POS) continue;
            const layout::Geom& p = l.geoms[g.parent];
            const float indent = g.rect.min.x - p.rect.min.x;
            EXPECT_NEAR(indent, std::max(28 * f, std::min(p.rect.width(), 42 * f)), 1e-3f);
            EXPECT_EQ(g.side, Side::Tree);
        }
        EXPECT_NEAR(geom(l, grand[0]).rect.min.x - geom(l, kids[0]).rect.min.x, 42 * f, 1e-3f);
    }
}

TEST_F(Placement, OrderAndIndexFollowTheVisibleTree) {
    const auto kids = add_children(1, 2);
    const auto grand = add_children(kids[0], 2);
    const layout::MapLayout l = lay();
    EXPECT_EQ(l.order, (std::vector<model::TopicId>{1, kids[0], grand[0], grand[1], kids[1]}));
    EXPECT_EQ(geom(l, kids[0]).subtree_end, 4u);
    EXPECT_EQ(geom(l, grand[1]).level, 2u);
    EXPECT_EQ(layout::children(l, geom(l, 1)).size(), 2u);
    for (const layout::Geom& g : l.geoms) EXPECT_TRUE(l.bounds.contains(g.rect.min) && l.bounds.contains(g.rect.max));
    EXPECT_EQ(layout::find(l, 999), nullptr);
}

TEST_F(Placement, DamagedTreesPlaceEachTopicOnce) {
    const auto kids = add_children(1, 2);
    sheet.get_mut(1)->children.push_back(kids[0]);        // listed twice
    sheet.get_mut(kids[1])->children.push_back(kids[0]);  // and under a second parent
    sheet.get_mut(kids[1])->children.push_back(4242);     // and a child that does not exist
    const layout::MapLayout l = lay();
    EXPECT_EQ(l.order.size(), 3u);
    EXPECT_EQ(std::count(l.order.begin(), l.order.end(), kids[0]), 1);
}

TEST_F(Placement, LevelsCountTheParentATopicNames) {
    const auto kids = add_children(1, 2);
    // Named under a grandchild but listed under kids[1] only: the level still counts the grandchild, seen before it.
    const model::TopicId grand = add_children(kids[0], 1)[0];
    const model::TopicId moved = add_children(grand, 1)[0];
    sheet.get_mut(grand)->children.clear();
    sheet.get_mut(kids[1])->children.push_back(moved);
    // Named under kids[1] but reached first under kids[0], before kids[1] is seen: level 0.
    const model::TopicId early = add_children(kids[1], 1)[0];
    sheet.get_mut(kids[0])->children.push_back(early);
    // Naming a parent that does not exist: level 0.
    const model::TopicId orphan = add_children(kids[1], 1)[0];
    sheet.get_mut(orphan)->parent = 4242;
    const layout::MapLayout l = lay();
    EXPECT_EQ(geom(l, moved).level, 3u);
    EXPECT_EQ(geom(l, early).level, 0u);
    EXPECT_EQ(geom(l, orphan).level, 0u);
    EXPECT_EQ(geom(l, early).parent, l.index.find(kids[0]));
}

TEST_F(Placement, ReusingTheResultGivesTheSameLayout) {
    const auto kids = add_children(1, 3);
    add_children(kids[0], 2);
    sheet.get_mut(kids[2])->markers = {"prio-1"};
    sheet.get_mut(kids[0])->boundary = true;
    const layout::MapLayout fresh = lay();
    // A boundary's area holds its topic's box and those of its subtree.
    ASSERT_EQ(fresh.framed_areas.size(), 1u);
    base::Rect area = geom(fresh, kids[0]).rect;
    for (const layout::Geom& g : fresh.geoms) {
        if (g.parent == fresh.index.find(kids[0])) area = area.united(g.rect);
    }
    EXPECT_EQ(fresh.framed_areas[0], area);
    layout::MapLayout reused;
    in_frame([&] {
        layout::compute(reused, h.text, sheet, current_theme(), fonts, 2.0f);
        layout::compute(reused, h.text, sheet, current_theme(), fonts, 1.0f);
    });
    ASSERT_EQ(reused.geoms.size(), fresh.geoms.size());
    for (std::size_t i = 0; i < fresh.geoms.size(); ++i) {
        EXPECT_EQ(reused.geoms[i].rect, fresh.geoms[i].rect);
        EXPECT_EQ(reused.geoms[i].parts.markers.size(), fresh.geoms[i].parts.markers.size());
    }
    // Moving to the screen moves boxes, pieces and bounds alike.
    layout::translate(reused, {100, 50});
    const layout::Geom& moved = geom(reused, kids[2]);
    EXPECT_EQ(moved.rect, geom(fresh, kids[2]).rect.translate({100, 50}));
    ASSERT_EQ(moved.parts.markers.size(), 1u);
    EXPECT_EQ(moved.parts.markers[0].rect, geom(fresh, kids[2]).parts.markers[0].rect.translate({100, 50}));
    EXPECT_EQ(reused.bounds, fresh.bounds.translate({100, 50}));
    EXPECT_EQ(reused.framed_areas[0], fresh.framed_areas[0].translate({100, 50}));
}

TEST_F(Placement, ZoomScalesTheMap) {
    const auto kids = add_children(1, 2);
    add_children(kids[0], 2);
    const layout::MapLayout one = lay(1.0f), two = lay(2.0f);
    for (std::size_t i = 0; i < one.geoms.size(); ++i) {
        // Glyph advances come from whole rasterised sizes, so text widths scale only nearly.
        const base::Vec2 p1 = one.geoms[i].rect.min, p2 = two.geoms[i].rect.min;
        EXPECT_NEAR(p2.x, 2 * p1.x, 0.02f * std::fabs(p2.x) + 1);
        EXPECT_NEAR(p2.y, 2 * p1.y, 0.02f * std::fabs(p2.y) + 1);
    }
}

TEST_F(Placement, AChainOf100000TopicsDoesNotOverflowTheStack) {
    model::TopicId id = 1;
    for (int i = 0; i < 100000; ++i) id = sheet.add_child(id, "");
    sheet.get_mut(id)->boundary = true;
    sheet.get_mut(2)->boundary = true;
    for (LayoutKind kind : {LayoutKind::Mindmap, LayoutKind::Down, LayoutKind::Tree}) {
        sheet.layout = kind;
        const layout::MapLayout l = lay();
        ASSERT_EQ(l.order.size(), 100001u);
        EXPECT_EQ(geom(l, id).level, 100000u);
        EXPECT_EQ(geom(l, 2).subtree_end, 100001u);
    }
}

}  // namespace

// Laying out again after an edit reuses the measurements of unchanged
// topics; the result must equal a layout computed from scratch.
void expect_same_layout(const layout::MapLayout& a, const layout::MapLayout& b) {
    ASSERT_EQ(a.order, b.order);
    for (std::size_t i = 0; i < b.geoms.size(); ++i) {
        const layout::Geom &x = a.geoms[i], &y = b.geoms[i];
        SCOPED_TRACE(x.id);
        EXPECT_EQ(x.rect, y.rect);
        EXPECT_EQ(x.style, y.style);
        EXPECT_EQ(x.level, y.level);
        EXPECT_EQ(x.side, y.side);
        // Pieces taken over are moved by a difference of positions: far from
        // the centre that rounds to within a float step of the fresh place.
        const float tol = 1e-3f + 1e-6f * (std::abs(y.rect.max.x) + std::abs(y.rect.max.y));
        layout_test::expect_near(x.parts.text_pos, y.parts.text_pos, tol);
        ASSERT_EQ(x.parts.markers.size(), y.parts.markers.size());
        ASSERT_EQ(x.parts.metas.size(), y.parts.metas.size());
        for (std::size_t k = 0; k < x.parts.metas.size(); ++k) {
            layout_test::expect_near(x.parts.metas[k].rect.min, y.parts.metas[k].rect.min, tol);
            EXPECT_EQ(x.parts.metas[k].galley->job.text, y.parts.metas[k].galley->job.text);
        }
        ASSERT_EQ(x.parts.note.has_value(), y.parts.note.has_value());
        if (x.parts.note) {
            EXPECT_EQ(x.parts.note->galley->job, y.parts.note->galley->job);
        }
        EXPECT_EQ(x.galley->job, y.galley->job);
    }
}

// A large map is measured over whatever the text cache holds: cold, warm
// and half-cold caches, and measurements taken over after edits, must all
// give the layout that measuring topic by topic gives.
TEST_F(Placement, AnyCacheStateMeasuresAsEachTopicAlone) {
    sheet.show_notes = true;
    std::vector<model::TopicId> all;
    // Large enough that the text cache must grow while measuring.
    for (int m = 0; m < 12; ++m) {
        const model::TopicId main = sheet.add_child(1, "Bereich " + std::to_string(m));
        for (int k = 0; k < 1500; ++k) {
            const model::TopicId t = sheet.add_child(main, "Punkt " + std::to_string(m * 1500 + k));
            model::Topic& topic = *sheet.get_mut(t);
            if (k % 3 == 0) topic.markers = {"prio-2"};
            if (k % 5 == 0) topic.labels = {"Label " + std::to_string(k % 4)};
            if (k % 7 == 0) topic.date = model::Date{std::chrono::year{2026}, std::chrono::month{5}, std::chrono::day{9}};
            if (k % 11 == 0) topic.note = "Notiz " + std::to_string(k);
            if (k % 13 == 0) topic.text.clear();
            all.push_back(t);
        }
    }
    // Each box as measuring that topic alone gives it.
    auto expect_measured_alone = [&](const layout::MapLayout& l) {
        in_frame([&] {
            for (const layout::Geom& g : l.geoms) {
                const layout::Measured want =
                    layout::measure(h.text, sheet, current_theme(), fonts, 1.0f, *sheet.get(g.id), g.level, g.style);
                // Boxes far from the centre keep fewer digits of their size.
                const float tol = 1e-3f + 1e-6f * (std::abs(g.rect.max.x) + std::abs(g.rect.max.y));
                ASSERT_NEAR(g.rect.width(), want.size.x, tol) << g.id;
                ASSERT_NEAR(g.rect.height(), want.size.y, tol) << g.id;
                ASSERT_EQ(g.galley, want.galley) << g.id;
                ASSERT_EQ(g.text_empty, want.text_empty) << g.id;
                ASSERT_EQ(g.parts.metas.size(), want.parts.metas.size()) << g.id;
            }
        });
    };
    h.text.clear_cache();
    const layout::MapLayout cold = lay();  // every text missing: all measured again alone
    expect_measured_alone(cold);
    const layout::MapLayout warm = lay();  // every text cached
    expect_measured_alone(warm);
    expect_same_layout(warm, cold);
    for (std::size_t i = 0; i < all.size(); i += 2) sheet.get_mut(all[i])->text += " neu";
    expect_measured_alone(lay());  // half of them missing

    // Laid out again after edits, the unchanged topics taken over.
    layout::MapLayout shown, kept;
    in_frame([&] { EXPECT_NE(layout::refresh(shown, kept, h.text, sheet, current_theme(), fonts), layout::Refreshed::Unchanged); });
    sheet.get_mut(all[7])->text = "Geändert";
    sheet.get_mut(all[9000])->labels = {"Neu"};
    sheet.move_to(all[300], all[12000], 0);
    in_frame([&] { EXPECT_NE(layout::refresh(shown, kept, h.text, sheet, current_theme(), fonts), layout::Refreshed::Unchanged); });
    expect_same_layout(shown, lay());
    expect_measured_alone(shown);

    // Kept as it is, it holds its texts in the cache however long nobody
    // asks for them, so it is never laid out again for that.
    in_frame([&] { EXPECT_EQ(layout::refresh(shown, kept, h.text, sheet, current_theme(), fonts), layout::Refreshed::Unchanged); });
    for (int frame = 0; frame < 8; ++frame) in_frame([] {});
    in_frame([&] { EXPECT_EQ(layout::refresh(shown, kept, h.text, sheet, current_theme(), fonts), layout::Refreshed::Unchanged); });
    for (const layout::Geom& g : shown.geoms) {
        ASSERT_TRUE(h.text.keep(g.parts.text_hint) || g.text_empty) << g.id;
        for (const layout::Meta& m : g.parts.metas) ASSERT_TRUE(h.text.keep(m.handle)) << g.id;
    }
    expect_same_layout(shown, lay());
}

// The boxes and branch hulls the indexes find in r, against a scan of the geoms.
void expect_indexes_match(const layout::MapLayout& l, base::Rect r) {
    std::vector<std::uint32_t> boxes, branches, want_boxes, want_branches;
    layout::query(l.boxes, r, boxes);
    layout::query(l.branches, r, branches);
    for (std::uint32_t i = 0; i < l.geoms.size(); ++i) {
        const layout::Geom& g = l.geoms[i];
        if (g.rect.intersects(r)) want_boxes.push_back(i);
        if (g.parent < l.geoms.size() && g.rect.united(l.geoms[g.parent].rect).intersects(r)) want_branches.push_back(i);
    }
    EXPECT_EQ(boxes, want_boxes);
    EXPECT_EQ(branches, want_branches);
}

// Long runs of random edits in every structure, each followed by a refresh
// in the next frame: edits that keep the tree's shape are patched in, the
// others laid out again over the kept measurements, and undo brings back a
// table that shares storage with the current one. Every refresh must equal
// a fresh layout, its indexes a scan, and the routes kept from the layout
// before must equal routing afresh.
TEST_F(Placement, RefreshAfterRandomEditsEqualsAFreshLayout) {
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (const LayoutKind kind : ALL_KINDS) {
        SCOPED_TRACE(int(kind));
        sheet = model::Sheet::make("Map 1", "Zentrum");
        sheet.layout = kind;
        sheet.show_notes = true;
        sheet.align_levels = kind == LayoutKind::Right;
        std::vector<model::TopicId> ids = add_children(1, 6);
        for (int k = 0; k < 4; ++k) add_children(ids[std::size_t(k)], 3);
        auto any = [&] {
            std::vector<model::TopicId> all;
            for (const auto& [id, t] : sheet.topics) all.push_back(id);
            return all[next(std::uint32_t(all.size()))];
        };
        for (int r = 0; r < 6; ++r) (void)sheet.add_relation(any(), any());
        std::vector<model::Sheet> history;
        layout::MapLayout l, kept;
        canvas::RouteCache routes, lazy_routes;
        int followed = 0;
        for (int step = 0; step < 160; ++step) {
            SCOPED_TRACE(step);
            if (step % 5 == 0) history.push_back(sheet);
            const model::TopicId t = any();
            const auto edit = [&](auto&& change) {
                if (model::Topic* topic = sheet.get_mut(t)) change(*topic);
            };
            switch (next(14)) {
                case 0:
                    (void)sheet.add_child(t, "Neu " + std::to_string(step));
                    break;
                case 1:
                    if (t != sheet.root) (void)sheet.add_sibling(t, next(2) == 0, "Geschwister");
                    break;
                case 2:
                    if (t != sheet.root && sheet.topics.size() > 6) sheet.delete_topic(t);
                    break;
                case 3:
                    sheet.move_to(t, any(), next(3));
                    break;
                case 4:
                    edit([&](model::Topic& topic) { topic.collapsed = !topic.collapsed; });
                    break;
                case 5:
                case 6:
                    edit([&](model::Topic& topic) { topic.text += next(3) == 0 ? "\nzweite Zeile" : " mehr"; });
                    break;
                case 7:
                    edit([&](model::Topic& topic) { topic.labels.push_back("L" + std::to_string(step % 3)); });
                    break;
                case 8:
                    edit([&](model::Topic& topic) { topic.note = step % 2 ? "Notiz" : ""; });
                    break;
                case 9:
                    edit([&](model::Topic& topic) { topic.branch_color = model::Rgb{std::uint8_t(step), 10, 200}; });
                    break;
                case 10:
                    edit([&](model::Topic& topic) {
                        topic.font_size = float(10 + next(20));
                        topic.bold = next(2) == 0;
                        topic.markers = next(2) == 0 ? std::vector<std::string>{"prio-1"} : std::vector<std::string>{};
                    });
                    break;
                case 11:
                    edit([&](model::Topic& topic) {
                        topic.boundary = !topic.boundary;
                        topic.boundary_label = next(2) == 0 ? "Rahmen" : "";
                    });
                    break;
                case 12:
                    if (!history.empty()) {
                        sheet = history.back();
                        history.pop_back();
                    }
                    break;
                case 13:
                    edit([&](model::Topic& topic) { topic.text = ""; });
                    break;
            }
            const std::uint64_t before = l.revision;
            in_frame([&] { (void)layout::refresh(l, kept, h.text, sheet, current_theme(), fonts); });
            followed += l.since != 0 && l.since == before;
            expect_same_layout(l, lay());
            if (HasFatalFailure()) return;
            const base::Rect b = l.bounds;
            const float fx = float(next(100)) / 100.0f, fy = float(next(100)) / 100.0f;
            const base::Vec2 at{b.min.x + fx * b.width(), b.min.y + fy * b.height()};
            expect_indexes_match(l, base::Rect::from_center_size(at, {float(40 + next(400)), float(20 + next(300))}));
            // Routed only where asked for; what waits reaches nowhere near it.
            const base::Rect need = base::Rect::from_center_size(at, {300.0f, 200.0f});
            const auto lazy = canvas::relation_routes(lazy_routes, l, sheet.relations, need);
            for (std::size_t i = 0; i < lazy.size(); ++i) {
                if (!lazy[i].shown) continue;
                const auto direct = canvas::relation_points(layout::find(l, sheet.relations[i].from)->rect,
                                                            layout::find(l, sheet.relations[i].to)->rect, l.geoms);
                if (lazy[i].routed) {
                    EXPECT_EQ(lazy[i].points, direct) << "relation " << i;
                } else {
                    base::Rect hull{direct[0], direct[0]};
                    for (const base::Vec2 p : direct) hull = hull.united({p, p});
                    EXPECT_FALSE(hull.intersects(need)) << "relation " << i;
                }
            }
            const auto shown = canvas::relation_routes(routes, l, sheet.relations);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const layout::Geom* from = layout::find(l, sheet.relations[i].from);
                const layout::Geom* to = layout::find(l, sheet.relations[i].to);
                ASSERT_EQ(shown[i].shown, from && to && from != to) << "relation " << i;
                if (shown[i].shown) {
                    EXPECT_EQ(shown[i].points, canvas::relation_points(from->rect, to->rect, l.geoms)) << "relation " << i;
                }
            }
        }
        EXPECT_GT(followed, 40) << "most refreshes name what changed";
    }
}

// A step back to the map the kept layout was made for takes it back
// instead of laying out, also when the way back differs from it in texts
// or folds only (a new table of the same tree); anything else lays out anew.
TEST_F(Placement, AStepBackTakesTheKeptLayoutBack) {
    const auto kids = add_children(1, 3);
    add_children(kids[0], 4);
    layout::MapLayout l, kept;
    const auto refresh = [&] {
        layout::Refreshed how{};
        in_frame([&] { how = layout::refresh(l, kept, h.text, sheet, current_theme(), fonts); });
        expect_same_layout(l, lay(1.0f));
        return how;
    };
    EXPECT_EQ(refresh(), layout::Refreshed::Anew);
    const model::Sheet before = sheet;
    (void)sheet.add_child(kids[1], "Neu");
    EXPECT_EQ(refresh(), layout::Refreshed::Anew);
    const model::Sheet after = sheet;
    const std::uint64_t runs = l.runs;
    sheet = before;  // undo
    EXPECT_EQ(refresh(), layout::Refreshed::Recalled);
    EXPECT_EQ(l.runs, runs) << "taken back, not laid out";
    sheet = after;  // redo
    EXPECT_EQ(refresh(), layout::Refreshed::Recalled);
    // Folded and unfolded: the unfolded table is new, its tree the kept one's.
    sheet.get_mut(kids[0])->collapsed = true;
    EXPECT_EQ(refresh(), layout::Refreshed::Anew);
    EXPECT_EQ(geom(l, kids[0]).hidden, 4u);
    sheet.get_mut(kids[0])->collapsed = false;
    sheet.get_mut(kids[2])->text = "Länger als vorher";
    EXPECT_EQ(refresh(), layout::Refreshed::Recalled);
    // Neither fits another tree, nor after the text cache was cleared.
    sheet.delete_topic(kids[2]);
    EXPECT_EQ(refresh(), layout::Refreshed::Anew);
    in_frame([&] { h.text.clear_cache(); });
    sheet = after;
    EXPECT_EQ(refresh(), layout::Refreshed::Anew);
}

// A kept layout must never outlive what it was made from: any change to a
// topic, to a sheet setting that shapes the map or to the text cache lays the
// map out again, and the result is what computing afresh gives.
TEST_F(Placement, RefreshKeepsALayoutOnlyWhileNothingItDependsOnChanged) {
    const auto kids = add_children(1, 3);
    const auto grandchildren = add_children(kids[0], 3);
    sheet.get_mut(grandchildren[1])->labels = {"Pflicht", "Später"};
    sheet.get_mut(grandchildren[2])->date = model::Date{std::chrono::year{2026}, std::chrono::month{3}, std::chrono::day{5}};
    sheet.get_mut(grandchildren[2])->note = "Eine Notiz";
    layout::MapLayout l, kept;
    auto refresh = [&] {
        bool computed = false;
        in_frame([&] { computed = layout::refresh(l, kept, h.text, sheet, current_theme(), fonts) != layout::Refreshed::Unchanged; });
        return computed;
    };
    // Topics measured again and topics taken over must both look exactly
    // as computing afresh makes them: boxes, pieces, style and texts.
    auto expect_fresh = [&] { expect_same_layout(l, lay(1.0f)); };
    EXPECT_TRUE(refresh());
    EXPECT_FALSE(refresh());
    layout_test::expect_near(geom(l, 1).rect.center(), {0, 0});  // map units, the root on the origin

    const model::Sheet unchanged = sheet;  // a copy shares the table: still the same map
    sheet = unchanged;
    EXPECT_FALSE(refresh());

    sheet.get_mut(kids[1])->text = "Ein viel längerer Text als vorher";
    EXPECT_TRUE(refresh());
    expect_fresh();

    const std::vector<std::function<void()>> changes = {
        [&] { sheet.layout = LayoutKind::Down; },
        [&] { sheet.compact = true; },
        [&] { sheet.align_levels = true; },
        [&] {
            sheet.show_notes = true;
            sheet.get_mut(kids[0])->note = "Notiz";
        },
        [&] { sheet.theme = "Ozean"; },
        [&] { sheet.auto_balance = false; },
        [&] { sheet.get_mut(kids[2])->collapsed = true; },
        [&] {
            sheet.get_mut(kids[0])->branch_color = model::Rgb{200, 30, 30};
        },
        [&] { sheet.move_to(kids[0], kids[1], 0); },  // a whole subtree one level deeper
        [&] { sheet.get_mut(grandchildren[1])->labels.push_back("Neu"); },
        [&] { sheet.add_child(kids[0], "Neu"); },
        [&] { sheet.delete_topic(kids[2]); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        EXPECT_TRUE(refresh());
        EXPECT_FALSE(refresh());
        expect_fresh();
    }

    // Frames in which the map is not shown keep its texts; a cleared cache lays it out again.
    for (int i = 0; i < 8; ++i) in_frame([] {});
    EXPECT_FALSE(refresh());
    in_frame([&] { h.text.clear_cache(); });
    EXPECT_TRUE(refresh());
    for (const layout::Geom& g : l.geoms) EXPECT_NE(g.galley, nullptr);
    expect_fresh();
}
