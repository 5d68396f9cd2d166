// New, open, save and save-as; the question before overwriting a file that
// changed on disk; the recent list; the autosave; the window title's name.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/app.h"
#include "app/images.h"
#include "base/utf8.h"
#include "io/file_access.h"
#include "io/load_any.h"
#include "io/native/native.h"
#include "model/merge.h"

namespace app {

void App::run_file(const Act& act, ui::Frame& frame) {
    switch (act.kind) {
        case ActKind::NewDocument:
        case ActKind::Open:
        case ActKind::OpenPath: {
            Pending p{act.kind == ActKind::NewDocument ? PendingKind::New : PendingKind::Open, std::nullopt};
            if (act.kind == ActKind::OpenPath) p.path = act.arg<FilePath>().path;
            if (history.dirty)
                dialog.pending = std::move(p);
            else
                do_pending(p, frame);
            break;
        }
        case ActKind::Save:
            (void)save(false, frame);
            break;
        case ActKind::SaveAs:
            (void)save(true, frame);
            break;
        default:
            break;
    }
}

namespace {

// The four-iterator form also compares lengths, so a folder never equals a file inside it. "a/./b"
// and "a/b" count as different.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Component by component, as the paths were written; no file system look-up.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

std::string App::file_name() const {
    if (file.path) return file.path->stem().string();
    const model::Topic* root = sheet().get(sheet().root);
    if (root) {
        const bool blank = root->text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
        // The name goes into the title bar and into proposed file names: a
        // topic's text may be megabytes long, a file name at most 255 bytes.
        if (!blank) return base::first_line_cut(root->text, kMaxNameBytes);
    }
    return "Unbenannt";
}

void App::add_recent(const std::filesystem::path& p) {
    remember_recent(p);
    if (auto stored = store_settings(); !stored) warn("Einstellungen nicht gespeichert: " + stored.error());
}

void App::remember_recent(const std::filesystem::path& p) {
    auto& recent = config.settings.recent;
    std::erase_if(recent, [&](const std::filesystem::path& r) { return same_path(r, p); });
    recent.insert(recent.begin(), p);
    if (recent.size() > 10) recent.resize(10);
    file.desktop_recent.push_back(p);
}

// Both copies take the merged result, so the next call compares against what was last stored. On
// failure neither changes, and the unsaved settings are still there for the next attempt.
std::expected<void, std::string> App::store_settings() {
    auto merged = io::save_settings(config.folder, config.settings, config.settings_base);
    if (!merged) return std::unexpected(merged.error());
    config.settings = *merged;
    config.settings_base = *merged;
    return {};
}

void App::do_pending(const Pending& p, ui::Frame& frame) {
    switch (p.kind) {
        case PendingKind::New:
            doc = model::Document::make_default();
            file.path.reset();
            file.changed_on_disk = false;
            file.base.reset();
            view.merge_marks.topics.clear();
            history.dirty = false;
            history.undo.clear();
            history.redo.clear();
            sel.topic = sheet().root;
            view.fit = true;
            view.fit_limit = 1.0f;
            ++history.revision;
            break;
        case PendingKind::Quit:
            quitting = true;
            frame.commands.close = true;
            break;
        case PendingKind::Open: {
            std::optional<std::filesystem::path> chosen = p.path;
            if (!chosen) {
                ui::DialogRequest req{"Mindmap öffnen",
                                      {{"Alle unterstützten", {"mindmap", "xmind", "mm", "opml", "md", "markdown", "txt"}},
                                       {"Zindrel:Mind", {"mindmap"}},
                                       {"XMind", {"xmind"}},
                                       {"FreeMind/Freeplane", {"mm"}},
                                       {"OPML", {"opml"}},
                                       {"Markdown", {"md", "markdown"}}},
                                      {}};
                chosen = frame.services.open_dialog(req);
                if (!chosen) return;
            }
            auto loaded = io::load_reported(*chosen);
            if (!loaded) {
                set_status("Öffnen fehlgeschlagen: " + loaded.error(), frame);
                return;
            }
            set_status(show_loaded(*chosen, std::move(*loaded)), frame);
            if (file.path) add_recent(*file.path);
            break;
        }
    }
}

std::string App::show_loaded(const std::filesystem::path& path, io::Loaded loaded) {
    doc = std::move(loaded.doc);
    // Imported pictures come without the size they are shown at.
    complete_image_sizes(doc);
    const std::string lost = io::report_text(loaded.report);
    file.changed_on_disk = false;
    if (path.extension() == ".mindmap") {
        file.path = path;
        file.disk_stamp = io::stamp_file(path);
        file.base = doc;
        history.dirty = false;
    } else {
        // An import: the user saves it as a map of our own later.
        file.path.reset();
        file.disk_stamp.reset();
        file.base.reset();
        history.dirty = true;
    }
    history.undo.clear();
    history.redo.clear();
    view.merge_marks.topics.clear();
    sel.topic.reset();
    edit.topic.reset();
    note.topic.reset();
    view.fit = true;
    view.fit_limit = 1.0f;
    ++history.revision;
    return lost.empty() ? std::string("Geöffnet") : "Geöffnet – nicht übernommen: " + lost;
}

// True only once the file is written. Cancelling, a conflict and a write error all give false,
// which stops answer_question from going on to discard the document.
bool App::save(bool save_as, ui::Frame& frame) {
    std::filesystem::path target;
    if (save_as || !file.path) {
        ui::DialogRequest req{"Mindmap speichern", {{"Zindrel:Mind", {"mindmap"}}}, file_name() + ".mindmap"};
        auto chosen = frame.services.save_dialog(req);
        if (!chosen) return false;
        target = *chosen;
    } else {
        target = *file.path;
        // Someone else (a sync tool, another editor) changed the file since
        // we read or wrote it: ask before their version is gone.
        if (file.disk_stamp) {
            const std::optional<io::FileStamp> now = io::stamp_file(target);
            // If no stamp can be read now, there is nothing to compare and the save goes ahead.
            if (now && *now != *file.disk_stamp) {
                dialog.save_conflict = true;
                return false;
            }
        }
    }
    return save_to(target, frame);
}

void App::answer_save_conflict(ConflictAnswer answer, ui::Frame& frame) {
    dialog.save_conflict = false;
    switch (answer) {
        case ConflictAnswer::Overwrite:
            if (file.path) (void)save_to(*file.path, frame);
            break;
        case ConflictAnswer::SaveAs:
            (void)save(true, frame);
            break;
        case ConflictAnswer::Merge:
            if (file.path && merge_with_file(frame)) {
                const std::string merged = status ? status->first : std::string();
                if (save_to(*file.path, frame)) set_status(merged, frame);
            }
            break;
        case ConflictAnswer::Cancel:
            break;
    }
}

namespace {

// "Zusammengeführt: 12 Änderungen übernommen, 1 Konflikt"
std::string merged_status(std::size_t taken, std::size_t conflicts) {
    std::string text = "Zusammengeführt: " + std::to_string(taken) + (taken == 1 ? " Änderung" : " Änderungen") + " übernommen";
    if (conflicts > 0) text += ", " + std::to_string(conflicts) + (conflicts == 1 ? " Konflikt" : " Konflikte");
    return text;
}

}  // namespace

bool App::merge_with_file(ui::Frame& frame) {
    if (!file.path || !file.base) {
        set_status("Zusammenführen nicht möglich: die zuletzt gelesene Fassung ist nicht bekannt", frame);
        return false;
    }
    const std::optional<io::FileStamp> stamp = io::stamp_file(*file.path);
    auto theirs = io::load_any(*file.path);
    if (!theirs) {
        set_status("Zusammenführen fehlgeschlagen: " + theirs.error(), frame);
        return false;
    }
    model::MergeOutcome merged = model::merge(*file.base, doc, *theirs);
    change_document([&](model::Document& d) { d = std::move(merged.doc); });
    // The file's version is now read: the next save or merge starts from it.
    file.base = std::move(*theirs);
    file.disk_stamp = stamp;
    std::vector<TopicId> marked =
        doc.active < merged.theirs_topics.size() ? std::move(merged.theirs_topics[doc.active]) : std::vector<TopicId>{};
    std::ranges::sort(marked);
    view.merge_marks = {std::move(marked), doc.active, frame.input.time};
    set_status(merged_status(merged.taken, merged.conflicts.size()), frame);
    return true;
}

bool App::save_to(std::filesystem::path target, ui::Frame& frame) {
    if (!target.has_extension()) target.replace_extension("mindmap");
    // An autosave still being written shows the document before this save:
    // it lands, and records itself, first, so its record never follows ours.
    file.autosave_writer.wait_idle();
    if (auto earlier = file.autosave_writer.take_outcome()) after_autosave(*earlier, frame);
    const auto bytes = io::write_doc_json(doc);
    if (!bytes) {
        set_status("Speichern fehlgeschlagen: " + bytes.error(), frame);
        return false;
    }
    const std::uint64_t hash = io::content_hash(*bytes);
    // The autosave's record hears first which version is about to reach the
    // file: an editor killed after the file is written but before the record
    // below leaves a record that names what the file now holds, and the next
    // start opens the file instead of the older autosave over it.
    const io::AutosaveRecord before = file.record;
    const bool announce = !before.path || same_path(*before.path, target);
    if (announce) {
        io::AutosaveRecord ahead = before;
        ahead.path = target;
        ahead.saving_hash = hash;
        keep_record(ahead);
    }
    if (auto saved = io::replace_file(target, *bytes); !saved) {
        if (announce) keep_record(before);
        set_status("Speichern fehlgeschlagen: " + saved.error(), frame);
        return false;
    }
    file.path = target;
    // Stamped from the bytes just written, not by reading them back.
    file.disk_stamp = io::stamp_written(target, bytes->size(), hash);
    file.base = doc;
    history.dirty = false;
    file.changed_on_disk = false;
    ++history.revision;
    // Nothing the autosave holds is missing from the file now: the record
    // says so before "Gespeichert" does, and the next autosave writes the
    // saved version anew. The recent list goes with it, in the same write of
    // the settings (each write is flushed to the disk: a save needs two, not three).
    if (config.instance.slot < 1) {
        add_recent(target);  // no record of our own to write the list with
    } else {
        remember_recent(target);
        keep_record({target, false, hash, std::nullopt});
    }
    set_status("Gespeichert", frame);
    return true;
}

void App::autosave(bool force, const ui::Frame& frame) {
    if (exports.screenshot_path) return;
    if (history.revision == file.autosaved_revision) return;
    if (config.instance.slot < 1) {
        // Without a slot of our own any autosave file might be another
        // editor's: none is written (the start said so).
        file.autosaved_revision = history.revision;
        return;
    }
    if (!force && frame.input.time - file.autosave_time <= kAutosaveDelay) return;
    // A forced autosave (the window closes) must be on disk before we go;
    // the others are written by the writer thread from a snapshot. Either
    // way the settings name the autosave only once it is written.
    AutosaveTag tag{history.revision, file.path, history.dirty,
                    file.path && file.disk_stamp ? std::optional(file.disk_stamp->hash) : std::nullopt};
    if (force) {
        file.autosave_writer.wait_idle();
        if (auto earlier = file.autosave_writer.take_outcome()) after_autosave(*earlier, frame);
        auto written = io::save_doc(doc, autosave_target());
        after_autosave({std::move(tag), std::move(written)}, frame);
    } else {
        file.autosave_writer.submit(doc, autosave_target(), std::move(tag));
    }
    file.autosaved_revision = history.revision;
    file.autosave_time = frame.input.time;
}

void App::keep_record(const io::AutosaveRecord& record) {
    if (auto stored = store_record(record); !stored) warn("Angaben zur Autosicherung nicht gespeichert: " + stored.error());
}

void App::warn(const std::string& text) {
    std::fprintf(stderr, "Zindrel:Mind: %s\n", text.c_str());
    if (!unshown_warning.empty()) unshown_warning += " · ";
    unshown_warning += text;
}

std::expected<void, std::string> App::store_record(const io::AutosaveRecord& record) {
    const int slot = config.instance.slot;
    if (slot < 1) return {};
    if (slot == 1) {
        io::set_record(config.settings, record);
    } else {
        io::Settings form;
        io::set_record(form, record);
        const auto text = io::write_settings_json(form);
        if (!text) return std::unexpected(text.error());
        if (auto written = io::replace_file(io::autosave_record_file(config.folder, slot), *text); !written) return written;
    }
    auto stored = store_settings();
    if (stored || slot >= 2) file.record = record;
    return stored;
}

void App::after_autosave(const AutosaveOutcome& outcome, const ui::Frame& frame) {
    std::expected<void, std::string> recorded = outcome.written;
    if (recorded) {
        config.settings.show_panel = panes.panel;
        recorded = store_record({outcome.tag.path, outcome.tag.dirty, outcome.tag.base_hash, std::nullopt});
    }
    if (recorded) {
        file.autosave_failed = false;
        return;
    }
    // Once per streak of failures: a full disk must not flood the status
    // line every two seconds. The change is tried again after the usual pause.
    if (!file.autosave_failed) set_status("Autosicherung fehlgeschlagen: " + recorded.error(), frame);
    file.autosave_failed = true;
    if (file.autosaved_revision == outcome.tag.revision) file.autosaved_revision = std::numeric_limits<std::uint64_t>::max();
}

}  // namespace app
