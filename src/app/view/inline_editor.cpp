// The inline topic editor: the topic's text becomes an editable
// field at exactly the place and in the font of the text, and every change is
// written straight into the document as one coalesced change (App::change_document).
//
// Index
//   [SECTION] Keys taken before the toolkit sees them
//   [SECTION] App::inline_editor
#include <string>

#include "app/app.h"
#include "imgui.h"
#include "layout/font_list.h"
#include "ui/input.h"
#include "ui/text_field.h"

namespace app {

namespace {
// Longer topic texts are not edited in place (see App::inline_editor).
constexpr std::size_t kMaxEditedTextBytes = std::size_t{256} << 10;
}  // namespace

//----- [SECTION] Keys taken before the toolkit sees them -----

void App::take_field_keys(ui::FrameInput& in) {
    const bool editor = edit.topic.has_value() && !panes.outline;
    const bool in_note = !editor && note.topic && focused.note && !panes.outline;
    if (!editor && !in_note) {
        focused.keys = {};
        return;
    }
    // Enter, Tab and Escape stay until the field acts on them; the arrows are this frame's.
    focused.keys.rows = 0;
    focused.keys.extend = false;
    // The editor's field takes the keyboard one frame after it opens (a
    // toolkit focus request); what is typed before that would be lost, so it
    // goes into the topic here, the way the field would have written it.
    const bool field_has_focus = editor ? focused.edit == edit.topic : true;
    for (ui::InputEvent& e : in.events) {
        if (e.consumed) continue;
        if (e.kind == ui::EventKind::Key && e.pressed) {
            const bool enter = e.key == ImGuiKey_Enter || e.key == ImGuiKey_KeypadEnter;
            if (editor && enter && !e.mods.shift)
                focused.keys.enter = true;
            else if (editor && e.key == ImGuiKey_Tab)
                focused.keys.tab = true;
            else if (e.key == ImGuiKey_Escape)
                focused.keys.escape = true;
            else if (field_has_focus && (e.key == ImGuiKey_UpArrow || e.key == ImGuiKey_DownArrow)) {
                focused.keys.rows += e.key == ImGuiKey_UpArrow ? -1 : 1;
                focused.keys.extend = e.mods.shift;
            } else
                continue;
            e.consumed = true;
        } else if (e.kind == ui::EventKind::Text && editor && !field_has_focus && !e.text.empty()) {
            const TopicId id = *edit.topic;
            if (!sheet().topics.contains(id)) continue;
            change_document(Coalesce{"text" + std::to_string(id), in.time}, [&](model::Sheet& s) {
                model::Topic* t = s.get_mut(id);
                // With everything selected the first typed text replaces it.
                if (edit.select_all)
                    t->text = e.text;
                else
                    t->text += e.text;
            });
            edit.select_all = false;
            edit.caret_end = true;
            e.consumed = true;
        }
    }
}

//----- [SECTION] App::inline_editor -----

void App::inline_editor(ui::Frame& frame, ui::Painter& painter, const layout::Geom& g) {
    const TopicId id = g.id;
    const model::Topic* t = sheet().get(id);
    if (!t) {
        edit.topic.reset();
        focused.edit.reset();
        return;
    }
    // The field edits a copy of the text and Dear ImGui measures all of it in
    // every frame: for a text of many megabytes each frame would take
    // seconds. Such a text is left as it is (the document keeps it whole).
    if (t->text.size() > kMaxEditedTextBytes) {
        set_status("Dieser Text ist zu lang, um ihn im Thema zu bearbeiten (mehr als 256 KB).", frame);
        edit.topic.reset();
        focused.edit.reset();
        return;
    }
    // Size: from the text laid out in this frame; the next frame measures the text as typed.
    const float w = t->width.value_or(g.level == 0 ? 360.0f : 260.0f);
    const float f = g.style.font_size * view.zoom;
    const base::Vec2 text_size = g.galley ? g.galley->size * view.map_view.zoom : base::Vec2{};  // laid out in map units
    ui::TextFieldLook look;
    look.size = {std::max(text_size.x, 30.0f * view.zoom) + 6.0f, std::max(text_size.y, 1.2f * f)};
    if (g.galley) {
        // The very job the topic's text was laid out with (family, size,
        // wrapping, alignment, slant and strokes), so the rows while editing
        // are the rows after Enter and nothing moves on commit.
        // It was laid out in map units; the field shows it at the view's zoom.
        look.job = g.galley->job;
        look.job.text.clear();
        look.job.size *= view.map_view.zoom;
        look.job.wrap_width *= view.map_view.zoom;
    } else {
        look.job.family = layout::family(fonts, sheet().font, g.style.bold);
        look.job.size = f;
        look.job.wrap_width = w * view.zoom;
        look.job.align = ui::TextAlign::Left;
        look.job.italic = t->italic;
    }
    look.job.color = g.style.text_color;
    look.caret = g.style.text_color;
    look.selection = g.style.text_color.faded(0.28f);  // readable on dark and light fills alike

    ui::TextFieldRequests rq;
    // The field takes the keyboard back when something else took it, but not
    // from a window above the map: a question's buttons would lose the press
    // that reaches them with the pointer's move onto them.
    rq.hold_focus = !modal_open();
    rq.select_all = edit.select_all;
    rq.caret_end = !edit.select_all && edit.caret_end;
    rq.row_move = focused.keys.rows < 0 ? -1 : focused.keys.rows > 0 ? 1 : 0;
    rq.row_extend = focused.keys.extend;

    std::string text = t->text;
    const std::string label = "##edit" + std::to_string(id);
    ImGui::SetCursorScreenPos({g.parts.text_pos.x, g.parts.text_pos.y});
    const ui::TextFieldResult r = ui::text_field(label.c_str(), text, look, rq, painter, frame.text);
    if (r.requests_done) {
        edit.select_all = false;
        edit.caret_end = false;
    }
    focused.edit = r.active ? std::optional<TopicId>(id) : std::nullopt;

    // Write-back, one coalesced undo step per burst of typing.
    if (text != t->text) {
        change_document(Coalesce{"text" + std::to_string(id), frame.input.time},
                        [&](model::Sheet& s) { s.get_mut(id)->text = std::move(text); });
    }

    const ImGuiIO& io = ImGui::GetIO();
    const bool pressed = io.MouseClicked[0] || io.MouseClicked[1] || io.MouseClicked[2];
    const bool ending = focused.keys.enter || focused.keys.escape || focused.keys.tab;
    if (ending && ui::text_input_pending()) {
        // Text typed before the key has not reached the field yet: end in a later frame.
        frame.commands.repaint_now = true;
    } else if (ending) {
        // Escape keeps what was typed; undo brings the old text back.
        const bool tab = focused.keys.tab && !focused.keys.enter && !focused.keys.escape;
        focused.keys = {};
        edit.topic.reset();
        if (tab) {
            sel.topic = id;
            actions.push_back(Act::make(ActKind::AddChild));
        }
    } else if (r.deactivated && edit.topic == id && pressed) {
        // A press elsewhere took the focus. Losing it without one (to another
        // field by keyboard) does not end editing: the field takes it back.
        edit.topic.reset();
    }
    if (!edit.topic) focused.edit.reset();
}

}  // namespace app
