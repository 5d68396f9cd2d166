// Files from outside the editor: the one named on the command line, opened
// at the start, and those dropped on the window. A file opened at the start
// takes the place of the session the editor would have restored; when that
// session holds unsaved work, this editor autosaves into a slot of its own
// and leaves the session's autosave where a later start finds it.
#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "io/file_access.h"
#include "io/load_any.h"
#include "io/native/native.h"
#include "io/settings.h"

namespace app {

namespace {

// Whether the autosave of `slot` holds work saved to no file. Its record
// lives in the settings for the first slot, in a file of its own for the
// others; a record that cannot be read counts as unsaved work, which keeps
// the autosave rather than overwriting it.
bool holds_unsaved_work(const std::filesystem::path& folder, int slot) {
    std::error_code ec;
    if (!std::filesystem::exists(io::autosave_file(folder, slot), ec)) return false;
    const std::filesystem::path record = slot <= 1 ? folder / "settings.json" : io::autosave_record_file(folder, slot);
    const auto text = io::read_file(record);
    if (!text) return true;
    const auto settings = io::read_settings_json(*text);
    return !settings || settings->autosave_dirty;
}

// Sets the session of this editor's slot aside: the editor moves to the
// lowest free slot whose autosave holds no unsaved work, or, when there is
// none, the session's autosave is renamed to a name no slot uses. Gives the
// sentence for the status line, or why neither worked.
std::expected<std::string, std::string> set_session_aside(Config& config) {
    const std::filesystem::path kept = io::autosave_file(config.folder, config.instance.slot);
    // Slots passed over stay locked until a free one is found, so that the
    // next look-up does not hand them out again.
    std::vector<io::InstanceLock> passed;
    for (io::InstanceLock next = io::lock_instance(config.folder); next.slot != 0; next = io::lock_instance(config.folder)) {
        if (holds_unsaved_work(config.folder, next.slot)) {
            passed.push_back(std::move(next));
            continue;
        }
        config.instance = std::move(next);
        return "Ungespeicherte Änderungen der letzten Sitzung bleiben in " + kept.filename().string() +
               " erhalten: ein Start ohne Datei stellt sie wieder her";
    }
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path aside = config.folder / ("autosave-kept-" + std::to_string(n) + ".mindmap");
        std::error_code ec;
        if (std::filesystem::exists(aside, ec) || ec) continue;
        std::filesystem::rename(kept, aside, ec);
        if (ec) return std::unexpected(ec.message());
        return "Ungespeicherte Änderungen der letzten Sitzung sind in " + aside.string() + " aufbewahrt";
    }
    return std::unexpected(std::string("kein freier Dateiname im Programmordner"));
}

}  // namespace

void App::start_with_file(const std::filesystem::path& path, ui::Services& services) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec) absolute = path;
    auto loaded = io::load_reported(absolute);
    if (!loaded) {
        restore_state(services);
        status = std::pair{"Öffnen fehlgeschlagen: " + loaded.error(), services.now()};
        return;
    }
    restore_state(services, false);
    std::string kept;
    // An autosave just adopted from an editor that is gone has its record
    // in memory only, until the next autosave writes the settings.
    if (holds_unsaved_work(config.folder, config.instance.slot) ||
        (config.instance.slot <= 1 && config.settings.autosave_dirty && std::filesystem::exists(autosave_target(), ec))) {
        auto aside = set_session_aside(config);
        if (!aside) {
            // The file waits rather than the session's work being overwritten.
            io::release(config.instance);
            config.instance = io::InstanceLock{};
            restore_state(services);
            status =
                std::pair{"Nicht geöffnet: " + absolute.filename().string() +
                              " – die ungespeicherten Änderungen der letzten Sitzung ließen sich nicht beiseitelegen: " + aside.error(),
                          services.now()};
            return;
        }
        kept = std::move(*aside);
    }
    std::string opened = show_loaded(absolute, std::move(*loaded));
    // The settings file is written, and flushed to the disk, with the first
    // autosave (the document counts as changed since it was read): writing
    // it now would hold up the first frame.
    if (file.path) remember_recent(*file.path);
    status = std::pair{kept.empty() ? std::move(opened) : opened + ". " + kept, services.now()};
}

void App::take_dropped_files(ui::Frame& frame) {
    if (frame.input.dropped.empty() || exports.screenshot_path) return;
    // A question or a dialog is up: what it waits for comes first.
    if (modal_open()) {
        set_status("Abgelegte Dateien öffnen sich erst, wenn das Fenster darüber geschlossen ist", frame);
        return;
    }
    std::vector<std::filesystem::path> files = frame.input.dropped;
    // A picture dropped on a topic goes into it; a topic holds one, so the first.
    if (!panes.outline) {
        const auto picture = std::ranges::find_if(files, [](const std::filesystem::path& p) { return ui::has_image_extension(p); });
        const std::optional<TopicId> topic = picture == files.end() ? std::nullopt : topic_at(frame.input.pointer);
        if (topic) {
            actions.push_back(Act::insert_image_file(*topic, *picture));
            files.erase(picture);
            if (files.empty()) return;
        }
    }
    actions.push_back(Act::open_path(files.front()));
    std::string refused;
    for (std::size_t i = 1; i < files.size(); ++i) {
        const std::filesystem::path& further = files[i];
        if (frame.services.start_editor(further)) continue;
        refused += (refused.empty() ? "" : ", ") + further.filename().string();
    }
    if (!refused.empty()) set_status("Kein weiterer Editor gestartet für " + refused, frame);
}

}  // namespace app
