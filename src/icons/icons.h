// Small monochrome vector icons for the toolbar, the bars and the note editor,
// drawn from painter primitives instead of images so they stay sharp at any
// scale. The buttons that show them are the app's (app/bars/icon_button.h).
//
// Index of this file:
//   [SECTION] The icons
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

//----- [SECTION] The icons -----

enum class Icon : std::uint8_t {
    AddChild = 1,  // "Unterthema einfügen (Tab)"
    AddSibling,    // "Thema einfügen (Enter)"
    Relation,
    Boundary,
    Note,
    Date,
    Markers,
    FitMap,
    Outline,
    Search,
    SidePanel,
    Undo,
    Redo,
    Plus,  // insert, new map
    Link,
    Bold,
    Italic,
    Underline,
    Bullets,
    Numbers,
};

// Every icon, in their order.
inline constexpr std::array<Icon, 20> ALL = {Icon::AddChild,  Icon::AddSibling, Icon::Relation,  Icon::Boundary, Icon::Note,
                                             Icon::Date,      Icon::Markers,    Icon::FitMap,    Icon::Outline,  Icon::Search,
                                             Icon::SidePanel, Icon::Undo,       Icon::Redo,      Icon::Plus,     Icon::Link,
                                             Icon::Bold,      Icon::Italic,     Icon::Underline, Icon::Bullets,  Icon::Numbers};

//----- [SECTION] Painting -----

// Paints icon `icon` into the square `rect` in `color`. The drawing sits on a
// 20 × 20 grid laid over the square, but strokes keep their width in points
// (1.5 unless the icon says otherwise): a large icon stays a line drawing
// instead of turning bold. Letters and digits are laid out through `text`.
// A value that names no icon paints nothing.
void paint(ui::Painter& painter, ui::TextSystem& text, base::Rect rect, Icon icon, base::Rgba color);

}  // namespace icons
