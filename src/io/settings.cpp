#include "io/settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/file_access.h"
#include "io/native/native.h"

namespace io {

namespace {

// Lock files passed over in a row before lock_instance gives up: past that
// the folder itself refuses them (no folder, no permission), and every
// further slot would fail the same way.
constexpr int kPassedOverLimit = 16;
// Fresh names set_aside tries before it gives up.
constexpr int kAsideNames = 1000;

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::ptrdiff_t index_of(const std::vector<std::filesystem::path>& list, const std::filesystem::path& p) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& q) { return same_path(p, q); });
    return it == list.end() ? -1 : it - list.begin();
}

template <class T>
T pick(const T& disk, const T& ours, const T& base) {
    return ours != base ? ours : disk;
}

std::filesystem::path lock_file(const std::filesystem::path& folder, int slot) {
    return folder / (slot <= 1 ? std::string("instance.lock") : "instance-" + std::to_string(slot) + ".lock");
}

// In German first, the system's own words after it, as every file error says.
std::string system_text(int error) { return system_error_text(error); }

// Opens an instance lock file as a regular file of its own, never through a
// link and never blocking on a pipe; `create` makes a missing one.
std::expected<int, UntrustedLock> open_instance_file(const std::filesystem::path& path, bool create) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
            case ELOOP:
                return std::unexpected(UntrustedLock{path, LockTrouble::Link, {}});
            case EISDIR:
            case ENXIO:
            case ENODEV:
                return std::unexpected(UntrustedLock{path, LockTrouble::NotAFile, {}});
            default:
                return std::unexpected(UntrustedLock{path, LockTrouble::Unopenable, system_text(error)});
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::unexpected(UntrustedLock{path, LockTrouble::NotAFile, {}});
    }
    return fd;
}

// Renames without replacing anything already at `to`; false with errno EEXIST
// when something is there.
bool rename_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: look first. Only editors on
    // this folder race here, and they take turns under the settings lock.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

AutosaveRecord record_of(const Settings& settings) {
    return {settings.autosave_path, settings.autosave_dirty, settings.autosave_base_hash, settings.autosave_saving_hash};
}

void set_record(Settings& settings, const AutosaveRecord& record) {
    settings.autosave_path = record.path;
    settings.autosave_dirty = record.dirty;
    settings.autosave_base_hash = record.base_hash;
    settings.autosave_saving_hash = record.saving_hash;
}

std::expected<std::filesystem::path, std::string> set_aside(const std::filesystem::path& path) {
    const std::string name = path.filename().string() + ".defekt";
    for (int n = 1; n <= kAsideNames; ++n) {
        const std::filesystem::path aside = path.parent_path() / (n == 1 ? name : name + "-" + std::to_string(n));
        if (rename_unless_taken(path, aside)) return aside;
        if (errno != EEXIST && errno != ENOTEMPTY) return std::unexpected(system_text(errno));
    }
    return std::unexpected(system_text(EEXIST));
}

BrokenFile keep_broken(const std::filesystem::path& path, std::string reason) {
    BrokenFile broken{std::move(reason), std::nullopt, {}};
    if (auto aside = set_aside(path))
        broken.kept = *aside;
    else
        broken.move_error = aside.error();
    return broken;
}

