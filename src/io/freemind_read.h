#pragma once
// FreeMind and Freeplane maps (".mm", XML): one map becomes one sheet.
//
// Taken over: node texts (TEXT, or the plain text of a rich node text),
// notes as plain text, web links, folding, the side of main topics where our
// structures can show it, text and fill colours, bold, italic and size,
// builtin icons through a table of ours, arrow links as relations (with their
// label) and clouds as boundaries. Other icons, images and rich formatting
// are counted in the report.

#include <expected>
#include <string>
#include <string_view>

#include "io/import_report.h"

namespace io {

// The map as a repaired document whose sheet is named `title`, or an error text.
[[nodiscard]] std::expected<Loaded, std::string> read_freemind(std::string_view bytes, const std::string& title);

// The marker of a FreeMind/Freeplane builtin icon name; empty when we have none.
[[nodiscard]] std::string_view marker_from_freemind(std::string_view icon);

// The builtin icon name for a marker; empty when FreeMind has none.
[[nodiscard]] std::string_view marker_to_freemind(std::string_view marker_id);

}  // namespace io
