// The command table and the texts made from it.
#include "app/commands.h"

#include <algorithm>

namespace app {

namespace {

// Names the second field of a Chord for the helpers below, which fill the struct by position: key,
// command, shift, alt, no_shift. The last four are all flags, so reordering them would change the
// shortcuts without a compile error.
constexpr bool kCmdKey = true;

// Shift and Alt are left open: `fit` accepts the chord while they are held, with a lower score. So
// Strg+Umschalt+= still zooms in, with a score of 2, on keyboards where "+" needs Shift.
constexpr Chord cmd(ImGuiKey k) { return {k, kCmdKey}; }
// Shift is required. Strg+Umschalt+S scores 3 for SaveAs and 2 for Save, whose chord leaves Shift
// open.
constexpr Chord cmd_shift(ImGuiKey k) { return {k, kCmdKey, true}; }
// Refuses Shift instead of just scoring lower. N and F use it because their Shift forms belong to
// Note and FitMap; with `cmd`, Strg+Umschalt+N would still score 2 for New.
constexpr Chord cmd_only(ImGuiKey k) { return {k, kCmdKey, false, false, true}; }
// Strg is not left open: Strg+Enter scores 0 for AddSiblingAfter and so is left to AddParent.
constexpr Chord plain(ImGuiKey k) { return {k}; }
// Shift+Enter scores 3 here, against 2 for the plain Enter of AddSiblingAfter.
constexpr Chord with_shift(ImGuiKey k) { return {k, false, true}; }
// Alt+↑ scores 3 for MoveUp, against 2 for the plain arrow of NavigateUp.
constexpr Chord with_alt(ImGuiKey k) { return {k, false, false, true}; }

using enum Cmd;
using enum Scope;

// In the order of Cmd, which is also the shortcut window's order.
constexpr std::array<Command, kCmdCount> kCommands = {{
    {New, Always, {cmd_only(ImGuiKey_N)}, "Neue Mindmap", "Neue Mindmap", "", "", ActKind::NewDocument},
    {Open, Always, {cmd(ImGuiKey_O)}, "Öffnen", "Öffnen… (auch XMind, Markdown)", "", "", ActKind::Open},
    {Save, Always, {cmd(ImGuiKey_S)}, "Speichern", "Speichern", "", "", ActKind::Save},
    {SaveAs, Always, {cmd_shift(ImGuiKey_S)}, "Speichern unter", "Speichern unter…", "", "", ActKind::SaveAs},
    {ExportMarkdown, Always, {cmd(ImGuiKey_E)}, "Als Markdown exportieren", "Als Markdown…", "", "", ActKind::ExportMarkdown},
    {ExportPng, Menu, {}, "", "Als Bild (PNG)…", "", "", ActKind::ExportPng},
    {ExportSvg, Menu, {}, "", "Als SVG…", "", "", ActKind::ExportSvg},
    {ExportPdf, Menu, {}, "", "Als PDF…", "", "", ActKind::ExportPdf},
    {ExportXmind, Menu, {}, "", "Als XMind-Datei…", "", "", ActKind::ExportXmind},
    {ExportFreemind, Menu, {}, "", "Als FreeMind/Freeplane (.mm)…", "", "", ActKind::ExportFreemind},
    {ExportOpml, Menu, {}, "", "Als OPML…", "", "", ActKind::ExportOpml},
    {Search, Always, {cmd_only(ImGuiKey_F)}, "Suchen", "Suchen", "Suchen", "", ActKind::ToggleSearch},
    {Shortcuts, Always, {plain(ImGuiKey_F1)}, "Tastenkürzel", "Tastenkürzel", "", "", ActKind::ToggleShortcuts},
    {FocusMode, Always, {plain(ImGuiKey_F11)}, "Ablenkungsfreier Modus", "Ablenkungsfreier Modus", "", "", ActKind::ToggleFocusMode},
    {Quit, Always, {cmd(ImGuiKey_Q)}, "Beenden", "Beenden", "", "", ActKind::Quit},
    {AddChild,
     Map,
     {plain(ImGuiKey_Tab), plain(ImGuiKey_Insert)},
     "Unterthema einfügen",
     "Unterthema",
     "Unterthema einfügen",
     "",
     ActKind::AddChild},
    {AddSiblingAfter,
     Map,
     {plain(ImGuiKey_Enter)},
     "Thema danach einfügen",
     "Thema danach",
     "Thema einfügen",
     "",
     ActKind::AddSiblingAfter},
    {AddSiblingBefore, Map, {with_shift(ImGuiKey_Enter)}, "Thema davor einfügen", "Thema davor", "", "", ActKind::AddSiblingBefore},
    {AddParent, Map, {cmd(ImGuiKey_Enter)}, "Übergeordnetes Thema", "Übergeordnetes Thema", "", "", ActKind::AddParent},
    {EditTopic, Map, {plain(ImGuiKey_F2), plain(ImGuiKey_Space)}, "Text bearbeiten", "", "", "", ActKind::EditTopic},
    {EditByClick, Gesture, {}, "Text bearbeiten", "", "", "Doppelklick"},
    {TypeOver, Gesture, {}, "Text des Themas ersetzen", "", "", "Tippen"},
    {LineBreak, Gesture, {}, "Zeilenumbruch", "", "", "Umschalt+Enter (beim Bearbeiten)"},
    {Delete, Map, {plain(ImGuiKey_Delete), plain(ImGuiKey_Backspace)}, "Thema löschen", "", "", "", ActKind::Delete},
    {NavigateUp, Map, {plain(ImGuiKey_UpArrow)}, "Zum Thema darüber", "", "", "", ActKind::Navigate, NavDir::Up},
    {NavigateDown, Map, {plain(ImGuiKey_DownArrow)}, "Zum Thema darunter", "", "", "", ActKind::Navigate, NavDir::Down},
    {NavigateLeft, Map, {plain(ImGuiKey_LeftArrow)}, "Zum Thema links", "", "", "", ActKind::Navigate, NavDir::Left},
    {NavigateRight, Map, {plain(ImGuiKey_RightArrow)}, "Zum Thema rechts", "", "", "", ActKind::Navigate, NavDir::Right},
    {MoveUp,
     Map,
     {cmd(ImGuiKey_UpArrow), with_alt(ImGuiKey_UpArrow)},
     "Thema nach oben verschieben",
     "",
     "",
     "",
     ActKind::MoveBy,
     MoveSteps{-1}},
    {MoveDown,
     Map,
     {cmd(ImGuiKey_DownArrow), with_alt(ImGuiKey_DownArrow)},
     "Thema nach unten verschieben",
     "",
     "",
     "",
     ActKind::MoveBy,
     MoveSteps{1}},
    {Collapse, Map, {cmd(ImGuiKey_Slash), cmd(ImGuiKey_Period)}, "Zweig ein-/ausklappen", "", "", "", ActKind::ToggleCollapse},
    {Priority1, Map, {cmd(ImGuiKey_1)}, "Priorität 1", "", "", "", ActKind::ToggleMarker, Priority{1}},
    {Priority2, Map, {cmd(ImGuiKey_2)}, "Priorität 2", "", "", "", ActKind::ToggleMarker, Priority{2}},
    {Priority3, Map, {cmd(ImGuiKey_3)}, "Priorität 3", "", "", "", ActKind::ToggleMarker, Priority{3}},
    {Priority4, Map, {cmd(ImGuiKey_4)}, "Priorität 4", "", "", "", ActKind::ToggleMarker, Priority{4}},
    {Priority5, Map, {cmd(ImGuiKey_5)}, "Priorität 5", "", "", "", ActKind::ToggleMarker, Priority{5}},
    {Priority6, Map, {cmd(ImGuiKey_6)}, "Priorität 6", "", "", "", ActKind::ToggleMarker, Priority{6}},
    {Note, Map, {cmd_shift(ImGuiKey_N)}, "Notiz", "Notiz", "Notiz", "", ActKind::ToggleNote},
    {Date, Map, {cmd_shift(ImGuiKey_D)}, "Datum: heute", "Datum: heute", "", "", ActKind::SetDate},
    {Relation, Map, {cmd_shift(ImGuiKey_R)}, "Beziehung", "Beziehung", "Beziehung", "", ActKind::StartRelation},
    {Boundary, Map, {cmd_shift(ImGuiKey_B)}, "Umrandung", "Umrandung", "Umrandung", "", ActKind::ToggleBoundary},
    {Markers, Menu, {}, "", "Symbol…", "Symbole", "", ActKind::ShowPanel, PanelChoice{PanelTab::Markers}},
    {Details, Menu, {}, "", "Label / Link…", "Datum festlegen", "", ActKind::ShowPanel, PanelChoice{PanelTab::Details}},
    {Copy, Map, {cmd(ImGuiKey_C)}, "Kopieren", "Kopieren", "", "", ActKind::Copy},
    {Cut, Map, {cmd(ImGuiKey_X)}, "Ausschneiden", "Ausschneiden", "", "", ActKind::Cut},
    {Paste, Map, {cmd(ImGuiKey_V)}, "Einfügen", "Einfügen", "", "", ActKind::Paste},
    {CopyMarkdown, Map, {cmd_shift(ImGuiKey_C)}, "Zweig als Markdown kopieren", "Als Markdown kopieren", "", "", ActKind::CopyMarkdown},
    {Undo, Map, {cmd(ImGuiKey_Z)}, "Rückgängig", "Rückgängig", "Rückgängig", "", ActKind::Undo},
    {Redo, Map, {cmd(ImGuiKey_Y), cmd_shift(ImGuiKey_Z)}, "Wiederholen", "Wiederholen", "Wiederholen", "", ActKind::Redo},
    {ExpandAll, Menu, {}, "", "Alle Zweige ausklappen", "", "", ActKind::ExpandAll},
    {CollapseMainBranches, Menu, {}, "", "Hauptzweige einklappen", "", "", ActKind::CollapseMainBranches},
    {FitMap, Map, {cmd_shift(ImGuiKey_F)}, "Map einpassen", "Map einpassen", "Map einpassen", "", ActKind::FitMap},
    {ZoomIn, Map, {cmd(ImGuiKey_Equal)}, "Vergrößern", "", "", "", ActKind::ZoomBy, ZoomFactor{1.2f}},
    {ZoomOut, Map, {cmd(ImGuiKey_Minus)}, "Verkleinern", "", "", "", ActKind::ZoomBy, ZoomFactor{1.0f / 1.2f}},
    {ZoomReset, Map, {cmd(ImGuiKey_0)}, "Originalgröße", "Originalgröße", "", "", ActKind::ZoomTo, ZoomLevel{1.0f}},
    {WheelZoom, Gesture, {}, "Zoomen", "", "", "Strg+Mausrad"},
    {Overview, Map, {cmd_shift(ImGuiKey_M)}, "Übersicht ein-/ausblenden", "Übersicht", "", "", ActKind::ToggleOverview},
    {Outline, Menu, {}, "", "Gliederung", "Gliederung", "", ActKind::ToggleOutline},
    {SidePanel, Menu, {}, "", "", "Format-Seitenleiste", "", ActKind::ShowPanel, PanelChoice{}},
    {Escape, Gesture, {}, "Auswahl aufheben, schließen", "", "", "Esc"},
    {PanMap, Gesture, {}, "Map verschieben", "", "", "Ziehen auf freier Fläche"},
    {DragTopic, Gesture, {}, "Thema umhängen / umsortieren", "", "", "Thema ziehen"},
}};

// `command()` uses a Cmd as an index, so row i has to hold the Cmd whose value is i. If the rows
// of Copy and Cut changed places, `command(Cmd::Copy)` would return Cut's row; the static_assert
// below makes that a build error. A new Cmd needs its row at the matching place in the table.
constexpr bool in_order() {
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (static_cast<std::size_t>(kCommands[i].cmd) != i) return false;
    return true;
}
static_assert(in_order(), "the command table follows the order of Cmd");

// The keypad's keys stand for the main block's: Strg+Num+ zooms like Strg++.
constexpr ImGuiKey main_block(ImGuiKey k) {
    // Applied to the pressed key, not to the table's. Chords therefore have to name the main
    // block's key: one on ImGuiKey_KeypadEnter could not match, because the press has become Enter
    // before the two are compared. Other keypad keys pass unchanged.
    switch (k) {
        case ImGuiKey_KeypadAdd:
            return ImGuiKey_Equal;
        case ImGuiKey_KeypadSubtract:
            return ImGuiKey_Minus;
        case ImGuiKey_KeypadEnter:
            return ImGuiKey_Enter;
        default:
            return k;
    }
}

// Key names as the shortcut texts show them, in German where the two languages differ.
std::string key_name(ImGuiKey k) {
    // The letters are an unbroken run in ImGuiKey, so the distance from A gives the character: C
    // lies 2 after A, and 'A' + 2 is 'C'. The digits below work the same way.
    if (k >= ImGuiKey_A && k <= ImGuiKey_Z) return std::string(1, static_cast<char>('A' + (k - ImGuiKey_A)));
    if (k >= ImGuiKey_0 && k <= ImGuiKey_9) return std::string(1, static_cast<char>('0' + (k - ImGuiKey_0)));
    switch (k) {
        case ImGuiKey_Enter:
            return "Enter";
        case ImGuiKey_Tab:
            return "Tab";
        case ImGuiKey_Insert:
            return "Einfg";
        case ImGuiKey_Delete:
            return "Entf";
        case ImGuiKey_Backspace:
            return "Rücktaste";
        case ImGuiKey_Space:
            return "Leertaste";
        case ImGuiKey_UpArrow:
            return "↑";
        case ImGuiKey_DownArrow:
            return "↓";
        case ImGuiKey_LeftArrow:
            return "←";
        case ImGuiKey_RightArrow:
            return "→";
        case ImGuiKey_Slash:
            return "/";
        case ImGuiKey_Period:
            return ".";
        case ImGuiKey_Equal:
            return "+";  // the zoom key is named for its symbol; a US keyboard's "=" key gives it
        case ImGuiKey_Minus:
            return "-";
        case ImGuiKey_F1:
            return "F1";
        case ImGuiKey_F2:
            return "F2";
        case ImGuiKey_F11:
            return "F11";
        // ImGui's own names are English, so a key new to the table may need a case above.
        default:
            return ImGui::GetKeyName(k);
    }
}

}  // namespace

// The table has static storage, so this span and the references from `command()` stay valid for
// the whole run.
std::span<const Command> commands() { return kCommands; }

// A plain index without a search or a range check: `c` has to be one of the real commands, below
// kCmdCount.
const Command& command(Cmd c) { return kCommands[static_cast<std::size_t>(c)]; }

// Turns a table row into an action that can be queued. Three kinds need more than the row's
// payload and are handled first; the rest pass the payload on, so ZoomIn becomes
// `Act::make(ActKind::ZoomBy, ZoomFactor{1.2f})`.
Act act_of(const Command& c, model::Date today) {
    // A row without a kind comes out as AddChild, so ask only for commands that have an action;
    // the gestures in the table name none.
    const ActKind kind = c.kind.value_or(ActKind::AddChild);
    switch (kind) {
        // The table is fixed at compile time, so the day has to come from the caller.
        case ActKind::SetDate:
            return Act::set_date(today);
        case ActKind::ToggleMarker:
            // `Priority{3}` gives "prio-3". `std::get` throws if the row holds another payload, so
            // each ToggleMarker row has to carry a Priority.
            return Act::toggle_marker("prio-" + std::to_string(std::get<Priority>(c.arg).level));
        case ActKind::ToggleCollapse:
            // Names no topic, unlike the context menu, which passes the id of the topic it was
            // opened for.
            return Act::toggle_collapse(std::nullopt);
        default:
            // The table's payload is the action's own.
            return std::visit(
                [kind](const auto& arg) {
                    // `std::visit` compiles this for every type the payload can have, so Priority
                    // needs a branch although the rows that carry it were handled above. Dropping
                    // it here spares `Act::make` an overload for it. Both branches have to return
                    // the same type.
                    if constexpr (std::is_same_v<std::decay_t<decltype(arg)>, Priority>) {
                        return Act::make(kind);
                    } else {
                        return Act::make(kind, arg);
                    }
                },
                c.arg);
    }
}

// The modifiers come in a fixed order, so CopyMarkdown reads "Strg+Umschalt+C". A refused Shift is
// not shown: Search reads just "Strg+F". Callers sort out chords without a key beforehand.
std::string chord_text(const Chord& chord) {
    std::string s;
    if (chord.command) s += "Strg+";
    if (chord.shift) s += "Umschalt+";
    if (chord.alt) s += "Alt+";
    return s + key_name(chord.key);
}

std::string keys_text(const Command& c) {
    // Gestures have no chords; their text stands ready in the table.
    if (c.scope == Scope::Gesture) return std::string(c.gesture);
    std::string s;
    for (const Chord& chord : c.chords) {
        // Unused places hold ImGuiKey_None. They are skipped before the separator is added, so no
        // stray comma is left.
        if (chord.key == ImGuiKey_None) continue;
        // Nothing before the first chord: AddChild gives "Tab, Einfg" and Redo "Strg+Y,
        // Strg+Umschalt+Z".
        if (!s.empty()) s += ", ";
        s += chord_text(chord);
    }
    return s;
}

// Just the first chord, so the order within a row decides what is shown: MoveUp gives "Strg+↑" and
// leaves out "Alt+↑". Gestures give an empty text here.
std::string menu_keys(const Command& c) { return c.chords[0].key == ImGuiKey_None ? std::string() : chord_text(c.chords[0]); }

// Search gives "Suchen (Strg+F)"; Markers has no chord and gives "Symbole". A row with a chord but
// no tooltip would give only the bracketed keys, so ask for rows that have one.
std::string tooltip_text(const Command& c) {
    const std::string keys = menu_keys(c);
    return keys.empty() ? std::string(c.tooltip) : std::string(c.tooltip) + " (" + keys + ")";
}

std::vector<ShortcutRow> shortcut_rows() {
    std::vector<ShortcutRow> rows;
    // Rows of Scope::Menu stay out: they have neither a chord nor a label to show.
    for (const Command& c : kCommands)
        if (c.scope == Scope::Always || c.scope == Scope::Map || c.scope == Scope::Gesture) rows.push_back({keys_text(c), c.label});
    return rows;
}

// Tells how well a key press matches a chord: 0 for not at all, otherwise 1 to 3. One press can
// match several commands, so a caller has to compare the scores and not take the first one above
// 0.
int fit(const Chord& chord, ImGuiKey key, bool command, bool shift, bool alt) {
    // Strg has to agree in both directions. The test for None keeps an unused place from matching
    // when `key` is None as well.
    if (chord.key == ImGuiKey_None || main_block(key) != chord.key || command != chord.command) return 0;
    // A missing Shift or Alt rules the chord out, and so does a refused Shift. Extra ones that are
    // not refused only cost points below.
    if ((chord.shift && !shift) || (chord.no_shift && shift) || (chord.alt && !alt)) return 0;
    // One point for matching and one each for Shift and Alt being exactly as the chord says.
    // Strg+Umschalt+Z gives Undo 1 + 0 + 1 = 2 and Redo's second chord 1 + 1 + 1 = 3.
    return 1 + (chord.shift == shift ? 1 : 0) + (chord.alt == alt ? 1 : 0);
}

}  // namespace app
