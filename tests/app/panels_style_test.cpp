// The style tab and its shared controls: bold, fills, reset, sheet settings.
#include <gtest/gtest.h>

#include <string>

#include "app/panels/controls.h"
#include "icons/icons.h"
#include "panels_fixture.h"

namespace {

// Checks how the tab stores style overrides, and how edits of a topic differ from edits of the
// sheet in the undo history. The three levels of topics come from the base; form() and bold()
// build the id paths of widgets in the "##form" group and of the bold button. Tests select a topic
// with show(0, id), press widgets and read the stored values, where an empty optional means no
// override. The last two tests call the shared helpers directly, without a frame.
struct StyleTab : support::ThreeLevels {
    ImGuiID form(std::initializer_list<support::IdPart> parts) { return path(item({"##form"}), parts); }
    ImGuiID bold() { return item({static_cast<int>(icons::Icon::Bold), "Fett", "##icon"}); }
};

TEST_F(StyleTab, BoldClickStoresTheOppositeOfWhatIsShown) {
    struct Case {
        int which;  // 0 root, 1 main, 2 sub
        bool stored;
    };
    // Nothing is stored at first, so the first click goes by the level's own look: root and main
    // topics are shown bold and get false, the sub topic gets true. The second click flips the
    // stored value and does not empty it.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        const model::TopicId id = c.which == 0 ? root() : c.which == 1 ? main : sub;
        show(0, id);
        press(bold());
        EXPECT_EQ(topic(id).bold, std::optional<bool>(c.stored)) << "level " << c.which;
        press(bold());
        EXPECT_EQ(topic(id).bold, std::optional<bool>(!c.stored)) << "level " << c.which;
    }
}

TEST_F(StyleTab, NoFillIsOfferedForTheFillOnly) {
    show(0, main);
    press(form({"fill", "##choice"}));
    const ImGuiID fill_popup = popup(form({"fill", "colorpop"}));
    press(path(fill_popup, {"Keine Füllung"}));
    // NO_COLOR is a stored value of its own, unlike the empty one that "Automatisch" leaves.
    EXPECT_EQ(topic(main).fill, model::NO_COLOR);

    press(form({"border", "##choice"}));
    // Pressing an id that no widget has changes nothing and leaves the pop-up open, so the swatch
    // and "Automatisch" below are reached without opening it again.
    press(path(popup(form({"border", "colorpop"})), {"Keine Füllung"}));
    EXPECT_FALSE(topic(main).border.has_value()) << "the outline has no such choice";
    press(path(popup(form({"border", "colorpop"})), {10, "##swatch"}));
    EXPECT_EQ(topic(main).border, (model::Rgb{0x00, 0x91, 0xFF}));
    press(path(popup(form({"border", "colorpop"})), {"Automatisch"}));
    EXPECT_FALSE(topic(main).border.has_value());
}

TEST_F(StyleTab, ResetKeepsContentMarkersAndTheStructure) {
    model::Topic& t = *sheet().get_mut(main);
    t.shape = model::Shape::Pill;
    t.fill = model::Rgb{1, 1, 1};
    t.border = model::Rgb{2, 2, 2};
    t.text_color = model::Rgb{3, 3, 3};
    t.branch_color = model::Rgb{4, 4, 4};
    t.font_size = 20.0f;
    t.width = 400.0f;
    t.bold = false;
    t.italic = t.strike = t.underline_text = true;
    t.align = model::Align::Right;
    t.markers = {"prio-1"};
    t.labels = {"L"};
    t.note = "Notiz";
    sheet().layout = model::LayoutKind::Right;
    sheet().line_width = 1.6f;
    show(0, main);
    press(item({"Stil zurücksetzen"}));
    // A fresh topic with the same id, parent and text carries the default style. Adding back
    // markers, labels, note and children and comparing whole topics catches both a style field
    // left over and content lost.
    model::Topic expected = model::make_topic(main, root(), "Haupt");
    expected.markers = {"prio-1"};
    expected.labels = {"L"};
    expected.note = "Notiz";
    expected.children = {sub};
    EXPECT_EQ(topic(main), expected);
    EXPECT_EQ(sheet().layout, model::LayoutKind::Right);
    EXPECT_FLOAT_EQ(sheet().line_width, 1.6f);
    EXPECT_EQ(a.history.coalesce_key, "style" + std::to_string(main));
}

TEST_F(StyleTab, StructureIsItsOwnUndoStep) {
    show(0, main);
    press(item({"##struct"}));
    press(path(combo_list(), {2, "Logikdiagramm rechts"}));
    EXPECT_EQ(sheet().layout, model::LayoutKind::Right);
    EXPECT_EQ(a.history.undo.size(), 1u);
    // An empty key gives the next change nothing to merge with.
    EXPECT_EQ(a.history.coalesce_key, "") << "sheet settings never coalesce";
    run(app::ActKind::Undo);
    EXPECT_EQ(sheet().layout, model::LayoutKind::Mindmap);
}

