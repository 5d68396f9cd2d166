#pragma once
// UTF-8 checks shared by the readers and writers.

#include <cstddef>
#include <string>
#include <string_view>

namespace io {

// Length of the valid UTF-8 sequence that starts at text[at], or 0 if none
// does. Valid means what JSON readers accept: shortest form, no surrogates, at
// most U+10FFFF.
[[nodiscard]] std::size_t measure_utf8_sequence(std::string_view text, std::size_t at);

// The text with every invalid byte replaced by U+FFFD.
[[nodiscard]] std::string make_valid_utf8(std::string_view text);

// At most about max_bytes of the text, cut at character boundaries: the head
// and the tail joined by " … ", so that a message about a huge token stays short.
[[nodiscard]] std::string shorten_utf8(std::string_view text, std::size_t max_bytes);

}  // namespace io
