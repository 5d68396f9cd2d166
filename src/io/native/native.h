#pragma once
// The program's own ".mindmap" file.
//
// The JSON text of the records: the native map file is a Document in this
// form, "settings.json" a Settings.
//
// Writing: every field, in record order, pretty-printed with two spaces, UTF-8
// as it is, no final newline. It fails (instead of writing a file that cannot be
// read back) for text that is not valid UTF-8, a float that is not finite and a
// date outside 0000–9999.
// Reading: members in any order, unknown members ignored, missing members at
// their defaults; any other mismatch fails the whole read with a text naming
// the member path and the line and column.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "io/settings.h"
#include "model/document.h"

namespace io {

// Writes the document as pretty JSON through a temporary file next to the
// target (replace_file): a reader sees the old or the new file, never a
// partial one. The error text is the writer's or the system's.
[[nodiscard]] std::expected<void, std::string> save_doc(const model::Document& doc, const std::filesystem::path& path);

// The native branch of load_any from the file's bytes, repaired.
[[nodiscard]] std::expected<model::Document, std::string> read_native(std::string text);

[[nodiscard]] std::expected<std::string, std::string> write_doc_json(const model::Document& doc);
// A document is read by simdjson (io/json_fast_read.h) and, when that
// refuses the text, again by the SAX reader for the error text: both accept
// the same texts. `readable`: how many bytes from text.data() may be read;
// with READ_PADDING (io/file_access.h) spare ones the text is not copied.
[[nodiscard]] std::expected<model::Document, std::string> read_doc_json(std::string_view text);
[[nodiscard]] std::expected<model::Document, std::string> read_doc_json(std::string_view text, std::size_t readable);
// The SAX reader alone, which the tests hold the quick one against.
[[nodiscard]] std::expected<model::Document, std::string> read_doc_json_sax(std::string_view text);

[[nodiscard]] std::expected<std::string, std::string> write_settings_json(const Settings& settings);
[[nodiscard]] std::expected<Settings, std::string> read_settings_json(std::string_view text);

// A JSON library's or reader's error as the end of a German sentence about
// the file, the detail kept after the colon: "ist kein gültiges JSON (Zeile 3,
// Spalte 7): …" for broken syntax (and numbers past any range), "passt nicht
// zum erwarteten Aufbau: …" for JSON of another form. The library's
// "[json.exception.…]" tag is dropped.
[[nodiscard]] std::string json_failure(std::string_view detail);

}  // namespace io
