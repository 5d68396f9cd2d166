// The merge and the change list on the command line:
//   zindrel-mind --merge BASE OURS THEIRS -o OUT   (git's merge driver)
//   zindrel-mind --diff A B                        (git's difftool, a person)
//   zindrel-mind --diff FILE                       (git's textconv)
// Every kind of file the editor opens is read; the merge is written as a
// native map whatever OUT's name, since git hands over files without an
// extension.
#pragma once
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct MergeRequest {
    std::filesystem::path base, ours, theirs, out;
};

// The arguments after "--merge", or what is wrong with them.
[[nodiscard]] std::expected<MergeRequest, std::string> parse_merge(std::span<const std::string_view> args);

// Merges and writes; the exit code: 0 clean, 1 with conflicts (listed on
// stderr), 2 a file that cannot be read or written.
[[nodiscard]] int run_merge(const MergeRequest& request);

// The files after "--diff": one (the outline of it), two (what changed from
// the first to the second), or the seven git hands an external diff
// program (path, old file, hash, mode, new file, hash, mode).
[[nodiscard]] std::expected<std::vector<std::filesystem::path>, std::string> parse_diff(std::span<const std::string_view> args);

// Prints the outline or the change list on stdout: 0, or 2 when a file
// cannot be read. "/dev/null" (git's side of an added or deleted file) is
// an empty document.
[[nodiscard]] int run_diff(const std::vector<std::filesystem::path>& files);

}  // namespace app
