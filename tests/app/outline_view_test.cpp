// The outline view through whole frames: the outliner keys and their
// refusals, write-back, folding, the list width and culling.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/selection.h"
#include "app_fixture.h"
#include "imgui.h"

namespace {

using model::TopicId;

// Geometry of the list as the view lays it out, for clicks: the rows of a
// map without notes follow each other at fixed heights.
constexpr float kTop = 28.0f;
constexpr float kRootRow = 28.0f;  // 24-point text plus the field's inner margins
constexpr float kRow = 22.0f;      // the fold mark's height wins over 17 and 15 points
constexpr float kGap = 4.0f;
constexpr float kFieldStart = 16.0f + 6.0f;  // fold area and gap before the field

struct Outline : support::AppFixture, ::testing::Test {
    Outline() {
        a.panes.outline = true;
        a.panes.panel = false;  // the central area is the whole width
        step();                 // the first frame of a new window takes no clicks
    }
    void step() {
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
    // Gives the row's field the keyboard the way the key handling does.
    void focus(TopicId id) {
        a.focused.outline_request = id;
        step();
        step();
        ASSERT_EQ(a.focused.outline, id);
    }
    void press(ImGuiKey key, ui::Modifiers mods = {}) {
        h.key(key, mods);
        step();
        step();  // the focus request of the key lands
    }
    // Dear ImGui takes a press and its release in separate frames.
    void click(base::Vec2 p, ui::Modifiers mods = {}) {
        h.click(p, 0, 1, mods);
        step();
        step();
    }
    std::vector<TopicId> kids(TopicId id) { return topic(id).children; }
    // Centre of row i (no notes shown) in screen coordinates.
    [[nodiscard]] float row_centre_y(int i) const {
        if (i == 0) return a.view.canvas_rect.min.y + kTop + kRootRow * 0.5f;
        return a.view.canvas_rect.min.y + kTop + kRootRow + kGap + static_cast<float>(i - 1) * (kRow + kGap) + kRow * 0.5f;
    }
};

TEST_F(Outline, EnterOnTheRootAddsAFirstChildElsewhereASiblingAfter) {
    const TopicId m1 = add(root(), "Eins");
    const TopicId m2 = add(root(), "Zwei");
    focus(root());
    press(ImGuiKey_Enter);
    ASSERT_EQ(kids(root()).size(), 3u);
    const TopicId first = kids(root())[0];
    EXPECT_EQ(kids(root()), (std::vector<TopicId>{first, m1, m2})) << "a new first child, never a sibling of the root";
    EXPECT_EQ(topic(first).text, "");
    EXPECT_EQ(a.sel.topic, first);
    EXPECT_EQ(a.focused.outline, first) << "the focus moved into the new row";

    focus(m1);
    press(ImGuiKey_Enter);
    ASSERT_EQ(kids(root()).size(), 4u);
    const TopicId after = kids(root())[2];
    EXPECT_EQ(kids(root()), (std::vector<TopicId>{first, m1, after, m2}));
    EXPECT_EQ(a.focused.outline, after);
    EXPECT_EQ(topic(m1).text, "Eins") << "Enter never reaches the old row's text";

    // What is typed next lands in the new row, as one undo step per row.
    const std::size_t steps = a.history.undo.size();
    h.type("N");
    step();
    h.type("eu");
    step();
    EXPECT_EQ(topic(after).text, "Neu");
    EXPECT_EQ(a.history.undo.size(), steps + 1) << "typing in one row coalesces";
    EXPECT_TRUE(a.focused.text);
}

TEST_F(Outline, TabIndentsUnderThePreviousSiblingAndShiftTabOutdents) {
    const TopicId m = add(root(), "M");
    const TopicId a1 = add(m, "a1");
    const TopicId a2 = add(m, "a2");
    const TopicId a3 = add(m, "a3");
    add(a1, "x");
    const TopicId folded = add(root(), "Gefaltet");
    sheet().get_mut(a1)->collapsed = true;

    focus(a2);
    press(ImGuiKey_Tab);
    EXPECT_EQ(kids(m), (std::vector<TopicId>{a1, a3}));
    EXPECT_EQ(kids(a1).back(), a2) << "the last child of the sibling before";
    EXPECT_FALSE(topic(a1).collapsed) << "the new parent opens, so the row stays in view";
    EXPECT_EQ(a.focused.outline, a2);
    EXPECT_EQ(topic(a2).text, "a2") << "no tab character, no lost text";

    press(ImGuiKey_Tab, {.shift = true});
    EXPECT_EQ(kids(m), (std::vector<TopicId>{a1, a2, a3})) << "right after its former parent";
    EXPECT_EQ(topic(a2).parent, m);
    EXPECT_EQ(a.focused.outline, a2);
    (void)folded;
}

TEST_F(Outline, RefusedKeysChangeNothing) {
    const TopicId m = add(root(), "M");
    const TopicId first = add(m, "erstes");
    const TopicId parent = add(m, "");
    add(parent, "Kind");
    const TopicId full = add(m, "voll");
    sheet().get_mut(root())->text = "";
    struct Case {
        const char* what;
        TopicId row;
        ImGuiKey key;
        bool shift;
    };
    const Case cases[] = {
        {"Tab on a first child", first, ImGuiKey_Tab, false},
        {"Tab on the root", root(), ImGuiKey_Tab, false},
        {"Umschalt+Tab on a main topic", m, ImGuiKey_Tab, true},
        {"Umschalt+Tab on the root", root(), ImGuiKey_Tab, true},
        {"Backspace in an empty row with children", parent, ImGuiKey_Backspace, false},
        {"Backspace in the empty root row", root(), ImGuiKey_Backspace, false},
    };
    for (const Case& c : cases) {
        const model::Document before = a.doc;
        const std::size_t steps = a.history.undo.size();
        focus(c.row);
        press(c.key, {.shift = c.shift});
        EXPECT_EQ(a.doc, before) << c.what;
        EXPECT_EQ(a.history.undo.size(), steps) << c.what;
        EXPECT_EQ(a.focused.outline, c.row) << c.what << ": the field keeps the keyboard";
    }
    // A row with text keeps the key for itself: the field deletes a character.
    focus(full);
    press(ImGuiKey_Backspace);
    EXPECT_TRUE(sheet().topics.contains(full));
    EXPECT_EQ(topic(full).text, "vol");
}

TEST_F(Outline, BackspaceInAnEmptyLeafDeletesItAndTheRowAboveKeepsItsText) {
    const TopicId m = add(root(), "Oben");
    const TopicId leaf = add(m, "");
    const TopicId below = add(root(), "Unten");
    focus(leaf);
    const std::size_t steps = a.history.undo.size();
    press(ImGuiKey_Backspace);
    EXPECT_FALSE(sheet().topics.contains(leaf));
    EXPECT_EQ(a.history.undo.size(), steps + 1);
    EXPECT_EQ(a.sel.topic, m) << "the row above";
    EXPECT_EQ(a.focused.outline, m);
    step();
    EXPECT_EQ(topic(m).text, "Oben") << "the key is gone before the row above takes the focus";
    EXPECT_EQ(topic(below).text, "Unten");

    // The caret sits at the end of the row that took the focus: typing appends.
    h.type("!");
    step();
    EXPECT_EQ(topic(m).text, "Oben!");
}

TEST_F(Outline, KeysWithoutAFocusedRowDoNothing) {
    add(root(), "M");
    const model::Document before = a.doc;
    for (ImGuiKey k : {ImGuiKey_Enter, ImGuiKey_Tab, ImGuiKey_Backspace}) press(k);
    EXPECT_EQ(a.doc, before);
    EXPECT_TRUE(a.history.undo.empty());
    EXPECT_FALSE(a.focused.outline);
}

TEST_F(Outline, FoldedTopicsHideTheirRowsAndTheTriangleUnfoldsThem) {
    const TopicId m = add(root(), "M");
    const TopicId hidden = add(m, "verborgen");
    run({app::Act::toggle_collapse(m)});
    ASSERT_TRUE(topic(m).collapsed);
    const std::size_t steps = a.history.undo.size();
    step();

    // A request for a hidden row finds no field and is dropped.
    a.focused.outline_request = hidden;
    step();
    step();
    EXPECT_FALSE(a.focused.outline);
    EXPECT_FALSE(a.focused.outline_request);

    const float margin = (a.view.canvas_rect.width() - 860.0f) * 0.5f;
    click({a.view.canvas_rect.min.x + margin + 26.0f + 8.0f, row_centre_y(1)});
    EXPECT_FALSE(topic(m).collapsed);
    EXPECT_EQ(a.history.undo.size(), steps + 1) << "unfolding is one undo step";
    focus(hidden);  // now listed
}

TEST_F(Outline, ClickingAFieldFocusesItAndTypingWritesBack) {
    const TopicId m = add(root(), "Haupt");
    const float margin = (a.view.canvas_rect.width() - 860.0f) * 0.5f;
    step();
    click({a.view.canvas_rect.min.x + margin + 26.0f + kFieldStart + 60.0f, row_centre_y(1)});
    EXPECT_EQ(a.focused.outline, m);
    press(ImGuiKey_End);
    h.type("thema");
    step();
    EXPECT_EQ(topic(m).text, "Hauptthema");
    EXPECT_TRUE(a.history.dirty);
}

// The outline shares the map's selection: a click selects a row's topic,
// Strg+click and Umschalt+click build a set, Umschalt+↑/↓ extend it.
TEST_F(Outline, ClicksAndUmschaltArrowsBuildTheSharedSelection) {
    const TopicId m1 = add(root(), "Eins"), m2 = add(root(), "Zwei"), m3 = add(root(), "Drei");
    const float margin = (a.view.canvas_rect.width() - 860.0f) * 0.5f;
    const float x = a.view.canvas_rect.min.x + margin + 26.0f + kFieldStart + 30.0f;
    step();
    const auto selected = [&] {
        const std::span<const TopicId> g = app::selection_group(a.sel);
        return g.empty() && a.sel.topic ? std::vector<TopicId>{*a.sel.topic} : std::vector<TopicId>(g.begin(), g.end());
    };
    click({x, row_centre_y(1)});
    EXPECT_EQ(selected(), (std::vector<TopicId>{m1}));
    for (int i = 0; i < 30; ++i) step();  // no double click
    click({x, row_centre_y(3)}, {.shift = true});
    EXPECT_EQ(selected(), (std::vector<TopicId>{m1, m2, m3}));
    for (int i = 0; i < 30; ++i) step();
    click({x, row_centre_y(2)}, {.command = true});
    EXPECT_EQ(selected(), (std::vector<TopicId>{m1, m3}));
    for (int i = 0; i < 30; ++i) step();
    click({x, row_centre_y(1)});
    EXPECT_EQ(selected(), (std::vector<TopicId>{m1}));
    ASSERT_EQ(a.focused.outline, m1);
    press(ImGuiKey_DownArrow, {.shift = true});
    EXPECT_EQ(selected(), (std::vector<TopicId>{m1, m2}));
    EXPECT_EQ(a.sel.topic, m2);
    EXPECT_EQ(a.focused.outline, m2) << "the row reached takes the keyboard";
}

// The list is at most 860 wide and centred; a narrow window keeps a 16-point
// margin; fields never get narrower than 120. Checked by where clicks land.
TEST(OutlineWidth, WideAndNarrowWindows) {
    struct Case {
        const char* what;
        float screen_width;
        std::uint32_t depth;
        float margin;       // expected M
        float field_width;  // expected field width at that depth
    };
    const Case cases[] = {
        {"very wide: 860 centred", 3000.0f, 1, (3000.0f - 860.0f) / 2, 860.0f - 26.0f - 170.0f},
        {"narrow: 16-point margin", 820.0f, 2, 16.0f, 820.0f - 52.0f - 170.0f},
        {"narrow and deep: 120 at least", 820.0f, 20, 16.0f, 120.0f},
    };
    for (const Case& c : cases) {
        support::AppFixture fx;
        fx.h.input.screen_size = {c.screen_width, 700.0f};
        fx.a.panes.outline = true;
        fx.a.panes.panel = false;
        TopicId row = fx.root();
        for (std::uint32_t d = 0; d < c.depth; ++d) row = fx.add(row, "T");
        auto step = [&] { fx.h.frame([&](ui::Frame& f) { fx.a.update(f); }); };
        auto click = [&](base::Vec2 p) {
            fx.h.click(p);
            step();
            step();
        };
        step();
        const float y =
            fx.a.view.canvas_rect.min.y + kTop + kRootRow + kGap + static_cast<float>(c.depth - 1) * (kRow + kGap) + kRow * 0.5f;
        const float left = fx.a.view.canvas_rect.min.x + c.margin + 26.0f * static_cast<float>(c.depth) + kFieldStart;
        click({left + c.field_width - 3.0f, y});
        EXPECT_EQ(fx.a.focused.outline, row) << c.what << ": inside the field's right end";
        fx.a.focused.outline.reset();
        click({left + c.field_width + 3.0f, y});
        EXPECT_NE(fx.a.focused.outline, row) << c.what << ": beyond the field";
        click({left - 3.0f, y});
        EXPECT_NE(fx.a.focused.outline, row) << c.what << ": left of the field";
    }
}

// Ten thousand topics: only the rows on screen are drawn, and a row far down
// still takes the focus (the list scrolls to it).
TEST_F(Outline, LargeMapsDrawOnlyWhatIsOnScreen) {
    TopicId last = 0;
    for (int i = 0; i < 100; ++i) {
        const TopicId m = add(root(), "Hauptthema");
        for (int j = 0; j < 99; ++j) last = add(m, "Unterthema mit etwas Text");
    }
    step();
    const ImDrawData* dd = ImGui::GetDrawData();
    ASSERT_NE(dd, nullptr);
    EXPECT_LT(dd->TotalVtxCount, 60000) << "far fewer vertices than ten thousand rows of text need";
    focus(last);
    h.type("X");
    step();
    EXPECT_EQ(topic(last).text, "Unterthema mit etwas TextX");
}

TEST_F(Outline, DeepChainsNeedNoDeepRecursion) {
    TopicId t = root();
    for (int i = 0; i < 20000; ++i) t = add(t, "k");
    step();
    focus(t);
    EXPECT_EQ(a.focused.outline, t);
}

}  // namespace
