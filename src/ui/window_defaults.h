// The editor window's look before the app draws anything into it, shared by
// the real window, the headless driver of the tests, the picture converter
// and the frame the app paints around the map.
#pragma once
#include "base/geometry.h"

namespace ui {

// The window's inner size when it opens, in points; a headless frame and a
// `--screenshot` picture have it too, so both show what a fresh window shows.
inline constexpr int kWindowWidth = 1440;
inline constexpr int kWindowHeight = 900;
inline constexpr base::Vec2 kWindowSize{static_cast<float>(kWindowWidth), static_cast<float>(kWindowHeight)};

// The fill of the frame around the map (bars, side panel, title and menu
// bars), which the window also shows before its first frame.
inline constexpr base::Rgba kPanelFill = base::Rgba::rgb(42, 44, 48);

}  // namespace ui
