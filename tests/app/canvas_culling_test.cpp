// Only what is on the canvas is drawn: topics, branches, relations and
// boundaries beside it cost nothing, and a dashed line that runs mostly
// beside it strokes only the dashes that show, in the same places.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "canvas_fixture.h"
#include "imgui.h"
#include "ui/imgui_ext.h"
#include "ui/painter.h"

namespace {

using model::TopicId;

std::set<std::pair<int, int>> vertices(const ImDrawList& dl, int from) {
    std::set<std::pair<int, int>> out;
    for (int i = from; i < dl.VtxBuffer.Size; ++i)
        out.insert({static_cast<int>(std::lround(dl.VtxBuffer[i].pos.x * 8)), static_cast<int>(std::lround(dl.VtxBuffer[i].pos.y * 8))});
    return out;
}

TEST(DashedCulling, StrokesOnlyTheVisibleDashesInTheirPlaces) {
    support::Headless h({400, 300});
    h.install_default_fonts();
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        // A long bent line through a small window: most of it lies outside.
        const base::Vec2 line[] = {{-5000, 100}, {150, 100}, {150, 160}, {-3000, 160}, {-3000, 5000}};
        const base::Stroke stroke{2.0f, base::Rgba::rgb(0, 0, 255)};
        const base::Rect window{{100, 80}, {200, 180}};

        // Recording keeps painting on this thread, so every vertex lands in this list.
        ui::PaintLog log;
        int start = dl->VtxBuffer.Size;
        ui::Painter everywhere(dl, {{-10000, -10000}, {10000, 10000}}, &log);
        everywhere.dashed(line, stroke, 7.0f, 4.0f);
        const int all = dl->VtxBuffer.Size - start;
        std::set<std::pair<int, int>> inside_all;
        for (const auto& v : vertices(*dl, start))
            if (window.expand(4).contains({static_cast<float>(v.first) / 8.0f, static_cast<float>(v.second) / 8.0f})) inside_all.insert(v);

        start = dl->VtxBuffer.Size;
        ui::Painter clipped(dl, window, &log);
        clipped.dashed(line, stroke, 7.0f, 4.0f);
        const int few = dl->VtxBuffer.Size - start;
        const auto inside_clipped = vertices(*dl, start);

        EXPECT_LT(few * 20, all) << "a small part of the dashes is stroked";
        // Every dash inside the window is there, exactly where the whole line puts it.
        for (const auto& v : inside_all)
            EXPECT_TRUE(inside_clipped.contains(v)) << static_cast<float>(v.first) / 8.0f << ", " << static_cast<float>(v.second) / 8.0f;
    });
}

struct CanvasCulling : support::CanvasFixture, ::testing::Test {
    CanvasCulling() {
        for (int i = 0; i < 6; ++i) {
            const TopicId m = add(root(), "Hauptthema " + std::to_string(i));
            for (int k = 0; k < 5; ++k) add(m, "Unterthema " + std::to_string(k));
        }
        sheet().get_mut(sheet().get(root())->children[2])->boundary = true;
        (void)sheet().add_relation(sheet().get(root())->children[0], sheet().get(root())->children[4]);
        settle();
    }
    [[nodiscard]] int canvas_vertices() const { return ui::find_window("##canvas")->draw_list->VtxBuffer.Size; }
};

TEST_F(CanvasCulling, AMapBesideTheCanvasDrawsNothing) {
    const int shown = canvas_vertices();
    a.view.pan += base::Vec2{50000.0f, 0.0f};
    frame();
    const int beside = canvas_vertices();
    EXPECT_GT(shown, 1000);
    EXPECT_LT(beside, 50) << "only the background is left";
    EXPECT_EQ(a.view.map_layout.order.size(), sheet().topics.size()) << "the layout still places everything";
}

}  // namespace
