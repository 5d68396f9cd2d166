// Vector painting of the catalogued markers. Every marker is drawn from
// discs, polygons, polylines and a little text, so it stays crisp at any zoom
// and needs no image assets.
#pragma once
#include <string_view>

#include "base/geometry.h"

namespace ui {
class Painter;
class TextSystem;
}  // namespace ui

namespace markers {

// Paints a marker into the square `rect`. `color` is the caller's text colour:
// flag poles and emoji signs take it so they read on any fill. Unknown
// identifiers paint nothing. Digits and signs are laid out through `text`.
void paint(ui::Painter& painter, ui::TextSystem& text, base::Rect rect, std::string_view marker_id, base::Rgba color);

}  // namespace markers
