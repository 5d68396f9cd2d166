#pragma once
// The persisted settings ("settings.json" in the application folder), the
// functions that read and write them, and the lock that tells two editors on
// one application folder apart.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace io {

struct MdSettings {
    std::uint64_t heading_levels = 3;  // tree levels the Markdown export writes as headings

    bool operator==(const MdSettings&) const = default;
};

// A default-constructed Settings is what a settings file "{}" reads as
// (show_panel false); load_settings gives show_panel true when there is no
// readable file at all.
struct Settings {
    std::vector<std::filesystem::path> recent;           // most recent first, no path twice, at most 10
    std::optional<std::filesystem::path> autosave_path;  // file the autosaved document belongs to
    bool autosave_dirty = false;                         // autosaved document had unsaved changes
    bool show_panel = false;                             // side panel shown at the last autosave
    std::string panel_tab;                               // kept as read; nothing interprets it
    std::optional<MdSettings> md;                        // last Markdown export heading depth

    bool operator==(const Settings&) const = default;
};

// The application folder under the per-user configuration folder:
// `config`/"Mindmap", created if missing. A failure to create it is ignored;
// the later reads and writes fail on their own.
[[nodiscard]] std::filesystem::path app_folder(const std::filesystem::path& config);

// The settings file in `folder`, or the start-up defaults (show_panel true,
// everything else empty) when it is missing or unreadable. Never fails.
[[nodiscard]] Settings load_settings(const std::filesystem::path& folder);

// What another editor on the same folder wrote since `base` was read is kept:
// the fields `ours` changed against `base` win, the others come from `disk`;
// the recent list puts the paths `ours` added or moved up in front of the
// disk's list.
[[nodiscard]] Settings merge_settings(const Settings& disk, const Settings& ours, const Settings& base);

// Writes "settings.json" in `folder` like a map (temporary file, flush,
// rename), under a lock on the folder's "settings.lock": the file is read
// again and merged (merge_settings) before it is written. Gives what was
// written; on failure the previous file stays.
[[nodiscard]] std::expected<Settings, std::string> save_settings(const std::filesystem::path& folder, const Settings& ours,
                                                                 const Settings& base);

// One editor's claim on the application folder, held until the process ends
// or the object goes (the kernel drops an flock with its process, so a
// crashed editor leaves no stale claim). Slot 1 is the first editor; a second
// editor on the same folder gets slot 2, and so on.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    int slot = 0;  // 1 for the first editor, 0 when no lock could be taken at all
    int fd = -1;   // the locked file
};

// Takes the lowest free slot of `folder` (1 … 9); slot 0 when the lock files
// cannot be created.
[[nodiscard]] InstanceLock lock_instance(const std::filesystem::path& folder);

// Gives the slot free for the next editor; the lock keeps its slot number.
void release(InstanceLock& lock);

// Whether an editor holds `slot` of `folder` now (checked with a lock attempt).
[[nodiscard]] bool slot_in_use(const std::filesystem::path& folder, int slot);

// The autosave of a slot: "autosave.mindmap" for slot 1 (and 0),
// "autosave-N.mindmap" for the others.
[[nodiscard]] std::filesystem::path autosave_file(const std::filesystem::path& folder, int slot);

// Where the autosave record (autosave_path, autosave_dirty) of a slot other
// than the first lives: "autosave-N.json", in the settings file's form; the
// first slot keeps its record in "settings.json".
[[nodiscard]] std::filesystem::path autosave_record_file(const std::filesystem::path& folder, int slot);

}  // namespace io
