// The command line: which of the program's uses it asks for (the editor with
// files to open, the converter, the usage, the version), read before any
// window, font or GL set-up so that every use but the editor runs without a
// display.
#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class Command : std::uint8_t { Editor, Convert, Merge, Diff, Help, Version };

struct CommandLine {
    Command command = Command::Editor;
    std::optional<std::filesystem::path> screenshot;  // Editor: take one picture of the window and quit
    std::vector<std::filesystem::path> files;         // Editor: each opens in an editor of its own, the first in this one
};

// What the arguments after the program name ask for, or what is wrong with
// them. "--help" and "--version" win wherever they stand before a "--";
// "--convert", "--merge" and "--diff" must come first, and their own
// arguments are parse_convert's, parse_merge's and parse_diff's.
// After "--" every argument is a file. A "file://" URI names its local file.
[[nodiscard]] std::expected<CommandLine, std::string> parse_command_line(std::span<const std::string_view> args);

// "Zindrel:Mind 0.1": the program's name and the version it was built as.
[[nodiscard]] std::string_view version_text();

// Runs every use but the editor (converting, merging, the change list, the
// usage, the version) and gives its exit code (converting: 0 done, 1 reading
// or writing failed, 2 a wrong command line; merging: merge_command.h) as
// the error; for the editor, what it should start with.
[[nodiscard]] std::expected<CommandLine, int> run_command_line(int argc, const char* const* argv);

}  // namespace app
