// The Markdown formatting commands of the note popup, on the note text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// Rewrites `note` for one formatting command over the characters [start, end)
// (character indices, not bytes; clamped to the note's end): "b" bold, "i"
// italic, "u" underline, "a" link, "ul" bulleted and "ol" numbered lines. Any
// other command leaves the note as it is.
void apply_note_format(std::string& note, std::size_t start, std::size_t end, std::string_view command);

// The number of characters in the first `byte` bytes of a text.
[[nodiscard]] std::size_t chars_before(std::string_view text, std::size_t byte);

}  // namespace app
