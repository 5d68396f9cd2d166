#pragma once
// Whole-file reads and writes with the operating system's error texts.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace io {

// The file's bytes, or the system's description of why they cannot be read.
[[nodiscard]] std::expected<std::string, std::string> read_file(const std::filesystem::path& path);

// Creates or truncates the file and writes the bytes in place (no temporary
// file). Only for files nobody else reads while they are written; documents,
// exports and settings go through replace_file.
[[nodiscard]] std::expected<void, std::string> write_file(const std::filesystem::path& path, std::string_view bytes);

// Replaces the file so that a reader sees the old or the new complete file,
// never a mix: the bytes go to a temporary file with a fresh unique name in
// the target's folder, created exclusively and never through a link, flushed
// to the disk, renamed over `target`, then the folder is flushed. An existing
// target keeps its permission bits. On failure the target is unchanged and
// the temporary file is removed.
[[nodiscard]] std::expected<void, std::string> replace_file(const std::filesystem::path& target, std::string_view bytes);

// What tells one version of a file from another: size, modification time
// and a hash of the bytes (a sync tool may keep the time, an editor the size).
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t hash = 0;

    bool operator==(const FileStamp&) const = default;
};

// The hash a FileStamp carries, of these bytes: what a file holding them
// would be stamped with.
[[nodiscard]] std::uint64_t content_hash(std::string_view bytes);

// The stamp of the file as it is now; none when it cannot be read.
[[nodiscard]] std::optional<FileStamp> stamp_file(const std::filesystem::path& path);

}  // namespace io
