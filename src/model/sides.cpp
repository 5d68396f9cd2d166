/*
 * Decides the side of each main topic in two passes: the first places those fixed on the right and
 * sums their heights, the second adds Auto topics in order until the right is full.
 */
#include "model/sides.h"

#include <algorithm>

namespace model {

std::vector<bool> split_sides(std::span<const FixedSide> fixed, std::span<const float> heights, float gap) {
    const std::size_t n = fixed.size();
    std::vector<bool> right(n, false);
    const bool weighed = heights.size() == n;
    std::size_t fixed_right = 0;
    float right_sum = 0.0f;
    float total = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (weighed) total += heights[i];
        if (fixed[i] == FixedSide::Right) {
            right[i] = true;
            ++fixed_right;
            if (weighed) right_sum += heights[i] + gap;
        }
    }
    const std::size_t want = n - n / 2;  // by count, the odd one goes right
    const float target = total * 0.5f - 0.1f;
    std::size_t on_right = fixed_right;
    // With all heights zero the target is -0.1, so without the fixed_right test no Auto topic
    // would go right; with it, the first one does.
    bool full = weighed ? (fixed_right > 0 && right_sum >= target) : on_right >= want;
    for (std::size_t i = 0; i < n; ++i) {
        if (fixed[i] != FixedSide::Auto || full) continue;
        right[i] = true;
        ++on_right;
        if (weighed) {
            right_sum += heights[i] + gap;
            full = right_sum >= target;
        } else {
            full = on_right >= want;
        }
    }
    return right;
}

}  // namespace model
