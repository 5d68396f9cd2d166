#pragma once
// The fixed texts of our Markdown dialect and the white-space rules that the
// writer, the reader and the XMind export share.
//
// White space is Unicode's White_Space set, not just ASCII: a no-break or
// ideographic space pasted from a word processor must not end up as a topic's
// first character, and the indentation width counts such characters by their
// byte length, like any other.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace io {

inline constexpr std::string_view MD_DATE = "\xF0\x9F\x93\x85";               // 📅
inline constexpr std::string_view MD_LABEL = "\xF0\x9F\x8F\xB7\xEF\xB8\x8F";  // 🏷️ with U+FE0F
inline constexpr std::string_view MD_LINK = "\xF0\x9F\x94\x97";               // 🔗
inline constexpr std::string_view MD_ATTRIBUTES = "\xF0\x9F\x93\x8B";         // 📋, then "name = value; …"
inline constexpr std::string_view MD_META_SEPARATOR = " \xC2\xB7 ";           // " · "
inline constexpr std::string_view MD_ITEM_META = " \xE2\x80\x94 *";           // " — *"
inline constexpr std::string_view MD_SHEET_SEPARATOR = "\n---\n\n";
inline constexpr std::string_view MD_UNTITLED = "(ohne Titel)";
inline constexpr std::string_view MD_BREAK = "<br>";  // a line break inside a topic's text

// Lists are indented by two spaces a level, so a chain of n topics would take
// n² bytes. Below this many levels of indentation the writers go on without
// more of it, and every item deeper than that carries its level (1 = a list's
// top items) in an HTML comment after its text, "<!-- Ebene 40 -->", which
// Markdown renderers do not show and our readers place the item by.
inline constexpr std::size_t MD_INDENT_LEVELS = 32;

// Appends " <!-- Ebene N -->".
void append_depth_mark(std::string& out, std::size_t level);
// The level of a text that is exactly one such comment (without the leading
// space), none for anything else.
[[nodiscard]] std::optional<std::size_t> read_depth_mark(std::string_view text);
// Cuts a depth mark off the end of a head (and the white space before it);
// its level, or none when the head ends otherwise and stays as it was.
[[nodiscard]] std::optional<std::size_t> take_depth_mark(std::string_view& head);

// Byte length of the white-space character at text[at], 0 when there is none.
[[nodiscard]] std::size_t white_space_at(std::string_view text, std::size_t at);
// Byte length of a white-space character that ends at text[end - 1], 0 if none.
[[nodiscard]] std::size_t white_space_before(std::string_view text, std::size_t end);

[[nodiscard]] std::string_view trim_start(std::string_view text);
[[nodiscard]] std::string_view trim_end(std::string_view text);
[[nodiscard]] std::string_view trim(std::string_view text);
[[nodiscard]] inline bool is_blank(std::string_view text) { return trim_start(text).empty(); }
// The text without blank lines before its first line and white space after
// its last: a note's first line keeps its indentation, which may make it code.
[[nodiscard]] std::string_view trim_blank_lines(std::string_view text);

// The text cut at every line feed; n line feeds give n + 1 pieces.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

//----- Topic texts as Markdown -------------------------------------------------

enum class MdPlace : unsigned char { Heading, Item };

// A topic's one-line text with a backslash before each character that would
// start markup where it stands (emphasis, code, links, HTML, entities, list
// marks, headings, quotes, strike-through, our item meta), so renderers show
// the text as it is and our reader gives it back. Other characters stay as
// they are: "Kosten: 5 €" or "Soll-Ist" come out unchanged.
[[nodiscard]] std::string escape_markdown(std::string_view text, MdPlace place);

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
