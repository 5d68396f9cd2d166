// App::update: one frame in a fixed order. Everything that reads raw input
// (pictures, the close request, the keyboard) runs before the Dear ImGui frame
// starts; the panels run inside it; the queued actions, the title, the
// autosave and the repaint requests run after them.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "imgui.h"
#include "io/app_dir.h"
#include "ui/imgui_ext.h"

namespace app {

void App::take_screenshots(ui::Frame& frame) {
    for (const ui::Image& shot : frame.input.screenshots) {
        if (png_path) {
            const std::filesystem::path target = *png_path;
            png_path.reset();
            // Only the canvas, never the panels: the crop is the canvas in pixels.
            const float ppp = frame.input.pixels_per_point;
            const ui::Image canvas = ui::crop(shot, static_cast<int>(canvas_rect.min.x * ppp), static_cast<int>(canvas_rect.min.y * ppp),
                                              static_cast<int>(canvas_rect.width() * ppp), static_cast<int>(canvas_rect.height() * ppp));
            if (auto saved = save_png(canvas, target)) set_status("Bild exportiert", frame);
            else set_status("Bild-Export fehlgeschlagen: " + saved.error(), frame);
        } else if (screenshot_path) {
            if (auto saved = save_png(shot, *screenshot_path); !saved) {
                std::fprintf(stderr, "screenshot failed: %s\n", saved.error().c_str());
            }
            frame.commands.close = true;
        }
    }
}

void App::count_frames_for_pictures(ui::Frame& frame) {
    if (png_path) {
        // The fourth frame after the export was chosen: the canvas has fitted
        // the map and repainted without highlights by then.
        if (png_frames++ == 3) frame.commands.screenshot = true;
        frame.commands.repaint_now = true;
    }
    if (screenshot_path) {
        ++screenshot_frames;
        frame.commands.repaint_now = true;
        if (screenshot_frames > 119 && !screenshot_requested) {
            frame.commands.screenshot = true;
            screenshot_requested = true;
        }
        if (screenshot_frames > 900) frame.commands.exit_code = 2;
    }
}

void App::handle_close_request(ui::Frame& frame) {
    if (!frame.input.close_requested) return;
    if (dirty && !quitting && path && !screenshot_path) {
        // A saved map with changes asks first; the question shows later this frame.
        frame.commands.cancel_close = true;
        pending = Pending{PendingKind::Quit, std::nullopt};
        return;
    }
    // Everything else closes; a never-saved map is kept by the autosave and
    // comes back at the next start.
    autosave(true, frame);
    frame.commands.close = true;
}

void App::panels(ui::Frame& frame) {
    const base::Vec2 screen = frame.input.screen_size;
    float top = 0.0f;
    if (!focus_mode) {
        top_bar(frame);
        top += kTopBarHeight;
    }
    if (search) {
        const float h = bars::search_bar_height();
        search_bar(frame, {{0.0f, top}, {screen.x, top + h}});
        top += h;
    }
    bottom_bar(frame);
    float right = screen.x;
    if (panel && !focus_mode) {
        right -= kSidePanelWidth;
        side_panel(frame, {{right, top}, {screen.x, screen.y - kBottomBarHeight}});
    }
    canvas_rect = {{0.0f, top}, {right, screen.y - kBottomBarHeight}};
    if (outline) outline_view(frame);
    else canvas(frame);
}

void App::answer_question(int answer, ui::Frame& frame) {
    if (answer < 0 || !pending) return;
    const Pending p = *pending;
    pending.reset();
    switch (answer) {
    case 0:
        if (save(false, frame)) do_pending(p, frame);
        break;
    case 1:
        if (p.kind == PendingKind::Quit) {
            // The user threw the changes away: the next start must not bring them back.
            autosave_writer.wait_idle();  // a write still under way would bring the file back
            std::error_code ec;
            std::filesystem::remove(io::app_dir() / "autosave.mindmap", ec);
            autosaved_revision = revision;
            settings.autosave_path.reset();
            io::save_settings(settings);
        }
        dirty = false;
        do_pending(p, frame);
        break;
    default: break;
    }
}

void App::release_stray_focus() {
    // Enter, Space and the arrows belong to the shortcuts unless a text field
    // really has the keyboard: a focused button must not swallow them.
    if (text_focus || editing) return;
    // Something held (a button being pressed, a topic or the map being
    // dragged, a text field) or an open pop-up keeps the focus: taking it
    // would cancel the press, and it closes every pop-up (a menu or colour
    // pop-up opened by this click would vanish in the next frame).
    if (ImGui::IsAnyItemActive() || ui::any_popup_open()) return;
    ui::release_focus();
}

std::string App::window_title() const { return file_name() + (dirty ? " •" : "") + " – Zindrel:Mind"; }

void App::update(ui::Frame& frame) {
    ++frame_count;
    take_screenshots(frame);
    count_frames_for_pictures(frame);
    handle_close_request(frame);

    const bool typing = text_focus || editing.has_value();
    const bool modal = pending.has_value() || md_dialog.has_value() || renaming_sheet.has_value();
    std::vector<Act> fresh;
    keyboard(frame, fresh, typing, modal, outline);
    typing_and_escape(frame, fresh, typing, modal, outline);
    take_field_keys(frame.input);
    for (Act& a : fresh) actions.push_back(std::move(a));
    text_focus = false;

    ui::begin_gui(frame);
    panels(frame);
    answer_question(dialogs(frame), frame);

    std::vector<Act> queue = std::move(actions);
    actions.clear();
    for (const Act& act : queue) run(act, frame);

    if (selection && !sheet().topics.contains(*selection)) selection.reset();
    release_stray_focus();

    const std::string title = window_title();
    if (title != last_title) {
        frame.commands.title = title;
        last_title = title;
    }
    autosave(false, frame);
    if (status) frame.commands.request_repaint_after(0.5);
    // An idle editor draws no frames, so the last change before a pause would
    // wait for the next input to be autosaved; wake up when it falls due.
    if (revision != autosaved_revision && !screenshot_path) {
        frame.commands.request_repaint_after(std::max(0.0, autosave_time + 2.0 - frame.input.time) + 0.05);
    }
}

}  // namespace app
