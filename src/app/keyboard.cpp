// Global shortcuts: read once per frame before any panel is drawn. Each match
// consumes its key press, so no widget drawn later sees it.
#include "app/keyboard.h"

#include <cctype>

#include "app/app.h"

namespace app {

// Display text for the shortcuts window. keyboard() and typing_and_escape() do not read it, so a
// changed binding needs its row changed here by hand. The size 28 is repeated in the header's
// declaration: both must be raised for a new row, and one row too few would leave a blank one at
// the end.
const std::array<ShortcutRow, 28> kShortcutOverview = {{
    {"Tab", "Unterthema einfügen"},
    {"Enter", "Thema danach einfügen"},
    {"Umschalt+Enter", "Thema davor einfügen"},
    {"Strg+Enter", "Übergeordnetes Thema"},
    {"F2 / Leertaste / Doppelklick", "Text bearbeiten"},
    {"Tippen", "Text des Themas ersetzen"},
    {"Umschalt+Enter (beim Bearbeiten)", "Zeilenumbruch"},
    {"Entf", "Thema löschen"},
    {"Pfeiltasten", "Zwischen Themen wechseln"},
    {"Strg+↑ / Strg+↓", "Thema verschieben"},
    {"Strg+/", "Zweig ein-/ausklappen"},
    {"Strg+1 … 6", "Priorität setzen"},
    {"Strg+Umschalt+N", "Notiz"},
    {"Strg+Umschalt+D", "Datum: heute"},
    {"Strg+Umschalt+R", "Beziehung"},
    {"Strg+Umschalt+B", "Umrandung"},
    {"Strg+C / X / V", "Kopieren / Ausschneiden / Einfügen"},
    {"Strg+Umschalt+C", "Zweig als Markdown kopieren"},
    {"Strg+Z / Strg+Y", "Rückgängig / Wiederholen"},
    {"Strg+F", "Suchen"},
    {"Strg+Umschalt+F", "Map einpassen"},
    {"Strg+Umschalt+M", "Übersicht ein-/ausblenden"},
    {"Strg+S", "Speichern"},
    {"Strg+E", "Als Markdown exportieren"},
    {"Strg+Mausrad", "Zoomen"},
    {"Ziehen auf freier Fläche", "Map verschieben"},
    {"Thema ziehen", "Thema umhängen / umsortieren"},
    {"F11", "Ablenkungsfreier Modus"},
}};

namespace {

// Which modifiers a shortcut lists. An extra Shift or Alt never prevents a
// match; the command modifier must be held exactly when listed; `no_shift`
// shortcuts refuse Shift (their Shift variants mean something else).
struct Combo {
    // The combo lists below fill these members by position: {ImGuiKey_N, cmd, false, false, true}
    // is N with the command modifier and without Shift. The four flags share one type, so swapping
    // two would still compile and change what the shortcuts mean.
    ImGuiKey key;
    bool command = false;
    bool shift = false;
    bool alt = false;
    bool no_shift = false;
};

// Refusing consumed events is what makes the order of the take() calls count: the first combo to
// match a press hides it from the later, looser ones.
bool matches(const ui::InputEvent& e, const Combo& c) {
    if (e.kind != ui::EventKind::Key || !e.pressed || e.consumed || e.key != c.key) return false;
    if (e.mods.command != c.command) return false;
    if (c.shift && !e.mods.shift) return false;
    if (c.no_shift && e.mods.shift) return false;
    if (c.alt && !e.mods.alt) return false;
    return true;
}

// Consumes every press of any of the combos; true when there was one.
bool take(ui::FrameInput& in, std::initializer_list<Combo> combos) {
    bool hit = false;
    // The scan goes on after a hit, so repeated presses within one frame are consumed together and
    // yield a single true, hence a single act.
    for (ui::InputEvent& e : in.events) {
        for (const Combo& c : combos) {
            if (matches(e, c)) {
                e.consumed = true;
                hit = true;
                break;
            }
        }
    }
    return hit;
}

// Also true for empty text. The cast to unsigned char keeps UTF-8 bytes above 127 from reaching
// std::isspace as negative values, for which its behaviour is undefined.
bool is_blank(std::string_view s) {
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

// Appends acts to `out` and runs none of them here. Since an extra Shift or Alt does not stop a
// match, the stricter combo of a key has to come before the looser one, unless the looser one sets
// no_shift.
void App::keyboard(ui::Frame& frame, std::vector<Act>& out, bool typing, bool modal, bool in_outline) {
    ui::FrameInput& in = frame.input;
    // The act is built before the key test, whether or not it is used: the Act::set_date line
    // below asks for today's date on each call that gets that far.
    auto on = [&](std::initializer_list<Combo> combos, Act act) {
        if (take(in, combos)) out.push_back(std::move(act));
    };
    const bool cmd = true;
    //----- always active
    on({{ImGuiKey_S, cmd, true}}, Act::make(ActKind::SaveAs));
    // Must follow SaveAs: Strg+Umschalt+S satisfies this combo too and would otherwise end as a
    // plain save.
    on({{ImGuiKey_S, cmd}}, Act::make(ActKind::Save));
    on({{ImGuiKey_O, cmd}}, Act::make(ActKind::Open));
    // Refuses Shift so that Strg+Umschalt+N stays unconsumed for ToggleNote below; the
    // ToggleSearch line does the same for FitMap.
    on({{ImGuiKey_N, cmd, false, false, true}}, Act::make(ActKind::NewDocument));
    on({{ImGuiKey_E, cmd}}, Act::make(ActKind::ExportMarkdown));
    on({{ImGuiKey_F, cmd, false, false, true}}, Act::make(ActKind::ToggleSearch));
    on({{ImGuiKey_F1}}, Act::make(ActKind::ToggleShortcuts));
    on({{ImGuiKey_F11}}, Act::make(ActKind::ToggleFocusMode));
    // From here on plain keys such as Enter, Tab, Delete and the arrows are taken, which would rob
    // a text field, a dialog or the outline of them.
    if (typing || modal || in_outline) return;
    //----- map editing
    on({{ImGuiKey_Z, cmd, true}, {ImGuiKey_Y, cmd}}, Act::make(ActKind::Redo));
    // After Redo, because Strg+Umschalt+Z would match here as well.
    on({{ImGuiKey_Z, cmd}}, Act::make(ActKind::Undo));
    on({{ImGuiKey_F, cmd, true}}, Act::make(ActKind::FitMap));
    on({{ImGuiKey_M, cmd, true}}, Act::make(ActKind::ToggleOverview));
    on({{ImGuiKey_N, cmd, true}}, Act::make(ActKind::ToggleNote));
    on({{ImGuiKey_R, cmd, true}}, Act::make(ActKind::StartRelation));
    on({{ImGuiKey_B, cmd, true}}, Act::make(ActKind::ToggleBoundary));
    on({{ImGuiKey_D, cmd, true}}, Act::set_date(frame.services.today()));
    on({{ImGuiKey_C, cmd, true}}, Act::make(ActKind::CopyMarkdown));
    on({{ImGuiKey_C, cmd}}, Act::make(ActKind::Copy));
    on({{ImGuiKey_X, cmd}}, Act::make(ActKind::Cut));
    on({{ImGuiKey_Slash, cmd}, {ImGuiKey_Period, cmd}}, Act::toggle_collapse(std::nullopt));
    on({{ImGuiKey_KeypadAdd, cmd}, {ImGuiKey_Equal, cmd}}, Act::zoom_by(1.2f));
    on({{ImGuiKey_Minus, cmd}, {ImGuiKey_KeypadSubtract, cmd}}, Act::zoom_by(1.0f / 1.2f));
    on({{ImGuiKey_0, cmd}}, Act::zoom_to(1.0f));
    const ImGuiKey digits[6] = {ImGuiKey_1, ImGuiKey_2, ImGuiKey_3, ImGuiKey_4, ImGuiKey_5, ImGuiKey_6};
    // i = 0 pairs the key 1 with "prio-1", and i = 5 the key 6 with "prio-6".
    for (int i = 0; i < 6; ++i) on({{digits[i], cmd}}, Act::toggle_marker("prio-" + std::to_string(i + 1)));
    // The second combo is Alt+Up without the command modifier. It has to be tried before the plain
    // arrows further down, which ignore an extra Alt and would navigate instead.
    on({{ImGuiKey_UpArrow, cmd}, {ImGuiKey_UpArrow, false, false, true}}, Act::move_by(-1));
    on({{ImGuiKey_DownArrow, cmd}, {ImGuiKey_DownArrow, false, false, true}}, Act::move_by(1));
    on({{ImGuiKey_Enter, cmd}, {ImGuiKey_KeypadEnter, cmd}}, Act::make(ActKind::AddParent));
    on({{ImGuiKey_Enter, false, true}, {ImGuiKey_KeypadEnter, false, true}}, Act::make(ActKind::AddSiblingBefore));
    on({{ImGuiKey_Enter}, {ImGuiKey_KeypadEnter}}, Act::make(ActKind::AddSiblingAfter));
    on({{ImGuiKey_Tab}, {ImGuiKey_Insert}}, Act::make(ActKind::AddChild));
    on({{ImGuiKey_Delete}, {ImGuiKey_Backspace}}, Act::make(ActKind::Delete));
    on({{ImGuiKey_F2}, {ImGuiKey_Space}}, Act::make(ActKind::EditTopic));
    on({{ImGuiKey_UpArrow}}, Act::navigate(kNavUp));
    on({{ImGuiKey_DownArrow}}, Act::navigate(kNavDown));
    on({{ImGuiKey_LeftArrow}}, Act::navigate(kNavLeft));
    on({{ImGuiKey_RightArrow}}, Act::navigate(kNavRight));
}

void App::typing_and_escape(ui::Frame& frame, std::vector<Act>& out, bool typing, bool modal, bool in_outline) {
    ui::FrameInput& in = frame.input;
    if (!typing && !modal && !in_outline) {
        bool pasted = false;
        for (ui::InputEvent& e : in.events) {
            if (e.kind == ui::EventKind::Paste && !e.consumed && !e.text.empty()) {
                out.push_back(Act::paste_text(e.text));
                e.consumed = true;
                pasted = true;
                continue;
            }
            // Guards against a stray character wiping a topic: blank text is refused, as Space is
            // itself an edit shortcut; `out` must still be empty, so an act queued earlier wins;
            // and the selected topic must exist on the current sheet.
            if (e.kind == ui::EventKind::Text && !e.consumed && !is_blank(e.text) && out.empty() && sel.topic &&
                sheet().topics.contains(*sel.topic)) {
                // Typing on a selected topic starts editing it, the typed text replacing the old one.
                edit.topic = sel.topic;
                // With nothing selected and the caret at the end, the next character typed follows
                // the first one instead of replacing it.
                edit.select_all = false;
                edit.caret_end = true;
                const TopicId id = *sel.topic;
                change_document([&](model::Sheet& s) { s.get_mut(id)->text = e.text; });
                e.consumed = true;
                break;
            }
        }
        if (!pasted) {
            // Strg+V without text on the system clipboard: the internal copy.
            bool paste_key = false;
            for (ui::InputEvent& e : in.events) {
                if (e.kind == ui::EventKind::Paste && !e.consumed) {
                    e.consumed = true;
                    paste_key = true;
                }
            }
            // take() runs even when a paste event already set the flag, so the key press is
            // consumed too and the two together give one Paste act.
            if (take(in, {{ImGuiKey_V, true}})) paste_key = true;
            if (paste_key) out.push_back(Act::make(ActKind::Paste));
        }
    }
    // Unlike the block above, this one also runs while the outline is in use. It reads the Escape
    // press without consuming it.
    if (!typing && !modal) {
        bool escape = false;
        for (const ui::InputEvent& e : in.events)
            if (e.kind == ui::EventKind::Key && e.pressed && e.key == ImGuiKey_Escape) escape = true;
        if (escape) {
            // Escape works in two stages: while a relation, a drag, a note or the search is
            // active, a press ends these together and keeps the selection; the next press clears
            // the selection.
            if (sel.relation_from || sel.dragging || note.topic || finder.shown) {
                sel.relation_from.reset();
                sel.dragging.reset();
                note.topic.reset();
                finder.shown = false;
            } else {
                sel.topic.reset();
                sel.relation.reset();
            }
        }
    }
}

}  // namespace app
