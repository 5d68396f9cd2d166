// A topic's style fields as one piece: what "Stil kopieren" takes, what
// "Stil einfügen" and "Stil zurücksetzen" set, and what a side panel edit
// of the primary topic carries over to the other selected topics.
#pragma once
#include <cstdint>

#include "model/document.h"

namespace app {

// The style fields, one bit each, for telling which of them differ.
enum StyleField : std::uint16_t {
    kStyleShape = 1 << 0,
    kStyleFill = 1 << 1,
    kStyleBorder = 1 << 2,
    kStyleWidth = 1 << 3,
    kStyleFontSize = 1 << 4,
    kStyleTextColor = 1 << 5,
    kStyleBold = 1 << 6,
    kStyleItalic = 1 << 7,
    kStyleStrike = 1 << 8,
    kStyleUnderline = 1 << 9,
    kStyleAlign = 1 << 10,
    kStyleBranchColor = 1 << 11,
};
inline constexpr std::uint16_t kAllStyleFields = (1 << 12) - 1;

// The fields in which `a` and `b` differ.
[[nodiscard]] std::uint16_t style_difference(const model::Topic& a, const model::Topic& b);
// Sets the fields named in `fields` on `to` as `from` has them.
void copy_style(const model::Topic& from, model::Topic& to, std::uint16_t fields = kAllStyleFields);
// Every style field back to automatic; content, markers and the tree stay.
void reset_style(model::Topic& t);

}  // namespace app
