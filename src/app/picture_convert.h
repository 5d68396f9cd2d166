// The command line's picture export: "--convert IN OUT.png|OUT.svg|OUT.pdf
// [--scale N] [--sheet K]" writes a picture of a map file without opening a
// window (cairo needs no display), with the same fonts as the editor.
#pragma once
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct ConvertArgs {
    std::filesystem::path in;
    std::filesystem::path out;
    std::optional<float> scale;        // per cent / 100; none: the format's default
    std::optional<std::size_t> sheet;  // 0-based; none: the sheet the file shows
};

// None when the command line holds no "--convert"; an error text when it is malformed.
[[nodiscard]] std::optional<std::expected<ConvertArgs, std::string>> parse_convert_args(int argc, const char* const* argv);

// Reads the map, writes the picture; the error text when it fails.
[[nodiscard]] std::expected<void, std::string> convert_to_picture(const ConvertArgs& args);

// The whole command: parses, converts, reports failures on standard error;
// the process exit code (0 success, 1 failure, 2 bad arguments).
[[nodiscard]] int run_convert(const std::expected<ConvertArgs, std::string>& args);

}  // namespace app
