// New, open, save and save-as; the recent list; the autosave; the window title's name.
#include <algorithm>

#include "app/app.h"
#include "io/app_dir.h"
#include "io/load_any.h"

namespace app {

namespace {

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Component by component, as the paths were written; no file system look-up.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}


}  // namespace

std::string App::file_name() const {
    if (path) return path->stem().string();
    const model::Topic* root = sheet().get(sheet().root);
    if (root) {
        std::string first = root->text.substr(0, root->text.find('\n'));
        if (!first.empty() && first.back() == '\r') first.pop_back();
        const bool blank = std::all_of(root->text.begin(), root->text.end(), [](unsigned char c) { return std::isspace(c); });
        if (!blank) return first;
    }
    return "Unbenannt";
}

void App::add_recent(const std::filesystem::path& p) {
    auto& recent = settings.recent;
    std::erase_if(recent, [&](const std::filesystem::path& r) { return same_path(r, p); });
    recent.insert(recent.begin(), p);
    if (recent.size() > 10) recent.resize(10);
    io::save_settings(settings);
}

void App::do_pending(const Pending& p, ui::Frame& frame) {
    switch (p.kind) {
    case PendingKind::New:
        doc = model::Document::make_default();
        path.reset();
        dirty = false;
        undo.clear();
        redo.clear();
        selection = sheet().root;
        fit = true;
        fit_limit = 1.0f;
        ++revision;
        break;
    case PendingKind::Quit:
        quitting = true;
        frame.commands.close = true;
        break;
    case PendingKind::Open: {
        std::optional<std::filesystem::path> file = p.path;
        if (!file) {
            ui::DialogRequest req{"Mindmap öffnen",
                                  {{"Alle unterstützten", {"mindmap", "xmind", "mm", "opml", "md", "markdown", "txt"}},
                                   {"Zindrel:Mind", {"mindmap"}},
                                   {"XMind", {"xmind"}},
                                   {"FreeMind/Freeplane", {"mm"}},
                                   {"OPML", {"opml"}},
                                   {"Markdown", {"md", "markdown"}}},
                                  {}};
            file = frame.services.open_dialog(req);
            if (!file) return;
        }
        auto loaded = io::load_reported(*file);
        if (!loaded) {
            set_status("Öffnen fehlgeschlagen: " + loaded.error(), frame);
            return;
        }
        doc = std::move(loaded->doc);
        const std::string lost = io::report_text(loaded->report);
        if (file->extension() == ".mindmap") {
            path = *file;
            dirty = false;
            add_recent(*file);
        } else {
            // An import: the user saves it as a map of our own later.
            path.reset();
            dirty = true;
        }
        undo.clear();
        redo.clear();
        selection.reset();
        editing.reset();
        note_popup.reset();
        fit = true;
        fit_limit = 1.0f;
        ++revision;
        set_status(lost.empty() ? std::string("Geöffnet") : "Geöffnet – nicht übernommen: " + lost, frame);
        break;
    }
    }
}

bool App::save(bool save_as, ui::Frame& frame) {
    std::filesystem::path target;
    if (save_as || !path) {
        ui::DialogRequest req{"Mindmap speichern", {{"Zindrel:Mind", {"mindmap"}}}, file_name() + ".mindmap"};
        auto chosen = frame.services.save_dialog(req);
        if (!chosen) return false;
        target = *chosen;
    } else {
        target = *path;
    }
    return save_to(target, frame);
}

bool App::save_to(std::filesystem::path target, ui::Frame& frame) {
    if (!target.has_extension()) target.replace_extension("mindmap");
    if (auto saved = io::save_doc(doc, target); !saved) {
        set_status("Speichern fehlgeschlagen: " + saved.error(), frame);
        return false;
    }
    path = target;
    dirty = false;
    ++revision;
    add_recent(target);
    set_status("Gespeichert", frame);
    return true;
}

void App::autosave(bool force, const ui::Frame& frame) {
    if (screenshot_path) return;
    if (revision == autosaved_revision) return;
    if (!force && frame.input.time - autosave_time <= 2.0) return;
    // A forced autosave (the window closes) must be on disk before we go;
    // the others are written by the writer thread from a snapshot.
    const std::filesystem::path target = io::app_dir() / "autosave.mindmap";
    if (force) {
        autosave_writer.wait_idle();
        (void)io::save_doc(doc, target);
    } else {
        autosave_writer.submit(doc, target);
    }
    settings.autosave_path = path;
    settings.autosave_dirty = dirty;
    settings.show_panel = panel;
    io::save_settings(settings);
    autosaved_revision = revision;
    autosave_time = frame.input.time;
}

}  // namespace app
