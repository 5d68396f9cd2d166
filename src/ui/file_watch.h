// Watching the open file for changes by other programs (a sync folder, git,
// another editor), through the kernel's inotify: no polling of the disk.
//
// The watch is on the file's folder, not on the file: git and most editors
// replace a file by renaming a new one over it, and a watch on the old file
// would see nothing after the first such change. A thread of its own waits
// for the kernel's events, keeps those of the watched name and wakes the
// window; the frame asks take_change().
#pragma once
#include <filesystem>
#include <memory>
#include <optional>

namespace ui {

class FileWatch {
public:
    FileWatch();
    ~FileWatch();  // stops and joins the thread
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches `path` from now on; none: nothing. Earlier changes are forgotten.
    void watch(const std::optional<std::filesystem::path>& path);
    // What is watched, as given to watch().
    [[nodiscard]] const std::optional<std::filesystem::path>& path() const { return path_; }
    // Whether the file was written, replaced, created or removed since the
    // last call (or since watch()). Writes are reported when the writer
    // closes the file, so a half-written file is not read.
    [[nodiscard]] bool take_change();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::optional<std::filesystem::path> path_;
};

// Wakes the window's run loop from any thread, so that a frame runs soon;
// does nothing without a window.
void wake_window();

}  // namespace ui
