// Small monochrome vector icons for the toolbar, the bars and the note editor,
// drawn from painter primitives instead of images so they stay sharp at any
// scale, plus the 32 × 32 toolbar button that shows one and the compact row
// that holds a run of them.
//
// Index of this file:
//   [SECTION] Icon numbers
//   [SECTION] Painting
//   [SECTION] Buttons and groups
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "base/geometry.h"
#include "ui/widgets.h"
#include "ui/window.h"

namespace ui {
class Painter;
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

//----- [SECTION] Buttons and groups -----

// A row of items laid out left to right, 2 points apart, each centred on the
// row's height. Filled by `group`; items join it through `place_in_row`.
struct Row {
    ui::Frame* ui = nullptr;  // the frame the row is built in
    float height = 32.0f;     // line the items are centred on; an icon button's height
    float top = 0.0f;         // screen y of the row's top
    int items = 0;            // items placed so far
};

// A 32 × 32 icon button in the current window: selected buttons are tinted
// (also while hovered), hovered ones get the hover background, and the
// tooltip shows while the pointer rests on it. An empty tooltip shows none.
// Its identity comes from the icon and the tooltip; push an id when one
// window holds two buttons with both the same.
ui::IconButtonState button(ui::Frame& ui, std::uint8_t icon, std::string_view tooltip, bool selected);
// The same as an item of a row.
ui::IconButtonState button(Row& row, std::uint8_t icon, std::string_view tooltip, bool selected);

// Moves the cursor to the place of the row's next item of the given height.
void place_in_row(Row& row, float item_height);
[[nodiscard]] Row begin_group(ui::Frame& ui);
void end_group(const Row& row);

// Runs `contents(Row&)` as one compact row; the row is a single item to the
// surrounding layout.
template <class Contents>
void group(ui::Frame& ui, Contents&& contents) {
    Row row = begin_group(ui);
    contents(row);
    end_group(row);
}

}  // namespace icons
