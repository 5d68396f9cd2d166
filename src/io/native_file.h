#pragma once
// The program's own ".mindmap" file and the single entry point for opening any
// supported file.

#include <expected>
#include <filesystem>
#include <string>

#include "model/document.h"

namespace io {

enum class FileKind : std::uint8_t { Native, XMind, Markdown };

// By the extension after the file name's last dot, in any letter case: "xmind"
// → XMind, "md", "markdown", "txt" → Markdown, anything else or none → native.
[[nodiscard]] FileKind classify_path(const std::filesystem::path& path);

// Writes the document as pretty JSON through a temporary file next to the
// target (replace_file): a reader sees the old or the new file, never a
// partial one. The error text is the writer's or the system's.
[[nodiscard]] std::expected<void, std::string> save_doc(const model::Document& doc, const std::filesystem::path& path);

// Opens a native map, an XMind workbook or a Markdown/outline text (by
// classify_path). Native and XMind documents come back repaired. The error
// text is the system's, or "Datei unlesbar: " and the reader's message.
[[nodiscard]] std::expected<model::Document, std::string> load_any(const std::filesystem::path& path);

} // namespace io
