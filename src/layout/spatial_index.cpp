#include "layout/spatial_index.h"

#include <algorithm>
#include <cmath>

namespace layout {

namespace {

// Cells are about as large as the boxes on average, and there are at most
// about two cells per box: a query over a screen's worth of the map touches
// as many cells as boxes it finds, and an index of 100 000 topics stays a few
// hundred kilobytes.
constexpr std::uint32_t MAX_SIDE = 4096;

using CellRange = SpatialIndex::Cells;

// Points outside the area land in the border cells: with cells of 10 starting at 0 and 4 columns,
// x = -5 gives column 0 and x = 40 gives column 3. Needs cols and rows of at least 1, since 0 - 1
// would wrap around.
CellRange cells_of(const SpatialIndex& ix, base::Rect r) {
    const auto col = [&](float x) {
        const float c = std::floor((x - ix.area.min.x) / ix.cell);
        return std::uint32_t(std::clamp(c, 0.0f, float(ix.cols - 1)));
    };
    const auto row = [&](float y) {
        const float c = std::floor((y - ix.area.min.y) / ix.cell);
        return std::uint32_t(std::clamp(c, 0.0f, float(ix.rows - 1)));
    };
    return {col(r.min.x), row(r.min.y), col(r.max.x), row(r.max.y)};
}

// A box of zero size passes; one with a NaN coordinate fails, like an empty one.
bool valid(base::Rect r) { return r.min.x <= r.max.x && r.min.y <= r.max.y; }

// What a block's union takes in of a box: its corners' hull, which meets every
// rectangle the box itself is said to intersect, whichever way round it is.
base::Rect corners(base::Rect r) {
    return {{std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y)}, {std::max(r.min.x, r.max.x), std::max(r.min.y, r.max.y)}};
}

}  // namespace

