// What lies in a rectangle, without looking at everything: a uniform grid
// over a set of boxes (topic boxes, branch hulls), built once with the
// layout. A box is listed in every cell it touches; a query reports each
// box once, from the first of its cells inside the query, so queries only
// read the index and may run on several threads at once.
#pragma once
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "base/geometry.h"

namespace layout {

struct SpatialIndex {
    base::Rect area;                     // the union of the boxes, in their own units
    float cell = 1.0f;                   // side of a cell
    std::uint32_t cols = 0, rows = 0;    // 0 when empty
    std::vector<std::uint32_t> starts;   // per cell (row-major) the first entry in `entries`, plus the end
    std::vector<std::uint32_t> entries;  // box numbers, cell by cell, ascending within a cell
    std::vector<base::Rect> boxes;       // the boxes by number
    struct Cells {
        std::uint32_t x0, y0, x1, y1;  // inclusive
    };
    std::vector<Cells> cells_of_box;  // by box number: the cells it is listed in (as built)
    std::vector<std::uint32_t> fill;  // scratch of `build`
    // Boxes moved since the build: their grid entries are passed over and
    // every query tests them directly, until there are enough to build again.
    std::vector<std::uint32_t> loose;
    std::vector<std::uint8_t> is_loose;                                   // by box number
    base::Rect loose_area{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};  // the union of the loose boxes
    // By block of BLOCK consecutive numbers: the union of its boxes (grown,
    // never shrunk, as boxes move). Boxes in layout order lie close together,
    // so reading them in order can pass over whole blocks that lie elsewhere.
    static constexpr std::uint32_t BLOCK = 64;
    std::vector<base::Rect> blocks;
};

// Indexes boxes[0 … n) by number; empty boxes (min > max) are left out.
// Reuses the index's storage.
void build_index(SpatialIndex& index, std::span<const base::Rect> boxes);

// Box i is now r (an empty r leaves it out). False, changing nothing, when
// so many boxes moved that building the index again is the better way.
[[nodiscard]] bool move_box(SpatialIndex& index, std::uint32_t i, base::Rect r);

// Appends the numbers of the boxes that intersect r to `out`, ascending.
void query(const SpatialIndex& index, base::Rect r, std::vector<std::uint32_t>& out);

// About how many entries a query over r reads: the cells it touches times
// the entries of an average cell. A caller that wants only the first few
// boxes of a large area finds them sooner by reading the boxes in order.
[[nodiscard]] double expected_entries(const SpatialIndex& index, base::Rect r);

// The first number in [from, end) whose box intersects r, or `end`: what a
// scan of the boxes in order finds next, passing over blocks that miss r.
[[nodiscard]] std::uint32_t next_intersecting(const SpatialIndex& index, base::Rect r, std::uint32_t from, std::uint32_t end);

// Moves every box by d (the index follows a layout that was moved).
void translate(SpatialIndex& index, base::Vec2 d);

}  // namespace layout
