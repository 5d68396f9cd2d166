// The command table against what the user sees: the shortcut window lists
// every key the keyboard handler takes, the menus and the toolbar show the
// table's texts and keys, and no key means two things.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/commands.h"
#include "bars_fixture.h"

namespace {

using app::Cmd;
using app::Command;
using app::Scope;

bool has_keys(const Command& c) { return c.chords[0].key != ImGuiKey_None; }

TEST(Commands, TheShortcutWindowListsEveryChordTheKeyboardTakes) {
    const std::vector<app::ShortcutRow> rows = app::shortcut_rows();
    for (const Command& c : app::commands()) {
        EXPECT_EQ(has_keys(c), c.scope == Scope::Always || c.scope == Scope::Map) << c.label << c.menu;
        if (!has_keys(c)) continue;
        const auto row = std::ranges::find_if(rows, [&](const app::ShortcutRow& r) { return r.meaning == c.label; });
        ASSERT_NE(row, rows.end()) << c.label;
        for (const app::Chord& chord : c.chords) {
            if (chord.key != ImGuiKey_None) {
                EXPECT_NE(row->keys.find(app::chord_text(chord)), std::string::npos) << row->keys;
            }
        }
    }
    for (const app::ShortcutRow& r : rows) {
        EXPECT_FALSE(r.keys.empty()) << r.meaning;
        EXPECT_FALSE(r.meaning.empty()) << r.keys;
    }
    // Bound for long and once missing from the list.
    for (const char* keys : {"Strg+O", "Strg+N", "Strg+0", "F1", "Entf, Rücktaste", "Strg+Q", "Strg+Y, Strg+Umschalt+Z"}) {
        EXPECT_TRUE(std::ranges::any_of(rows, [&](const app::ShortcutRow& r) { return r.keys == keys; })) << keys;
    }
}

TEST(Commands, NoChordRunsTwoCommands) {
    const auto overlap = [](Scope a, Scope b) {
        return (a == Scope::Always || a == Scope::Map) && (b == Scope::Always || b == Scope::Map);
    };
    for (const Command& a : app::commands()) {
        for (const Command& b : app::commands()) {
            if (&a == &b || !overlap(a.scope, b.scope)) continue;
            for (const app::Chord& x : a.chords)
                for (const app::Chord& y : b.chords) {
                    EXPECT_FALSE(x.key != ImGuiKey_None && x == y) << a.label << " and " << b.label << ": " << app::chord_text(x);
                }
        }
    }
}

TEST(Commands, TextsOfChordsAndTooltips) {
    EXPECT_EQ(app::chord_text({ImGuiKey_S, true, true}), "Strg+Umschalt+S");
    EXPECT_EQ(app::chord_text({ImGuiKey_UpArrow, false, false, true}), "Alt+↑");
    EXPECT_EQ(app::keys_text(app::command(Cmd::ZoomIn)), "Strg++");
    EXPECT_EQ(app::keys_text(app::command(Cmd::PanMap)), "Ziehen auf freier Fläche");
    EXPECT_EQ(app::tooltip_text(app::command(Cmd::Undo)), "Rückgängig (Strg+Z)");
    EXPECT_EQ(app::tooltip_text(app::command(Cmd::Outline)), "Gliederung");
    EXPECT_EQ(app::menu_keys(app::command(Cmd::AddChild)), "Tab") << "a menu shows the first chord";
}

struct CommandMenus : support::BarsFixture, ::testing::Test {
    CommandMenus() { frames(2); }
    // Runs frames until the window is asked to close; false if it never is.
    bool closes(int within = 4) {
        for (int i = 0; i < within; ++i) {
            frame();
            if (h.commands.close && !h.commands.cancel_close) return true;
        }
        return false;
    }
};

// "Beenden" and Strg+Q ask about a saved map's changes as closing the window
// does, and close a map without changes at once.
TEST_F(CommandMenus, QuittingAsksAsClosingTheWindowDoes) {
    a.file.path = h.dir.path / "karte.mindmap";
    add(root(), "Ungesichert");
    a.history.dirty = true;
    click({20, 27});
    ASSERT_TRUE(choose("Beenden"));
    ASSERT_TRUE(a.dialog.pending) << "the unsaved-changes question";
    EXPECT_EQ(a.dialog.pending->kind, app::PendingKind::Quit);
    EXPECT_FALSE(a.quitting);
    h.key(ImGuiKey_Escape);  // "Abbrechen"
    EXPECT_FALSE(closes());
    EXPECT_FALSE(a.dialog.pending);

    h.key(ImGuiKey_Q, {true, false, false});
    frame();
    ASSERT_TRUE(a.dialog.pending) << "Strg+Q asks the same";
    EXPECT_EQ(a.dialog.pending->kind, app::PendingKind::Quit);
    frame();                // the question is in front: the frame it opened in takes no answer
    h.key(ImGuiKey_Enter);  // "Speichern"
    EXPECT_TRUE(closes());
    EXPECT_TRUE(std::filesystem::exists(*a.file.path));
    EXPECT_FALSE(a.history.dirty);
}

TEST_F(CommandMenus, QuittingAMapWithoutChangesClosesAtOnce) {
    click({20, 27});
    const std::optional<ui::WindowInfo> menu = top_popup();
    const std::optional<base::Vec2> at = locate(menu, id_in(menu, "Beenden"));
    ASSERT_TRUE(at);
    h.press(*at);
    frame();
    h.release(*at);
    frame();  // the entry's action runs at the end of this frame
    EXPECT_TRUE(h.commands.close);
    EXPECT_FALSE(h.commands.cancel_close);
    EXPECT_FALSE(a.dialog.pending);
}

// The menus are drawn from the table: each entry is found by the table's
// text, and shows the first of the chords the shortcut window lists for it.
TEST_F(CommandMenus, EveryMenuEntryIsTheTablesAndShowsItsKeys) {
    const std::vector<app::ShortcutRow> rows = app::shortcut_rows();
    const auto listed = [&](const Command& c) {
        const std::string keys = app::menu_keys(c);
        return keys.empty() ||
               std::ranges::any_of(rows, [&](const app::ShortcutRow& r) { return r.keys == keys || r.keys.starts_with(keys + ", "); });
    };
    for (const Cmd cmd : app::main_menu_commands()) {
        const Command& c = app::command(cmd);
        ASSERT_FALSE(c.menu.empty()) << c.label;
        EXPECT_TRUE(listed(c)) << c.menu;
        click({20, 27});  // the "☰" button
        const std::optional<ui::WindowInfo> menu = top_popup();
        ASSERT_TRUE(menu);
        EXPECT_TRUE(locate(menu, id_in(menu, std::string(c.menu).c_str()))) << c.menu;
        h.key(ImGuiKey_Escape);
        frames(2);
    }
    for (const Cmd cmd : app::insert_menu_commands()) {
        EXPECT_FALSE(app::command(cmd).menu.empty());
        EXPECT_TRUE(listed(app::command(cmd))) << app::command(cmd).menu;
    }
    for (const Cmd cmd : app::toolbar_commands()) {
        const Command& c = app::command(cmd);
        EXPECT_FALSE(c.tooltip.empty()) << c.label;
        EXPECT_TRUE(listed(c)) << c.tooltip;
    }
}

}  // namespace
