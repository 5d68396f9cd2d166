// Global shortcuts: read once per frame before any panel is drawn. Each match
// consumes its key press, so no widget drawn later sees it.
#include <algorithm>
#include <cctype>

#include "app/app.h"
#include "app/commands.h"

namespace app {

namespace {

// The command a key press runs: the most exact chord for the key the layout
// gives it, else for the second key the same press stands for (the digit of
// a French keyboard's number row, where the digit needs Shift). Gestures and
// menu-only commands have no chords; `map_keys` says whether the map's own
// commands may run.
const Command* command_for(const ui::InputEvent& e, bool map_keys) {
    if (e.kind != ui::EventKind::Key || !e.pressed || e.consumed) return nullptr;
    for (const ImGuiKey key : {e.key, e.second_key}) {
        if (key == ImGuiKey_None) continue;
        const Command* best = nullptr;
        int best_fit = 0;
        for (const Command& c : commands()) {
            if (c.scope != Scope::Always && !(c.scope == Scope::Map && map_keys)) continue;
            for (const Chord& chord : c.chords) {
                const int f = fit(chord, key, e.mods.command, e.mods.shift, e.mods.alt);
                if (f > best_fit) {
                    best = &c;
                    best_fit = f;
                }
            }
        }
        if (best) return best;
    }
    return nullptr;
}

// Also true for empty text. The cast to unsigned char keeps UTF-8 bytes above 127 from reaching
// std::isspace as negative values, for which its behaviour is undefined.
bool is_blank(std::string_view s) {
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

void App::keyboard(ui::Frame& frame, std::vector<Act>& out, bool typing, bool modal, bool in_outline) {
    const bool map_keys = !typing && !modal && !in_outline;
    for (ui::InputEvent& e : frame.input.events) {
        const Command* c = command_for(e, map_keys);
        // Strg+V is taken with the clipboard's text below.
        if (!c || c->cmd == Cmd::Paste) continue;
        e.consumed = true;
        out.push_back(act_of(*c, frame.services.today()));
    }
}

void App::typing_and_escape(ui::Frame& frame, std::vector<Act>& out, bool typing, bool modal, bool in_outline) {
    ui::FrameInput& in = frame.input;
    if (!typing && !modal && !in_outline) {
        // Strg+C and Strg+V pressed quickly arrive in one frame: the window read
        // the clipboard for Strg+V before the copy ran, so what was just copied
        // is pasted from the internal copy, not the clipboard's older text.
        const bool copied = std::ranges::any_of(out, [](const Act& act) { return act.kind == ActKind::Copy || act.kind == ActKind::Cut; });
        bool pasted = false;
        for (ui::InputEvent& e : in.events) {
            if (e.kind == ui::EventKind::Paste && !e.consumed && !e.text.empty() && !copied) {
                out.push_back(Act::paste_text(e.text));
                e.consumed = true;
                pasted = true;
                continue;
            }
            // The text a chord with Strg or Alt brings along (a Cyrillic letter
            // for Strg+S on a Russian keyboard) is no typing.
            if (e.kind == ui::EventKind::Text && !e.consumed && !e.mods.command && !e.mods.alt && !is_blank(e.text) && out.empty() &&
                sel.topic && sheet().topics.contains(*sel.topic)) {
                // Typing on a selected topic starts editing it, the typed text replacing the old one.
                edit.topic = sel.topic;
                sel.reveal = sel.topic;  // what is typed shows where it goes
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
            for (ui::InputEvent& e : in.events) {
                const Command* c = command_for(e, true);
                if (c && c->cmd == Cmd::Paste) {
                    e.consumed = true;
                    paste_key = true;
                }
            }
            if (paste_key) out.push_back(Act::make(ActKind::Paste));
        }
    }
    if (!typing && !modal) {
        bool escape = false;
        for (const ui::InputEvent& e : in.events)
            if (e.kind == ui::EventKind::Key && e.pressed && e.key == ImGuiKey_Escape) escape = true;
        if (escape) {
            if (sel.relation_from || sel.dragging || note.topic || finder.shown) {
                sel.relation_from.reset();
                sel.dragging.reset();
                note.topic.reset();
                finder.shown = false;
            } else {
                select_only(sel, std::nullopt);
                sel.relation.reset();
            }
        }
    }
}

}  // namespace app
