// The bottom bar's zoom control, as far as it can be checked without a frame.
#pragma once
#include <array>
#include <cstddef>

namespace bars {

// The presets of the zoom drop-down.
inline constexpr std::array<float, 8> kZoomPresets = {0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

// The zoom as a whole percentage followed by "%" ("100%" for 1.004).
void format_zoom(float zoom, char* out, std::size_t size);
// A preset is marked while the zoom lies within 0.01 of it.
[[nodiscard]] bool zoom_marks(float zoom, float preset);

}  // namespace bars
