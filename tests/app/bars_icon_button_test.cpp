// Icon buttons and groups, run through headless frames.
#include <gtest/gtest.h>

#include <cmath>

#include "app/bars/icon_button.h"
#include "icons/icons.h"
#include "imgui.h"
#include "support/headless.h"
#include "ui/imgui_ext.h"

namespace {

// A window at (0, 0) with no padding, so the first button sits at (0, 0).
template <class Body>
void in_window(support::Headless& h, Body&& body) {
    // The body runs inside one whole ImGui frame, so pointer moves and clicks are given to the
    // harness before this call, and whatever the body stores can be checked once it returns.
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({400, 200});
        // Begin reads the padding while it sets the window up, so it is pushed before Begin and
        // popped after End; left on the stack it would leak into the next frame.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
        ImGui::Begin("icons", nullptr, ImGuiWindowFlags_NoDecoration);
        body(f);
        ImGui::End();
        ImGui::PopStyleVar();
    });
}

// Whether any vertex of the last frame has exactly this colour.
bool frame_uses(ImU32 color) {
    // ImGui keeps the draw data only until the next frame starts, so ask before running another
    // one.
    const ImDrawData* dd = ImGui::GetDrawData();
    for (const ImDrawList* list : dd->CmdLists) {
        for (const ImDrawVert& v : list->VtxBuffer) {
            // The whole packed value is compared, alpha included, so a blended or faded shade of
            // the colour is no match.
            if (v.col == color) return true;
        }
    }
    return false;
}

// Scales all four channels, alpha too: with 0.6 a channel of 255 becomes 153 and one of 100
// becomes 60. The factor has to stay within 0 to 1, or a channel would spill into its neighbour's
// bits.
ImU32 scaled(ImU32 c, float f) {
    ImU32 out = 0;
    for (int shift : {IM_COL32_R_SHIFT, IM_COL32_G_SHIFT, IM_COL32_B_SHIFT, IM_COL32_A_SHIFT}) {
        out |= ImU32(std::lround(float((c >> shift) & 0xFF) * f)) << shift;
    }
    return out;
}

class IconButton : public testing::Test {
protected:
    support::Headless h{{400, 200}};
    ui::IconButtonState state;
    int clicks = 0;

    // Runs `frames` frames of one button, keeps the last state and counts the clicks.
    void run(bool selected, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            in_window(h, [&](ui::Frame& f) { state = bars::icon_button(f, icons::Icon::Search, "Suchen (Strg+F)", selected); });
            // Adds up across calls of run(), while `state` holds only the last frame.
            clicks += state.clicked;
        }
    }
    [[nodiscard]] static ImU32 hovered_bg() { return ImGui::GetColorU32(ImGuiCol_ButtonHovered); }
    // Has to match the tint the button draws bit for bit, since frame_uses() allows no tolerance.
    [[nodiscard]] static ImU32 selected_bg() { return scaled(ImGui::GetColorU32(ImGuiCol_Header), 0.6f); }
    [[nodiscard]] static bool tooltip_shown() {
        for (const ui::WindowInfo& w : ui::all_windows()) {
            // ImGui keeps a window's record after it was last shown, so the tooltip flag alone
            // would stay true once a tooltip had appeared.
            if (w.tooltip && w.active) return true;
        }
        return false;
    }
};

TEST_F(IconButton, IsA32PointSquareWithTheIconInTheTextColour) {
    run(false);
    EXPECT_EQ(state.rect, (base::Rect{{0, 0}, {32, 32}}));
    EXPECT_FALSE(state.hovered);
    EXPECT_FALSE(state.clicked);
    EXPECT_TRUE(frame_uses(ImGui::GetColorU32(ImGuiCol_Text)));
    EXPECT_FALSE(frame_uses(hovered_bg()));
    EXPECT_FALSE(frame_uses(selected_bg()));
}

TEST_F(IconButton, BackgroundsFollowHoverAndSelection) {
    struct Case {
        bool hover;
        bool selected;
        bool hovered_bg;
        bool selected_bg;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {false, true, false, true},
        {true, true, false, true},  // the tint stays while hovered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hover " << c.hover << " selected " << c.selected);
        // (16, 16) is the middle of the button; (300, 150) is off it but still inside the window.
        h.move(c.hover ? base::Vec2{16, 16} : base::Vec2{300, 150});
        // Hovering is worked out from windows that already exist, so the first frame settles it
        // and the second is checked.
        run(c.selected, 2);
        EXPECT_EQ(state.hovered, c.hover);
        EXPECT_EQ(frame_uses(hovered_bg()), c.hovered_bg);
        EXPECT_EQ(frame_uses(selected_bg()), c.selected_bg);
    }
}

TEST_F(IconButton, ClickAndTooltip) {
    run(false);  // the window exists before the pointer arrives
    h.click({10, 20});
    run(false, 3);  // the move, the press and the release reach the widgets one frame after another
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(tooltip_shown()) << "no tooltip before the pointer rests";
    run(false, 60);  // a second of resting
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(tooltip_shown());
    h.move({300, 150});
    run(false, 2);
    EXPECT_FALSE(tooltip_shown());
}

TEST(IconGroup, LaysButtonsOutInARowTwoPointsApart) {
    support::Headless h{{400, 200}};
    std::vector<base::Rect> rects;
    ImVec2 group_size;
    in_window(h, [&](ui::Frame& f) {
        bars::group(f, [&](bars::Row& row) {
            for (icons::Icon icon : {icons::Icon::Undo, icons::Icon::Redo, icons::Icon::Plus})
                rects.push_back(bars::icon_button(row, icon, "", false).rect);
        });
        // Outside the group the last item is the group as a whole: 3 × 32 plus 2 × 2 gives 100.
        group_size = ImGui::GetItemRectSize();
    });
    ASSERT_EQ(rects.size(), 3u);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].min.x, static_cast<float>(i) * 34.0f) << i;
        EXPECT_EQ(rects[i].min.y, 0.0f) << i;
        EXPECT_EQ(rects[i].size(), (base::Vec2{32, 32})) << i;
    }
    EXPECT_EQ(group_size.x, 100.0f);
    EXPECT_EQ(group_size.y, 32.0f);
}

TEST(IconGroup, CentresSmallerItemsOnTheRow) {
    support::Headless h{{400, 200}};
    ImVec2 label_min;
    in_window(h, [&](ui::Frame& f) {
        bars::group(f, [&](bars::Row& row) {
            (void)bars::icon_button(row, icons::Icon::Bold, "Fett", false);
            // Needs the height before the item is submitted: (32 − 12) / 2 puts its top at 10.
            bars::place_in_row(row, 12.0f);
            ImGui::Dummy({20, 12});
            label_min = ImGui::GetItemRectMin();
        });
    });
    EXPECT_EQ(label_min.x, 34.0f);
    EXPECT_EQ(label_min.y, 10.0f);
}

}  // namespace
