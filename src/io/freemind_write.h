#pragma once
// Writing a sheet as a FreeMind/Freeplane map (".mm") that both programs open:
// texts, notes (as simple HTML paragraphs), links, folding, the sides of main
// topics, colours, bold, italic and size, markers with a builtin icon,
// relations as arrow links (with their label) and boundaries as clouds.
// Node ids are ID_ and the topic id. UTF-8, every character escaped as XML
// needs it.

#include <expected>
#include <filesystem>
#include <string>

#include "model/document.h"

namespace io {

// The map's text for one sheet.
[[nodiscard]] std::string freemind_text(const model::Sheet& sheet);

// Writes the active sheet through a temporary file renamed over the target.
[[nodiscard]] std::expected<void, std::string> export_freemind(const model::Document& doc, const std::filesystem::path& path);

}  // namespace io
