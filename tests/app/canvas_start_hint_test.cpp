// The hint on a new map: under a root without children the canvas says how
// to go on, in a faint colour that still reads as text on every theme's
// background; the first child takes it away.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "canvas_fixture.h"
#include "imgui.h"
#include "layout/style.h"
#include "ui/imgui_ext.h"

namespace {

struct StartHint : support::CanvasFixture, ::testing::Test {
    StartHint() { settle(); }

    // The colours of the canvas's vertices in the band under the root,
    // where the hint goes and where nothing else lies on a root-only map.
    [[nodiscard]] std::vector<base::Rgba> under_root() const {
        const base::Rect root = rect_of(sheet_root());
        const base::Rect band{{root.center().x - 400.0f, root.max.y + 8.0f}, {root.center().x + 400.0f, root.max.y + 70.0f}};
        const ImDrawList& dl = *ui::find_window("##canvas")->draw_list;
        std::vector<base::Rgba> out;
        for (const ImDrawVert& v : dl.VtxBuffer) {
            if (!band.contains({v.pos.x, v.pos.y})) continue;
            const ImU32 c = v.col;
            out.push_back(base::Rgba{static_cast<std::uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_G_SHIFT),
                                     static_cast<std::uint8_t>(c >> IM_COL32_B_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_A_SHIFT)});
        }
        return out;
    }
    [[nodiscard]] model::TopicId sheet_root() const { return a.sheet().root; }
};

TEST_F(StartHint, ReadsOnEveryThemeUnderARootAlone) {
    for (const theme::Theme& th : a.themes) {
        sheet().theme = th.name;
        frames(2);
        const std::vector<base::Rgba> hint = under_root();
        EXPECT_GT(hint.size(), 200u) << th.name << ": a line of text under the root";
        const base::Rgba ground = layout::background(sheet(), th);
        const float full = std::max(layout::contrast_ratio(base::Rgba::rgb(0, 0, 0), ground),
                                    layout::contrast_ratio(base::Rgba::rgb(255, 255, 255), ground));
        for (const base::Rgba c : hint) {
            ASSERT_GE(layout::contrast_ratio(c, ground), layout::TEXT_CONTRAST) << th.name;
            ASSERT_LT(layout::contrast_ratio(c, ground), full) << th.name << ": faint";
        }
    }
}

TEST_F(StartHint, GoesWithTheFirstChildAndComesBackWithoutIt) {
    ASSERT_FALSE(under_root().empty());
    a.sel.topic = sheet_root();
    h.key(ImGuiKey_Tab);  // a new child, in the inline editor
    frames(2);
    h.key(ImGuiKey_Escape);
    frames(2);
    ASSERT_EQ(topic(root()).children.size(), 1u);
    EXPECT_TRUE(under_root().empty()) << "gone once the root has a child";
    a.actions.push_back(app::Act::make(app::ActKind::Undo));
    frames(2);
    ASSERT_TRUE(topic(root()).children.empty());
    EXPECT_FALSE(under_root().empty()) << "a root alone again shows it again";
}

}  // namespace
