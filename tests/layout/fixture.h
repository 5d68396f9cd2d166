// Shared by the layout and map painting tests: a headless Dear ImGui context
// with the toolkit's fonts, the built-in themes, a small sheet to grow with
// Sheet::add_child and a painter that records instead of drawing.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout/map_layout.h"
#include "model/document.h"
#include "support/headless.h"
#include "theme/themes.h"
#include "ui/painter.h"

namespace layout_test {

class MapTest : public testing::Test {
protected:
    support::Headless h;
    std::vector<theme::Theme> themes = theme::all_themes();
    layout::Fonts fonts;  // empty: the toolkit's proportional family for everything
    model::Sheet sheet = model::Sheet::make("Map 1", "Zentrum");
    ui::PaintLog log;
    ui::Painter painter{nullptr, {{-1e6f, -1e6f}, {1e6f, 1e6f}}, &log};

    void SetUp() override { h.install_default_fonts(); }

    [[nodiscard]] const theme::Theme& theme_named(std::string_view name) const { return theme::select(themes, name); }
    [[nodiscard]] const theme::Theme& current_theme() const { return theme::select(themes, sheet.theme); }

    // Runs f inside one headless frame (text shaping needs the font atlas).
    template <class F>
    void in_frame(F&& f) {
        h.frame([&](ui::Frame&) { f(); });
    }
    [[nodiscard]] layout::MapLayout lay(float zoom = 1.0f) {
        layout::MapLayout out;
        in_frame([&] { out = layout::compute(h.text, sheet, current_theme(), fonts, zoom); });
        return out;
    }
    // Adds n children under parent, texts prefix + index.
    std::vector<model::TopicId> add_children(model::TopicId parent, int n, const std::string& prefix = "Thema ") {
        std::vector<model::TopicId> ids;
        for (int i = 0; i < n; ++i) ids.push_back(sheet.add_child(parent, prefix + std::to_string(i + 1)));
        return ids;
    }
    [[nodiscard]] std::vector<ui::PaintOp> ops(ui::PaintKind kind) const {
        std::vector<ui::PaintOp> out;
        for (const ui::PaintOp& op : log) {
            if (op.kind == kind) out.push_back(op);
        }
        return out;
    }
};

[[nodiscard]] inline const layout::Geom& geom(const layout::MapLayout& l, model::TopicId id) {
    const layout::Geom* g = layout::find(l, id);
    if (!g) throw std::runtime_error("no geometry for topic " + std::to_string(id));
    return *g;
}

inline void expect_near(base::Vec2 got, base::Vec2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

}  // namespace layout_test
