// What the run of a map layout and its refresh share (map_layout.cpp and
// map_refresh.cpp); nothing else includes it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "layout/map_layout.h"

namespace layout::detail {

struct Measuring {
    ui::TextSystem& text;
    const model::Sheet& sheet;
    const theme::Theme& theme;
    const Fonts& fonts;
    float zoom;
    // With one, a run before on the same sheet settings, theme, fonts and
    // zoom whose topics are still alive: a topic that is the very same
    // object at the same depth with the same branch colour source measures
    // as it did then.
    const MapLayout* before = nullptr;
    std::ptrdiff_t moved = 0;  // how far positions moved since the run before, as last seen
};

// The style and the measurement of the topic at position i, whose level and
// branch colour source are set.
void measure_box(MapLayout& out, const Measuring& m, MeasureScratch& scratch, std::uint32_t i, const model::Topic& topic);
// Pass 2: every box to its place, from the sizes and the tree.
void place(MapLayout& out, const model::Sheet& sheet, float zoom);
// After the boxes at `widened` (positions, ascending) changed their widths
// and nothing else since the last place: the same result, placing only the
// subtrees below them. False, placing nothing, where their widths may move
// other boxes (the root, levels aligned in columns, the org charts).
[[nodiscard]] bool place_widened(MapLayout& out, const model::Sheet& sheet, std::span<const std::uint32_t> widened);
// The areas of the boundaries.
void frame_areas(MapLayout& out);
// The indexes of boxes and branch hulls, built anew.
void index_boxes(MapLayout& out);
// A revision no layout of this process had before.
[[nodiscard]] std::uint64_t next_revision();
// Lays the sheet out; with `before` (another layout), over its measurements.
void run(MapLayout& out, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts, float zoom,
         const MapLayout* before);
// After a run over `before`: what changed since then.
void record_change(MapLayout& out, const MapLayout& before);
// After any other run or a move: nothing is known of what changed.
void forget_change(MapLayout& out);

}  // namespace layout::detail
