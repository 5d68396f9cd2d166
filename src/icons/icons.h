// Small monochrome vector icons for the toolbar, the bars and the note editor,
// drawn from painter primitives instead of images so they stay sharp at any
// scale. The buttons that show them are the app's (app/bars/icon_button.h).
//
// Index of this file:
//   [SECTION] Icon numbers
//   [SECTION] Painting
#pragma once
#include <array>
#include <cstdint>

#include "base/geometry.h"

namespace ui {
class Painter;
class TextSystem;
}  // namespace ui

namespace icons {

//----- [SECTION] Icon numbers -----

// Icons are addressed by number; the gaps (16, 17) are numbers that draw nothing.
inline constexpr std::uint8_t ADD_CHILD = 1;    // "Unterthema einfügen (Tab)"
inline constexpr std::uint8_t ADD_SIBLING = 2;  // "Thema einfügen (Enter)"
inline constexpr std::uint8_t RELATION = 3;
inline constexpr std::uint8_t BOUNDARY = 4;
inline constexpr std::uint8_t NOTE = 5;
inline constexpr std::uint8_t DATE = 6;
inline constexpr std::uint8_t MARKERS = 7;
inline constexpr std::uint8_t FIT_MAP = 8;
inline constexpr std::uint8_t OUTLINE = 9;
inline constexpr std::uint8_t SEARCH = 10;
inline constexpr std::uint8_t SIDE_PANEL = 11;
inline constexpr std::uint8_t UNDO = 12;
inline constexpr std::uint8_t REDO = 13;
inline constexpr std::uint8_t PLUS = 14;  // insert, new map
inline constexpr std::uint8_t LINK = 15;
inline constexpr std::uint8_t BOLD = 18;
inline constexpr std::uint8_t ITALIC = 19;
inline constexpr std::uint8_t UNDERLINE = 20;
inline constexpr std::uint8_t BULLETS = 21;
inline constexpr std::uint8_t NUMBERS = 22;

// Every number that draws something, ascending.
inline constexpr std::array<std::uint8_t, 20> ALL = {ADD_CHILD, ADD_SIBLING, RELATION, BOUNDARY,   NOTE,    DATE,   MARKERS,
                                                     FIT_MAP,   OUTLINE,     SEARCH,   SIDE_PANEL, UNDO,    REDO,   PLUS,
                                                     LINK,      BOLD,        ITALIC,   UNDERLINE,  BULLETS, NUMBERS};

//----- [SECTION] Painting -----

// Paints icon `icon` into the square `rect` in `color`. The drawing sits on a
// 20 × 20 grid laid over the square, but strokes keep their width in points
// (1.5 unless the icon says otherwise): a large icon stays a line drawing
// instead of turning bold. Letters and digits are laid out through `text`.
// Numbers without an icon paint nothing.
void paint(ui::Painter& painter, ui::TextSystem& text, base::Rect rect, std::uint8_t icon, base::Rgba color);

}  // namespace icons
