// What of the window's picture has to be drawn again. The window keeps the
// picture it showed last and the draw data it was drawn from; the next
// frame's draw data is compared with that, primitive by primitive, and only
// where they differ is drawn again. On a software rasteriser most of a
// frame's time goes to filling pixels, so a frame that changes nothing draws
// nothing and a caret that blinks draws the caret.
//
// A panned canvas moves as a whole: the caller names the part that moved and
// by how much, the kept picture is moved along, and only what differs from
// the moved picture (the strips that came into view, a mark that stayed
// where it was) is drawn again. The comparison checks that claim, so a wrong
// one costs time, never a wrong picture.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "imgui.h"
#include "ui/input.h"

namespace ui {

struct Damage {
    bool all = false;               // draw the whole window
    std::optional<Scroll> scroll;   // move this part of the kept picture first
    std::vector<base::Rect> rects;  // then draw these again, in points
    [[nodiscard]] bool none() const { return !all && !scroll && rects.empty(); }
    // The area drawn again, in square points (the whole window when `all`;
    // the moved part is copied, not drawn).
    [[nodiscard]] float area(base::Vec2 window) const;
};

// Up to this many rectangles come back as they are; more become rows of
// tiles around them.
inline constexpr std::size_t kMaxDamageRects = 8;

// One primitive as drawn: a triangle, or an axis-aligned rectangle of one
// colour (Dear ImGui's filled rectangles), which can be cut to an area and
// still compared. Positions in points.
struct Primitive {
    base::Vec2 p[3];
    base::Vec2 uv[3];
    std::uint32_t col[3] = {};
    bool fill = false;  // a rectangle from p[0] (min) to p[1] (max) in col[0] with uv[0]
    std::uint64_t texture = 0;
    base::Rect clip;
    [[nodiscard]] base::Rect bounds() const;  // within its clip rectangle
};

// The draw data as a list of primitives per draw list.
struct DrawnList {
    std::string owner;  // the Dear ImGui window whose list it is
    std::vector<Primitive> prims;
};

struct DrawnPicture {
    base::Vec2 size;  // points
    float scale = 1.0f;
    std::vector<DrawnList> lists;
};

[[nodiscard]] DrawnPicture picture_of(const ImDrawData& data);

// Where `now` differs from `before` (with `scroll` moved first). Pixels
// outside the damage are the same in both pictures, so drawing only the
// damage over the kept picture gives what a full redraw gives.
[[nodiscard]] Damage compare_pictures(const DrawnPicture& before, const DrawnPicture& now, const std::optional<Scroll>& scroll);

// A draw list's own commands and index count while split_draw_data has
// replaced them.
struct OwnCommands {
    ImVector<ImDrawCmd> commands;
    int indices = 0;
};

// Every draw command once for each rectangle (points), cut to it and with
// only its triangles that reach into it, so that one pass draws them all and
// only them; commands that miss every rectangle are left out. `kept`
// receives what restore_draw_data puts back.
void split_draw_data(ImDrawData& data, std::span<const base::Rect> rects, std::vector<OwnCommands>& kept);
void restore_draw_data(ImDrawData& data, std::vector<OwnCommands>& kept);

}  // namespace ui
