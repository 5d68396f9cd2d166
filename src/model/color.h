#pragma once
// Stored colours of topics and sheets.

#include <cstdint>

namespace model {

// An opaque 8-bit RGB colour. Optional colour fields use std::optional<Rgb>:
// absent = automatic (theme or depth default decides).
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// The reserved triple that means "no colour at all": style resolution paints it
// fully transparent, the style panel stores it for "Keine Füllung". Everywhere
// else it is an ordinary value that is stored and compared like any other.
inline constexpr Rgb NO_COLOR{1, 2, 3};

}  // namespace model
