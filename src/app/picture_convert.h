// The command line's pictures: the converter writes a map file as PNG, SVG or
// PDF without opening a window (cairo needs no display), with the same fonts
// as the editor.
#pragma once
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "model/document.h"

namespace app {

// What the command line writes on stderr while a picture renders: on a
// terminal one line rewritten in place at every whole per cent, otherwise a
// line at every tenth (a log gets eleven at most); nothing for an export
// that ends within kQuietSeconds, so quick conversions stay quiet.
struct ProgressLine {
    static constexpr double kQuietSeconds = 1.0;
    bool terminal = false;
    int shown = -1;  // the last per cent written
    // The text to write for `done` (0 … 1) after `seconds`; empty for none.
    [[nodiscard]] std::string update(float done, double seconds);
    // What ends the output: the line feed a terminal's line still lacks.
    [[nodiscard]] std::string finish() const;
};

// Writes sheet `sheet` of `doc` (none: the sheet the file shows) to `out`,
// whose extension names the format, at `scale` (none: the format's default).
[[nodiscard]] std::expected<void, std::string> write_picture_file(const model::Document& doc, const std::filesystem::path& out,
                                                                  std::optional<float> scale, std::optional<std::size_t> sheet);

}  // namespace app
