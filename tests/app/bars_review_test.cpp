// Pictures of the bars and menus with the real fonts, kept in the build
// folder for a person to look at.
#include <gtest/gtest.h>

#include "app/bars/topic_context_menu.h"
#include "bars_fixture.h"
#include "ui/image.h"

namespace {

struct BarsReview : ::testing::Test {
    support::Headless h;
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};
    BarsReview() { a.doc = model::Document::sample(model::Date{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}}); }
    std::optional<model::TopicId> context;  // shown the way the canvas shows it
    bool open_context = false;
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            h.frame([&](ui::Frame& f) {
                a.update(f);
                if (!context) return;
                if (std::exchange(open_context, false)) {
                    ImGui::SetNextWindowPos({760, 380});
                    ImGui::OpenPopup("##topic_menu");
                }
                if (ImGui::BeginPopup("##topic_menu")) {
                    bars::topic_context_menu(a, f, *context);
                    ImGui::EndPopup();
                }
            });
        }
    }
    // Hovers the entry `label` of the top pop-up, which opens it when it is a sub-menu.
    void hover(const char* label) {
        std::optional<ui::WindowInfo> w = support::BarsFixture::top_popup();
        ASSERT_TRUE(w);
        const ImGuiID id = support::BarsFixture::id_in(w, label);
        for (float y = w->rect.min.y + 2; y < w->rect.min.y + w->rect.height(); y += 5) {
            h.move({w->rect.min.x + 40, y});
            frames(1);
            if (ui::hovered_id() == id) break;
        }
        frames(3);
    }
    void shoot(const char* name) {
        const auto path = std::filesystem::path(ZM_BINARY_DIR) / "review" / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(ui::write_png(h.render(), path.string()));
    }
};

TEST_F(BarsReview, BarsAndMenus) {
    frames(3);
    a.history.dirty = true;
    a.set_status("Gespeichert", ui::Frame{h.input, h.commands, h.text, h.services});
    a.actions.push_back(app::Act::make(app::ActKind::ToggleSearch));
    frames(3);
    h.type("um");
    frames(3);
    shoot("bars_search.png");
    h.click({20, 27});
    frames(4);
    shoot("bars_main_menu.png");
    h.click({825, 27});  // the first click only closes the main menu
    frames(25);
    h.click({825, 27});  // the toolbar's "Einfügen"
    frames(4);
    shoot("bars_insert_menu.png");
}

TEST_F(BarsReview, TopicContextMenu) {
    frames(3);
    const model::Sheet& sh = a.sheet();
    context = sh.get(sh.root)->children.front();
    a.sel.topic = context;
    open_context = true;
    frames(3);
    hover("Symbol");
    hover("Priorität");
    shoot("bars_context_menu.png");
}

}  // namespace
