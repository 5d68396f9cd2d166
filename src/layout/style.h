// A topic's effective style: what its box, text, underline and branch look
// like once its own overrides, its depth, the sheet's settings and the theme
// have been combined. Also the colour rules everything on the map shares.
#pragma once
#include <cstddef>
#include <optional>

#include "base/geometry.h"
#include "model/document.h"
#include "theme/themes.h"

namespace layout {

struct TopicStyle {
    base::Rgba fill;                             // box fill; alpha 0 = no fill
    base::Rgba text_color;                       // topic text, label text and marker digits
    base::Rgba line_color;                       // underline of `Underline` topics
    float line_width = 1.3f;                     // underline width factor: 3.5 for main topics, else 1.3
    base::Rgba branch_color;                     // branch leading to this topic
    float font_size = 14.0f;                     // points before zoom
    model::Shape shape = model::Shape::Rounded;  // never Auto
    std::optional<base::Rgba> border;            // outline; absent = none
    bool bold = false;
    friend bool operator==(const TopicStyle&, const TopicStyle&) = default;
};

//----- Colour rules

// A stored colour as paint: the no-colour triple (1, 2, 3) is fully transparent, every other one opaque.
[[nodiscard]] base::Rgba to_rgba(model::Rgb c);
// (0.299 R + 0.587 G + 0.114 B) / 255.
[[nodiscard]] float luminance(base::Rgba c);
// #222222 or white, whichever has the higher contrast ratio on the fill.
[[nodiscard]] base::Rgba contrast_color(base::Rgba fill);
// WCAG relative luminance (linearised sRGB), 0 … 1; alpha is ignored.
[[nodiscard]] float relative_luminance(base::Rgba c);
// WCAG contrast ratio of two opaque colours, 1 … 21.
[[nodiscard]] float contrast_ratio(base::Rgba a, base::Rgba b);
// The smallest contrast a line, mark or placeholder on the map keeps to what
// lies under it (WCAG's 3 : 1 for graphics and large text).
inline constexpr float MIN_CONTRAST = 3.0f;
// The smallest contrast of text on the map (WCAG AA for text of any size).
inline constexpr float TEXT_CONTRAST = 4.5f;
// `preferred` where it reads at least TEXT_CONTRAST on `fill`, else whichever
// of `preferred` and `other` reads better.
[[nodiscard]] base::Rgba better_of(base::Rgba preferred, base::Rgba other, base::Rgba fill);
// `c` moved towards black (on light grounds) or white (on dark ones) just far
// enough to reach `ratio` against `ground`; unchanged where it already does.
[[nodiscard]] base::Rgba readable_on(base::Rgba c, base::Rgba ground, float ratio = MIN_CONTRAST);
// A label's pill: a faint tint of the topic's text colour over what lies under the topic.
[[nodiscard]] base::Rgba label_fill(base::Rgba text, base::Rgba under);
// The label's text on that pill: the topic's text colour where it reads, else moved until it does.
[[nodiscard]] base::Rgba label_text_color(base::Rgba text, base::Rgba pill);
// The faded text of an empty topic's placeholder (or, with TEXT_CONTRAST, of
// a hint): as faint as it may be while still reaching `ratio` on `ground`.
[[nodiscard]] base::Rgba placeholder_color(base::Rgba text, base::Rgba ground, float ratio = MIN_CONTRAST);
// from + (to − from) × t per colour channel, rounded to nearest, opaque.
[[nodiscard]] base::Rgba mix(base::Rgba from, base::Rgba to, float t);
// All four channels × f, rounded.
[[nodiscard]] base::Rgba scaled(base::Rgba c, float f);
// The opaque map background: the sheet's `bg`, else the theme's.
[[nodiscard]] base::Rgba background(const model::Sheet& sheet, const theme::Theme& theme);

//----- Resolution

// What the walk from a topic up to the root finds for the branch colour: the
// first own `branch_color` on the way, and the position of the main ancestor
// in the root's children list (0 when not found, and for the root). The map
// layout carries both down the tree instead of walking up for every topic.
struct BranchSource {
    std::optional<model::Rgb> own;
    std::size_t main_index = 0;
};
[[nodiscard]] BranchSource branch_source(const model::Sheet& sheet, const model::Topic& topic);

// The effective style of a topic at depth `level` (0 for the root).
[[nodiscard]] TopicStyle style_for(const model::Sheet& sheet, const theme::Theme& theme, const model::Topic& topic, std::size_t level);
// The same with the walk's result given.
[[nodiscard]] TopicStyle style_with(const model::Sheet& sheet, const theme::Theme& theme, const model::Topic& topic, std::size_t level,
                                    const BranchSource& source);

}  // namespace layout
