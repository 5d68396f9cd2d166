// The side panel frame: tab bar clicks, pointer-opened pop-ups, and the
// pictures of every tab kept in the build folder for a person to look at.
#include <gtest/gtest.h>

#include "panels_fixture.h"
#include "ui/image.h"

namespace {
using support::PanelFixture;

struct SidePanel : support::ThreeLevels {
    // Moves the pointer down a column of the panel until it rests on the item.
    std::optional<base::Vec2> find(ImGuiID id, float x) {
        for (float y = 60.0f; y < 860.0f; y += 6.0f) {
            h.move({x, y});
            frame();
            if (ui::hovered_id() == id) return base::Vec2{x, y};
        }
        return std::nullopt;
    }
};

TEST_F(SidePanel, TabButtonsSwitchTheTab) {
    show(0, main);
    // Panel at 1140 (1440 − 300), inner margins 12 and 10, the tab frame's margin 3,
    // four buttons of (276 − 6 − 6) / 4 = 66 with 2 between them, 30 high.
    const float top = 54.0f + 10.0f + 3.0f + 15.0f;
    for (std::uint8_t tab : {std::uint8_t{3}, std::uint8_t{2}, std::uint8_t{1}, std::uint8_t{0}}) {
        h.click({1140.0f + 12.0f + 3.0f + tab * 68.0f + 33.0f, top});
        frames(3);
        EXPECT_EQ(a.panes.tab, static_cast<app::PanelTab>(tab));
    }
}

TEST_F(SidePanel, APopupOpenedByAClickStaysOpen) {
    show(0, main);
    const std::optional<base::Vec2> at = find(item({"##struct"}), 1200.0f);
    ASSERT_TRUE(at);
    h.click(*at);
    frames(4);
    EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "the drop-down list is still shown";
}

TEST_F(SidePanel, ASecondClickOnAColourChoiceClosesItsPopup) {
    show(0, main);
    const std::optional<base::Vec2> at = find(path(item({"##form"}), {"fill", "##choice"}), 1240.0f);
    ASSERT_TRUE(at);
    h.click(*at);
    frames(3);
    ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    h.click(*at);
    frames(3);
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "the click closes it and does not open it again";
    h.click(*at);
    frames(3);
    EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    EXPECT_FALSE(topic(main).fill.has_value()) << "opening and closing choose nothing";
}

// Real fonts, real glyphs: one picture per tab and one of the colour pop-up.
TEST(SidePanelPictures, EveryTab) {
    support::Headless h;
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};
    a.doc = model::Document::sample(h.services.fixed_today);
    a.panes.panel = true;
    const model::Sheet& s = a.sheet();
    const model::TopicId main = s.get(s.root)->children.at(0);
    const model::TopicId sub = s.get(main)->children.empty() ? main : s.get(main)->children.at(0);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) h.frame([&](ui::Frame& f) { a.update(f); });
    };
    auto shoot = [&](const char* name) { ASSERT_TRUE(ui::write_png(h.render(), std::string(ZM_BINARY_DIR) + "/" + name)); };
    struct Shot {
        std::uint8_t tab;
        model::TopicId topic;
        const char* file;
    };
    for (const Shot& shot : {Shot{0, s.root, "panel_style_root.png"}, Shot{0, sub, "panel_style_level2.png"},
                             Shot{1, main, "panel_markers.png"}, Shot{2, sub, "panel_details.png"}, Shot{3, 0, "panel_map.png"}}) {
        a.panes.tab = static_cast<app::PanelTab>(shot.tab);
        a.sel.topic = shot.topic ? std::optional(shot.topic) : std::nullopt;
        frames(4);
        shoot(shot.file);
    }
    a.panes.tab = app::PanelTab::Style;
    a.sel.topic = main;
    frames(3);
    ui::activate_item(PanelFixture::path(PanelFixture::body(), {"##form", "fill", "##choice"}));
    frames(4);
    EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    shoot("panel_color_popup.png");
    a.sel.topic.reset();
    frames(3);
    shoot("panel_no_selection.png");
}

}  // namespace
