// The built-in theme table. One row per theme, in list order; the columns are
// those of `Theme` so a row reads straight against the design table. Palettes
// that fill main topics are dark enough for the theme's one main text colour
// to reach 4.5 : 1 on every one of them, so sibling topics never switch
// between white and black text.
#include "theme/themes.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace theme {

namespace {

using model::BranchStyle;
using model::Shape;

// Each narrowing cast keeps the low eight bits of its shifted value, so 0x2EA8FF splits into r
// 0x2E, g 0xA8 and b 0xFF. Bits above the lowest 24 are dropped silently.
constexpr base::Rgba hex(std::uint32_t v) { return base::Rgba::rgb(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)); }
// What absence means depends on the column: as `box_border` it gives no outline, as `main_fill` it
// hands the fill over to the branch colour.
constexpr std::optional<base::Rgba> NONE = std::nullopt;
// Present but fully transparent: "draw no fill" rather than "use the branch colour".
constexpr std::optional<base::Rgba> CLEAR = base::Rgba::transparent();
// Makes a present value for the optional columns. opt(0x000000) is still a colour, namely black,
// and does not mean the same as NONE.
constexpr std::optional<base::Rgba> opt(std::uint32_t v) { return hex(v); }

// Keeps the order of the values, which matters because the root's children take palette colours in
// turn.
std::vector<base::Rgba> palette(std::initializer_list<std::uint32_t> values) {
    std::vector<base::Rgba> out;
    out.reserve(values.size());
    for (std::uint32_t v : values) out.push_back(hex(v));
    return out;
}

// The Zen family and "Graphit" share one saturated palette so branch colours
// stay recognisable when the user switches between light and dark greys.
const std::initializer_list<std::uint32_t> ZEN = {0xE5484D, 0xF59E0B, 0x30A46C, 0x0091FF, 0x8E4EC6, 0x12A594, 0xF76808, 0xD6409F};

}  // namespace

