#pragma once
// Whole-file reads and writes with error texts that say in German what went
// wrong, followed by the operating system's own words.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace io {

// The German description of a system error number with the system's own text
// after it, e.g. "Kein Platz mehr auf dem Datenträger (No space left on device)".
[[nodiscard]] std::string system_error_text(int error);

// How large a file read_file takes, and for which files, in the plural, the
// message names the bound ("Markdown- und Textdateien").
struct ReadLimit {
    std::uintmax_t bytes = std::uintmax_t(64) << 20;
    std::string_view files = "Dateien dieser Art";
};

// The file's bytes, or why they cannot be read. Only a regular file is read:
// a folder, a named pipe or a device is refused after opening it without
// waiting (a pipe without a writer would block forever, /dev/zero never ends).
// A file larger than the limit is refused with a message that names the
// limit; a file that grows past it while it is read is refused too. The
// string's buffer holds READ_PADDING spare bytes after the text, so that a
// parser reading in wide blocks (simdjson) needs no copy of a large file.
inline constexpr std::size_t READ_PADDING = 64;
[[nodiscard]] std::expected<std::string, std::string> read_file(const std::filesystem::path& path, const ReadLimit& limit = {});

// The first at most `count` bytes of a regular file, with the same checks.
[[nodiscard]] std::expected<std::string, std::string> read_file_start(const std::filesystem::path& path, std::size_t count);

// Replaces the file so that a reader sees the old or the new complete file,
// never a mix: the bytes go to a temporary file with a fresh unique name in
// the target's folder, created exclusively and never through a link, locked
// while it is written, flushed to the disk, renamed over `target`, then the
// folder is flushed. An existing target keeps its permission bits. On failure
// the target is unchanged and the temporary file is removed.
//
// A target that is a symbolic link (or a chain of them) is written through:
// the file the last link names is replaced, in its own folder, and a link
// whose file does not exist creates it. A hard link is not followed: the name
// written gets the new file, the file's other names keep the old content.
//
// Temporary files of the same target left by a writer that died (nobody holds
// their lock) are removed first.
[[nodiscard]] std::expected<void, std::string> replace_file(const std::filesystem::path& target, std::string_view bytes);

// Removes the temporary files of replace_file in `folder` whose writer is
// gone, for any target: files named like ours, regular, and not locked by a
// live writer. Anything else in the folder stays. Gives how many went.
std::size_t remove_stale_temporaries(const std::filesystem::path& folder);

// The name of the temporary file replace_file writes for a target called
// `target_name`, with `letters` as its random part, in a folder whose names
// may be `name_max` bytes long: ".NAME.XXXXXX.tmp~", or, when that would be
// too long, a shortened form that still tells whose it is.
[[nodiscard]] std::string temporary_name(std::string_view target_name, std::string_view letters, std::size_t name_max);

// Whether `name` is a temporary file of replace_file for the target called
// `target_name` (in either form); with an empty target name, for any target.
[[nodiscard]] bool is_temporary_name(std::string_view name, std::string_view target_name = {});

// What tells one version of a file from another: size, modification time
// and a hash of the bytes (a sync tool may keep the time, an editor the size).
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t hash = 0;

    bool operator==(const FileStamp&) const = default;
};

// The hash a FileStamp carries, of these bytes: what a file holding them
// would be stamped with. XXH3 (64 bits): a save hashes the whole text, and
// the FNV-1a of earlier versions took 90 ms for 70 MB. A record written with
// an FNV-1a hash matches no file any more; the start then treats that file
// as changed since, which keeps the autosave.
[[nodiscard]] std::uint64_t content_hash(std::string_view bytes);

// The stamp of the file as it is now; none when it is no regular file or
// cannot be read. The bytes are hashed as they stream by, never held whole.
[[nodiscard]] std::optional<FileStamp> stamp_file(const std::filesystem::path& path);
// The stamp of a file this program has just written, `size` bytes whose
// content_hash is `hash`: only its time comes from the disk, the bytes are
// not read back. None when it is no regular file (any more) or holds another
// size than what was written.
[[nodiscard]] std::optional<FileStamp> stamp_written(const std::filesystem::path& path, std::uintmax_t size, std::uint64_t hash);

}  // namespace io