void build_index(SpatialIndex& ix, std::span<const base::Rect> boxes) {
    ix.boxes.assign(boxes.begin(), boxes.end());
    for (const std::uint32_t i : ix.loose) ix.is_loose[i] = 0;
    ix.is_loose.resize(boxes.size(), 0);
    ix.loose.clear();
    ix.loose_area = {{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    ix.entries.clear();
    ix.area = {{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    ix.blocks.assign((boxes.size() + SpatialIndex::BLOCK - 1) / SpatialIndex::BLOCK, ix.area);
    double box_area = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const base::Rect& b = boxes[i];
        base::Rect& block = ix.blocks[i / SpatialIndex::BLOCK];
        block = block.united(corners(b));
        if (!valid(b)) continue;
        ix.area = ix.area.united(b);
        box_area += double(b.width()) * double(b.height());
        ++count;
    }
    if (count == 0) {
        ix.cols = ix.rows = 0;
        ix.starts.assign(1, 0);
        return;
    }
    const double w = std::max(1e-3, double(ix.area.width())), h = std::max(1e-3, double(ix.area.height()));
    // The average box's side, but never more than two cells per box.
    double cell = std::sqrt(std::max(box_area / double(count), 1e-6));
    cell = std::max(cell, std::sqrt(w * h / (2.0 * double(count))));
    cell = std::max({cell, w / MAX_SIDE, h / MAX_SIDE});
    ix.cell = float(cell);
    ix.cols = std::uint32_t(std::clamp(std::ceil(w / cell), 1.0, double(MAX_SIDE)));
    ix.rows = std::uint32_t(std::clamp(std::ceil(h / cell), 1.0, double(MAX_SIDE)));
    const std::size_t cells = std::size_t(ix.cols) * ix.rows;
    // Counting sort by cell: count, prefix sums, then fill in box order, so
    // each cell lists its boxes ascending.
    ix.starts.assign(cells + 1, 0);
    ix.cells_of_box.resize(boxes.size());
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (!valid(boxes[i])) continue;
        const CellRange c = cells_of(ix, boxes[i]);
        ix.cells_of_box[i] = c;
        for (std::uint32_t y = c.y0; y <= c.y1; ++y) {
            for (std::uint32_t x = c.x0; x <= c.x1; ++x) ++ix.starts[std::size_t(y) * ix.cols + x + 1];
        }
    }
    for (std::size_t i = 1; i <= cells; ++i) ix.starts[i] += ix.starts[i - 1];
    ix.entries.resize(ix.starts[cells]);
    ix.fill.assign(ix.starts.begin(), ix.starts.end() - 1);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        if (!valid(boxes[i])) continue;
        const CellRange c = ix.cells_of_box[i];
        for (std::uint32_t y = c.y0; y <= c.y1; ++y) {
            for (std::uint32_t x = c.x0; x <= c.x1; ++x) ix.entries[ix.fill[std::size_t(y) * ix.cols + x]++] = i;
        }
    }
}

bool move_box(SpatialIndex& ix, std::uint32_t i, base::Rect r) {
    if (i >= ix.boxes.size()) return false;
    if (!ix.is_loose[i]) {
        if (ix.loose.size() >= std::max<std::size_t>(64, ix.boxes.size() / 32)) return false;
        ix.is_loose[i] = 1;
        ix.loose.push_back(i);
    }
    ix.boxes[i] = r;
    if (valid(r)) ix.loose_area = ix.loose_area.united(r);
    base::Rect& block = ix.blocks[i / SpatialIndex::BLOCK];
    block = block.united(corners(r));
    return true;
}

std::uint32_t next_intersecting(const SpatialIndex& ix, base::Rect r, std::uint32_t from, std::uint32_t end) {
    end = std::min<std::uint32_t>(end, std::uint32_t(ix.boxes.size()));
    std::uint32_t i = from;
    while (i < end) {
        if (i % SpatialIndex::BLOCK == 0 && !ix.blocks[i / SpatialIndex::BLOCK].intersects(r)) {
            i += SpatialIndex::BLOCK;
            continue;
        }
        if (ix.boxes[i].intersects(r)) return i;
        ++i;
    }
    return end;
}

void query(const SpatialIndex& ix, base::Rect r, std::vector<std::uint32_t>& out) {
    if (!valid(r)) return;
    const std::size_t first = out.size();
    if (r.intersects(ix.loose_area)) {
        for (const std::uint32_t i : ix.loose) {
            if (valid(ix.boxes[i]) && ix.boxes[i].intersects(r)) out.push_back(i);
        }
    }
    if (ix.cols == 0 || !r.intersects(ix.area)) {
        std::sort(out.begin() + std::ptrdiff_t(first), out.end());
        return;
    }
    // A query over (nearly) everything reads the boxes in order instead.
    if (r.contains(ix.area.min) && r.contains(ix.area.max) &&
        (ix.loose.empty() || (r.contains(ix.loose_area.min) && r.contains(ix.loose_area.max)))) {
        // Drops the loose hits found above, since the pass below finds those boxes again.
        out.resize(first);
        for (std::uint32_t i = 0; i < ix.boxes.size(); ++i) {
            if (valid(ix.boxes[i])) out.push_back(i);
        }
        return;
    }
    const CellRange q = cells_of(ix, r);
    for (std::uint32_t y = q.y0; y <= q.y1; ++y) {
        for (std::uint32_t x = q.x0; x <= q.x1; ++x) {
            const std::size_t cell = std::size_t(y) * ix.cols + x;
            for (std::uint32_t e = ix.starts[cell]; e < ix.starts[cell + 1]; ++e) {
                const std::uint32_t i = ix.entries[e];
                if (ix.is_loose[i]) continue;
                const base::Rect& b = ix.boxes[i];
                if (!b.intersects(r)) continue;
                // Reported from the first cell of the box that lies in the query.
                const CellRange& c = ix.cells_of_box[i];
                // A box in columns 2 to 5 and a query over columns 4 to 8 first meet in column 4,
                // so the box is reported there and passed over in column 5.
                if (std::max(c.x0, q.x0) != x || std::max(c.y0, q.y0) != y) continue;
                out.push_back(i);
            }
        }
    }
    std::sort(out.begin() + std::ptrdiff_t(first), out.end());
}

double expected_entries(const SpatialIndex& ix, base::Rect r) {
    if (ix.cols == 0 || !valid(r) || !r.intersects(ix.area)) return 0.0;
    const CellRange q = cells_of(ix, r);
    const double cells = double(q.x1 - q.x0 + 1) * double(q.y1 - q.y0 + 1);
    return cells * double(ix.entries.size()) / (double(ix.cols) * double(ix.rows));
}

void translate(SpatialIndex& ix, base::Vec2 d) {
    ix.area = ix.area.translate(d);
    if (!ix.loose.empty()) ix.loose_area = ix.loose_area.translate(d);
    for (base::Rect& b : ix.boxes) b = b.translate(d);
    for (base::Rect& b : ix.blocks) b = b.translate(d);
}

}  // namespace layout
