// Drawing only what changed: for real frames of the canvas (pans, a hover,
// a selection, typing), the picture kept from the frame before, moved as
// the frame says and with the damage drawn again, is the new frame's
// picture; and a pan draws only the strips that came into view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "canvas_fixture.h"
#include "ui/redraw.h"

namespace {

using model::TopicId;

struct Step {
    const char* name;
    std::function<void(support::CanvasFixture&)> before;  // frames that lead up to the frame compared
    std::function<void(support::CanvasFixture&)> input;   // the input of that frame
    bool pan;                                             // the frame moves the map as a whole
};

void nothing(support::CanvasFixture&) {}

struct CanvasRedraw : support::CanvasFixture, ::testing::TestWithParam<Step> {
    CanvasRedraw() {
        // Enough topics that a pan brings some into view and takes others out.
        for (int i = 0; i < 6; ++i) {
            const TopicId branch = add(root(), "Zweig " + std::to_string(i));
            for (int k = 0; k < 5; ++k) add(branch, "Thema " + std::to_string(i) + "." + std::to_string(k));
        }
        a.view.fit = false;
        a.view.zoom = 2.5f;  // the map runs past every edge of the canvas
        settle();
        h.move(a.view.canvas_rect.center() + base::Vec2{0.0f, 90.0f});
        settle();
    }
};

// The kept picture moved by the damage's scroll (within the part that stays in view).
void move(ui::Image& img, const ui::Damage& d) {
    if (!d.scroll) return;
    const ui::Image from = img;
    const base::Rect r = d.scroll->rect;
    const int dx = static_cast<int>(d.scroll->delta.x), dy = static_cast<int>(d.scroll->delta.y);
    const int x0 = static_cast<int>(r.min.x), y0 = static_cast<int>(r.min.y), x1 = static_cast<int>(r.max.x),
              y1 = static_cast<int>(r.max.y);
    for (int y = std::max(0, static_cast<int>(r.min.y)); y < std::min(img.height, static_cast<int>(r.max.y)); ++y) {
        for (int x = std::max(0, static_cast<int>(r.min.x)); x < std::min(img.width, static_cast<int>(r.max.x)); ++x) {
            const int sx = x - dx, sy = y - dy;
            if (sx < x0 || sy < y0 || sx >= x1 || sy >= y1) continue;
            std::copy_n(from.at(sx, sy), 4, img.at(x, y));
        }
    }
}

// The damage drawn again: there the new picture's pixels, as a scissored redraw gives them.
void redraw(ui::Image& img, const ui::Image& full, const ui::Damage& d) {
    for (const base::Rect& r : d.rects) {
        for (int y = std::max(0, static_cast<int>(r.min.y)); y < std::min(img.height, static_cast<int>(std::ceil(r.max.y))); ++y)
            for (int x = std::max(0, static_cast<int>(r.min.x)); x < std::min(img.width, static_cast<int>(std::ceil(r.max.x))); ++x)
                std::copy_n(full.at(x, y), 4, img.at(x, y));
    }
}

int largest_difference(const ui::Image& a, const ui::Image& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

TEST_P(CanvasRedraw, TheKeptPictureWithTheDamageDrawnIsTheFullPicture) {
    const Step& step = GetParam();
    step.before(*this);
    const ui::DrawnPicture before = ui::picture_of(*ImGui::GetDrawData());
    ui::Image kept = h.render();
    step.input(*this);
    const ui::WindowCommands& cmds = frame();
    const ui::DrawnPicture now = ui::picture_of(*ImGui::GetDrawData());
    const ui::Image full = h.render();
    const ui::Damage d = ui::compare_pictures(before, now, cmds.scroll);
    ASSERT_FALSE(d.all) << step.name;
    ASSERT_FALSE(d.none()) << step.name << ": the picture changed";
    EXPECT_EQ(d.scroll.has_value(), step.pan);
    move(kept, d);
    redraw(kept, full, d);
    // Positions computed from another origin may differ in their last bits,
    // and an antialiased edge by a level.
    EXPECT_LE(largest_difference(kept, full), 2) << step.name;
    const base::Rect c = a.view.canvas_rect;
    if (step.pan) {
        EXPECT_LT(d.area(now.size), 0.25f * c.width() * c.height()) << step.name << ": only the strips that came into view";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, CanvasRedraw,
                         ::testing::Values(Step{"wheel down", nothing,
                                                [](auto& f) {
                                                    f.h.wheel({0.0f, -50.0f});
                                                },
                                                true},
                                           Step{"wheel left and up", nothing,
                                                [](auto& f) {
                                                    f.h.wheel({37.0f, 50.0f});
                                                },
                                                true},
                                           Step{"drag on the empty canvas",
                                                [](auto& f) {
                                                    f.h.press(f.a.view.canvas_rect.min + base::Vec2{40.0f, 40.0f});
                                                    f.frames(2);
                                                },
                                                [](auto& f) {
                                                    f.h.move(f.a.view.canvas_rect.min + base::Vec2{17.0f, 57.0f});
                                                },
                                                true},
                                           Step{"hover over a topic", nothing, [](auto& f) { f.h.move(f.center_of(f.root())); }, false},
                                           Step{"click selects a topic", nothing,
                                                [](auto& f) { f.h.click(f.center_of(f.sheet().get(f.root())->children[1])); }, false},
                                           Step{"typing on the selected topic",
                                                [](auto& f) {
                                                    f.a.sel.topic = f.sheet().get(f.root())->children[3];
                                                    f.frames(2);
                                                },
                                                [](auto& f) { f.h.type("x"); }, false}),
                         [](const ::testing::TestParamInfo<Step>& param) {
                             std::string n = param.param.name;
                             std::ranges::replace_if(
                                 n, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return n;
                         });

}  // namespace
