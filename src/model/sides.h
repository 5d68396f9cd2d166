#pragma once
// Which side of the root each main topic of a two-sided map goes to.
//
// Shared by the layout (which weighs subtrees by their measured heights) and
// the exports that write sides without a layout (which split by count), so
// that a file says what the editor shows whenever it can know it.

#include <span>
#include <vector>

#include "model/topic.h"

namespace model {

// Main topics with a fixed side keep it. The others, in order, fill the right
// side first: by count, the right side gets half of all main topics (the odd
// one), with `heights`, the right side takes them until it holds half of the
// summed heights (at least one when no main topic is fixed on the right).
// Each height counts `gap` extra, the space between two main topics.
// Returns true for each main topic placed on the right.
[[nodiscard]] std::vector<bool> split_sides(std::span<const FixedSide> fixed, std::span<const float> heights, float gap);

}  // namespace model
