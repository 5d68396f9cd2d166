#pragma once
// The per-user application folder that holds "settings.json" and
// "autosave.mindmap".

#include <filesystem>

namespace io {

// The user's configuration folder (XDG_CONFIG_HOME or ~/.config on Linux,
// ~/Library/Application Support on macOS), else the home folder, else the
// temporary folder; then "Mindmap". The folder is created if missing; a failure
// to create it is ignored, the later reads and writes fail on their own.
[[nodiscard]] std::filesystem::path app_dir();

} // namespace io
