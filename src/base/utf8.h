// The one UTF-8 decoder of the program, for the file formats and for the text
// system alike, so that every layer agrees on what a valid sequence is: the
// shortest form, no surrogates, at most U+10FFFF (what JSON readers accept).
//
// Two modes for what to do with bytes that are not valid UTF-8:
//   Strict   reports them (length 0): readers reject or repair the text themselves.
//   Lenient  never fails: the bytes up to where the sequence broke off (at
//            least one) decode as U+FFFD, so a loop over any bytes ends and
//            the text still shows where the damage is.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

enum class Utf8Mode { Strict, Lenient };

struct CodePoint {
    char32_t value = 0;      // the code point; U+FFFD where the bytes are invalid
    std::size_t length = 0;  // bytes taken: 1 … 4; 0 at the end of the text, or for invalid bytes in strict mode
    bool valid = false;      // the bytes form a valid sequence
};

// The code point that starts at text[at].
[[nodiscard]] constexpr CodePoint decode_utf8(std::string_view text, std::size_t at, Utf8Mode mode) {
    if (at >= text.size()) return {};
    const auto byte = [&](std::size_t k) { return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u; };
    const unsigned lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    // Sequence length and the range of the second byte, which rules out
    // overlong forms, surrogates and code points past U+10FFFF.
    std::size_t length = 0;
    unsigned lo = 0x80, hi = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    }
    std::size_t good = length == 0 ? 0 : 1;  // bytes of a valid beginning
    while (good > 0 && good < length) {
        const unsigned b = byte(good);
        if (b < (good == 1 ? lo : 0x80u) || b > (good == 1 ? hi : 0xBFu)) break;
        value = (value << 6) | (b & 0x3F);
        ++good;
    }
    if (length != 0 && good == length) return {value, length, true};
    if (mode == Utf8Mode::Strict) return {REPLACEMENT_CHARACTER, 0, false};
    return {REPLACEMENT_CHARACTER, good == 0 ? 1 : good, false};
}

// The longest beginning of `text` of at most `max_bytes` bytes that does not
// end inside a character: it ends before a lead byte, never after one
// without its continuation bytes (invalid bytes are left as they are).
[[nodiscard]] constexpr std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    std::size_t n = max_bytes;
    // A continuation byte is 10xxxxxx; a character has at most three of them.
    for (int i = 0; i < 3 && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++i) --n;
    return text.substr(0, n);
}

inline constexpr std::string_view ELLIPSIS = "\u2026";

// The first line of `text` for a place that shows one short line (a window
// title, a proposed file name), cut at a character boundary with "…" when
// it is longer: at most `max_bytes` bytes.
[[nodiscard]] inline std::string first_line_cut(std::string_view text, std::size_t max_bytes) {
    // Only as far as the limit: the text may be megabytes in one line, and
    // titles are asked for in every frame.
    std::string_view line = text.substr(0, std::min(text.size(), max_bytes) + 1);
    line = line.substr(0, line.find_first_of("\r\n"));
    if (line.size() <= max_bytes) return std::string(line);
    if (max_bytes < ELLIPSIS.size()) return std::string(utf8_prefix(line, max_bytes));
    return std::string(utf8_prefix(line, max_bytes - ELLIPSIS.size())).append(ELLIPSIS);
}

}  // namespace base
