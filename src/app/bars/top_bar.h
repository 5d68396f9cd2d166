// The top bar's layout rules that do not need a frame to be checked.
#pragma once

namespace bars {

// Gap between the title's right edge `x` and the editing groups: they start
// at `centre` − 130 when that lies more than 8 points after the title (the gap
// rounded to 1/32 point), otherwise 8 points after it.
[[nodiscard]] float centre_gap(float centre, float x);

}  // namespace bars
