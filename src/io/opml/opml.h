#pragma once
// OPML 2.0 outlines (".opml"): nested <outline> elements with their text and
// "_note", and the title in <head>. Reading gives one sheet; writing gives
// the active sheet, or every sheet as one top outline each.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "io/import_report.h"

namespace io {

// The outline as a repaired one-sheet document, or an error text. The sheet
// is named after <head><title>, else `title`; the root is the single top
// outline, or a topic named after the sheet holding several.
[[nodiscard]] std::expected<Loaded, std::string> read_opml(std::string_view bytes, const std::string& title);

// The OPML text of the active sheet, or of all sheets.
[[nodiscard]] std::string opml_text(const model::Document& doc, bool all_sheets);

// Writes opml_text through a temporary file renamed over the target.
[[nodiscard]] std::expected<void, std::string> export_opml(const model::Document& doc, const std::filesystem::path& path, bool all_sheets);

}  // namespace io
