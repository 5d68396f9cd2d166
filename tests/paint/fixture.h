// Shared fixture of the painting tests: a painter that draws nowhere and
// records every shape, and a text system for digits, letters and signs.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/painter.h"
#include "ui/text.h"

namespace paint_test {

class Recording : public testing::Test {
protected:
    ui::PaintLog log;
    ui::Painter painter{nullptr, {{-1e6f, -1e6f}, {1e6f, 1e6f}}, &log};
    ui::TextSystem text;

    // A text's box is one line of the family high: its line height at an em size.
    [[nodiscard]] float line_height(float em) {
        ui::TextJob j;
        j.text = "x";
        j.size = em;
        return text.layout_uncached(j).row_height;
    }

    [[nodiscard]] std::vector<ui::PaintKind> kinds() const {
        std::vector<ui::PaintKind> out;
        for (const auto& op : log) out.push_back(op.kind);
        return out;
    }
};

[[nodiscard]] inline float distance(base::Vec2 a, base::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Points compare to a few millionths of a point: the drawings are computed in floats.
inline void expect_near(base::Vec2 got, base::Vec2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

}  // namespace paint_test
