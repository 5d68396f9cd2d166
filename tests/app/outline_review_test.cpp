// Pictures for a person to look at: the outline view and the three dialog
// windows with real fonts, written into the build folder (review/).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/app.h"
#include "support/headless.h"
#include "ui/image.h"

namespace {

using model::TopicId;

struct Review : ::testing::Test {
    support::Headless h{{1440, 900}};
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};

    Review() { a.doc = model::Document::sample(model::Date{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}}); }
    void step() {
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
    // Writes the last frame and checks it is not one flat colour.
    void keep(const std::string& name) {
        const ui::Image img = h.render();
        std::filesystem::create_directories(std::filesystem::path(ZM_BINARY_DIR) / "review");
        ASSERT_TRUE(ui::write_png(img, std::string(ZM_BINARY_DIR) + "/review/" + name + ".png"));
        bool varied = false;
        for (std::size_t i = 4; i < img.rgba.size() && !varied; i += 4) varied = img.rgba[i] != img.rgba[0];
        EXPECT_TRUE(varied) << name;
    }
};

TEST_F(Review, OutlineViewOfTheSampleMap) {
    a.panes.outline = true;
    model::Sheet& sh = a.sheet();
    // Fold one main topic and show the notes, so every part of a row appears.
    const TopicId folded = sh.get(sh.root)->children.back();
    sh.get_mut(folded)->collapsed = true;
    sh.show_notes = true;
    step();
    a.focused.outline_request = sh.get(sh.root)->children.front();
    a.sel.topic = sh.get(sh.get(sh.root)->children.front())->children.front();  // the selected row is marked
    step();
    step();
    keep("outline_view");
}

TEST_F(Review, DialogWindows) {
    a.dialog.markdown = io::MdOptions{};
    step();
    step();
    keep("dialog_markdown");
    a.dialog.markdown.reset();

    a.file.path = h.dir.path / "Wohnungsumzug.mindmap";
    a.dialog.pending = app::Pending{app::PendingKind::Quit, std::nullopt};
    step();
    step();
    keep("dialog_unsaved");
    a.dialog.pending.reset();

    a.dialog.shortcuts = true;
    step();
    step();
    keep("dialog_shortcuts");
}

}  // namespace
