#include "io/utf8.h"

namespace io {

std::size_t measure_utf8_sequence(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const auto cont = [&](std::size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return byte(k) >= lo && byte(k) <= hi;
    };
    const unsigned c = byte(at);
    if (at >= text.size())
        return 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(at + 1) ? 2 : 0;
    if (c == 0xE0)
        return cont(at + 1, 0xA0) && cont(at + 2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return cont(at + 1) && cont(at + 2) ? 3 : 0;
    if (c == 0xED)
        return cont(at + 1, 0x80, 0x9F) && cont(at + 2) ? 3 : 0;
    if (c == 0xF0)
        return cont(at + 1, 0x90) && cont(at + 2) && cont(at + 3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return cont(at + 1) && cont(at + 2) && cont(at + 3) ? 4 : 0;
    if (c == 0xF4)
        return cont(at + 1, 0x80, 0x8F) && cont(at + 2) && cont(at + 3) ? 4 : 0;
    return 0;
}

std::string make_valid_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = measure_utf8_sequence(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::string shorten_utf8(std::string_view text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return std::string(text);
    const auto is_continuation = [&](std::size_t k) {
        return k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
    };
    std::size_t head = max_bytes / 2;
    while (head > 0 && is_continuation(head))
        --head;
    std::size_t tail = text.size() - max_bytes / 2;
    while (tail < text.size() && is_continuation(tail))
        ++tail;
    return std::string(text.substr(0, head)) + " … " + std::string(text.substr(tail));
}

} // namespace io
