#pragma once
// Base64 (RFC 4648, with padding), for bytes carried inside text files.

#include <expected>
#include <string>
#include <string_view>

namespace io {

// Appends the base64 text of `bytes` to `out`.
void append_base64(std::string& out, std::string_view bytes);
[[nodiscard]] std::string to_base64(std::string_view bytes);
// The bytes of a base64 text; white space (line breaks of other writers) is
// skipped, padding may be missing; any other character fails.
[[nodiscard]] std::expected<std::string, std::string> from_base64(std::string_view text);

}  // namespace io
