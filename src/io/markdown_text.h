#pragma once
// The fixed texts of our Markdown dialect and the white-space rules that the
// writer, the reader and the XMind export share.
//
// White space is Unicode's White_Space set, not just ASCII: a no-break or
// ideographic space pasted from a word processor must not end up as a topic's
// first character, and the indentation width counts such characters by their
// byte length, like any other.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace io {

inline constexpr std::string_view MD_DATE = "\xF0\x9F\x93\x85";             // 📅
inline constexpr std::string_view MD_LABEL = "\xF0\x9F\x8F\xB7\xEF\xB8\x8F"; // 🏷️ with U+FE0F
inline constexpr std::string_view MD_LINK = "\xF0\x9F\x94\x97";             // 🔗
inline constexpr std::string_view MD_META_SEPARATOR = " \xC2\xB7 ";         // " · "
inline constexpr std::string_view MD_ITEM_META = " \xE2\x80\x94 *";         // " — *"
inline constexpr std::string_view MD_SHEET_SEPARATOR = "\n---\n\n";
inline constexpr std::string_view MD_UNTITLED = "(ohne Titel)";

// Byte length of the white-space character at text[at], 0 when there is none.
[[nodiscard]] std::size_t white_space_at(std::string_view text, std::size_t at);
// Byte length of a white-space character that ends at text[end - 1], 0 if none.
[[nodiscard]] std::size_t white_space_before(std::string_view text, std::size_t end);

[[nodiscard]] std::string_view trim_start(std::string_view text);
[[nodiscard]] std::string_view trim_end(std::string_view text);
[[nodiscard]] std::string_view trim(std::string_view text);
[[nodiscard]] inline bool is_blank(std::string_view text) { return trim_start(text).empty(); }

// The text cut at every line feed; n line feeds give n + 1 pieces.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

} // namespace io
