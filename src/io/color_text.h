#pragma once
// Colours as "#rrggbb" texts, the form FreeMind, Freeplane and XMind share.

#include <optional>
#include <string>
#include <string_view>

#include "model/color.h"

namespace io {

// "#rrggbb" (either case; anything after the six digits, such as XMind's
// alpha, is ignored); none for any other text.
[[nodiscard]] std::optional<model::Rgb> parse_hex_color(std::string_view text);

// "#rrggbb" in lower case.
[[nodiscard]] std::string hex_color(const model::Rgb& c);

}  // namespace io
