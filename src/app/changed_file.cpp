// The open file changed on disk: another program (a sync folder, git,
// another editor) wrote it. Without unsaved changes the document follows the
// file at once, as one undo step; with them, a bar above the map asks.
// Our own saves change the file too: they stamp it from the bytes they
// wrote, so a change whose stamp is the one we know is ours and passes.
#include "app/app.h"
#include "imgui.h"
#include "io/file_access.h"
#include "io/load_any.h"

namespace app {

namespace {

// The bar's buttons, left to right, with what each answers.
struct BarButton {
    const char* text;
    ChangedFileAnswer answer;
};
constexpr BarButton kBarButtons[] = {
    {"Neu laden", ChangedFileAnswer::Reload},
    {"Behalten", ChangedFileAnswer::Keep},
};

constexpr base::Rgba kBarFill = base::Rgba::rgb(92, 72, 28);  // amber: wants an answer, but blocks nothing

}  // namespace

void App::notice_disk_change(ui::Frame& frame) {
    if (file.watch.path() != file.path) file.watch.watch(file.path);
    if (!file.path || !file.watch.take_change()) return;
    const std::optional<io::FileStamp> now = io::stamp_file(*file.path);
    // Removed, or replaced in steps (the new name arrives with an event of
    // its own): nothing to read yet. Unchanged bytes are no change, and our
    // own save stamped what it wrote.
    if (!now || (file.disk_stamp && *now == *file.disk_stamp)) return;
    if (file.disk_stamp && now->hash == file.disk_stamp->hash) {
        file.disk_stamp = now;  // touched, same bytes
        return;
    }
    if (history.dirty) {
        file.changed_on_disk = true;
        return;
    }
    if (reload_from_disk(frame)) set_status("Die Datei wurde außerhalb geändert und neu geladen.", frame);
}

bool App::reload_from_disk(ui::Frame& frame) {
    if (!file.path) return false;
    const std::optional<io::FileStamp> stamp = io::stamp_file(*file.path);
    auto loaded = io::load_reported(*file.path);
    if (!loaded || !stamp) {
        // What is on screen stays; the stamp stays too, so a save still asks
        // before it overwrites what the other program wrote.
        set_status("Die Datei wurde außerhalb geändert, lässt sich aber nicht lesen: " +
                       (loaded ? std::string("sie hat sich beim Lesen verändert") : loaded.error()),
                   frame);
        return false;
    }
    // One undo step: Strg+Z brings back the document as it was before.
    begin_step();
    doc = std::move(loaded->doc);
    doc.repair();
    file.disk_stamp = stamp;
    file.changed_on_disk = false;
    history.dirty = false;
    ++history.revision;
    edit.topic.reset();
    if (note.topic && !sheet().topics.contains(*note.topic)) note.topic.reset();
    if (sel.topic && !sheet().topics.contains(*sel.topic)) sel.topic.reset();
    return true;
}

void App::answer_changed_file(ChangedFileAnswer answer, ui::Frame& frame) {
    switch (answer) {
        case ChangedFileAnswer::None:
            return;
        case ChangedFileAnswer::Reload:
            if (reload_from_disk(frame)) set_status("Neu geladen: die ungespeicherten Änderungen sind mit Strg+Z zurückzuholen", frame);
            return;
        case ChangedFileAnswer::Keep:
            // The user chose this version over the file's: the next save
            // writes it without asking again.
            if (file.path) file.disk_stamp = io::stamp_file(*file.path);
            file.changed_on_disk = false;
            return;
    }
}

float App::changed_file_bar(ui::Frame& frame, float top) {
    if (!file.changed_on_disk) return 0.0f;
    const float h = ImGui::GetFrameHeight() + 12.0f;
    const base::Rect area{{0.0f, top}, {frame.input.screen_size.x, top + h}};
    ChangedFileAnswer answer = ChangedFileAnswer::None;
    if (begin_panel("##changed_file_bar", area, {12, 6}, kBarFill)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Die Datei wurde außerhalb geändert. Hier gibt es ungespeicherte Änderungen.");
        for (const BarButton& b : kBarButtons) {
            ImGui::SameLine();
            if (ImGui::Button(b.text)) answer = b.answer;
        }
    }
    ImGui::End();
    answer_changed_file(answer, frame);
    return h;
}

void App::share_recent(ui::Frame& frame) {
    if (file.desktop_recent.empty()) return;
    // The desktop's list waits until the window shows the map: reading and
    // writing it, and GTK's start, must not hold up the first frame.
    if (frame_count < 3) {
        frame.commands.request_repaint_after(0.0);
        return;
    }
    // Automation (screenshots) leaves the desktop's list alone.
    if (!exports.screenshot_path)
        for (const std::filesystem::path& p : file.desktop_recent) frame.services.add_desktop_recent(p);
    file.desktop_recent.clear();
}

}  // namespace app
