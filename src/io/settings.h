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

// What the autosave file holds, as its record says; the first editor's
// record is part of "settings.json", the others' have files of their own.
// The hashes are content hashes (content_hash) of the document's file: a
// file saved after the autosave was written no longer matches `base_hash`,
// even when a sync tool kept its modification time.
struct AutosaveRecord {
    std::optional<std::filesystem::path> path;  // the file the autosaved document belongs to; none: never saved
    bool dirty = false;                         // the autosaved document had changes not in that file
    std::optional<std::uint64_t> base_hash;     // that file as the autosaved session last read or wrote it; none: not known
    std::optional<std::uint64_t> saving_hash;   // a save of this version to that file had begun when the record was written

    bool operator==(const AutosaveRecord&) const = default;
};

// A default-constructed Settings is what a settings file "{}" reads as
// (show_panel false); load_settings gives show_panel true when there is no
// readable file at all.
struct Settings {
    std::vector<std::filesystem::path> recent;           // most recent first, no path twice, at most 10
    std::optional<std::filesystem::path> autosave_path;  // file the autosaved document belongs to
    bool autosave_dirty = false;                         // autosaved document had unsaved changes
    std::optional<std::uint64_t> autosave_base_hash;     // AutosaveRecord::base_hash
    std::optional<std::uint64_t> autosave_saving_hash;   // AutosaveRecord::saving_hash
    bool show_panel = false;                             // side panel shown at the last autosave
    std::string panel_tab;                               // kept as read; nothing interprets it
    std::optional<MdSettings> md;                        // last Markdown export heading depth

    bool operator==(const Settings&) const = default;
};

// The autosave fields of `settings`, and setting them.
[[nodiscard]] AutosaveRecord record_of(const Settings& settings);
void set_record(Settings& settings, const AutosaveRecord& record);

// A file of the application folder that is there but cannot be used.
struct BrokenFile {
    std::string reason;                         // the reader's or the system's text
    std::optional<std::filesystem::path> kept;  // where it is now (set_aside); none when it could not be moved
    std::string move_error;                     // why it could not be moved, then
};

// Moves a broken file (or a folder in a file's place) out of the way, to
// NAME.defekt beside it, or NAME.defekt-2, NAME.defekt-3 … when that name is
// taken: an older broken copy is never overwritten. Gives the new path.
[[nodiscard]] std::expected<std::filesystem::path, std::string> set_aside(const std::filesystem::path& path);
// set_aside with the reason kept for the message.
[[nodiscard]] BrokenFile keep_broken(const std::filesystem::path& path, std::string reason);

// The application folder under the per-user configuration folder:
// `config`/"Mindmap", created if missing. A failure to create it is ignored;
// the later reads and writes fail on their own.
[[nodiscard]] std::filesystem::path app_folder(const std::filesystem::path& config);

// The settings file in `folder`, or the start-up defaults (show_panel true,
// everything else empty) when it is missing or unreadable. Never fails.
[[nodiscard]] Settings load_settings(const std::filesystem::path& folder);

struct LoadedSettings {
    Settings settings;
    std::optional<BrokenFile> broken;  // the file was there but could not be read (garbage, a folder)
};
// load_settings at the editor's start: a settings file that is there but
// cannot be read is kept aside (keep_broken) instead of being replaced by the
// next write, and said so; the start-up defaults apply, with the recent list
// of the broken file when it is still JSON with a readable "recent" list.
[[nodiscard]] LoadedSettings load_settings_at_start(const std::filesystem::path& folder);

// What another editor on the same folder wrote since `base` was read is kept:
// the fields `ours` changed against `base` win, the others come from `disk`;
// the recent list puts the paths `ours` added or moved up in front of the
// disk's list.
[[nodiscard]] Settings merge_settings(const Settings& disk, const Settings& ours, const Settings& base);

// Writes "settings.json" in `folder` like a map (temporary file, flush,
// rename), under a lock on the folder's "settings.lock": the file is read
// again and merged (merge_settings) before it is written; a file found broken
// then is kept aside first. Gives what was written; on failure the previous
// file stays.
[[nodiscard]] std::expected<Settings, std::string> save_settings(const std::filesystem::path& folder, const Settings& ours,
                                                                 const Settings& base);

// Why a lock file was passed over: it is not a file an editor can hold.
enum class LockTrouble : std::uint8_t {
    Link,        // a symbolic link: whoever planted it decides what we would lock
    NotAFile,    // a folder, a pipe or another special file
    Unopenable,  // it cannot be opened or created (the system's reason in `detail`)
};

struct UntrustedLock {
    std::filesystem::path file;  // the lock file passed over
    LockTrouble trouble = LockTrouble::Link;
    std::string detail;  // the system's text for Unopenable
};

// One editor's claim on the application folder, held until the process ends
// or the object goes (the kernel drops an flock with its process, so a
// crashed editor leaves no stale claim). Slot 1 is the first editor; a second
// editor on the same folder gets slot 2, and so on, without limit.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    int slot = 0;                            // 1 for the first editor, 0 when no lock could be taken at all
    int fd = -1;                             // the locked file
    std::optional<UntrustedLock> untrusted;  // the first lock file passed over because it cannot be trusted
};

// Takes the lowest free slot of `folder` whose lock file is a regular file
// (opened without following a link, checked on the descriptor); lock files
// that are links or special files are passed over, never used. Slot 0 when
// the lock files cannot be created at all.
[[nodiscard]] InstanceLock lock_instance(const std::filesystem::path& folder);

// Gives the slot free for the next editor; the lock keeps its slot number.
void release(InstanceLock& lock);

// Whether an editor may hold `slot` of `folder` now (checked with a lock
// attempt); a lock file that cannot be trusted counts as held.
[[nodiscard]] bool slot_in_use(const std::filesystem::path& folder, int slot);

// The autosave of a slot: "autosave.mindmap" for slot 1, "autosave-N.mindmap"
// for the others. Slot 0 (no lock) has none.
[[nodiscard]] std::filesystem::path autosave_file(const std::filesystem::path& folder, int slot);

// The slots after the first that have an autosave file in `folder`, ascending.
[[nodiscard]] std::vector<int> autosave_slots(const std::filesystem::path& folder);

// Where the autosave record (autosave_path, autosave_dirty) of a slot other
// than the first lives: "autosave-N.json", in the settings file's form; the
// first slot keeps its record in "settings.json".
[[nodiscard]] std::filesystem::path autosave_record_file(const std::filesystem::path& folder, int slot);

}  // namespace io