std::filesystem::path app_folder(const std::filesystem::path& config) {
    std::filesystem::path dir = config / "Mindmap";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

namespace {

std::expected<Settings, std::string> read_settings_file(const std::filesystem::path& file) {
    const auto text = read_file(file);
    if (!text) return std::unexpected(text.error());
    return read_settings_json(*text);
}

// No usable file: a first start, with the side panel shown.
Settings start_defaults() {
    Settings defaults;
    defaults.show_panel = true;
    return defaults;
}

// From a settings text the reader refused as a whole (one member of the
// wrong type, say): the recent list, when the text is still JSON whose
// "recent" member is a list of names. The rest goes back to its defaults.
std::vector<std::filesystem::path> salvage_recent(std::string_view text) {
    std::vector<std::filesystem::path> recent;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return recent;
    const auto list = json.find("recent");
    if (list == json.end() || !list->is_array()) return recent;
    for (const nlohmann::json& entry : *list) {
        if (entry.is_string() && recent.size() < 10) recent.emplace_back(entry.get<std::string>());
    }
    return recent;
}

bool something_at(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

Settings load_settings(const std::filesystem::path& folder) {
    auto settings = read_settings_file(folder / "settings.json");
    return settings ? *settings : start_defaults();
}

LoadedSettings load_settings_at_start(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "settings.json";
    if (!something_at(file)) return {start_defaults(), std::nullopt};
    const auto text = read_file(file);
    if (!text) return {start_defaults(), keep_broken(file, text.error())};
    auto settings = read_settings_json(*text);
    if (settings) return {*settings, std::nullopt};
    LoadedSettings loaded{start_defaults(), keep_broken(file, settings.error())};
    loaded.settings.recent = salvage_recent(*text);
    return loaded;
}

Settings merge_settings(const Settings& disk, const Settings& ours, const Settings& base) {
    Settings merged;
    // Adding a path moves it to the front, so our list is the paths we
    // touched since `base`, then `base` without them (cut at ten): the
    // shortest such front is what we touched. Those come first, in our order;
    // everything else keeps the order on disk.
    const std::vector<std::filesystem::path>& list = ours.recent;
    std::size_t touched = list.size();
    for (std::size_t k = 0; k <= list.size(); ++k) {
        std::vector<std::filesystem::path> rest;
        for (const auto& p : base.recent) {
            if (std::none_of(list.begin(), list.begin() + std::ptrdiff_t(k), [&](const auto& q) { return same_path(p, q); }))
                rest.push_back(p);
        }
        const std::size_t tail = list.size() - k;
        const bool cut = list.size() >= 10 && tail <= rest.size();
        if ((tail == rest.size() || cut) &&
            std::equal(list.begin() + std::ptrdiff_t(k), list.end(), rest.begin(), rest.begin() + std::ptrdiff_t(tail), same_path)) {
            touched = k;
            break;
        }
    }
    merged.recent.assign(list.begin(), list.begin() + std::ptrdiff_t(touched));
    for (const auto& p : disk.recent) {
        if (index_of(merged.recent, p) < 0) merged.recent.push_back(p);
    }
    if (merged.recent.size() > 10) merged.recent.resize(10);
    // The record describes one autosave file: its fields go together.
    set_record(merged, pick(record_of(disk), record_of(ours), record_of(base)));
    merged.show_panel = pick(disk.show_panel, ours.show_panel, base.show_panel);
    merged.panel_tab = pick(disk.panel_tab, ours.panel_tab, base.panel_tab);
    merged.md = pick(disk.md, ours.md, base.md);
    return merged;
}

std::expected<Settings, std::string> save_settings(const std::filesystem::path& folder, const Settings& ours, const Settings& base) {
    // A lock of its own, held only for the read-merge-write: two editors
    // writing at the same moment take turns instead of losing one's entries.
    const auto opened = open_instance_file(folder / "settings.lock", true);
    if (!opened)
        return std::unexpected(opened.error().detail.empty() ? std::string("settings.lock ist keine gewöhnliche Datei")
                                                             : opened.error().detail);
    const int lock = *opened;
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    Settings merged = ours;
    const std::filesystem::path file = folder / "settings.json";
    if (something_at(file)) {
        if (auto disk = read_settings_file(file)) {
            merged = merge_settings(*disk, ours, base);
        } else if (auto aside = set_aside(file); !aside) {
            // Broken since we read it, and it cannot be kept beside: not
            // replaced either, so whatever it still holds stays.
            ::close(lock);
            return std::unexpected(aside.error());
        }
    }
    std::expected<Settings, std::string> result = merged;
    if (const auto text = write_settings_json(merged); !text)
        result = std::unexpected(text.error());
    else if (auto written = replace_file(folder / "settings.json", *text); !written)
        result = std::unexpected(written.error());
    ::close(lock);  // closing drops the lock
    return result;
}

InstanceLock::~InstanceLock() {
    if (fd >= 0) ::close(fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : slot(std::exchange(other.slot, 0)), fd(std::exchange(other.fd, -1)), untrusted(std::exchange(other.untrusted, std::nullopt)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        slot = std::exchange(other.slot, 0);
        fd = std::exchange(other.fd, -1);
        untrusted = std::exchange(other.untrusted, std::nullopt);
    }
    return *this;
}

InstanceLock lock_instance(const std::filesystem::path& folder) {
    InstanceLock held;
    // A slot held by another editor is passed by; there is no last slot, so
    // any number of editors keep separate autosaves.
    for (int slot = 1, passed_over = 0; passed_over < kPassedOverLimit; ++slot) {
        auto fd = open_instance_file(lock_file(folder, slot), true);
        if (!fd) {
            if (!held.untrusted) held.untrusted = fd.error();
            ++passed_over;
            continue;
        }
        passed_over = 0;
        if (::flock(*fd, LOCK_EX | LOCK_NB) == 0) {
            held.slot = slot;
            held.fd = *fd;
            return held;
        }
        ::close(*fd);
    }
    return held;
}

void release(InstanceLock& lock) {
    if (lock.fd >= 0) ::close(lock.fd);
    lock.fd = -1;
}

bool slot_in_use(const std::filesystem::path& folder, int slot) {
    const std::filesystem::path path = lock_file(folder, slot);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return false;  // never taken
    auto fd = open_instance_file(path, false);
    if (!fd) return true;  // a lock file we cannot trust tells nothing: as if held
    // flock locks belong to the open file: our own slot, opened again here,
    // counts as in use too.
    const bool busy = ::flock(*fd, LOCK_EX | LOCK_NB) != 0;
    ::close(*fd);
    return busy;
}

std::filesystem::path autosave_file(const std::filesystem::path& folder, int slot) {
    if (slot < 1) return {};
    return folder / (slot == 1 ? std::string("autosave.mindmap") : "autosave-" + std::to_string(slot) + ".mindmap");
}

std::vector<int> autosave_slots(const std::filesystem::path& folder) {
    std::vector<int> slots;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        constexpr std::string_view prefix = "autosave-", suffix = ".mindmap";
        if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size()) continue;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size() - suffix.size();
        int slot = 0;
        const auto [end_of_number, error] = std::from_chars(first, last, slot);
        // Exactly "autosave-N.mindmap" as autosave_file names slot N.
        if (error == std::errc() && end_of_number == last && slot >= 2 && name == autosave_file(folder, slot).filename().string())
            slots.push_back(slot);
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

std::filesystem::path autosave_record_file(const std::filesystem::path& folder, int slot) {
    return folder / ("autosave-" + std::to_string(slot) + ".json");
}

}  // namespace io