std::vector<Theme> all_themes() {
    const std::vector<base::Rgba> zen = palette(ZEN);
    // palette, name, background, root_fill, root_text, main_text, sub_text, accent,
    // dark, box_border, main_fill, sub_tint, branch_line, underline, rainbow,
    // branch_style, root_shape, main_shape, sub_shape
    return {
        {zen, "Zen Weiß", hex(0xFFFFFF), hex(0xE3E3E3), hex(0x222222), hex(0x262626), hex(0x262626), hex(0x2EA8FF), false, NONE, CLEAR,
         false, opt(0x7A7A7A), opt(0x262626), false, BranchStyle::Elbow, Shape::Rounded, Shape::Underline, Shape::Underline},
        {zen, "Zen Hellgrau", hex(0xECECEC), hex(0xCFCFCF), hex(0x222222), hex(0x262626), hex(0x262626), hex(0x2EA8FF), false, NONE, CLEAR,
         false, opt(0x808080), opt(0x262626), false, BranchStyle::Elbow, Shape::Rounded, Shape::Underline, Shape::Underline},
        {zen, "Zen Grau", hex(0xB9B9B9), hex(0x747474), hex(0xFFFFFF), hex(0x1F1F1F), hex(0x1F1F1F), hex(0x2EA8FF), false, NONE, CLEAR,
         false, opt(0x4D4D4D), opt(0x1F1F1F), false, BranchStyle::Elbow, Shape::Rounded, Shape::Underline, Shape::Underline},
        {zen, "Graphit", hex(0x383838), hex(0x747474), hex(0xFFFFFF), hex(0xF2F2F2), hex(0xF2F2F2), hex(0x2EA8FF), true, NONE, CLEAR, false,
         opt(0xD0D0D0), opt(0xF2F2F2), false, BranchStyle::Elbow, Shape::Rounded, Shape::Underline, Shape::Underline},
        {zen, "Zen Dunkel", hex(0x242424), hex(0x4A4A4A), hex(0xFFFFFF), hex(0xEEEEEE), hex(0xEEEEEE), hex(0x2EA8FF), true, NONE, CLEAR,
         false, opt(0xBDBDBD), opt(0xEEEEEE), false, BranchStyle::Elbow, Shape::Rounded, Shape::Underline, Shape::Underline},
        {zen, "Zen Schwarz", hex(0x0D0D0D), hex(0x3A3A3A), hex(0xFFFFFF), hex(0xF5F5F5), hex(0xF5F5F5), hex(0x2EA8FF), true, NONE, CLEAR,
         false, opt(0xB0B0B0), opt(0xF5F5F5), false, BranchStyle::Elbow, Shape::Rounded, Shape::Underline, Shape::Underline},
        {palette({0xD04436, 0xA0670C, 0x1E864A, 0x277BB2, 0x8E44AD, 0x12836D, 0xC64F00, 0x34495E}), "Klassisch", hex(0xF7F8FA),
         hex(0x24364A), hex(0xFFFFFF), hex(0xFFFFFF), hex(0x2B2B2B), hex(0x1A73E8), false, NONE, NONE, false, NONE, NONE, true,
         BranchStyle::Curve, Shape::Rounded, Shape::Rounded, Shape::Underline},
        {palette({0x167BB5, 0x247BA0, 0x088286, 0x3C6E71, 0x5672BE, 0x13315C}), "Ozean", hex(0xE8F3FA), hex(0x0B4F6C), hex(0xFFFFFF),
         hex(0xFFFFFF), hex(0x12324A), hex(0xFF7A00), false, NONE, NONE, true, NONE, NONE, true, BranchStyle::Curve, Shape::Pill,
         Shape::Pill, Shape::Rounded},
        {palette({0x567E55, 0xAB6222, 0x3A5A40, 0x6D7A48, 0x6B705C, 0x8E6F57}), "Wald", hex(0xEEF3E8), hex(0x2F5D3A), hex(0xFFFFFF),
         hex(0xFFFFFF), hex(0x26331F), hex(0xD62828), false, NONE, NONE, false, NONE, NONE, true, BranchStyle::Rounded, Shape::Rounded,
         Shape::Rounded, Shape::Underline},
        {palette({0xA96429, 0xB65840, 0x9C3D54, 0x9A6B27, 0xC2523B, 0x6D597A}), "Sonnenuntergang", hex(0xFFF4E6), hex(0xC2523B),
         hex(0xFFFFFF), hex(0xFFFFFF), hex(0x4A2A1D), hex(0x2A9D8F), false, NONE, NONE, true, NONE, NONE, true, BranchStyle::Curve,
         Shape::Pill, Shape::Pill, Shape::Rounded},
        {palette({0x00D1FF, 0xFF4F9A, 0x7CFF6B, 0xFFD23F, 0xB07CFF, 0xFF8C42}), "Mitternacht", hex(0x0F1626), hex(0xF2C14E), hex(0x1A1A1A),
         hex(0xFFFFFF), hex(0xD8DEEA), hex(0xF2C14E), true, NONE, CLEAR, false, NONE, NONE, true, BranchStyle::Curve, Shape::Rounded,
         Shape::Underline, Shape::Underline},
        {palette({0xFFC4D6, 0xB5E4DE, 0xD5CBFF, 0xFFEAA0, 0xBDE0FE, 0xFFC8A2}), "Pastell", hex(0xFDFBF7), hex(0x6C5B7B), hex(0xFFFFFF),
         hex(0x333333), hex(0x333333), hex(0x6C5B7B), false, NONE, NONE, true, opt(0xB9B4C7), NONE, true, BranchStyle::Curve,
         Shape::Rounded, Shape::Rounded, Shape::Rounded},
        {palette({0x333333}), "Minimal", hex(0xFFFFFF), hex(0xFFFFFF), hex(0x111111), hex(0x111111), hex(0x222222), hex(0x0070F3), false,
         opt(0x111111), opt(0xFFFFFF), false, opt(0x333333), opt(0x333333), false, BranchStyle::Straight, Shape::Rect, Shape::Rect,
         Shape::NoBorder},
    };
}

// Tries the exact name, then FALLBACK in the same list, then FALLBACK in a private copy of the
// built-in table. The result is a reference: in the first two cases it points into `themes` and is
// good only as long as the caller's list lives and is not reallocated; in the last it points into
// a static that stays until exit.
const Theme& select(std::span<const Theme> themes, std::string_view name) {
    // The search compares the `name` member of each theme and stops at the first hit, so of two
    // themes with the same name the earlier one wins.
    auto named = [&](std::string_view n) { return std::ranges::find(themes, n, &Theme::name); };
    if (auto it = named(name); it != themes.end()) return *it;
    if (auto it = named(FALLBACK); it != themes.end()) return *it;
    // Only a caller with a hand-made list gets here; the built-in table never changes.
    static const std::vector<Theme> builtin = all_themes();
    // Dereferenced without a test against end(), which holds because the table has a "Graphit"
    // row. Renaming that row means changing FALLBACK with it.
    return *std::ranges::find(builtin, FALLBACK, &Theme::name);
}

}  // namespace theme
