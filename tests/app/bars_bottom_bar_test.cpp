// The bottom bar: sheet tabs, their menu, renaming in place and the zoom control.
#include <gtest/gtest.h>

#include <cstring>

#include "app/bars/bottom_bar.h"
#include "bars_fixture.h"

namespace {

using app::Act;
using app::ActKind;

// Drives the bottom bar with real pointer and key input over whole frames and reads the result
// from the App state. The constructor runs two frames so that the bar is laid out before a test
// points at it. Tabs are hit at computed positions, while menu entries and the zoom control are
// found by sweeping the pointer until their id is hovered. The zoom label and preset marks are
// checked apart from this, as plain functions without an App.
struct BottomBar : support::BarsFixture, ::testing::Test {
    BottomBar() { frames(2); }
    // Centre of the i-th tab while every title fits the 72-point minimum.
    static base::Vec2 tab(int i) { return {8 + 36 + 76.0f * static_cast<float>(i), 900 - 19}; }
    std::optional<ui::WindowInfo> tab_menu(int i) {
        click(tab(i), 1);
        return top_popup();
    }
};

TEST(ZoomControl, ShowsWholePercentAndMarksNearPresets) {
    struct Case {
        float zoom;
        const char* label;
        float marked;  // 0: none
    };
    // A preset is marked when the zoom is close to it, even if the label differs: 1.991 shows 199%
    // and still marks 2.0, while 1.3 marks none.
    const Case cases[] = {{1.004f, "100%", 1.0f}, {0.75f, "75%", 0.75f}, {1.3f, "130%", 0}, {0.2f, "20%", 0}, {1.991f, "199%", 2.0f}};
    for (const Case& c : cases) {
        char text[16];
        bars::format_zoom(c.zoom, text, sizeof text);
        EXPECT_STREQ(text, c.label);
        for (float p : bars::kZoomPresets) EXPECT_EQ(bars::zoom_marks(c.zoom, p), p == c.marked) << c.zoom << " " << p;
    }
}

TEST_F(BottomBar, ClickingATabSwitchesSheets) {
    a.doc.sheets.push_back(model::Sheet::make("Zweite", "Wurzel"));
    // The sheet was added behind the bar's back, so its tab needs a frame to appear before it can
    // be clicked.
    frames(2);
    click(tab(1));
    EXPECT_EQ(a.doc.active, 1u);
    EXPECT_TRUE(a.history.dirty) << "the active sheet is saved with the file";
    EXPECT_TRUE(a.history.undo.empty());
}

TEST_F(BottomBar, DoubleClickRenamesInPlaceWithoutAnUndoStep) {
    double_click(tab(0));
    ASSERT_EQ(a.edit.renaming_sheet, 0u);
    frames(2);
    EXPECT_TRUE(a.focused.text) << "the field holds the keyboard";
    type("Reise");
    EXPECT_EQ(sheet().title, "Reise") << "the old title was selected and replaced";
    // Read after typing, so the single increase below belongs to Enter alone; the title itself
    // already changed with the typing.
    const std::uint64_t revision = a.history.revision;
    key(ImGuiKey_Enter);
    EXPECT_FALSE(a.edit.renaming_sheet);
    EXPECT_EQ(sheet().title, "Reise");
    EXPECT_TRUE(a.history.dirty);
    EXPECT_EQ(a.history.revision, revision + 1);
    EXPECT_TRUE(a.history.undo.empty());
    EXPECT_FALSE(a.focused.text);
}

TEST_F(BottomBar, RenamingEndsWhenTheFieldLosesTheKeyboard) {
    a.edit.renaming_sheet = 0;
    frames(3);
    type("X");
    // Losing the keyboard ends the renaming and keeps the typed title instead of restoring the old
    // one.
    click({700, 400});  // on the map
    EXPECT_FALSE(a.edit.renaming_sheet);
    EXPECT_EQ(sheet().title, "X");
}

TEST_F(BottomBar, TabMenuDeletesOnlyWhenAnotherSheetRemains) {
    std::optional<ui::WindowInfo> menu = tab_menu(0);
    ASSERT_TRUE(menu);
    const auto remove = locate(menu, id_in(menu, "Löschen"));
    ASSERT_TRUE(remove);
    click(*remove);  // disabled with a single sheet
    EXPECT_EQ(top_popup(), menu) << "a disabled entry does not even close the menu";
    EXPECT_EQ(a.doc.sheets.size(), 1u);

    ASSERT_TRUE(tab_menu(0));
    ASSERT_TRUE(choose("Duplizieren"));
    ASSERT_EQ(a.doc.sheets.size(), 2u);
    EXPECT_EQ(a.doc.sheets[1].title, "Map 1 (Kopie)");
    frames(20);
    ASSERT_TRUE(tab_menu(0));
    ASSERT_TRUE(choose("Löschen"));
    EXPECT_EQ(a.doc.sheets.size(), 1u);
    ASSERT_TRUE(tab_menu(0));
    ASSERT_TRUE(choose("Umbenennen"));
    EXPECT_EQ(a.edit.renaming_sheet, 0u);
}

TEST_F(BottomBar, ZoomDropDownAndViewSwitch) {
    std::optional<ui::WindowInfo> bar = ui::find_window("##bottom_bar");
    ASSERT_TRUE(bar);
    const auto combo = locate_in_row(bar, ui::label_id("##zoom", bar->id), 900 - 19);
    ASSERT_TRUE(combo);
    click(*combo);
    ASSERT_TRUE(choose("150%"));
    EXPECT_EQ(a.view.zoom, 1.5f);
    click(*combo);
    a.view.fit = false;
    ASSERT_TRUE(choose("Einpassen"));
    // choose() runs more frames after its click, so the flag may no longer be set; the limit is
    // accepted in its place.
    EXPECT_TRUE(a.view.fit || a.view.fit_limit == 1.5f);

    const auto view = locate_in_row(bar, ui::label_id("Gliederung", bar->id), 900 - 19);
    ASSERT_TRUE(view);
    click(*view);
    EXPECT_TRUE(a.panes.outline);
}

}  // namespace
