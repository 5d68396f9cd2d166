// Colour themes: the built-in, fixed list of thirteen schemes a sheet picks
// from by name, and the one rule that turns a sheet's theme name into a theme.
// Style resolution, topic, branch and relation painting, the canvas background
// and the map tab's previews all go through `select`, so a misspelt name in a
// file looks the same everywhere.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "model/document.h"

namespace theme {

struct Theme {
    std::vector<base::Rgba> palette;        // branch colours, taken in turn by the root's children when rainbow colouring is on
    std::string name;                       // shown in the UI, stored in the sheet's `theme`
    base::Rgba background;                  // map background unless the sheet sets `bg`
    base::Rgba root_fill;                   // default fill of the root
    base::Rgba root_text;                   // default text colour of the root
    base::Rgba main_text;                   // default text colour of the root's children
    base::Rgba sub_text;                    // default text colour of deeper topics
    base::Rgba accent;                      // selection outlines and relation lines
    bool dark = false;                      // a dark scheme (the map painting does not read it)
    std::optional<base::Rgba> box_border;   // outline of boxed topics; absent = none
    std::optional<base::Rgba> main_fill;    // fill of the root's children; absent = their branch colour
    bool sub_tint = false;                  // deeper topics get 22 % branch colour over the background
    std::optional<base::Rgba> branch_line;  // branch colour when rainbow is off and nothing else sets one
    std::optional<base::Rgba> underline;    // underline colour used together with `branch_line`
    bool rainbow = false;                   // default for a sheet that leaves `rainbow` unset
    model::BranchStyle branch_style = model::BranchStyle::Curve;  // used for `Theme`; never `Theme` itself
    model::Shape root_shape = model::Shape::Rounded;              // default shapes by depth; never `Auto`
    model::Shape main_shape = model::Shape::Rounded;
    model::Shape sub_shape = model::Shape::Underline;
    friend bool operator==(const Theme&, const Theme&) = default;
};

// The fallback for names that match no theme, and the theme of new sheets.
inline constexpr std::string_view FALLBACK = "Graphit";

// The built-in themes in their fixed order. Built once at start-up; the
// application keeps the list for the whole run.
[[nodiscard]] std::vector<Theme> all_themes();

// The theme a sheet naming `name` is painted with: the first theme whose name
// equals it exactly (case counts), else "Graphit". Should `themes` lack
// "Graphit" too, the built-in one answers, so a caller always gets a theme.
[[nodiscard]] const Theme& select(std::span<const Theme> themes, std::string_view name);

}  // namespace theme
