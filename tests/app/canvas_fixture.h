// Whole frames of the App on the headless driver, with pointer gestures in
// screen positions taken from the layout the canvas painted last.
#pragma once
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "layout/map_layout.h"

namespace support {

struct CanvasFixture : AppFixture {
    // One whole frame, as the window runs it.
    ui::WindowCommands& frame() {
        return h.frame([&](ui::Frame& f) { a.update(f); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A few frames so that the fit, the layout and the hover have settled.
    void settle() { frames(4); }

    [[nodiscard]] base::Rect rect_of(model::TopicId id) const {
        const layout::Geom* g = layout::find(a.view.map_layout, id);
        EXPECT_TRUE(g) << "topic " << id << " has no geometry";
        return g ? a.view.map_view.to_screen(g->rect) : base::Rect{};
    }
    [[nodiscard]] base::Vec2 center_of(model::TopicId id) const { return rect_of(id).center(); }
    // The topic as the canvas showed it last frame: box and pieces in screen coordinates.
    [[nodiscard]] layout::Geom on_screen(model::TopicId id) const {
        layout::Geom out;
        if (const layout::Geom* g = layout::find(a.view.map_layout, id)) layout::to_screen(*g, a.view.map_view, out);
        return out;
    }
    // A point at fraction (fx, fy) of the topic's box.
    [[nodiscard]] base::Vec2 at(model::TopicId id, float fx, float fy) const {
        const base::Rect r = rect_of(id);
        return {r.min.x + r.width() * fx, r.min.y + r.height() * fy};
    }

    // The pointer arrives, then a click (press and release), then a frame to settle.
    void click(base::Vec2 p, int button = 0, ui::Modifiers mods = {}) {
        h.move(p);
        frame();
        h.click(p, button, 1, mods);
        frames(3);
    }
    void double_click(base::Vec2 p) {
        click(p);
        h.click(p, 0, 2);
        frames(3);
    }
    // Press at `from`, move there in steps, release: a drag the toolkit sees as one.
    void drag(base::Vec2 from, base::Vec2 to, int steps = 6, ui::Modifiers mods = {}) {
        h.move(from);
        frame();
        h.press(from, 0, 1, mods);
        frame();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            h.move(from + (to - from) * t);
            frame();
        }
        h.release(to);
        frames(2);
    }
};

}  // namespace support
