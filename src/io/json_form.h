#pragma once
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
#include <string>
#include <string_view>

#include "io/settings.h"
#include "model/document.h"

namespace io {

[[nodiscard]] std::expected<std::string, std::string> write_doc_json(const model::Document& doc);
[[nodiscard]] std::expected<model::Document, std::string> read_doc_json(std::string_view text);

[[nodiscard]] std::expected<std::string, std::string> write_settings_json(const Settings& settings);
[[nodiscard]] std::expected<Settings, std::string> read_settings_json(std::string_view text);

}  // namespace io
