// Pictures of the editors, pop-ups and dialogs with the real fonts, one per
// detail, kept in <build>/review/polish/ under names that stay the same from
// one version to the next, so pictures taken before and after a change can be
// laid side by side:
//     build-asan/test_app --gtest_filter=PolishReview.*
#include <gtest/gtest.h>

#include "bars_fixture.h"
#include "ui/image.h"
#include "ui/imgui_ext.h"
#include "ui/widgets.h"

namespace {

using model::TopicId;

const model::Date TODAY{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};

struct PolishReview : ::testing::Test {
    // Held in an optional so that one test can start again with another window size.
    std::optional<support::Headless> h;
    // Declared after `h` and so destroyed before it: the app is built on the text engine and the
    // services of the harness.
    std::optional<app::App> a;

    // A first start: no settings, no autosave, at the given window size.
    void start(base::Vec2 screen) {
        // The old app has to go first, because `emplace` destroys the harness it was built on.
        a.reset();
        h.emplace(screen);
        a.emplace(h->text, h->services, std::nullopt, support::default_fonts());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) h->frame([&](ui::Frame& f) { a->update(f); });
    }
    TopicId by_text(std::string_view text) {
        for (const auto& [id, t] : a->sheet().topics)
            if (t.text == text) return id;
        // Thrown because ASSERT cannot be used in a function that returns a value; the test then
        // ends with the missing text in its message.
        throw std::runtime_error("no topic " + std::string(text));
    }
    const layout::Geom& geom(TopicId id) { return *layout::find(a->view.map_layout, id); }
    void shoot(const std::string& name) {
        const auto path = std::filesystem::path(ZM_BINARY_DIR) / "review" / "polish" / name;
        std::filesystem::create_directories(path.parent_path());
        // A failure is recorded but leaves only `shoot`, so the remaining pictures are still
        // taken.
        ASSERT_TRUE(ui::write_png(h->render(), path.string()));
    }
    // Moves the pointer over the window's area until the item `label` under the ID scope `scope` is hovered.
    std::optional<base::Vec2> find_item(const char* scope, const char* label) {
        for (const ui::WindowInfo& w : ui::all_windows()) {
            if (!w.active) continue;
            // An item's ID is its label hashed under the scope, which is hashed under the window.
            // It therefore has to be worked out again for each window.
            const ImGuiID id = ui::label_id(label, ui::label_id(scope, w.id));
            for (float y = w.rect.min.y + 4; y < w.rect.max.y; y += 8) {
                // The grid is 40 pixels wide and 8 high, so an item of at least that size cannot
                // slip through. In a window from x = 1140 to 1440 the points are 1420, 1380 and so
                // on down to 1180, seven per row.
                for (float x = w.rect.max.x - 20; x > w.rect.min.x; x -= 40) {
                    h->move({x, y});
                    // What is hovered is only known after a frame with the pointer at its new
                    // place. That makes one frame per point, and the pointer stays on the item
                    // once it is found.
                    frames(1);
                    if (ui::hovered_id() == id) return base::Vec2{x, y};
                }
            }
        }
        return std::nullopt;
    }
};

TEST_F(PolishReview, FirstStart) {
    for (base::Vec2 size : {base::Vec2{1440, 900}, base::Vec2{800, 500}}) {
        start(size);
        frames(4);
        shoot("first-start-" + std::to_string(int(size.x)) + ".png");
    }
}

TEST_F(PolishReview, InlineEditorBeforeAndAfterEnter) {
    start({1440, 900});
    // The document is replaced before any topic is looked up, since the ids used below must belong
    // to the sample.
    a->doc = model::Document::sample(TODAY);
    const TopicId lease = by_text("Mietvertrag unterschreiben");
    a->sheet().get_mut(lease)->width = 120.0f;  // two centred rows
    a->sheet().get_mut(lease)->text = "Mietvertrag unterschreiben lassen";
    frames(3);
    a->sel.topic = lease;
    // Editing is started through the app's state, without a double click, so the picture does not
    // depend on where the topic lies.
    a->edit.topic = lease;
    a->edit.caret_end = true;
    frames(4);
    shoot("editor-editing.png");
    h->key(ImGuiKey_Enter);
    frames(3);
    shoot("editor-committed.png");
}

TEST_F(PolishReview, NotePopup) {
    start({1440, 900});
    a->doc = model::Document::sample(TODAY);
    frames(3);
    const TopicId movers = by_text("Umzugsfirma vergleichen");
    // The note contains a heading, bold and italic words and a list, so one picture shows how each
    // of them is set.
    a->sheet().get_mut(movers)->note = "# Angebote\nDrei **Angebote** einholen, *schriftlich*.\n- Preis\n- Versicherung";
    a->sel.topic = movers;
    a->note.topic = movers;
    frames(4);
    shoot("note-popup.png");
}

TEST_F(PolishReview, DatePicker) {
    start({1440, 900});
    a->doc = model::Document::sample(TODAY);
    const TopicId boxes = by_text("Kartons besorgen");
    a->sheet().get_mut(boxes)->date = TODAY;
    a->sel.topic = boxes;
    a->panes.panel = true;
    a->panes.tab = app::PanelTab::Details;
    frames(3);
    // The label is part of the button's ID and has to match it to the letter, including the two
    // spaces and the symbol.
    const std::string label = ui::format_date(TODAY) + "  📅";
    const std::optional<base::Vec2> at = find_item("due", label.c_str());
    ASSERT_TRUE(at) << "no date button in the details tab";
    h->click(*at);
    frames(3);
    shoot("date-picker.png");
    // The month grid opens inside the window, beside the date field, not over it.
    const std::optional<ui::WindowInfo> popup = support::BarsFixture::top_popup();
    ASSERT_TRUE(popup);
    const base::Rect grid = popup->rect;
    EXPECT_GE(grid.min.x, 0.0f);
    EXPECT_LE(grid.max.x, 1440.0f);
    EXPECT_LE(grid.max.y, 900.0f);
    // `at` is the point where the date button was hovered and clicked, so a grid that contains it
    // would lie over the button.
    EXPECT_FALSE(grid.contains(*at)) << "the grid covers its own date field";
}

TEST_F(PolishReview, Dialogs) {
    start({1440, 900});
    a->doc = model::Document::sample(TODAY);
    frames(3);
    a->history.dirty = true;
    a->dialog.pending = app::Pending{};
    frames(3);
    shoot("dialog-unsaved.png");
    // The first dialog is closed before the second is opened, so that they do not end up in one
    // picture.
    a->dialog.pending.reset();
    // The reference points into the open document, so the long note and the marker are there when
    // the Markdown dialog is drawn.
    model::Topic& t = *a->sheet().get_mut(by_text("Umzugsfirma vergleichen"));
    t.note = "Drei Angebote einholen und die Preise, die Versicherung und den Termin vergleichen, bevor wir uns entscheiden.";
    t.markers.push_back("prio-1");
    a->dialog.markdown = io::MdOptions{};
    a->dialog.markdown->with_markers = true;
    frames(3);
    shoot("dialog-markdown.png");
}

TEST_F(PolishReview, ThemeCards) {
    start({1440, 900});
    a->doc = model::Document::sample(TODAY);
    a->sel.topic.reset();
    a->panes.panel = true;
    a->panes.tab = app::PanelTab::Map;
    frames(4);
    shoot("map-theme-cards.png");
}

}  // namespace
