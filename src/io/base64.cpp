/*
 * Turns bytes into base64 text and back with two tables, the digit alphabet and its inverse, which
 * is built from it at compile time so the two cannot disagree. Encoding writes into the caller's
 * string; decoding returns the bytes or an error text.
 */
#include "io/base64.h"

#include <array>
#include <cstdint>

namespace io {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0–63 for a digit, 64 for white space, 65 for anything else.
constexpr std::array<std::uint8_t, 256> DIGITS = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(65);
    for (std::size_t i = 0; i < ALPHABET.size(); ++i) table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::uint8_t>(i);
    for (char c : std::string_view(" \t\r\n")) table[static_cast<unsigned char>(c)] = 64;
    return table;
}();

}  // namespace

void append_base64(std::string& out, std::string_view bytes) {
    const std::size_t start = out.size();
    // Four characters for every three bytes or part of them: 4 bytes give (4 + 2) / 3 * 4 = 8. The
    // write pointer is taken after this resize, which may move the buffer.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* at = out.data() + start;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16 |
                                std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        *at++ = ALPHABET[v >> 18];
        *at++ = ALPHABET[(v >> 12) & 63];
        *at++ = ALPHABET[(v >> 6) & 63];
        *at++ = ALPHABET[v & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        // One byte left gives two digits and "==", two give three digits and "="; the missing low
        // bits stay zero.
        std::uint32_t v = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        *at++ = ALPHABET[v >> 18];
        *at++ = ALPHABET[(v >> 12) & 63];
        *at++ = rest == 2 ? ALPHABET[(v >> 6) & 63] : '=';
        *at++ = '=';
    }
}

std::string to_base64(std::string_view bytes) {
    std::string out;
    append_base64(out, bytes);
    return out;
}

std::expected<std::string, std::string> from_base64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::uint8_t d = DIGITS[static_cast<unsigned char>(c)];
        if (d == 64) continue;
        if (d == 65 || padding > 0) return std::unexpected(std::string("kein gültiges Base64"));
        // Used bits are not cleared from acc: they shift out at the top, and the mask below keeps
        // them out of the byte.
        acc = (acc << 6) | d;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // A lone last digit leaves 6 bits, too few for a byte; two leave 4 and three leave 2, which
    // are dropped.
    if (padding > 2 || bits >= 6) return std::unexpected(std::string("kein gültiges Base64"));
    return out;
}

}  // namespace io
