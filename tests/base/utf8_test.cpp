/*
 * Checks how bytes are decoded as UTF-8 and how text is cut without splitting a character. One
 * table of valid and broken sequences runs through both modes: lenient decoding puts U+FFFD in
 * place of a broken part and moves on, strict decoding reports it and takes nothing. A loop then
 * walks mixed bytes the way a caller would, advancing by the returned length. The last test covers
 * the cuts, whose limits count bytes, not characters.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using base::CodePoint;
using base::decode_utf8;
using base::Utf8Mode;

struct Case {
    std::string_view bytes;
    char32_t value;       // what lenient mode gives at the start
    std::size_t lenient;  // bytes lenient mode takes
    // The value alone cannot tell an error, because U+FFFD may also stand in the text itself. Only
    // this flag separates the two.
    bool valid;
    const char* what;
};

// The lengths follow one rule: a replacement covers the bytes that could still have begun a valid
// character. `E2 82` is such a start and counts as 2, while in `E0 80` the second byte is already
// impossible, so only the lead is taken.
const Case CASES[] = {
    {"A", U'A', 1, true, "ASCII"},
    {"\xC3\xA4", U'ä', 2, true, "two bytes"},
    {"\xE2\x82\xAC", U'€', 3, true, "three bytes"},
    {"\xF0\x9F\x93\x85", U'📅', 4, true, "four bytes, beyond the BMP"},
    {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true, "the last code point"},
    {"\xEF\xBF\xBD", 0xFFFD, 3, true, "U+FFFD itself is valid"},
    {"\x80", 0xFFFD, 1, false, "a stray continuation byte"},
    {"\xC0\x80", 0xFFFD, 1, false, "overlong NUL"},
    {"\xE0\x80\xAF", 0xFFFD, 1, false, "overlong three-byte form"},
    {"\xED\xA0\x80", 0xFFFD, 1, false, "a surrogate"},
    {"\xF4\x90\x80\x80", 0xFFFD, 1, false, "past U+10FFFF"},
    {"\xF8\x88\x80\x80\x80", 0xFFFD, 1, false, "five-byte lead"},
    {"\xE2\x82", 0xFFFD, 2, false, "cut off at the end: one replacement for the broken sequence"},
    {"\xE2\x82"
     "A",
     0xFFFD, 2, false, "broken by an ASCII byte, which stays"},
    {"\xF0\x9F\x93", 0xFFFD, 3, false, "four-byte sequence cut off"},
};

TEST(Utf8, StrictReportsAndLenientReplacesWhatIsNotUtf8) {
    for (const Case& c : CASES) {
        const CodePoint lenient = decode_utf8(c.bytes, 0, Utf8Mode::Lenient);
        EXPECT_EQ(lenient.value, c.value) << c.what;
        EXPECT_EQ(lenient.length, c.lenient) << c.what;
        EXPECT_EQ(lenient.valid, c.valid) << c.what;
        const CodePoint strict = decode_utf8(c.bytes, 0, Utf8Mode::Strict);
        EXPECT_EQ(strict.valid, c.valid) << c.what;
        // Strict mode returns length 0 on an error, so a loop that advances by the length has to
        // check `valid` first or it would not end.
        EXPECT_EQ(strict.length, c.valid ? c.lenient : 0) << c.what;
    }
}

TEST(Utf8, LenientDecodingOfAnyBytesEndsAndKeepsTheValidParts) {
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape before it.
    const std::string text =
        "a\xFF\xC3\xA4\xE2\x82"
        "b\x80";
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = decode_utf8(text, at, Utf8Mode::Lenient);
        // A length of 0 would keep `at` in place forever, so the test stops here instead of
        // hanging.
        ASSERT_GT(c.length, 0u);
        out += c.value;
        at += c.length;
    }
    EXPECT_EQ(out, U"a\uFFFDä\uFFFDb\uFFFD");
    EXPECT_EQ(decode_utf8(text, text.size(), Utf8Mode::Lenient).length, 0u) << "nothing past the end";
}

// Titles and file names take the first line, cut at a character boundary
// with "…": never more bytes than asked for, never half a character.
TEST(Utf8, FirstLineCutKeepsWholeCharactersWithinTheLimit) {
    struct Cut {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // "…" takes three bytes of the limit. With 11 letters and a limit of 10, 7 letters remain;
    // with "ä", three of them fill 6 of the 7 bytes, and the result is 9 bytes long.
    const Cut cases[] = {
        {"Kurz", 10, "Kurz"},
        {"Erste Zeile\r\nzweite", 40, "Erste Zeile"},
        {"Erste\nzweite", 40, "Erste"},
        {"", 5, ""},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghijk", 10, "abcdefg…"},
        // "ä" is two bytes, "€" three, "😀" four: the cut never splits one.
        {"ääääää", 10, "äää…"},
        {"€€€€", 10, "€€…"},
        {"a😀😀", 9, "a😀😀"},
        {"a😀😀", 8, "a😀…"},
        {"a😀😀", 7, "a…"},
        {"abcdef", 2, "ab"},  // too short for "…"
    };
    for (const Cut& c : cases) {
        const std::string out = base::first_line_cut(c.text, c.max);
        EXPECT_EQ(out, c.expected) << c.text << " / " << c.max;
        EXPECT_LE(out.size(), c.max) << c.text;
    }
    const std::string huge(20u << 20, 'x');
    EXPECT_EQ(base::first_line_cut(huge, 512).size(), 512u);
    // The third byte is the first half of the second "ä", so it is dropped. Unlike the line cut,
    // this one adds no "…".
    EXPECT_EQ(base::utf8_prefix("\xC3\xA4\xC3\xA4", 3), "\xC3\xA4");
    EXPECT_EQ(base::utf8_prefix("ab", 5), "ab");
}

}  // namespace
