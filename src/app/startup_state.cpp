// The state the editor starts in: settings, the document the user last worked
// on (the autosave, else the most recent file, else the sample map), the side
// panel, and the demonstration switch.
#include <cstdlib>
#include <string_view>

#include "app/app.h"
#include "io/app_dir.h"
#include "io/native_file.h"

namespace app {

void App::restore_state() {
    // No settings file yet: nobody has chosen whether the side panel shows.
    std::error_code missing;
    const bool first_start = !std::filesystem::exists(io::app_dir() / "settings.json", missing);
    settings = io::load_settings();
    const std::filesystem::path autosaved = io::app_dir() / "autosave.mindmap";
    std::error_code ec;
    bool restored = false;
    if (std::filesystem::exists(autosaved, ec)) {
        if (auto d = io::load_any(autosaved)) {
            doc = std::move(*d);
            path = settings.autosave_path;
            dirty = settings.autosave_dirty;
            restored = true;
        }
    }
    if (!restored && !settings.recent.empty()) {
        if (auto d = io::load_any(settings.recent.front())) {
            doc = std::move(*d);
            path = settings.recent.front();
            dirty = false;
            restored = true;
        }
    }
    if (!restored) {
        doc = model::Document::sample();
        path.reset();
        dirty = false;
    }
    panel = settings.show_panel || settings.recent.empty();
    if (first_start) {
        // The first frame decides by the window's width, and the panel shows
        // the root instead of "Kein Thema ausgewählt".
        panel_by_width = true;
        if (!restored) selection = sheet().root;
    }
    if (const char* demo = std::getenv("MINDMAP_DEMO")) apply_demo(demo);
}

namespace {

std::optional<TopicId> first_with_text(const model::Sheet& s, std::string_view text) {
    for (const auto& [id, topic] : s.topics)
        if (topic.text == text) return id;
    return std::nullopt;
}

}  // namespace

void App::apply_demo(std::string_view items) {
    // The restored document gives way to the sample map; path and dirty flag stay as restored.
    doc = model::Document::sample();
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
            s.layout = value == "right" ? model::LayoutKind::Right
                     : value == "down"  ? model::LayoutKind::Down
                     : value == "tree"  ? model::LayoutKind::Tree
                                        : model::LayoutKind::Mindmap;
        } else if (key == "select") {
            if (auto id = first_with_text(s, value)) selection = *id;
        } else if (key == "outline") {
            outline = true;
        } else if (key == "relation") {
            const auto budget = first_with_text(s, "Budget festlegen");
            const auto keller = first_with_text(s, "Keller ausmisten");
            if (budget && keller) {
                (void)s.add_relation(*budget, *keller);
                s.get_mut(*budget)->boundary = false;
                if (auto packen = first_with_text(s, "Packen")) s.get_mut(*packen)->boundary = true;
            }
        } else if (key == "note") {
            if (auto id = first_with_text(s, value)) note_popup = *id;
        } else if (key == "theme") {
            s.theme = std::string(value);
        } else if (key == "tab") {
            panel = true;
            panel_tab = value == "map" ? 3 : value == "markers" ? 1 : value == "details" ? 2 : 0;
        }
    }
}

}  // namespace app
