/*
 * Converts colours to and from hex text; parsing gives up at the first character that does not
 * fit.
 */
#include "io/color_text.h"

#include <cstdio>

namespace io {

std::optional<model::Rgb> parse_hex_color(std::string_view text) {
    // The loops below read up to index 1 + 2 * 2 + 1 = 6, so seven characters must be there.
    if (text.size() < 7 || text[0] != '#') return std::nullopt;
    unsigned channels[3];
    for (std::size_t i = 0; i < 3; ++i) {
        unsigned value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char c = text[1 + 2 * i + k];
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = unsigned(c - 'A' + 10);
            else
                return std::nullopt;
            // The high digit comes first: "1e" gives 1 * 16 + 14 = 30.
            value = value * 16 + digit;
        }
        channels[i] = value;
    }
    return model::Rgb{std::uint8_t(channels[0]), std::uint8_t(channels[1]), std::uint8_t(channels[2])};
}

std::string hex_color(const model::Rgb& c) {
    // Room for '#', six digits and the terminating null.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

}  // namespace io
