// Pictures of the bars and menus with the real fonts, kept in the build
// folder for a person to look at.
#include <gtest/gtest.h>

#include "bars_fixture.h"
#include "ui/image.h"

namespace {

struct Review : ::testing::Test {
    support::Headless h;
    app::App a{h.text, std::nullopt, support::default_fonts()};
    Review() {
        setenv("XDG_CONFIG_HOME", (h.dir.path / "config").c_str(), 1);
        setenv("HOME", (h.dir.path / "home").c_str(), 1);
        a.doc = model::Document::sample(model::Date{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) h.frame([&](ui::Frame& f) { a.update(f); });
    }
    void shoot(const char* name) {
        const auto path = std::filesystem::path(ZM_BINARY_DIR) / "review" / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(ui::write_png(h.render(), path.string()));
    }
};

TEST_F(Review, BarsAndMenus) {
    frames(3);
    a.dirty = true;
    a.set_status("Gespeichert", ui::Frame{h.input, h.commands, h.text, h.services});
    a.actions.push_back(app::Act::make(app::ActKind::ToggleSearch));
    frames(3);
    h.type("um");
    frames(3);
    shoot("bars_search.png");
    h.click({20, 27});
    frames(4);
    shoot("bars_main_menu.png");
}

}  // namespace
