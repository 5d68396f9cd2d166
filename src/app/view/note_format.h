// The Markdown formatting commands of the note popup, on the note text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// Rewrites `note` for one formatting command over the characters [start, end)
// (character indices, not bytes; clamped to the note's end): "b" bold, "i"
// italic, "u" underline, "a" link, "ul" bulleted and "ol" numbered lines. Any
// other command leaves the note as it is.
void apply_note_format(std::string& note, std::size_t start, std::size_t end, std::string_view command);

// Byte ranges of the Markdown marks a note shows fainter: the '#' run (and
// its space) that opens a heading line, and the '*', '_' and '~' of emphasis
// and strike-through. The note's text itself stays as typed.
void markdown_marks(std::string_view note, std::vector<std::pair<std::size_t, std::size_t>>& out);

// The number of characters in the first `byte` bytes of a text.
[[nodiscard]] std::size_t chars_before(std::string_view text, std::size_t byte);

}  // namespace app
