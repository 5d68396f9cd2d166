/*
 * Recognises white space in UTF-8 text, trims it from either end and cuts text into lines. A
 * character is classified by its lead byte, checked for completeness, decoded and compared with
 * the code point list; the backward test reuses the forward one, so both trims agree on what
 * counts. The trimmed texts and lines are views into the caller's buffer, which must outlive them.
 */
#include "io/markdown_text.h"

#include <cstdint>

namespace io {

namespace {

// Decodes the sequence at text[at] without validating it: only the code points
// below can match, and each of them is checked byte for byte by its length.
bool is_white_space_code(std::uint32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::size_t sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    return 0; // four-byte sequences hold no white space; stray bytes neither
}

std::uint32_t decode(std::string_view text, std::size_t at, std::size_t length)
{
    const auto byte = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(text[at + k])); };
    switch (length) {
    case 1: return byte(0);
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    // Bytes E3 80 80 give 0x3000, the ideographic space.
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default: return 0xFFFFFFFF;
    }
}

bool continuation_bytes(std::string_view text, std::size_t at, std::size_t length)
{
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
            return false;
    }
    return true;
}

} // namespace

std::size_t white_space_at(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    const std::size_t length = sequence_length(static_cast<unsigned char>(text[at]));
    // The size test must come before continuation_bytes, which indexes without a bounds check; a
    // sequence cut off by the end of the text is no white space.
    if (length == 0 || at + length > text.size() || !continuation_bytes(text, at, length))
        return 0;
    return is_white_space_code(decode(text, at, length)) ? length : 0;
}

std::size_t white_space_before(std::string_view text, std::size_t end)
{
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        // The lengths must be equal: in " a" the space two bytes back has length 1, so it does not
        // reach the end and stays. After "a", C2 A0 matches at length 2.
        if (white_space_at(text, end - length) == length)
            return length;
    }
    return 0;
}

std::string_view trim_start(std::string_view text)
{
    std::size_t at = 0;
    // At the end of the text the result is 0, which also stops the loop.
    while (const std::size_t n = white_space_at(text, at))
        at += n;
    return text.substr(at);
}

std::string_view trim_end(std::string_view text)
{
    std::size_t end = text.size();
    while (const std::size_t n = white_space_before(text, end))
        end -= n;
    return text.substr(0, end);
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // After a final line feed start equals text.size(), which substr accepts, so "a\n"
            // gives "a" and an empty piece.
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace io
