// The state the editor starts in: settings, the document the user last worked
// on (the autosave, else the most recent file, else the sample map), the side
// panel, and the demonstration switch. Every other editor on the same
// application folder keeps an autosave of its own. Files of the folder that
// cannot be read are kept aside as NAME.defekt and named in the status line,
// never passed over and then overwritten.
#include <string_view>

#include "app/app.h"
#include "io/file_access.h"
#include "io/load_any.h"
#include "io/native/native.h"

namespace app {

namespace {

bool something_at(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// "Einstellungen unlesbar, aufbewahrt als settings.json.defekt (…)": what
// happened first, the reader's detail last, where a narrow status line cuts.
std::string broken_note(std::string_view what, const io::BrokenFile& broken, std::string_view consequence = {}) {
    std::string note = std::string(what) + " unlesbar";
    if (broken.kept)
        note += ", aufbewahrt als " + broken.kept->filename().string();
    else
        note += ", beiseitelegen fehlgeschlagen (" + broken.move_error + ")";
    if (!consequence.empty()) note += ", " + std::string(consequence);
    return note + " (" + broken.reason + ")";
}

std::string untrusted_note(const io::UntrustedLock& lock, const std::filesystem::path& autosave) {
    std::string note = lock.file.filename().string();
    switch (lock.trouble) {
        case io::LockTrouble::Link:
            note += " ist eine symbolische Verknüpfung und wird nicht benutzt";
            break;
        case io::LockTrouble::NotAFile:
            note += " ist keine gewöhnliche Datei und wird nicht benutzt";
            break;
        case io::LockTrouble::Unopenable:
            note += " lässt sich nicht öffnen (" + lock.detail + ")";
            break;
    }
    if (autosave.empty()) return note + ": diese Sitzung sichert nicht automatisch";
    return note + ": diese Sitzung sichert automatisch in " + autosave.filename().string();
}

// The autosave record of a slot after the first; an empty one when there is
// none. One that cannot be read is kept aside and said; the autosave it
// belonged to then counts as unsaved work of no file.
io::AutosaveRecord read_record(const std::filesystem::path& folder, int slot, std::vector<std::string>& notes) {
    const std::filesystem::path file = io::autosave_record_file(folder, slot);
    if (!something_at(file)) return {};
    const auto text = io::read_file(file);
    auto record = text ? io::read_settings_json(*text) : std::expected<io::Settings, std::string>(std::unexpected(text.error()));
    if (record) return io::record_of(*record);
    notes.push_back(broken_note("Angaben zur Autosicherung", io::keep_broken(file, record.error())));
    return {std::nullopt, true, std::nullopt, std::nullopt};
}

// What comes back at the start, judged by the autosave's record and its
// file's content as it is now.
enum class Restore : std::uint8_t {
    Autosave,     // the autosave, with the record's path and dirty flag
    File,         // the file: it holds everything the autosave has, and maybe more
    OverChanged,  // the autosave's unsaved work, over a file another program changed since
};

Restore choose_restore(const io::AutosaveRecord& record, const std::optional<io::FileStamp>& now) {
    if (!record.path || !now) return Restore::Autosave;
    // A save of a newer version had begun and reached the file, but the
    // editor died before it could record so.
    if (record.saving_hash && now->hash == *record.saving_hash) return Restore::File;
    // A record written before the hashes: as it says.
    if (!record.base_hash && !record.saving_hash) return Restore::Autosave;
    if (record.base_hash && now->hash == *record.base_hash) return record.dirty ? Restore::Autosave : Restore::File;
    return record.dirty ? Restore::OverChanged : Restore::File;
}

}  // namespace

std::filesystem::path App::autosave_target() const { return io::autosave_file(config.folder, config.instance.slot); }

void App::restore_state(ui::Services& services, bool load_session) {
    const model::Date today = services.today();
    std::vector<std::string> notes;  // what the status line says about the folder's files, in order
    // No settings file yet: nobody has chosen whether the side panel shows.
    const bool first_start = !something_at(config.folder / "settings.json");
    io::LoadedSettings loaded = io::load_settings_at_start(config.folder);
    if (loaded.broken)
        notes.push_back(broken_note(
            "Einstellungen", *loaded.broken,
            loaded.settings.recent.empty() ? "es gelten die Grundeinstellungen" : "die zuletzt geöffneten Dateien sind übernommen"));
    config.settings = std::move(loaded.settings);
    config.settings_base = config.settings;
    config.instance = io::lock_instance(config.folder);
    const int slot = config.instance.slot;
    if (config.instance.untrusted) notes.push_back(untrusted_note(*config.instance.untrusted, autosave_target()));
    std::error_code ec;
    // An autosave left by an editor that is gone (it held a slot after the
    // first and crashed or was killed) becomes ours when we have none.
    bool adopted = false;
    if (slot >= 1 && !something_at(autosave_target())) {
        for (int other : io::autosave_slots(config.folder)) {
            if (other == slot || io::slot_in_use(config.folder, other)) continue;
            const io::AutosaveRecord record = read_record(config.folder, other, notes);
            std::filesystem::rename(io::autosave_file(config.folder, other), autosave_target(), ec);
            if (ec) continue;
            std::filesystem::remove(io::autosave_record_file(config.folder, other), ec);
            keep_record(record);
            adopted = true;
            break;
        }
    }
    io::AutosaveRecord record = slot == 1   ? io::record_of(config.settings)
                                : slot >= 2 ? read_record(config.folder, slot, notes)
                                            : io::AutosaveRecord{};
    bool restored = false;
    if (load_session && slot >= 1 && something_at(autosave_target())) {
        auto autosaved = io::load_any(autosave_target());
        if (!autosaved) {
            // Kept for whoever wants to dig the work out of it; the next
            // autosave would overwrite it otherwise.
            notes.push_back(broken_note("Autosicherung", io::keep_broken(autosave_target(), autosaved.error())));
            if (slot >= 2 && something_at(io::autosave_record_file(config.folder, slot)))
                if (auto aside = io::set_aside(io::autosave_record_file(config.folder, slot)); !aside)
                    warn("Angaben zur Autosicherung nicht beiseitegelegt: " + aside.error());
            record = {};
            if (slot == 1) io::set_record(config.settings, record);
        } else {
            const std::optional<io::FileStamp> now = record.path ? io::stamp_file(*record.path) : std::nullopt;
            Restore choice = choose_restore(record, now);
            if (choice == Restore::File) {
                if (auto from_file = io::load_any(*record.path)) {
                    doc = std::move(*from_file);
                    file.path = record.path;
                    file.disk_stamp = now;
                    history.dirty = false;
                    // The autosave holds nothing the file lacks: a save before
                    // the next autosave must not find it newer.
                    record = {record.path, false, now->hash, std::nullopt};
                } else {
                    choice = Restore::Autosave;  // the file is there but refused: the autosave is all there is
                }
            }
            switch (choice) {
                case Restore::File:
                    break;
                case Restore::Autosave:
                    doc = std::move(*autosaved);
                    file.path = record.path;
                    file.disk_stamp = now;
                    // Gone from disk, its file can only come back by saving.
                    history.dirty = record.dirty || (record.path && !now);
                    break;
                case Restore::OverChanged:
                    doc = std::move(*autosaved);
                    file.path = record.path;
                    // The version the work started from: the first save finds the
                    // file changed and asks before it is overwritten.
                    file.disk_stamp = io::FileStamp{0, 0, *record.base_hash};
                    history.dirty = true;
                    notes.push_back(record.path->filename().string() +
                                    " wurde nach der Autosicherung geändert: Speichern fragt vor dem Überschreiben");
                    break;
            }
            restored = true;
        }
    }
    file.record = record;
    std::optional<std::string> refused;  // why the most recent file, which is there, did not open
    if (!restored && load_session && !config.settings.recent.empty()) {
        if (auto d = io::load_any(config.settings.recent.front())) {
            doc = std::move(*d);
            file.path = config.settings.recent.front();
            file.disk_stamp = io::stamp_file(*file.path);
            history.dirty = false;
            restored = true;
        } else if (std::filesystem::exists(config.settings.recent.front(), ec)) {
            refused = "Öffnen fehlgeschlagen: " + d.error();
        }
    }
    if (!restored) {
        doc = model::Document::sample(today);
        file.path.reset();
        file.disk_stamp.reset();
        history.dirty = false;
    }
    panes.panel = config.settings.show_panel || config.settings.recent.empty();
    if (slot >= 2 && !config.instance.untrusted) {
        notes.push_back("Zindrel:Mind ist bereits geöffnet: diese Sitzung sichert automatisch in " + autosave_target().filename().string());
    } else if (adopted && restored) {
        notes.emplace_back("Autosicherung einer beendeten Sitzung wiederhergestellt");
    }
    if (refused) notes.push_back(std::move(*refused));
    if (!notes.empty()) {
        std::string text;
        for (const std::string& each : notes) text += (text.empty() ? "" : "; ") + each;
        status = std::pair{std::move(text), services.now()};
    }
    if (first_start) {
        // The first frame decides by the window's width, and the panel shows
        // the root instead of "Kein Thema ausgewählt".
        panes.by_width = true;
        if (!restored) sel.topic = sheet().root;
    }
    if (const std::optional<std::string> demo = services.demo_switch()) apply_demo(*demo, today);
}

namespace {

std::optional<TopicId> first_with_text(const model::Sheet& s, std::string_view text) {
    for (const auto& [id, topic] : s.topics)
        if (topic.text == text) return id;
    return std::nullopt;
}

}  // namespace

void App::apply_demo(std::string_view items, model::Date today) {
    // The restored document gives way to the sample map; path and dirty flag stay as restored.
    doc = model::Document::sample(today);
    model::Sheet& s = sheet();
    std::size_t start = 0;
    while (start <= items.size()) {
        const std::size_t comma = items.find(',', start);
        const std::string_view item = items.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        start = comma == std::string_view::npos ? items.size() + 1 : comma + 1;
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string_view key = item.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
        if (key == "layout") {
            s.layout = value == "right"  ? model::LayoutKind::Right
                       : value == "down" ? model::LayoutKind::Down
                       : value == "tree" ? model::LayoutKind::Tree
                                         : model::LayoutKind::Mindmap;
        } else if (key == "select") {
            if (auto id = first_with_text(s, value)) sel.topic = *id;
        } else if (key == "outline") {
            panes.outline = true;
        } else if (key == "relation") {
            const auto budget = first_with_text(s, "Budget festlegen");
            const auto keller = first_with_text(s, "Keller ausmisten");
            if (budget && keller) {
                (void)s.add_relation(*budget, *keller);
                s.get_mut(*budget)->boundary = false;
                if (auto packen = first_with_text(s, "Packen")) s.get_mut(*packen)->boundary = true;
            }
        } else if (key == "note") {
            if (auto id = first_with_text(s, value)) note.topic = *id;
        } else if (key == "theme") {
            s.theme = std::string(value);
        } else if (key == "tab") {
            panes.panel = true;
            panes.tab = value == "map"       ? PanelTab::Map
                        : value == "markers" ? PanelTab::Markers
                        : value == "details" ? PanelTab::Details
                                             : PanelTab::Style;
        }
    }
}

}  // namespace app
