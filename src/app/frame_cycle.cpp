// App::update: one frame in a fixed order. Everything that reads raw input
// (pictures, the close request, the keyboard) runs before the Dear ImGui frame
// starts; the panels run inside it; the queued actions, the title, the
// autosave and the repaint requests run after them.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/app.h"
#include "imgui.h"
#include "io/settings.h"
#include "ui/imgui_ext.h"

namespace app {

void App::take_screenshots(ui::Frame& frame) {
    for (const ui::Image& shot : frame.input.screenshots) {
        if (exports.screenshot_path) {
            if (auto saved = save_png(shot, *exports.screenshot_path); !saved) {
                std::fprintf(stderr, "screenshot failed: %s\n", saved.error().c_str());
            }
            frame.commands.close = true;
        }
    }
}

void App::count_frames_for_pictures(ui::Frame& frame) {
    if (exports.screenshot_path) {
        ++exports.screenshot_frames;
        frame.commands.repaint_now = true;
        if (exports.screenshot_frames > 119 && !exports.screenshot_requested) {
            frame.commands.screenshot = true;
            exports.screenshot_requested = true;
        }
        if (exports.screenshot_frames > 900) frame.commands.exit_code = 2;
    }
}

void App::handle_close_request(ui::Frame& frame) {
    if (frame.input.close_requested) quit(frame);
}

void App::quit(ui::Frame& frame) {
    if (history.dirty && !quitting && file.path && !exports.screenshot_path) {
        // A saved map with changes asks first; the question shows with this
        // frame's windows (after "Beenden" or Strg+Q, with the next frame's).
        frame.commands.cancel_close = true;
        dialog.pending = Pending{PendingKind::Quit, std::nullopt};
        return;
    }
    // Everything else closes; a never-saved map is kept by the autosave and
    // comes back at the next start. The folder is free for the next editor
    // from here on, even before the process has ended.
    autosave(true, frame);
    io::release(config.instance);
    frame.commands.close = true;
}

void App::panels(ui::Frame& frame) {
    const base::Vec2 screen = frame.input.screen_size;
    float top = 0.0f;
    if (!panes.focus_mode) {
        top_bar(frame);
        top += kTopBarHeight;
    }
    if (finder.shown) {
        const float h = bars::search_bar_height();
        search_bar(frame, {{0.0f, top}, {screen.x, top + h}});
        top += h;
    }
    bottom_bar(frame);
    if (std::exchange(panes.by_width, false)) panes.panel = screen.x >= kPanelMinWindowWidth;
    float right = screen.x;
    if (panes.panel && !panes.focus_mode) {
        right -= kSidePanelWidth;
        side_panel(frame, {{right, top}, {screen.x, screen.y - kBottomBarHeight}});
    }
    view.canvas_rect = {{0.0f, top}, {right, screen.y - kBottomBarHeight}};
    if (panes.outline)
        outline_view(frame);
    else
        canvas(frame);
}

void App::answer_question(UnsavedAnswer answer, ui::Frame& frame) {
    if (!dialog.pending) return;
    const Pending p = *dialog.pending;
    dialog.pending.reset();
    switch (answer) {
        case UnsavedAnswer::Save:
            if (save(false, frame)) do_pending(p, frame);
            break;
        case UnsavedAnswer::Discard:
            if (p.kind == PendingKind::Quit) {
                // The user threw the changes away: the next start must not bring them back.
                file.autosave_writer.wait_idle();  // a write still under way would bring the file back
                std::error_code ec;
                std::filesystem::remove(autosave_target(), ec);
                (void)file.autosave_writer.take_outcome();  // it named the file just removed
                file.autosaved_revision = history.revision;
                keep_record({});
            }
            history.dirty = false;
            do_pending(p, frame);
            break;
        case UnsavedAnswer::Cancel:
            break;
    }
}

void App::release_stray_focus() {
    // Enter, Space and the arrows belong to the shortcuts unless a text field
    // really has the keyboard: a focused button must not swallow them.
    // Nor while the note field waits for the keyboard it asked for after a
    // formatting button: releasing now would cancel that request.
    if (focused.text || edit.topic || note.reselect) return;
    // Something held (a button being pressed, a topic or the map being
    // dragged, a text field) or an open pop-up keeps the focus: taking it
    // would cancel the press, and it closes every pop-up (a menu or colour
    // pop-up opened by this click would vanish in the next frame).
    if (ImGui::IsAnyItemActive() || ui::any_popup_open()) return;
    ui::release_focus();
}

bool App::modal_open() const {
    return dialog.pending.has_value() || dialog.markdown.has_value() || dialog.picture.has_value() || dialog.link.has_value() ||
           edit.renaming_sheet.has_value() || dialog.save_conflict || dialog.shortcuts;
}

std::string App::window_title() const { return file_name() + (history.dirty ? " •" : "") + " – Zindrel:Mind"; }

void App::update(ui::Frame& frame) {
    ++frame_count;
    take_screenshots(frame);
    count_frames_for_pictures(frame);
    handle_close_request(frame);
    take_dropped_files(frame);
    if (!unshown_warning.empty()) set_status(std::exchange(unshown_warning, {}), frame);

    const bool typing = focused.text || edit.topic.has_value();
    const bool modal = modal_open();
    std::vector<Act> fresh;
    keyboard(frame, fresh, typing, modal, panes.outline);
    typing_and_escape(frame, fresh, typing, modal, panes.outline);
    take_field_keys(frame.input);
    for (Act& a : fresh) actions.push_back(std::move(a));
    focused.text = false;

    ui::begin_gui(frame);
    panels(frame);
    if (const auto answer = dialogs(frame)) answer_question(*answer, frame);

    std::vector<Act> queue = std::move(actions);
    actions.clear();
    for (const Act& act : queue) run(act, frame);
    poll_picture_export(frame);

    if (sel.topic && !sheet().topics.contains(*sel.topic)) sel.topic.reset();
    if (!note.topic) note.reselect.reset();
    release_stray_focus();

    const std::string title = window_title();
    if (title != last_title) {
        frame.commands.title = title;
        last_title = title;
    }
    if (auto done = file.autosave_writer.take_outcome()) after_autosave(*done, frame);
    autosave(false, frame);
    // The writer's outcome is taken by a frame: keep one coming while it
    // writes and until its outcome is taken (it may have finished just after
    // this frame looked for it).
    if (file.autosave_writer.busy()) frame.commands.request_repaint_after(0.1);
    file.autosave_writer.collect();
    if (status) frame.commands.request_repaint_after(0.5);
    // An idle editor draws no frames, so the last change before a pause would
    // wait for the next input to be autosaved; wake up when it falls due.
    if (history.revision != file.autosaved_revision && !exports.screenshot_path) {
        frame.commands.request_repaint_after(std::max(0.0, file.autosave_time + kAutosaveDelay - frame.input.time) + 0.05);
    }
}

}  // namespace app
