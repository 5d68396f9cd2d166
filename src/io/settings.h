#pragma once
// The persisted settings ("settings.json" in the application folder) and the
// functions that read and write them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace io {

struct MdSettings {
    std::uint64_t heading_levels = 3; // tree levels the Markdown export writes as headings

    bool operator==(const MdSettings&) const = default;
};

// A default-constructed Settings is what a settings file "{}" reads as
// (show_panel false); load_settings gives show_panel true when there is no
// readable file at all.
struct Settings {
    std::vector<std::filesystem::path> recent;          // most recent first, no path twice, at most 10
    std::optional<std::filesystem::path> autosave_path; // file the autosaved document belongs to
    bool autosave_dirty = false;                        // autosaved document had unsaved changes
    bool show_panel = false;                            // side panel shown at the last autosave
    std::string panel_tab;                              // kept as read; nothing interprets it
    std::optional<MdSettings> md;                       // last Markdown export heading depth

    bool operator==(const Settings&) const = default;
};

// The settings file, or the start-up defaults (show_panel true, everything else
// empty) when it is missing or unreadable. Never fails, reports nothing.
[[nodiscard]] Settings load_settings();

// Writes "settings.json" directly (no temporary file). Failures are silent:
// the next start then sees the previous file.
void save_settings(const Settings& settings);

} // namespace io
