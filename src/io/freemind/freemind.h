#pragma once
// FreeMind and Freeplane maps (".mm", XML): one map becomes one sheet.
//
// Taken over: node texts (TEXT, or the plain text of a rich node text),
// notes as plain text, web links, folding, the side of main topics where our
// structures can show it, text and fill colours, bold, italic and size,
// builtin icons through a table of ours, arrow links as relations (with their
// label) and clouds as boundaries. Other icons, images and rich formatting
// are counted in the report.
//
// Writing a sheet as a FreeMind/Freeplane map (".mm") that both programs open:
// texts, notes (as simple HTML paragraphs), links, folding, the sides of main
// topics, colours, bold, italic and size, markers with a builtin icon,
// relations as arrow links (with their label) and boundaries as clouds.
// Node ids are ID_ and the topic id. UTF-8, every character escaped as XML
// needs it.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "io/import_report.h"
#include "model/document.h"

namespace io {

// The map as a repaired document whose sheet is named `title`, or an error text.
[[nodiscard]] std::expected<Loaded, std::string> read_freemind(std::string_view bytes, const std::string& title);

// The marker of a FreeMind/Freeplane builtin icon name; empty when we have none.
[[nodiscard]] std::string_view marker_from_freemind(std::string_view icon);

// The builtin icon name for a marker; empty when FreeMind has none.
[[nodiscard]] std::string_view marker_to_freemind(std::string_view marker_id);

// The map's text for one sheet.
[[nodiscard]] std::string freemind_text(const model::Sheet& sheet);

// Writes the active sheet through a temporary file renamed over the target.
[[nodiscard]] std::expected<void, std::string> export_freemind(const model::Document& doc, const std::filesystem::path& path);

}  // namespace io
