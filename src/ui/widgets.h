// Widgets Dear ImGui lacks: the date picker pop-up, wrapping rows and the
// frame of an icon button (the icon itself is painted by the caller).
#pragma once
#include <chrono>
#include <string>

#include "base/geometry.h"

namespace ui {

// German names, Monday first.
[[nodiscard]] const char* weekday_short_name(std::chrono::weekday wd);  // "Mo" … "So"
[[nodiscard]] const char* weekday_name(std::chrono::weekday wd);        // "Montag" … "Sonntag"
[[nodiscard]] const char* month_name(std::chrono::month m);             // "Januar" … "Dezember"
// "%d.%m.%Y"
[[nodiscard]] std::string format_date(std::chrono::year_month_day d);

// Where a pop-up of `size` opens for a field: left of it and level with it,
// else under (or over) it with the right edges aligned; always inside `window`.
[[nodiscard]] base::Rect place_beside(base::Rect field, base::Vec2 size, base::Rect window);

// A button showing the date; clicking it opens a month grid (next to the
// button, inside the window) to pick another.
// Returns true in the frame the date changed.
bool date_picker(const char* id, std::chrono::year_month_day& date, std::chrono::year_month_day today);

// Wrapping rows: call before an item of the given width; it stays on the
// current row when it fits, else starts a new one. `first` marks a row's first item.
void wrap_next(float item_width, bool first);

struct IconButtonState {
    base::Rect rect;
    bool hovered = false;
    bool clicked = false;
};
// Allocates a clickable square and reports its state; no drawing.
[[nodiscard]] IconButtonState icon_button_frame(const char* id, float size);

}  // namespace ui
