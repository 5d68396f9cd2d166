#pragma once
// Opening any file the editor reads, with what the import left behind.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "io/file_access.h"
#include "io/import_report.h"
#include "model/document.h"

namespace io {

enum class FileKind : std::uint8_t { Native, XMind, Markdown, FreeMind, Opml };

// By the extension after the file name's last dot, in any letter case: "xmind"
// → XMind, "md", "markdown", "txt" → Markdown, "mm" → FreeMind, "opml" →
// OPML, anything else or none → native (load_any then looks at the first
// bytes of a file whose extension is none of these nor "mindmap").
[[nodiscard]] FileKind classify_path(const std::filesystem::path& path);

// Opens a native map, an XMind workbook, a FreeMind/Freeplane map, an OPML
// outline or a Markdown/outline text (load_any.cpp). All but Markdown come
// back repaired. The error text is the system's, or the reader's message
// (for native files "Die Datei " and io::json_failure of the JSON reader's).
[[nodiscard]] std::expected<model::Document, std::string> load_any(const std::filesystem::path& path);

// The file name's own last extension in ASCII lower case ("" for none), also
// for names like ".xmind" that the standard library treats as having none.
[[nodiscard]] std::string extension_of(const std::filesystem::path& path);

// The kind of a file whose extension says nothing (or is not ours): a ZIP
// archive is an XMind workbook, XML with a <map> or <opml> root a FreeMind
// map or an OPML outline, anything else a native map.
[[nodiscard]] FileKind sniff_kind(std::string_view first_bytes);

// The largest file of each kind that is opened, with the words the message
// that refuses a larger one names it by. Each bound is far above what a map
// made by hand reaches (100 000 topics with notes are about 75 MB as a native
// map, 5 MB as Markdown) and below what the reader of that kind would turn
// into more memory than a desktop has to spare. An XMind archive may carry
// pictures and attachments beside its content, which is inflated under a
// bound of its own.
[[nodiscard]] ReadLimit read_limit(FileKind kind);

// load_any with the import report (empty for native and Markdown files).
[[nodiscard]] std::expected<Loaded, std::string> load_reported(const std::filesystem::path& path);

// The same for bytes already read, named by their path.
[[nodiscard]] std::expected<Loaded, std::string> read_reported(std::string bytes, const std::filesystem::path& path);

}  // namespace io
