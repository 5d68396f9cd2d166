// The map tab: theme cards, branch colouring, coalescing, the map's name.
#include <gtest/gtest.h>

#include "panels_fixture.h"

namespace {
using support::PanelFixture;

// Checks settings that belong to the sheet, so MapTab shows tab 3 with no topic selected. The
// tests prepare sheet fields by hand, run frames, press widgets by label and read the sheet
// together with the undo history. theme_index gives a theme's position in the app's list, which is
// also the integer in its card's id path, or -1 for an unknown name.
struct MapTab : PanelFixture {
    MapTab() { show(3, std::nullopt); }
    int theme_index(std::string_view name) {
        for (std::size_t i = 0; i < a.themes.size(); ++i)
            if (a.themes[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(MapTab, ThemeCardClearsTheFourOverridesInOneStep) {
    model::Sheet& s = sheet();
    s.bg = model::Rgb{10, 20, 30};
    s.branch_color = model::Rgb{40, 50, 60};
    s.rainbow = false;
    s.branch_style = model::BranchStyle::Elbow;
    s.compact = true;  // not the theme's business
    frames(2);
    const int i = theme_index("Zen Dunkel");
    ASSERT_GE(i, 0);
    press(item({i, "##theme"}));
    EXPECT_EQ(sheet().theme, "Zen Dunkel");
    EXPECT_FALSE(sheet().bg.has_value());
    EXPECT_FALSE(sheet().branch_color.has_value());
    EXPECT_FALSE(sheet().rainbow.has_value());
    EXPECT_EQ(sheet().branch_style, model::BranchStyle::Theme);
    EXPECT_TRUE(sheet().compact);
    EXPECT_EQ(a.history.undo.size(), 1u);
    run(app::ActKind::Undo);
    EXPECT_EQ(sheet().theme, "Graphit");
    EXPECT_EQ(sheet().bg, (model::Rgb{10, 20, 30}));
    EXPECT_EQ(sheet().branch_style, model::BranchStyle::Elbow);
}

TEST_F(MapTab, QuickChangesMergeIntoOneStepUntilAPause) {
    // All three presses run before the clock is moved on, so they merge. The 2 seconds added later
    // end the merging, and the fourth press opens a second step.
    press(item({"Kompakte Map"}));
    press(item({"Alle Notizen anzeigen"}));
    press(item({"Map automatisch ausgleichen"}));
    EXPECT_TRUE(sheet().compact);
    EXPECT_TRUE(sheet().show_notes);
    EXPECT_FALSE(sheet().auto_balance);
    EXPECT_EQ(a.history.undo.size(), 1u);
    EXPECT_EQ(a.history.coalesce_key, "map");
    h.time += 2.0;
    press(item({"Gleichgeordnete Knoten\nausrichten"}));
    EXPECT_TRUE(sheet().align_levels);
    EXPECT_EQ(a.history.undo.size(), 2u);
}

TEST_F(MapTab, RainbowTickRemovesTheCustomBranchColour) {
    sheet().rainbow = false;
    sheet().branch_color = model::Rgb{1, 100, 200};
    frames(2);
    press(item({"Farbiger Zweig"}));
    EXPECT_EQ(sheet().rainbow, std::optional<bool>(true));
    EXPECT_FALSE(sheet().branch_color.has_value());
    press(item({"Farbiger Zweig"}));
    // Unticking stores an explicit false; an empty value would mean no override, as after choosing
    // a theme card.
    EXPECT_EQ(sheet().rainbow, std::optional<bool>(false));
    // Unticked, the colour choice is back and offers its pop-up.
    press(item({"mapbranch", "##choice"}));
    press(path(popup(item({"mapbranch", "colorpop"})), {5, "##swatch"}));
    EXPECT_EQ(sheet().branch_color, (model::Rgb{0xE5, 0x48, 0x4D}));
}

TEST_F(MapTab, RenamingKeepsShortcutsOffAndUsesTheMapKey) {
    focus_field(item({"##map_title"}));
    EXPECT_TRUE(a.focused.text);
    // End puts the caret behind "Map 1", so the x is appended and cannot replace a selection.
    h.key(ImGuiKey_End);
    frames(2);
    type("x");
    EXPECT_EQ(sheet().title, "Map 1x");
    EXPECT_EQ(a.history.coalesce_key, "map");
    // Tab would add a topic on the map.
    const std::size_t topics = sheet().topics.size();
    key(ImGuiKey_Tab);
    EXPECT_EQ(sheet().topics.size(), topics);
}

}  // namespace
