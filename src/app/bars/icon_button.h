// The 32 × 32 toolbar button that shows one of the vector icons
// (icons/icons.h), and the compact row that holds a run of them. The top bar,
// the bottom bar, the style tab and the note popup use them.
#pragma once
#include <cstdint>
#include <string_view>

#include "icons/icons.h"
#include "ui/widgets.h"
#include "ui/window.h"

namespace bars {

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
ui::IconButtonState icon_button(ui::Frame& ui, icons::Icon icon, std::string_view tooltip, bool selected);
// The same as an item of a row.
ui::IconButtonState icon_button(Row& row, icons::Icon icon, std::string_view tooltip, bool selected);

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

}  // namespace bars
