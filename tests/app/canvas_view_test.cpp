// The canvas's view transform: zoom about the pointer, wheel and drag pans,
// the fit and the reveal.
#include <gtest/gtest.h>

#include <cmath>

#include "app/view/canvas_parts.h"
#include "canvas/relations.h"
#include "canvas_fixture.h"
#include "imgui.h"
#include "ui/imgui_ext.h"

namespace {

using model::TopicId;

// Drives the canvas through whole frames and reads back the view state: pan, zoom, the pending fit
// and reveal, and the counter of layout runs. Requests go in as pointer, wheel or key input, as
// queued actions, or by setting a.view and a.sel directly, and a following frame carries them out.
// The constructor settles a small map, so a test starts after the first fit. Layout boxes stay in
// zoom-1 units; map_view takes them to the screen and map_point() leads back.
struct CanvasView : support::CanvasFixture, ::testing::Test {
    TopicId m1 = 0, m2 = 0, s1 = 0;
    CanvasView() {
        m1 = add(root(), "Erstes Hauptthema");
        m2 = add(root(), "Zweites Hauptthema");
        s1 = add(m1, "Unterthema");
        settle();
    }
    // The map point (zoom-1 units) under a screen point.
    [[nodiscard]] base::Vec2 map_point(base::Vec2 p) const { return (p - a.view.canvas_rect.center() - a.view.pan) / a.view.zoom; }
};

TEST_F(CanvasView, FirstFrameFitsTheMapAtMostAtZoomOne) {
    // fit is a request that is cleared once carried out, so false means the constructor's frames
    // have done it.
    EXPECT_FALSE(a.view.fit);
    EXPECT_LE(a.view.zoom, 1.0f);
    EXPECT_EQ(a.view.fit_limit, 1.5f) << "the next fit may zoom up to 1.5";
    const base::Rect b = a.view.map_view.to_screen(a.view.map_layout.bounds);
    EXPECT_NEAR(b.center().x, a.view.canvas_rect.center().x, 0.5f) << "the map's centre on the canvas centre";
    EXPECT_NEAR(b.center().y, a.view.canvas_rect.center().y, 0.5f);
}

TEST_F(CanvasView, FitFillsTheCanvasLessFiftyPointsUpToTheLimit) {
    a.view.fit = true;
    a.view.fit_limit = 40.0f;  // let the margin decide
    frames(2);
    const base::Rect b = a.view.map_view.to_screen(a.view.map_layout.bounds);
    // The room left inside margins of 50 points on each side, divided by the size drawn. The
    // tighter side gives about 1 and the other one more, hence the minimum.
    const float wx = (a.view.canvas_rect.width() - 100.0f) / b.width(), wy = (a.view.canvas_rect.height() - 100.0f) / b.height();
    EXPECT_NEAR(std::min(wx, wy), 1.0f, 0.03f) << "one side 50 points from the edges (text sizes round a little)";
    // The general zoom bound of 4 still holds, although the fit limit was raised to 40.
    EXPECT_LE(a.view.zoom, 4.0f + 1e-4f);
}

TEST_F(CanvasView, FitWaitsForRoomAndForAMap) {
    a.view.fit = true;
    a.view.fit_limit = 1.0f;
    // Without the side panel the canvas gets the whole window width. Its 40 points are less than
    // the 100 that the two margins take, so a fit would have a negative width to work with.
    a.panes.panel = false;
    a.panes.focus_mode = false;
    h.input.screen_size = {40, 600};  // a canvas 40 points wide
    frame();
    EXPECT_TRUE(a.view.fit) << "deferred while the canvas is 50 points wide or less";
    h.input.screen_size = {1440, 900};
    frame();
    EXPECT_FALSE(a.view.fit);
}

TEST_F(CanvasView, ZoomKeepsTheMapPointUnderThePointerAndStaysInRange) {
    // Dear ImGui rounds the pointer to whole points; text sizes are fractional.
    const base::Vec2 c = center_of(m2);
    const base::Vec2 p{std::floor(c.x) + 7.0f, std::floor(c.y) + 3.0f};
    const base::Vec2 before = map_point(p);
    // Pan and zoom have to change together to keep (p - centre - pan) / zoom constant. With p 100
    // points right of the centre, pan 0 and zoom 1, a factor of 1.5 needs a pan of 100 - 150 =
    // -50.
    h.zoom(1.5f, p);
    frame();
    EXPECT_NEAR(map_point(p).x, before.x, 0.01f);
    EXPECT_NEAR(map_point(p).y, before.y, 0.01f);
    // The zoom is cut to its bounds, 4 here and 0.02 below. The pan must follow from the cut zoom
    // and not from the factor asked for, or the point under the pointer would slip.
    h.zoom(1000.0f, p);
    frame();
    EXPECT_FLOAT_EQ(a.view.zoom, 4.0f);
    EXPECT_NEAR(map_point(p).x, before.x, 0.01f);
    h.zoom(1e-6f, p);
    frame();
    EXPECT_FLOAT_EQ(a.view.zoom, 0.02f);
    // The tolerance is wider because dividing by 0.02 turns a screen error of 0.001 into 0.05 map
    // units.
    EXPECT_NEAR(map_point(p).y, before.y, 0.05f);
}

// Zooming, panning, fitting and revealing only move the view: the map is
// laid out again only when the document changes.
TEST_F(CanvasView, ZoomAndPanNeverLayTheMapOutAgain) {
    const std::uint64_t runs = a.view.map_layout.runs;
    h.move(center_of(m2));
    frame();
    // Small steps and large jumps both ways, so that a layout tied to some zoom threshold would
    // show up too.
    for (const float f : {1.1f, 1.1f, 0.5f, 0.05f, 40.0f}) {
        h.zoom(f, center_of(m2));
        frame();
    }
    h.wheel({-30.0f, 50.0f});
    frame();
    a.actions.push_back(app::Act::make(app::ActKind::FitMap));
    frames(2);
    a.actions.push_back(app::Act::zoom_to(0.25f));
    frames(2);
    a.sel.reveal = s1;
    frames(2);
    EXPECT_EQ(a.view.map_layout.runs, runs) << "no layout on zoom or pan";
    // Yet what is shown follows: the box scales with the zoom.
    EXPECT_FLOAT_EQ(a.view.zoom, 0.25f);
    EXPECT_NEAR(rect_of(m2).width(), layout::find(a.view.map_layout, m2)->rect.width() * 0.25f, 0.01f);
    // The text is changed in place, without an undo step, and the layout still notices. The
    // further frames show that it does not run again for the same change.
    sheet().get_mut(m2)->text = "Geändert";
    frame();
    EXPECT_EQ(a.view.map_layout.runs, runs + 1) << "an edit lays it out once";
    frames(3);
    EXPECT_EQ(a.view.map_layout.runs, runs + 1);
}

// An undo after a new branch shows the map as it was without laying it out,
// its relations routed as on that layout.
TEST_F(CanvasView, AnUndoTakesTheLayoutBeforeBack) {
    (void)sheet().add_relation(s1, m2);
    frames(2);
    const base::Rect was = layout::find(a.view.map_layout, m2)->rect;
    a.sel.topic = m2;
    h.key(ImGuiKey_Tab);  // a new child
    frames(2);
    // Escape ends the inline editor of the new child; the child itself stays, as the next check
    // requires.
    h.key(ImGuiKey_Escape);
    frames(2);
    ASSERT_EQ(sheet().get(m2)->children.size(), 1u);
    // Read after the new child has been laid out, so only the undo falls into the comparison.
    const std::uint64_t runs = a.view.map_layout.runs;
    a.actions.push_back(app::Act::make(app::ActKind::Undo));
    frames(2);
    ASSERT_TRUE(sheet().get(m2)->children.empty());
    EXPECT_EQ(a.view.map_layout.runs, runs) << "taken back";
    EXPECT_EQ(layout::find(a.view.map_layout, m2)->rect, was);
    const canvas::RouteCache& routes = a.scratch.paint.routes;
    ASSERT_EQ(routes.routes.size(), 1u);
    // The cached routes have to carry the revision of the layout taken back. Routes kept from the
    // layout with the extra child could end at boxes that have since moved.
    EXPECT_EQ(routes.revision, a.view.map_layout.revision);
    EXPECT_EQ(routes.routes[0].points, canvas::relation_points(layout::find(a.view.map_layout, s1)->rect, was, a.view.map_layout.geoms));
}

// The overview: toggled by its shortcut; a press in it centres the canvas on
// that point of the map, and a drag follows the pointer; the map is not laid
// out again for it.
TEST_F(CanvasView, TheOverviewMovesTheViewWhereItIsPressed) {
    h.key(ImGuiKey_M, ui::Modifiers{.command = true, .shift = true});
    frame();
    ASSERT_TRUE(a.panes.overview);
    const std::uint64_t runs = a.view.map_layout.runs;
    const base::Rect box = app::overview_box(a);
    ASSERT_TRUE(a.view.canvas_rect.contains(box.min) && a.view.canvas_rect.contains(box.max));
    // The plate's centre is the map's centre.
    h.move(box.center());
    frame();
    h.press(box.center());
    frames(2);
    EXPECT_NEAR(a.view.map_view.to_screen(a.view.map_layout.bounds.center()).x, a.view.canvas_rect.center().x, 1.0f);
    EXPECT_NEAR(a.view.map_view.to_screen(a.view.map_layout.bounds.center()).y, a.view.canvas_rect.center().y, 1.0f);
    // Read after the centring, with the button still down, so the drag is measured alone. A point
    // further right in the overview becomes the canvas centre, which shifts the map left and
    // lowers pan.x.
    const base::Vec2 pan = a.view.pan;
    h.move(box.center() + base::Vec2{20.0f, 10.0f});
    frames(2);
    EXPECT_LT(a.view.pan.x, pan.x) << "dragging right shows what lies to the right";
    EXPECT_LT(a.view.pan.y, pan.y);
    h.release(box.center() + base::Vec2{20.0f, 10.0f});
    frames(2);
    EXPECT_FALSE(a.sel.topic && a.edit.topic) << "a press in the overview is no click on the map";
    EXPECT_EQ(a.view.map_layout.runs, runs);
    h.key(ImGuiKey_M, ui::Modifiers{.command = true, .shift = true});
    frame();
    EXPECT_FALSE(a.panes.overview);
}

TEST_F(CanvasView, WheelPansTheMap) {
    const base::Vec2 pan = a.view.pan;
    h.move(a.view.canvas_rect.center());
    frame();
    h.wheel({-30.0f, 50.0f});
    frame();
    EXPECT_EQ(a.view.pan.x, pan.x - 30.0f);
    EXPECT_EQ(a.view.pan.y, pan.y + 50.0f);
}

TEST_F(CanvasView, WheelAndZoomOutsideTheCanvasOrOverAPopupDoNothing) {
    const float zoom = a.view.zoom;
    const base::Vec2 pan = a.view.pan;
    // Over the side panel.
    const base::Vec2 panel{a.view.canvas_rect.max.x + 100.0f, 300.0f};
    // Zoom and wheel go in together, so a leak of either one would change a value checked below.
    h.zoom(2.0f, panel);
    h.wheel({0, 50});
    frame();
    EXPECT_EQ(a.view.zoom, zoom);
    EXPECT_EQ(a.view.pan, pan);
    // Over the canvas menu.
    const base::Vec2 empty{a.view.canvas_rect.min.x + 40.0f, a.view.canvas_rect.min.y + 40.0f};
    // Button 1 opens the menu on the empty canvas. The pointer then lies over the popup but still
    // inside canvas_rect, so testing the rectangle alone would let the input through.
    click(empty, 1);
    ASSERT_EQ(ui::open_popup_count(), 1) << "the canvas menu is open";
    const base::Vec2 on_menu = empty + base::Vec2{30.0f, 12.0f};
    h.move(on_menu);
    frame();
    h.zoom(2.0f, on_menu);
    h.wheel({0, 50});
    frame();
    EXPECT_EQ(a.view.zoom, zoom);
    EXPECT_EQ(a.view.pan, pan);
}

TEST_F(CanvasView, DraggingTheEmptyCanvasPansAndDraggingTheRootDoesNothing) {
    const base::Vec2 empty{a.view.canvas_rect.min.x + 40.0f, a.view.canvas_rect.max.y - 40.0f};
    const base::Vec2 pan = a.view.pan;
    drag(empty, empty + base::Vec2{60.0f, -20.0f});
    // The pan follows the pointer once the toolkit's drag threshold is passed.
    EXPECT_GT(a.view.pan.x, pan.x + 40.0f);
    EXPECT_LT(a.view.pan.y, pan.y - 10.0f);
    EXPECT_FALSE(a.sel.topic) << "a drag is no click";

    const model::Document doc = a.doc;
    // Read again because the first drag moved the view. The root can neither be dragged nor serve
    // as a handle for panning.
    const base::Vec2 pan2 = a.view.pan;
    const base::Vec2 c = center_of(root());
    drag(c, c + base::Vec2{0.0f, 120.0f});
    EXPECT_EQ(a.doc, doc);
    EXPECT_EQ(a.view.pan, pan2);
    EXPECT_FALSE(a.sel.dragging);
}

TEST_F(CanvasView, MiddleButtonPans) {
    const base::Vec2 p = center_of(m1);
    const base::Vec2 pan = a.view.pan;
    // Button 2 pans even when pressed on a topic, and without a threshold: the single move of 25
    // and 10 points arrives in full.
    h.press(p, 2);
    frame();
    h.move(p + base::Vec2{25.0f, 10.0f});
    frame();
    h.release(p + base::Vec2{25.0f, 10.0f}, 2);
    frame();
    EXPECT_EQ(a.view.pan, (pan + base::Vec2{25.0f, 10.0f}));
}

TEST_F(CanvasView, RevealScrollsATopicIntoViewInTheSameFrame) {
    // The map is pushed out of view first, so that only the reveal can bring s1 back.
    a.view.pan += base::Vec2{2000.0f, 0.0f};
    a.sel.reveal = s1;
    frame();
    EXPECT_FALSE(a.sel.reveal);
    const base::Rect r = rect_of(s1);
    EXPECT_GE(r.min.x, a.view.canvas_rect.min.x + 30.0f - 0.01f);
    EXPECT_LE(r.max.x, a.view.canvas_rect.max.x - 30.0f + 0.01f);
}

TEST_F(CanvasView, RevealWithTheNotePopupMakesRoomBelowTheTopic) {
    a.view.pan += base::Vec2{0.0f, 2000.0f};  // the map far below
    // With its note open, the box to reveal reaches 290 points below the topic. Coming from below,
    // the lower edge of that box stops 30 points inside the canvas; coming from above, its top
    // edge does.
    a.note.topic = s1;
    a.sel.reveal = s1;
    frame();
    EXPECT_NEAR(rect_of(s1).max.y + 290.0f, a.view.canvas_rect.max.y - 30.0f, 0.01f) << "room for the popup's 290 points";
    a.view.pan -= base::Vec2{0.0f, 4000.0f};  // the map far above
    a.sel.reveal = s1;
    frame();
    EXPECT_NEAR(rect_of(s1).min.y, a.view.canvas_rect.min.y + 30.0f, 0.01f);
}

TEST_F(CanvasView, ARevealBoxTallerThanTheViewKeepsItsTopInView) {
    h.input.screen_size = {1440, 400};  // a canvas of 308 points: less than the popup's box
    frame();
    a.view.pan += base::Vec2{0.0f, 2000.0f};
    a.note.topic = s1;
    a.sel.reveal = s1;
    frame();
    // Between the margins there are 308 - 60 = 248 points, less than the 290 of the popup alone.
    // Top and bottom cannot both be met, and the top wins.
    EXPECT_NEAR(rect_of(s1).min.y, a.view.canvas_rect.min.y + 30.0f, 0.01f);
}

TEST_F(CanvasView, RevealOfAFoldedTopicStaysPending) {
    // Folding m1 hides s1, so there is no box to scroll to. The request is kept over the frames
    // instead of being dropped, and unfolding lets it through.
    a.sheet().get_mut(m1)->collapsed = true;
    a.sel.reveal = s1;
    frames(3);
    EXPECT_EQ(a.sel.reveal, s1);
    a.sheet().get_mut(m1)->collapsed = false;
    frame();
    EXPECT_FALSE(a.sel.reveal);
}

TEST_F(CanvasView, ThemeNamesThatMatchNothingPaintAsGraphit) {
    // The sheet refers to its theme by name, so the name may match no entry; the lookup then falls
    // back and the map is still laid out.
    a.sheet().theme = "Gibt es nicht";
    frame();
    EXPECT_EQ(a.bg(), theme::select(a.themes, "Graphit").background);
    EXPECT_FALSE(a.view.map_layout.order.empty());
}

}  // namespace
