#include "io/settings.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "io/file_access.h"
#include "io/json_form.h"

namespace io {

namespace {

constexpr int kSlots = 9;  // editors on one folder at the same time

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

int open_lock_file(const std::filesystem::path& path) { return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600); }

}  // namespace

std::filesystem::path app_folder(const std::filesystem::path& config) {
    std::filesystem::path dir = config / "Mindmap";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

Settings load_settings(const std::filesystem::path& folder) {
    const auto text = read_file(folder / "settings.json");
    if (text) {
        if (auto settings = read_settings_json(*text)) return *settings;
    }
    // No usable file: a first start, with the side panel shown.
    Settings defaults;
    defaults.show_panel = true;
    return defaults;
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
    merged.autosave_path = pick(disk.autosave_path, ours.autosave_path, base.autosave_path);
    merged.autosave_dirty = pick(disk.autosave_dirty, ours.autosave_dirty, base.autosave_dirty);
    merged.show_panel = pick(disk.show_panel, ours.show_panel, base.show_panel);
    merged.panel_tab = pick(disk.panel_tab, ours.panel_tab, base.panel_tab);
    merged.md = pick(disk.md, ours.md, base.md);
    return merged;
}

std::expected<Settings, std::string> save_settings(const std::filesystem::path& folder, const Settings& ours, const Settings& base) {
    // A lock of its own, held only for the read-merge-write: two editors
    // writing at the same moment take turns instead of losing one's entries.
    const int lock = open_lock_file(folder / "settings.lock");
    if (lock < 0) return std::unexpected(std::generic_category().message(errno));
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    Settings merged = ours;
    if (const auto text = read_file(folder / "settings.json")) {
        if (auto disk = read_settings_json(*text)) merged = merge_settings(*disk, ours, base);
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

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : slot(std::exchange(other.slot, 0)), fd(std::exchange(other.fd, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        slot = std::exchange(other.slot, 0);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

InstanceLock lock_instance(const std::filesystem::path& folder) {
    InstanceLock held;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const int fd = open_lock_file(lock_file(folder, slot));
        if (fd < 0) return held;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held.slot = slot;
            held.fd = fd;
            return held;
        }
        ::close(fd);
    }
    return held;
}

void release(InstanceLock& lock) {
    if (lock.fd >= 0) ::close(lock.fd);
    lock.fd = -1;
}

bool slot_in_use(const std::filesystem::path& folder, int slot) {
    const int fd = ::open(lock_file(folder, slot).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;  // never taken
    // flock locks belong to the open file: our own slot, opened again here,
    // counts as in use too.
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

std::filesystem::path autosave_file(const std::filesystem::path& folder, int slot) {
    return folder / (slot <= 1 ? std::string("autosave.mindmap") : "autosave-" + std::to_string(slot) + ".mindmap");
}

std::filesystem::path autosave_record_file(const std::filesystem::path& folder, int slot) {
    return folder / ("autosave-" + std::to_string(slot) + ".json");
}

}  // namespace io
