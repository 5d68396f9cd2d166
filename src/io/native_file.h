#pragma once
// The program's own ".mindmap" file and the single entry point for opening any
// supported file.

#include <expected>
#include <filesystem>
#include <string>

#include "model/document.h"

namespace io {

enum class FileKind : std::uint8_t { Native, XMind, Markdown, FreeMind, Opml };

// By the extension after the file name's last dot, in any letter case: "xmind"
// → XMind, "md", "markdown", "txt" → Markdown, "mm" → FreeMind, "opml" →
// OPML, anything else or none → native (load_any then looks at the first
// bytes of a file whose extension is none of these nor "mindmap").
[[nodiscard]] FileKind classify_path(const std::filesystem::path& path);

// Writes the document as pretty JSON through a temporary file next to the
// target (replace_file): a reader sees the old or the new file, never a
// partial one. The error text is the writer's or the system's.
[[nodiscard]] std::expected<void, std::string> save_doc(const model::Document& doc, const std::filesystem::path& path);

// Opens a native map, an XMind workbook, a FreeMind/Freeplane map, an OPML
// outline or a Markdown/outline text (load_any.cpp). All but Markdown come
// back repaired. The error text is the system's, or the reader's message
// (for native files "Die Datei " and io::json_failure of the JSON reader's).
[[nodiscard]] std::expected<model::Document, std::string> load_any(const std::filesystem::path& path);

// The native branch of load_any from the file's bytes, repaired.
[[nodiscard]] std::expected<model::Document, std::string> read_native(std::string text);

}  // namespace io
