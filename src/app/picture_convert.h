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

// Writes sheet `sheet` of `doc` (none: the sheet the file shows) to `out`,
// whose extension names the format, at `scale` (none: the format's default).
[[nodiscard]] std::expected<void, std::string> write_picture_file(const model::Document& doc, const std::filesystem::path& out,
                                                                  std::optional<float> scale, std::optional<std::size_t> sheet);

}  // namespace app
