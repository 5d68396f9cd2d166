// German calendar names, the date format and the date picker pop-up.
#include <gtest/gtest.h>

#include "imgui.h"
#include "support/headless.h"
#include "ui/widgets.h"

namespace {
using namespace std::chrono;

TEST(Calendar, GermanNamesAndDateFormat) {
    EXPECT_STREQ(ui::weekday_short_name(Monday), "Mo");
    EXPECT_STREQ(ui::weekday_short_name(Sunday), "So");
    EXPECT_STREQ(ui::weekday_name(Thursday), "Donnerstag");
    EXPECT_STREQ(ui::month_name(March), "März");
    EXPECT_STREQ(ui::month_name(December), "Dezember");
    EXPECT_EQ(ui::format_date(2026y / 1 / 5), "05.01.2026");
    EXPECT_EQ(ui::format_date(999y / 12 / 31), "31.12.0999");
}

TEST(DatePicker, ClickingTheButtonOpensTheMonthGrid) {
    support::Headless h({800, 600});
    h.install_default_fonts();
    year_month_day date = 2026y / 2 / 10;
    const year_month_day today = 2026y / 2 / 14;
    ImVec2 button_centre{};
    bool open = false;
    auto build = [&](ui::Frame& f) {
        ui::begin_gui(f);
        ImGui::SetNextWindowPos({20, 20});
        ImGui::SetNextWindowSize({300, 200});
        ImGui::Begin("Datum");
        ui::date_picker("due", date, today);
        button_centre = ImGui::GetItemRectMin();
        ImGui::PushID("due");
        open = ImGui::IsPopupOpen("##date_picker");
        ImGui::PopID();
        ImGui::End();
    };
    h.frame(build);
    h.frame(build);
    EXPECT_FALSE(open);
    h.click({button_centre.x + 10, button_centre.y + 10});
    for (int i = 0; i < 3; ++i) h.frame(build);
    ASSERT_TRUE(open);
    // The popup is drawn: save it for a person to look at.
    ASSERT_TRUE(ui::write_png(h.render(), std::string(ZM_BINARY_DIR) + "/date_picker.png"));
    EXPECT_EQ(date, 2026y / 2 / 10) << "opening alone changes nothing";
}

}  // namespace

namespace {

// The date grid opens beside its field and inside the window, wherever the field sits.
TEST(PlaceBeside, InsideTheWindowAndOffTheField) {
    const base::Rect window{{0, 0}, {1440, 900}};
    const base::Vec2 size{290, 260};
    const base::Rect fields[] = {
        base::Rect::from_min_size({1259, 234}, {87, 26}),  // the details tab at the right edge
        base::Rect::from_min_size({10, 234}, {87, 26}),    // no room on the left
        base::Rect::from_min_size({10, 860}, {87, 26}),    // nor below
        base::Rect::from_min_size({1350, 5}, {87, 26}),    // the top right corner
    };
    for (const base::Rect& field : fields) {
        const base::Rect r = ui::place_beside(field, size, window);
        EXPECT_GE(r.min.x, window.min.x);
        EXPECT_GE(r.min.y, window.min.y);
        EXPECT_LE(r.max.x, window.max.x);
        EXPECT_LE(r.max.y, window.max.y);
        EXPECT_FALSE(r.intersects(field)) << field.min.x << "," << field.min.y;
        EXPECT_EQ(r.size(), size);
    }
}

}  // namespace
