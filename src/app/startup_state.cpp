// The state the editor starts in: settings, the document the user last worked
// on (the autosave, else the most recent file, else the sample map), the side
// panel, and the demonstration switch. A second editor on the same
// application folder keeps an autosave of its own.
#include <string_view>

#include "app/app.h"
#include "io/file_access.h"
#include "io/json_form.h"
#include "io/native_file.h"

namespace app {

namespace {

constexpr int kMaxSlots = 9;  // as many editors as io::lock_instance hands out slots

// The autosave record of a slot after the first; none when there is no readable one.
io::Settings read_record(const std::filesystem::path& folder, int slot) {
    if (auto text = io::read_file(io::autosave_record_file(folder, slot)))
        if (auto record = io::read_settings_json(*text)) return *record;
    return {};
}

}  // namespace

std::filesystem::path App::autosave_target() const { return io::autosave_file(config.folder, config.instance.slot); }

void App::restore_state(ui::Services& services, bool load_session) {
    const model::Date today = services.today();
    // No settings file yet: nobody has chosen whether the side panel shows.
    std::error_code missing;
    const bool first_start = !std::filesystem::exists(config.folder / "settings.json", missing);
    config.settings = io::load_settings(config.folder);
    config.settings_base = config.settings;
    config.instance = io::lock_instance(config.folder);
    const int slot = config.instance.slot;
    std::error_code ec;
    // An autosave left by an editor that is gone (it held a slot after the
    // first and crashed or was killed) becomes ours when we have none.
    bool adopted = false;
    if (!std::filesystem::exists(autosave_target(), ec)) {
        for (int other = 2; other <= kMaxSlots && !adopted; ++other) {
            if (other == slot || io::slot_in_use(config.folder, other)) continue;
            const std::filesystem::path orphan = io::autosave_file(config.folder, other);
            if (!std::filesystem::exists(orphan, ec)) continue;
            const io::Settings record = read_record(config.folder, other);
            std::filesystem::rename(orphan, autosave_target(), ec);
            if (ec) continue;
            std::filesystem::remove(io::autosave_record_file(config.folder, other), ec);
            if (slot <= 1) {
                config.settings.autosave_path = record.autosave_path;
                config.settings.autosave_dirty = record.autosave_dirty;
            } else {
                (void)io::replace_file(io::autosave_record_file(config.folder, slot), io::write_settings_json(record).value_or("{}"));
            }
            adopted = true;
        }
    }
    const io::Settings record = slot <= 1 ? config.settings : read_record(config.folder, slot);
    bool restored = false;
    if (load_session && std::filesystem::exists(autosave_target(), ec)) {
        if (auto d = io::load_any(autosave_target())) {
            doc = std::move(*d);
            file.path = record.autosave_path;
            history.dirty = record.autosave_dirty;
            restored = true;
        }
    }
    std::optional<std::string> refused;  // why the most recent file, which is there, did not open
    if (!restored && load_session && !config.settings.recent.empty()) {
        if (auto d = io::load_any(config.settings.recent.front())) {
            doc = std::move(*d);
            file.path = config.settings.recent.front();
            history.dirty = false;
            restored = true;
        } else if (std::filesystem::exists(config.settings.recent.front(), ec)) {
            refused = "Öffnen fehlgeschlagen: " + d.error();
        }
    }
    if (!restored) {
        doc = model::Document::sample(today);
        file.path.reset();
        history.dirty = false;
    }
    // The file as it is now is the version the user starts from.
    file.disk_stamp = file.path ? io::stamp_file(*file.path) : std::nullopt;
    panes.panel = config.settings.show_panel || config.settings.recent.empty();
    if (slot >= 2) {
        status =
            std::pair{"Zindrel:Mind ist bereits geöffnet: diese Sitzung sichert automatisch in " + autosave_target().filename().string(),
                      services.now()};
    } else if (adopted && restored) {
        status = std::pair{std::string("Autosicherung einer beendeten Sitzung wiederhergestellt"), services.now()};
    } else if (refused) {
        status = std::pair{std::move(*refused), services.now()};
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
