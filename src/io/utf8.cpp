/*
 * Checks, repairs and shortens UTF-8 text. The strict decoder in base decides what is valid, and
 * the repair walks the text by the lengths it reports. Shortening looks only at continuation bits
 * and does not validate.
 */
#include "io/utf8.h"

#include "base/utf8.h"

namespace io {

std::size_t measure_utf8_sequence(std::string_view text, std::size_t at) {
    return base::decode_utf8(text, at, base::Utf8Mode::Strict).length;
}

std::string make_valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = measure_utf8_sequence(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte only, so a good character right after a broken sequence
            // survives: E2 82 41 becomes two U+FFFD and "A".
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::string shorten_utf8(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    const auto is_continuation = [&](std::size_t k) { return k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
    // The head end moves back and the tail start moves forward, so a character on a cut is dropped
    // whole. With max_bytes 10 each side keeps at most 5 bytes, plus 5 for the separator.
    std::size_t head = max_bytes / 2;
    while (head > 0 && is_continuation(head)) --head;
    std::size_t tail = text.size() - max_bytes / 2;
    while (tail < text.size() && is_continuation(tail)) ++tail;
    return std::string(text.substr(0, head)) + " … " + std::string(text.substr(tail));
}

}  // namespace io
