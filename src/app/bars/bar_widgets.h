// Small controls the bars and menus share: a text field bound to a
// std::string, the toolkit's colours as painter colours, the minimum width of
// a menu and the marker button of the "Symbol" sub-menus.
#pragma once
#include <string>
#include <string_view>

#include "ui/geometry.h"
#include "ui/widgets.h"
#include "ui/window.h"

namespace bars {

// A single-line field; `hint` shows while it is empty (null: none), width in
// points. Grows the string as the user types. True in the frame the text changed.
bool text_input(const char* id, std::string& text, const char* hint, float width);

// A colour of the current Dear ImGui style (an ImGuiCol_ value), for the painter.
[[nodiscard]] ui::Rgba style_color(int imgui_color);

// Makes the current menu or pop-up at least `width` points wide.
void reserve_menu_width(float width);

// A 30 × 30 button showing a catalogue marker, tinted while selected; the
// caption is its tooltip. It does not close the menu it sits in.
ui::IconButtonState marker_button(ui::Frame& frame, std::string_view marker_id, bool selected);

}  // namespace bars
