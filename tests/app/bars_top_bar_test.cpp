// The top bar, the main menu and the insert pop-up.
#include <gtest/gtest.h>

#include "app/bars/top_bar.h"
#include "bars_fixture.h"

namespace {

using app::ActKind;

struct TopBar : support::BarsFixture, ::testing::Test {
    // Two frames lay the bar out before the first click, as the tests aim at fixed positions.
    TopBar() { frames(2); }
    // Centre of the k-th icon button of a group starting at x (1440 points wide, nothing in the way).
    static base::Vec2 button(float group_x, int k) { return {group_x + 3 + 16 + 34.0f * static_cast<float>(k), 27}; }
    // Left edges of the groups, 8 points apart. A group of n buttons is 3 + 32n + 2(n − 1) + 3
    // wide: 72 for two, 106 for three. The insert group starts at 590 and the edit group at 670. A
    // change of button size or group order in the bar has to be followed here and in button().
    static constexpr float kInsertGroup = 720 - 130, kEditGroup = kInsertGroup + 72 + 8;
    // Counted from the right: the panel group starts at 1358, the view group at 1244 and the
    // history group at 1164.
    static constexpr float kPanelGroup = 1430 - 72, kViewGroup = kPanelGroup - 8 - 106, kHistoryGroup = kViewGroup - 8 - 72;
    void open_main_menu() { click({20, 27}); }
};

TEST(TopBarLayout, GroupsSitCentredUnlessTheTitleIsInTheWay) {
    struct Case {
        float centre, title_end, gap;
    };
    // The gap is centre − 130 − title_end while that is more than 8, otherwise 8. So 720 − 130 −
    // 200 is 390, 400 − 130 − 261.5 is 8.5, and 400 − 130 − 380 is negative and gives 8. The last
    // case comes to 489.99, between the grid points 489.96875 and 490; the expected value is their
    // midpoint, so rounding either way passes.
    const Case cases[] = {
        {720, 200, 390},             // wide window: c − 130
        {400, 261.5f, 8.5f},         // just clear of the title
        {400, 262, 8},               // exactly 8 after the title is not more than 8: the fallback
        {400, 380, 8},               // narrow window, long title
        {720, 100.01f, 489.98438f},  // rounded to 1/32 point
    };
    for (const Case& c : cases) {
        const float gap = bars::centre_gap(c.centre, c.title_end);
        EXPECT_NEAR(gap, c.gap, 1.0f / 64) << c.centre << " " << c.title_end;
        // Multiplying by 32 is exact in binary floating point, so this holds only for true
        // multiples of 1/32.
        EXPECT_EQ(gap * 32.0f, std::round(gap * 32.0f));
    }
}

TEST_F(TopBar, ButtonsQueueTheirActions) {
    const std::size_t topics = sheet().topics.size();
    click(button(kInsertGroup, 0));
    EXPECT_EQ(sheet().topics.size(), topics + 1) << "Unterthema einfügen";
    // Ends any edit of the new topic, so that the next click has only the undo to do.
    a.edit.topic.reset();
    click(button(kHistoryGroup, 0));
    EXPECT_EQ(sheet().topics.size(), topics) << "Rückgängig";
    click(button(kHistoryGroup, 1));
    EXPECT_EQ(sheet().topics.size(), topics + 1) << "Wiederholen";

    struct Toggle {
        base::Vec2 at;
        bool* flag;
    };
    // Compares with the value before the click instead of a fixed one, so the defaults of these
    // flags do not matter; the second click restores the flag for the next round.
    for (const Toggle& t : {Toggle{button(kViewGroup, 1), &a.panes.outline}, Toggle{button(kViewGroup, 2), &a.finder.shown},
                            Toggle{button(kPanelGroup, 1), &a.panes.panel}}) {
        const bool before = *t.flag;
        click(t.at);
        EXPECT_NE(*t.flag, before) << t.at.x;
        frames(20);  // two quick clicks on one spot would be a double click
        click(t.at);
        EXPECT_EQ(*t.flag, before) << t.at.x;
    }
    a.panes.panel = true;
    // Starts on a tab that neither button leads to, so each change below has to come from its
    // click.
    a.panes.tab = app::PanelTab::Style;
    click(button(kPanelGroup, 0));
    EXPECT_EQ(a.panes.tab, app::PanelTab::Markers) << "Symbole";
    click(button(kEditGroup, 3));
    EXPECT_EQ(a.panes.tab, app::PanelTab::Details) << "Datum festlegen";
    a.sel.topic = root();
    click(button(kEditGroup, 1));
    EXPECT_TRUE(topic(root()).boundary) << "Umrandung";
}

TEST_F(TopBar, ActiveButtonsAreTinted) {
    const base::Vec2 search = button(kViewGroup, 2);
    auto tint_at = [&] {
        const ui::Image img = h.render();
        // 13 points left and up of the centre is still inside the button, 3 points from its edges,
        // where the background shows beside the icon. Points serve as pixel positions here, so the
        // picture has to be rendered at scale 1.
        const std::uint8_t* p = img.at(static_cast<int>(search.x) - 13, static_cast<int>(search.y) - 13);
        return static_cast<int>(p[2]);  // blue channel: the selection colour is blue
    };
    frame();
    const int off = tint_at();
    a.finder.shown = true;
    frames(2);
    const int on = tint_at();
    EXPECT_GT(on, off + 25) << off << " " << on;
}

TEST_F(TopBar, TitleMarksChangesSinceTheLastSave) {
    // Lit pixels of the title's row: the bullet adds some.
    auto ink = [&] {
        const ui::Image img = h.render();
        int n = 0;
        for (int y = 15; y < 40; ++y)
            for (int x = 40; x < 400; ++x) n += img.at(x, y)[0] > 150;
        return n;
    };
    // Saving needs a frame, so it runs inside one. A failing ASSERT in the lambda leaves only the
    // lambda; the test itself would go on.
    h.frame([&](ui::Frame& f) {
        a.update(f);
        ASSERT_TRUE(a.save_to(h.dir.path / "Plan.mindmap", f));
    });
    // Draws the saved state once more, so that the first count is taken without the bullet.
    frame();
    const int saved = ink();
    a.actions.push_back(app::Act::make(ActKind::ToggleBoundary));
    frames(2);
    ASSERT_TRUE(a.history.dirty);
    EXPECT_GT(ink(), saved) << "the first change after the save";
}

TEST_F(TopBar, MainMenuRunsItsEntries) {
    open_main_menu();
    ASSERT_TRUE(top_popup()) << "the menu opened";
    ASSERT_TRUE(choose("Als Markdown…"));
    EXPECT_TRUE(a.dialog.markdown);
    EXPECT_FALSE(top_popup()) << "choosing closes the menu";

    a.dialog.markdown.reset();
    frame();  // the dialog's dimmed backdrop holds the pointer for the frame it was last shown in
    a.view.zoom = 1.7f;
    open_main_menu();
    ASSERT_TRUE(choose("Originalgröße"));
    EXPECT_EQ(a.view.zoom, 1.0f);

    // Makes the replacement visible: the map goes from two topics back to one.
    add(root(), "Arbeit");
    open_main_menu();
    ASSERT_TRUE(choose("Neue Mindmap"));
    EXPECT_EQ(sheet().topics.size(), 1u) << "a clean map is replaced at once";
}

TEST_F(TopBar, TheViewEntryNamesTheOtherView) {
    open_main_menu();
    std::optional<ui::WindowInfo> menu = top_popup();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(locate(menu, id_in(menu, "Gliederung")));
    ASSERT_TRUE(choose("Gliederung"));
    EXPECT_TRUE(a.panes.outline);
    open_main_menu();
    // The window info is a snapshot, so the reopened menu has to be looked up again.
    menu = top_popup();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(locate(menu, id_in(menu, "Gliederung")));
    ASSERT_TRUE(choose("Mindmap-Ansicht"));
    EXPECT_FALSE(a.panes.outline);
}

TEST_F(TopBar, WithoutRecentFilesTheSubMenuSaysSo) {
    open_main_menu();
    std::optional<ui::WindowInfo> menu = top_popup();
    ASSERT_TRUE(menu);
    // Finding the entry leaves the pointer resting on it, which is what opens the sub-menu in the
    // next frames.
    const auto recent = locate(menu, id_in(menu, "Zuletzt geöffnet"));
    ASSERT_TRUE(recent);
    frames(2);  // the sub-menu opens on hover
    std::optional<ui::WindowInfo> sub = top_popup();
    ASSERT_NE(sub, menu);
    click({sub->rect.min.x + 20, sub->rect.min.y + 12});  // on "Noch keine Dateien"
    EXPECT_EQ(top_popup(), sub) << "a label, not an entry: the menu stays";
    EXPECT_EQ(sheet().topics.size(), 1u);
}

TEST_F(TopBar, RecentFilesOpenByName) {
    // The file is never created: the failure message is the proof that the click reached this
    // path.
    const auto file = h.dir.path / "Umzug.mindmap";
    a.config.settings.recent = {file};
    open_main_menu();
    std::optional<ui::WindowInfo> menu = top_popup();
    ASSERT_TRUE(menu && locate(menu, id_in(menu, "Zuletzt geöffnet")));
    frames(2);
    std::optional<ui::WindowInfo> sub = top_popup();
    ASSERT_NE(sub, menu);
    const int kFirst = 0;  // recent entries sit under their position's id
    // Rebuilds the id the way ImGui chains it: the window's id, then the bytes of the int
    // position, then the label. The position has to be an int with an address, as its bytes are
    // hashed.
    const ImGuiID entry = ui::label_id("Umzug.mindmap", ui::data_id(&kFirst, sizeof kFirst, sub->id));
    const auto at = locate(sub, entry);
    ASSERT_TRUE(at) << "labelled with the file name";
    click(*at);
    ASSERT_TRUE(a.status);
    EXPECT_TRUE(a.status->first.starts_with("Öffnen fehlgeschlagen: ")) << "it tried to open that file";
}

TEST_F(TopBar, InsertPopupTakesTodayWhenDrawn) {
    a.sel.topic = root();
    click(button(kEditGroup, 4));
    ASSERT_TRUE(top_popup());
    // Changed while the pop-up is already open, so a date taken at opening time would fail the
    // check.
    h.services.fixed_today = std::chrono::year{2027} / 3 / 4;
    ASSERT_TRUE(choose("Datum: heute"));
    EXPECT_EQ(topic(root()).date, model::Date(std::chrono::year{2027} / 3 / 4));
    click(button(kEditGroup, 4));
    // The root is still selected and has no siblings, so the new topic becomes its child and takes
    // over the selection.
    ASSERT_TRUE(choose("Thema davor"));
    EXPECT_EQ(topic(*a.sel.topic).parent, root());
}

}  // namespace
