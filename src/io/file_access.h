#pragma once
// Whole-file reads and writes with the operating system's error texts.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace io {

// The file's bytes, or the system's description of why they cannot be read.
[[nodiscard]] std::expected<std::string, std::string> read_file(const std::filesystem::path& path);

// Creates or truncates the file and writes the bytes (no temporary file).
[[nodiscard]] std::expected<void, std::string> write_file(const std::filesystem::path& path, std::string_view bytes);

// Replaces the file so that a reader sees the old or the new complete file,
// never a mix: write `temp`, flush it to the disk, rename it over `target`,
// flush the folder. On failure the target is unchanged; after a failed rename
// the temporary file stays.
[[nodiscard]] std::expected<void, std::string> replace_file(const std::filesystem::path& target,
                                                            const std::filesystem::path& temp, std::string_view bytes);

} // namespace io
