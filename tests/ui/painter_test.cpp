// The painter: recorded shapes, stroke placement, culling, and real pixels
// through the CPU rasteriser.
#include <gtest/gtest.h>

#include "imgui.h"
#include "support/headless.h"
#include "ui/painter.h"
#include "ui/soft_render.h"
#include "ui/text.h"

namespace {

TEST(Painter, StrokeKindMovesTheOutline) {
    ui::PaintLog log;
    // With no draw list, the shapes are checked through the log alone.
    ui::Painter p(nullptr, {{0, 0}, {100, 100}}, &log);
    const base::Rect r{{10, 10}, {50, 30}};
    p.rect_stroke(r, base::CornerRadius::same(4), {4.0f, base::Rgba::rgb(1, 2, 3)}, base::StrokeKind::Inside);
    p.rect_stroke(r, {}, {4.0f, base::Rgba::rgb(1, 2, 3)}, base::StrokeKind::Middle);
    p.rect_stroke(r, {}, {4.0f, base::Rgba::rgb(1, 2, 3)}, base::StrokeKind::Outside);
    ASSERT_EQ(log.size(), 3u);
    // Half the stroke width, 2, moves the outline inwards, from (10, 10)-(50, 30) to (12, 12)-(48,
    // 28). The outer stroke grows by the same 2 to (8, 8)-(52, 32).
    EXPECT_EQ(log[0].bounds, r.expand(-2));
    EXPECT_EQ(log[1].bounds, r);
    EXPECT_EQ(log[2].bounds, r.expand(2));
}

TEST(Painter, DrawsPixelsAndSkipsWhatLiesOutsideTheClip) {
    support::Headless h({200, 120});
    h.install_default_fonts();
    int vertices_inside = 0, vertices_outside = 0;
    h.frame([&](ui::Frame& f) {
        // Starts the ImGui frame before the foreground draw list is fetched and text is laid out.
        ui::begin_gui(f);
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        ui::Painter p(dl, {{0, 0}, {200, 120}});
        // Counting vertices around the calls shows whether a shape was culled, which the picture
        // could not tell from one that was drawn and clipped.
        int before = dl->VtxBuffer.Size;
        p.rect_filled({{10, 10}, {60, 40}}, {0, 8, 0, 0}, base::Rgba::rgb(255, 0, 0));
        const base::Vec2 dash[] = {{10, 80}, {190, 80}};
        // Starting at x = 10 with 10 on and 10 off, the first dash covers 10 to 20 and the first
        // gap 20 to 30; the pixels at 15 and 25 below rely on this.
        p.dashed(dash, {2.0f, base::Rgba::rgb(0, 0, 255)}, 10.0f, 10.0f);
        ui::TextJob job;
        job.text = "Grüße 📅";
        job.size = 18;
        job.color = base::Rgba::rgb(0, 0, 0);
        p.text({80, 20}, f.text.layout(job));
        vertices_inside = dl->VtxBuffer.Size - before;
        before = dl->VtxBuffer.Size;
        p.rect_filled({{300, 300}, {400, 400}}, {}, base::Rgba::rgb(0, 255, 0));
        // The circle reaches to -40 at most, so it stays clear of the clip.
        p.circle_stroke({-50, -50}, 10, {1, base::Rgba::rgb(0, 255, 0)});
        vertices_outside = dl->VtxBuffer.Size - before;
    });
    EXPECT_GT(vertices_inside, 0);
    EXPECT_EQ(vertices_outside, 0);

    const ui::Image img = h.render(base::Rgba::rgb(255, 255, 255));
    auto px = [&](int x, int y) {
        const std::uint8_t* p = img.at(x, y);
        return base::Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(30, 25), base::Rgba::rgb(255, 0, 0));
    // The pixel's centre (59.5, 11.5) lies about 9.9 from the corner's centre (52, 18), beyond the
    // radius of 8.
    EXPECT_EQ(px(59, 11), base::Rgba::rgb(255, 255, 255)) << "the rounded north-east corner stays empty";
    EXPECT_EQ(px(11, 11), base::Rgba::rgb(255, 0, 0)) << "the north-west corner is square";
    EXPECT_EQ(px(15, 80).b, 255);                           // a dash
    EXPECT_EQ(px(25, 80), base::Rgba::rgb(255, 255, 255));  // a gap
    int dark = 0;
    // The scanned area begins right of the red box and ends above the dashes, so dark pixels in it
    // come from the text.
    for (int y = 20; y < 40; ++y)
        for (int x = 80; x < 190; ++x) dark += px(x, y).r < 100;
    EXPECT_GT(dark, 40) << "the text left ink";
}

// A translucent square is two triangles on one diagonal. The diagonal runs
// through pixel centres; each must be painted once, as GL paints it, or the
// seam shows brighter than the rest and the headless picture is not the window's.
TEST(Painter, PaintsAPixelOnASharedEdgeOnce) {
    support::Headless h({80, 80});
    h.install_default_fonts();
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        ui::Painter p(ImGui::GetForegroundDrawList(), {{0, 0}, {80, 80}});
        p.rect_filled({{10, 10}, {50, 50}}, {}, base::Rgba{0, 0, 255, 128});
    });
    const ui::Image img = h.render(base::Rgba::rgb(255, 255, 255));
    // The reference pixel must not lie on a seam. Its centre (40.5, 20.5) is on neither diagonal:
    // the coordinates differ, and their sum is 61, not 60.
    const std::uint8_t* inside = img.at(40, 20);
    int seams = 0, outside = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool in = x >= 10 && x < 50 && y >= 10 && y < 50;
            const std::uint8_t* px = img.at(x, y);
            // Over white, one coat brings red to about 127 and a second to about 63, while a
            // missed pixel keeps 255; both differ from the reference.
            if (in)
                seams += px[0] != inside[0] || px[2] != inside[2];
            else
                outside += px[0] != 255;
        }
    }
    // Without this, a square that was not drawn at all would pass, as its pixels would all equal
    // the reference.
    EXPECT_LT(inside[0], 255);
    EXPECT_EQ(seams, 0) << "pixels painted twice (or not at all) inside the square";
    EXPECT_EQ(outside, 0) << "pixels painted outside the square";
}

}  // namespace