// A new structure that pushes the map out of the canvas fits it again, never
// closer than before; one that keeps it inside leaves the view where it was.
TEST_F(StyleTab, AStructureThatOverflowsRefitsOneThatFitsKeepsTheView) {
    struct Case {
        int mains;  // main topics besides "Haupt"
        int structure;
        const char* name;
        bool refits;
    };
    // Both rows use one map: the first adds no topics, the second 12, which makes 13 main topics
    // with "Haupt", too many for the canvas in structure 4.
    for (const Case c : {Case{0, 2, "Logikdiagramm rechts", false}, Case{12, 4, "Organigramm", true}}) {
        for (int i = 0; i < c.mains; ++i) add(root(), "Hauptthema " + std::to_string(i));
        a.view.zoom = 1.0f;
        a.view.pan = {12.0f, -8.0f};
        show(0, main);
        const base::Rect canvas = a.view.canvas_rect;
        // Both corners inside means the whole rectangle is inside. The view is read anew at each
        // call, while canvas is a copy from before the change.
        const auto inside = [&] {
            const base::Rect b = a.view.map_view.to_screen(a.view.map_layout.bounds);
            return canvas.contains(b.min) && canvas.contains(b.max);
        };
        // If the map already overflowed here, neither a refit nor a kept view would prove anything
        // about the new structure.
        ASSERT_TRUE(inside()) << c.name << ": the map fits before";
        press(item({"##struct"}));
        press(path(combo_list(), {c.structure, c.name}));
        ASSERT_EQ(sheet().layout, static_cast<model::LayoutKind>(c.structure));
        frames(2);
        EXPECT_TRUE(inside()) << c.name;
        if (c.refits) {
            EXPECT_LT(a.view.zoom, 1.0f) << c.name;
            const base::Rect b = a.view.map_view.to_screen(a.view.map_layout.bounds);
            EXPECT_NEAR(b.center().x, canvas.center().x, 1.0f) << c.name << ": centred";
        } else {
            EXPECT_EQ(a.view.zoom, 1.0f) << c.name;
            EXPECT_EQ(a.view.pan, (base::Vec2{12.0f, -8.0f})) << c.name;
        }
        // Back to the structure before: it fits the view as it is now, which stays.
        const float zoom = a.view.zoom;
        const base::Vec2 pan = a.view.pan;
        // Undo restores the document but not the view: after the refit the zoom stays below 1. It
        // also returns the layout to Mindmap for the next row.
        run(app::ActKind::Undo);
        frames(2);
        EXPECT_EQ(sheet().layout, model::LayoutKind::Mindmap);
        EXPECT_EQ(a.view.zoom, zoom) << c.name;
        EXPECT_EQ(a.view.pan, pan) << c.name;
    }
}

TEST_F(StyleTab, WidthAndBranchColourOverrides) {
    show(0, sub);
    press(item({"Farbiger Zweig"}));
    // Ticking stores a starting colour, the same one as swatch 10 of the pop-up (0x91 is 145).
    EXPECT_EQ(topic(sub).branch_color, (model::Rgb{0, 145, 255}));
    press(item({"Farbiger Zweig"}));
    EXPECT_FALSE(topic(sub).branch_color.has_value());
    sheet().get_mut(sub)->width = 500.0f;
    frames(2);
    press(form({"Anpassen"}));
    EXPECT_FALSE(topic(sub).width.has_value());
    press(form({"Anpassen"}));  // disabled now: nothing to remove
    EXPECT_EQ(a.history.undo.size(), 1u) << "quick edits of one topic's style are one step";
}

TEST(LineWidth, EntryWithin005OrNone) {
    struct Case {
        float value;
        std::optional<std::size_t> index;
    };
    // A value need not match an entry exactly: 1.63 still gives index 3, while 1.3 falls in the
    // gap between entries 2 and 3, and 3.0 lies past the last one.
    for (const Case c : {Case{0.6f, 0}, Case{0.84f, 1}, Case{1.0f, 2}, Case{1.63f, 3}, Case{2.4f, 4}, Case{1.3f, std::nullopt},
                         Case{3.0f, std::nullopt}}) {
        EXPECT_EQ(panels::line_width_index(c.value), c.index) << c.value;
    }
}

TEST(UpperCase, ThemeNamesInCapitals) {
    // The result can be longer than the input, as ß becomes SS. Umlauts take two bytes in UTF-8,
    // so changing single bytes as ASCII would miss them.
    EXPECT_EQ(panels::upper_case("Zen Weiß"), "ZEN WEISS");
    EXPECT_EQ(panels::upper_case("Grün über Öl"), "GRÜN ÜBER ÖL");
    EXPECT_EQ(panels::upper_case("Graphit 2"), "GRAPHIT 2");
}

}  // namespace
