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

inline constexpr std::string_view MD_DATE = "\xF0\x9F\x93\x85";               // 📅
inline constexpr std::string_view MD_LABEL = "\xF0\x9F\x8F\xB7\xEF\xB8\x8F";  // 🏷️ with U+FE0F
inline constexpr std::string_view MD_LINK = "\xF0\x9F\x94\x97";               // 🔗
inline constexpr std::string_view MD_META_SEPARATOR = " \xC2\xB7 ";           // " · "
inline constexpr std::string_view MD_ITEM_META = " \xE2\x80\x94 *";           // " — *"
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

//----- Inline Markdown as plain text ------------------------------------------

// The character an HTML entity stands for ("&amp;", "&#228;", "&#x1F4C5;",
// any name HTML 4 knows), as UTF-8; an entity nobody knows stays as written,
// which is what a browser shows too. Code points that are not characters (0,
// surrogates, past U+10FFFF) become U+FFFD.
[[nodiscard]] std::string decode_entity(std::string_view entity);

// Appends the UTF-8 form of a code point (U+FFFD for one that is none).
void append_utf8(std::string& out, char32_t code);

// Whether an inline HTML tag is a line break: <br>, <br/>, <BR />.
[[nodiscard]] bool is_break_tag(std::string_view tag);

enum class CellAlign : unsigned char { Left, Center, Right };

// A table as plain text in aligned columns: cells padded with spaces to the
// widest cell of their column (counted in characters), two spaces between
// columns, the header row underlined with dashes, no trailing spaces. Rows
// shorter than the header get empty cells.
[[nodiscard]] std::string aligned_table(const std::vector<std::vector<std::string>>& rows, const std::vector<CellAlign>& aligns);

}  // namespace io
