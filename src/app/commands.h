// Every command a user can give by key, menu or toolbar button, in one table:
// the keys that run it, what the shortcut window says, the menu entry and the
// button's tooltip. The keyboard handler, the shortcut window, the menus and
// the tooltips all read it, so a key shown is always the key that works.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/act.h"
#include "imgui.h"
#include "model/date.h"

namespace app {

// One key press that runs a command. An extra Shift or Alt does not prevent a
// match (a more exact chord of another command wins over it); Strg must be
// held exactly when listed; `no_shift` chords refuse Shift.
struct Chord {
    ImGuiKey key = ImGuiKey_None;
    bool command = false;
    bool shift = false;
    bool alt = false;
    bool no_shift = false;
    friend bool operator==(const Chord&, const Chord&) = default;
};

// When a command's keys work: always, or only on the map (not while a text
// field has the keyboard, a modal window is up or the outline is shown).
// Rows of the shortcut window that are done with the pointer or in a text
// field are `Gesture`s: listed, but no key of the table runs them.
enum class Scope : std::uint8_t { Always, Map, Gesture, Menu };

// The table's order; Cmd::Count_ is the number of commands.
enum class Cmd : std::uint8_t {
    New,
    Open,
    Save,
    SaveAs,
    ExportMarkdown,
    ExportPng,
    ExportSvg,
    ExportPdf,
    ExportXmind,
    ExportFreemind,
    ExportOpml,
    Search,
    Shortcuts,
    FocusMode,
    Quit,
    AddChild,
    AddSiblingAfter,
    AddSiblingBefore,
    AddParent,
    EditTopic,
    EditByClick,
    TypeOver,
    LineBreak,
    Delete,
    NavigateUp,
    NavigateDown,
    NavigateLeft,
    NavigateRight,
    MoveUp,
    MoveDown,
    Collapse,
    Priority1,
    Priority2,
    Priority3,
    Priority4,
    Priority5,
    Priority6,
    Note,
    Date,
    Relation,
    Boundary,
    Markers,
    Details,
    Copy,
    Cut,
    Paste,
    CopyMarkdown,
    Undo,
    Redo,
    ExpandAll,
    CollapseMainBranches,
    FitMap,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    WheelZoom,
    Overview,
    Outline,
    SidePanel,
    Escape,
    PanMap,
    DragTopic,
    Count_,
};
inline constexpr std::size_t kCmdCount = static_cast<std::size_t>(Cmd::Count_);

// The priority marker Strg+1 … Strg+6 toggles.
struct Priority {
    int level = 1;
};

// What a command passes to its action: a fixed payload of the action, or the
// priority whose marker it toggles.
using CommandArg = std::variant<std::monostate, MoveSteps, NavDir, PanelChoice, ZoomFactor, ZoomLevel, Priority>;

struct Command {
    Cmd cmd = Cmd::New;
    Scope scope = Scope::Map;
    std::array<Chord, 2> chords{};               // unused ones have ImGuiKey_None
    std::string_view label;                      // what the shortcut window says it does
    std::string_view menu;                       // the entry in a menu; empty: in none
    std::string_view tooltip;                    // the toolbar button's tooltip, without keys; empty: no button
    std::string_view gesture;                    // Gesture: how it is done, as the shortcut window shows it
    std::optional<ActKind> kind = std::nullopt;  // what it runs; none for gestures
    CommandArg arg{};                            // the payload of what it runs, when it has one
};

[[nodiscard]] std::span<const Command> commands();
[[nodiscard]] const Command& command(Cmd c);

// The action a command runs; `today` is the date "Datum: heute" sets.
[[nodiscard]] Act act_of(const Command& c, model::Date today);

// "Strg+Umschalt+S", as the shortcut window, the menus and the tooltips show it.
[[nodiscard]] std::string chord_text(const Chord& chord);
// Every chord of a command, "Entf, Rücktaste"; for a gesture its description.
[[nodiscard]] std::string keys_text(const Command& c);
// The first chord, the one a menu entry or a tooltip shows; empty without keys.
[[nodiscard]] std::string menu_keys(const Command& c);
// The tooltip with its keys in brackets: "Rückgängig (Strg+Z)".
[[nodiscard]] std::string tooltip_text(const Command& c);

// One row of the shortcut window: every command with keys or a gesture, in
// the table's order.
struct ShortcutRow {
    std::string keys;
    std::string_view meaning;
};
[[nodiscard]] std::vector<ShortcutRow> shortcut_rows();

// The commands of the main menu and of the toolbar's insert pop-up, in their
// order (main_menu.cpp), and those of the toolbar's buttons (top_bar.cpp).
[[nodiscard]] std::vector<Cmd> main_menu_commands();
[[nodiscard]] std::span<const Cmd> insert_menu_commands();
[[nodiscard]] std::vector<Cmd> toolbar_commands();

// How well a key press fits a chord: 0 not at all, higher is more exact (an
// exactly held Shift or Alt counts over one that is merely allowed).
[[nodiscard]] int fit(const Chord& chord, ImGuiKey key, bool command, bool shift, bool alt);

}  // namespace app
