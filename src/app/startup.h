// Program start: the font families, the interface colours and spacing, and
// the window icon.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "layout/font_list.h"
#include "ui/fonts.h"
#include "ui/image.h"

namespace app {

// Folders searched for the program's own font files, in order; `windir` is
// the value of the WINDIR variable (null when unset).
[[nodiscard]] std::vector<std::string> font_folders(const char* windir);
// The first readable file of that name among the font folders.
[[nodiscard]] ui::FontBytes read_font(const std::string& file_name);

using FontReader = std::function<ui::FontBytes(const std::string& file_name)>;
// An installed family's face in a weight and slant (ui::find_system_face).
using FontFinder = std::function<std::optional<ui::FaceSource>(const std::string& family, bool bold, bool italic)>;
struct FontSetup {
    ui::FontDefinitions defs;
    layout::Fonts fonts;
};
// Adds the symbol and emoji fallbacks and one regular and one bold family
// (each with its italic face) per row of the family table to the toolkit's
// defaults: the row's own files where they exist, else an installed stand-in.
[[nodiscard]] FontSetup setup_fonts(ui::FontDefinitions defaults, const FontReader& read, const FontFinder& find = ui::find_system_face);

// Interface colours on top of Dear ImGui's dark theme, then spacing and sizes.
void setup_colors();
void setup_style(const ui::TextSystem& text);
// The size to give Dear ImGui for an em size of the interface (set by setup_style).
[[nodiscard]] float toolkit_size(float em);

// Text sizes of the interface.
inline constexpr float kSmallTextSize = 12.0f;
inline constexpr float kBodyTextSize = 14.0f;
inline constexpr float kButtonTextSize = 14.0f;
inline constexpr float kHeadingTextSize = 17.0f;

// The window icon from the built-in picture: scaled to 82 % and centred on a
// transparent square; the drawn fallback when the picture cannot be decoded.
[[nodiscard]] ui::Image window_icon(std::span<const std::uint8_t> png);
[[nodiscard]] ui::Image fallback_icon();
[[nodiscard]] std::span<const std::uint8_t> builtin_icon_png();

}  // namespace app
