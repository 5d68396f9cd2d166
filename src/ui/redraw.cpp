/*
 * Finds which parts of a window must be drawn again by comparing two frames of Dear ImGui draw
 * data, then narrows the draw data to those parts. picture_of flattens a frame into primitives per
 * draw list; compare_pictures pairs the lists of two pictures by position and owner, gathers
 * rectangles where they differ and has them merged. split_draw_data swaps in commands cut to such
 * rectangles, and restore_draw_data must follow with the same `kept` to put the originals back.
 * Pictures hold points relative to DisplayPos, while draw data keeps its own origin, so the split
 * adds it again.
 */
#include "ui/redraw.h"

#include <algorithm>
#include <cmath>

#include "imgui.h"

namespace ui {

namespace {

constexpr float kFar = 1e9f;
// The `within` for lists that did not move: cutting to it changes nothing, and compare_pictures
// cuts the results to the window later.
constexpr base::Rect kEverywhere{{-kFar, -kFar}, {kFar, kFar}};
// Positions computed from a moved origin may differ in the last bits.
constexpr float kSamePosition = 1e-3f;
// The side of the tiles many small changes are gathered into, in points.
constexpr float kTile = 32.0f;

// Written as a negated "greater than" so that a NaN coordinate counts as empty too, as do zero
// width and inverted edges.
bool empty(const base::Rect& r) { return !(r.max.x > r.min.x && r.max.y > r.min.y); }

// Rectangles that merely touch have an empty cut. The result is then a default Rect, so callers do
// not get one whose min lies beyond its max.
base::Rect cut(const base::Rect& a, const base::Rect& b) {
    const base::Rect r{{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)}, {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
    return empty(r) ? base::Rect{} : r;
}

// The check matters for an inverted rectangle: two negative sides would multiply to a positive
// area.
float area_of(const base::Rect& r) { return empty(r) ? 0.0f : r.width() * r.height(); }

bool near(base::Vec2 a, base::Vec2 b) { return std::fabs(a.x - b.x) <= kSamePosition && std::fabs(a.y - b.y) <= kSamePosition; }

// Two empty rectangles count as equal wherever they lie, since neither shows a pixel.
bool near(const base::Rect& a, const base::Rect& b) {
    if (empty(a) || empty(b)) return empty(a) && empty(b);
    return near(a.min, b.min) && near(a.max, b.max);
}

// The part of a primitive of the earlier picture (moved by `d`) and one of
// the new picture that shows within `within`: do they put the same pixels there?
bool same(const Primitive& o, const Primitive& n, base::Vec2 d, const base::Rect& within) {
    if (o.fill != n.fill || o.texture != n.texture || o.col[0] != n.col[0] || o.uv[0] != n.uv[0]) return false;
    // Cutting first lets a background match itself after a scroll: y 0..100 moved by -20 is
    // -20..80, the new one is 0..100, and within 0..80 both come to 0..80.
    if (o.fill) return near(cut(o.bounds().translate(d), within), cut(n.bounds(), within));
    // A triangle's colours and texture run between its corners, so the corners are compared uncut
    // and in order; just its clip may differ outside `within`.
    for (int i = 0; i < 3; ++i) {
        if (o.col[i] != n.col[i] || o.uv[i] != n.uv[i] || !near(o.p[i] + d, n.p[i])) return false;
    }
    return near(cut(o.clip.translate(d), within), cut(n.clip, within));
}

base::Vec2 to_vec(const ImVec2& v) { return {v.x, v.y}; }

// Adds the damage of one draw list: `before` moved by `d`, compared within `within`.
void compare_list(const std::vector<Primitive>& before, const std::vector<Primitive>& now, base::Vec2 d, const base::Rect& within,
                  std::vector<base::Rect>& out) {
    // Pointers in draw order into the callers' vectors, which must not change meanwhile.
    // Primitives that do not reach into `within` are left out, so that those scrolled out of view
    // do not upset the pairing from both ends.
    std::vector<const Primitive*> o, n;
    o.reserve(before.size());
    n.reserve(now.size());
    for (const Primitive& p : before)
        if (!empty(cut(p.bounds().translate(d), within))) o.push_back(&p);
    for (const Primitive& p : now)
        if (!empty(cut(p.bounds(), within))) n.push_back(&p);
    std::size_t head = 0;
    while (head < o.size() && head < n.size() && same(*o[head], *n[head], d, within)) ++head;
    // Stopping at `head` keeps a primitive from being matched from both ends: with A A before and
    // A A A now, head is 2, tail 0, and one new A remains.
    std::size_t tail = 0;
    while (tail < o.size() - head && tail < n.size() - head && same(*o[o.size() - 1 - tail], *n[n.size() - 1 - tail], d, within)) ++tail;
    // What is left in the middle of each list. If one primitive is inserted as the fifth among
    // ten, head is 4, tail 6, om 0 and nm 1, so the damage is that primitive alone.
    const std::size_t om = o.size() - head - tail, nm = n.size() - head - tail;
    if (om == 0 && nm == 0) return;
    auto add = [&](const base::Rect& r) {
        if (const base::Rect c = cut(r, within); !empty(c)) out.push_back(c);
    };
    if (om == nm) {
        // As many primitives as before: only those that changed.
        for (std::size_t i = head; i < head + om; ++i) {
            if (same(*o[i], *n[i], d, within)) continue;
            // Both places count: the old one has to be cleared of the primitive, the new one has
            // to show it.
            add(o[i]->bounds().translate(d));
            add(n[i]->bounds());
        }
        return;
    }
    // With unequal counts there is no telling which primitives belong together, so one rectangle
    // covers both middles. It starts inside out so that the first union takes on that primitive's
    // bounds.
    base::Rect all{{kFar, kFar}, {-kFar, -kFar}};
    for (std::size_t i = head; i < head + om; ++i) all = all.united(o[i]->bounds().translate(d));
    for (std::size_t i = head; i < head + nm; ++i) all = all.united(n[i]->bounds());
    add(all);
}

// Takes the primitives as damage without comparing them, for lists that have no partner or that
// lie over a moving area.
void add_bounds(const std::vector<Primitive>& prims, base::Vec2 d, const base::Rect& within, std::vector<base::Rect>& out) {
    for (const Primitive& p : prims)
        if (const base::Rect c = cut(p.bounds().translate(d), within); !empty(c)) out.push_back(c);
}

// Many rectangles (a long curve drawn a little differently, many topics
// moved) become rows of tiles, so that what lies between them is not drawn.
std::vector<base::Rect> tiles_of(const std::vector<base::Rect>& rects, base::Vec2 window) {
    // Rounded up so that a partial tile at the edge counts: a window 100 points wide has 4
    // columns. At least one keeps the clamps below valid for a window of no size.
    const int columns = std::max(1, static_cast<int>(std::ceil(window.x / kTile)));
    const int rows = std::max(1, static_cast<int>(std::ceil(window.y / kTile)));
    std::vector<std::uint8_t> hit(static_cast<std::size_t>(columns) * rows, 0);
    for (const base::Rect& r : rects) {
        // x0 is the first tile hit and x1 one past the last: 40..70 gives 1 and 3, the tiles from
        // 32 to 96. The cast rounds down because merge gets rectangles already cut to the window,
        // so none is negative.
        const int x0 = std::clamp(static_cast<int>(r.min.x / kTile), 0, columns - 1),
                  x1 = std::clamp(static_cast<int>(std::ceil(r.max.x / kTile)), 1, columns);
        const int y0 = std::clamp(static_cast<int>(r.min.y / kTile), 0, rows - 1),
                  y1 = std::clamp(static_cast<int>(std::ceil(r.max.y / kTile)), 1, rows);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) hit[static_cast<std::size_t>(y) * columns + x] = 1;
    }
    std::vector<base::Rect> out;
    // Each row is read from left to right and neighbouring hit tiles become one run; the resulting
    // rectangles do not overlap.
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns;) {
            if (!hit[static_cast<std::size_t>(y) * columns + x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < columns && hit[static_cast<std::size_t>(y) * columns + end]) ++end;
            auto at = [](int tiles) { return static_cast<float>(tiles) * kTile; };
            // The last column and row may reach past the window, so the run is cut back to it.
            const base::Rect run{{at(x), at(y)}, {std::min(window.x, at(end)), std::min(window.y, at(y + 1))}};
            // A run under one of the row above just as wide lengthens it.
            auto above = std::ranges::find_if(
                out, [&](const base::Rect& r) { return r.min.x == run.min.x && r.max.x == run.max.x && r.max.y == run.min.y; });
            // The exact comparison of edges works because they come from the same tile numbers by
            // the same arithmetic.
            if (above != out.end())
                above->max.y = run.max.y;
            else
                out.push_back(run);
            x = end;
        }
    }
    return out;
}

// Overlapping rectangles are merged; more than a few become tiles.
void merge(std::vector<base::Rect>& rects, base::Vec2 window) {
    // Starts over after each merge, because the grown rectangle may now overlap one already
    // passed. Each round removes a rectangle, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                if (empty(cut(rects[i], rects[j]))) continue;
                // The union is the box around both, which may cover ground that neither did: more
                // to draw, but nothing left out.
                rects[i] = rects[i].united(rects[j]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
        // Tested after each single merge: nine rectangles with an overlap become eight and go on
        // merging, while ten become nine and turn into tiles at once.
        if (rects.size() > kMaxDamageRects) {
            rects = tiles_of(rects, window);
            return;
        }
    }
}

}  // namespace

// Adds the rectangles up without looking for overlaps; merge leaves none, so no area is counted
// twice.
float Damage::area(base::Vec2 window) const {
    if (all) return window.x * window.y;
    float a = 0.0f;
    for (const base::Rect& r : rects) a += area_of(r);
    return a;
}

// For a fill, p[0] and p[1] must already be min and max, as picture_of sorts them. The cut with
// the clip makes the result empty when nothing shows.
base::Rect Primitive::bounds() const {
    if (fill) return cut({p[0], p[1]}, clip);
    base::Rect r{p[0], p[0]};
    for (int i = 1; i < 3; ++i) r = r.united({p[i], p[i]});
    // Pixels whose centres lie on the edge are the rasteriser's choice.
    return cut(r.expand(0.5f), clip);
}

DrawnPicture picture_of(const ImDrawData& data) {
    DrawnPicture pic;
    pic.size = to_vec(data.DisplaySize);
    pic.scale = data.FramebufferScale.x;
    // Subtracted from positions and clips, so that moving the window on the desktop does not make
    // two equal pictures differ.
    const base::Vec2 origin = to_vec(data.DisplayPos);
    for (const ImDrawList* list : data.CmdLists) {
        DrawnList& out = pic.lists.emplace_back();
        out.owner = list->_OwnerName ? list->_OwnerName : "";
        const ImDrawVert* vtx = list->VtxBuffer.Data;
        const ImDrawIdx* idx = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.ElemCount == 0) continue;
            if (cmd.UserCallback) {
                // Drawing of its own: nothing to compare it by.
                pic.lists.clear();
                return pic;
            }
            // Identifies the texture just for comparison: the address of its data object where
            // there is one, else the backend's id.
            const std::uint64_t texture =
                cmd.TexRef._TexData ? reinterpret_cast<std::uintptr_t>(cmd.TexRef._TexData) : static_cast<std::uint64_t>(cmd.TexRef._TexID);
            const base::Rect clip{to_vec(ImVec2(cmd.ClipRect.x, cmd.ClipRect.y)) - origin,
                                  to_vec(ImVec2(cmd.ClipRect.z, cmd.ClipRect.w)) - origin};
            if (empty(clip)) continue;
            auto vertex = [&](unsigned e, Primitive& p, int k) {
                // Indices count from the command's own vertex offset, which lets small index types
                // address large vertex buffers.
                const ImDrawVert& v = vtx[idx[e] + cmd.VtxOffset];
                p.p[k] = to_vec(v.pos) - origin;
                p.uv[k] = to_vec(v.uv);
                p.col[k] = v.col;
            };
            auto flat = [](const Primitive& p) {
                return p.col[0] == p.col[1] && p.col[1] == p.col[2] && p.uv[0] == p.uv[1] && p.uv[1] == p.uv[2];
            };
            const unsigned end = cmd.IdxOffset + cmd.ElemCount;
            for (unsigned e = cmd.IdxOffset; e + 2 < end; e += 3) {
                Primitive t;
                t.texture = texture;
                t.clip = clip;
                for (int k = 0; k < 3; ++k) vertex(e + k, t, k);
                // A filled rectangle is two flat triangles (a, b, c) and (a, c, d)
                // over its corners, as Dear ImGui writes them.
                if (e + 5 < end && flat(t)) {
                    // Copied from `t` for its texture and clip; its corners are then read from the
                    // next three indices.
                    Primitive u = t;
                    for (int k = 0; k < 3; ++k) vertex(e + 3 + k, u, k);
                    const base::Vec2 a = t.p[0], b = t.p[1], c = t.p[2], dd = u.p[2];
                    // Both triangles must share the diagonal a to c, with b and d on the two other
                    // corners, in either winding. For example (10,10), (50,10), (50,30), (10,30)
                    // passes the first form. The comparison is exact, so a slightly turned quad
                    // stays two triangles.
                    if (flat(u) && u.col[0] == t.col[0] && u.uv[0] == t.uv[0] && u.p[0] == a && u.p[1] == c &&
                        ((b.x == c.x && b.y == a.y && dd.x == a.x && dd.y == c.y) ||
                         (b.x == a.x && b.y == c.y && dd.x == c.x && dd.y == a.y))) {
                        t.fill = true;
                        // The corner a may be any of the four, so min and max are sorted here for
                        // bounds().
                        t.p[0] = {std::min(a.x, c.x), std::min(a.y, c.y)};
                        t.p[1] = {std::max(a.x, c.x), std::max(a.y, c.y)};
                        t.p[2] = t.p[1];
                        // Together with the loop's own step this passes over all six indices of
                        // the rectangle.
                        e += 3;
                    }
                }
                // A primitive clipped away entirely shows nothing, so changes to it should not
                // count as damage.
                if (!empty(t.bounds())) out.prims.push_back(t);
            }
        }
    }
    return pic;
}

Damage compare_pictures(const DrawnPicture& before, const DrawnPicture& now, const std::optional<Scroll>& scroll) {
    Damage dmg;
    // Without lists there is nothing to compare, and at another size or scale the kept pixels no
    // longer fit.
    if (before.lists.empty() || now.lists.empty() || before.size != now.size || before.scale != now.scale) {
        dmg.all = true;
        return dmg;
    }
    // The scroll is taken only for a list both pictures have in the same
    // place, by whole pixels, and when some of the area stays in view.
    std::optional<std::size_t> moving;
    base::Vec2 d;
    base::Rect stays;
    if (scroll) {
        // Copied pixels can match a fresh drawing only when moved by whole pixels. At scale 1.5 a
        // delta of 2 points is 3 pixels and is taken; 1 point is 1.5 pixels, so the lists are
        // compared unmoved instead.
        const base::Vec2 px = scroll->delta * now.scale;
        const base::Vec2 snapped{std::round(px.x), std::round(px.y)};
        const bool whole = std::fabs(px.x - snapped.x) <= kSamePosition && std::fabs(px.y - snapped.y) <= kSamePosition &&
                           (snapped.x != 0.0f || snapped.y != 0.0f);
        d = snapped / now.scale;
        // The part of the area that is still valid after the move: y 0..100 moved by -20 leaves
        // 0..80.
        stays = cut(scroll->rect, scroll->rect.translate(d));
        for (std::size_t i = 0; whole && !empty(stays) && i < before.lists.size() && i < now.lists.size(); ++i) {
            if (before.lists[i].owner == scroll->window && now.lists[i].owner == scroll->window) {
                moving = i;
                break;
            }
        }
    }
    std::vector<base::Rect> rects;
    const std::size_t lists = std::max(before.lists.size(), now.lists.size());
    for (std::size_t i = 0; i < lists; ++i) {
        const bool in_before = i < before.lists.size(), in_now = i < now.lists.size();
        if (in_before && in_now && before.lists[i].owner == now.lists[i].owner) {
            if (moving == i)
                compare_list(before.lists[i].prims, now.lists[i].prims, d, stays, rects);
            else
                compare_list(before.lists[i].prims, now.lists[i].prims, {}, kEverywhere, rects);
        } else {
            // The lists at this place belong to different windows, or one picture has fewer lists,
            // so all of the old and all of the new is drawn again.
            if (in_before) add_bounds(before.lists[i].prims, {}, kEverywhere, rects);
            if (in_now) add_bounds(now.lists[i].prims, {}, kEverywhere, rects);
        }
        // This applies even to a list that did not change. With a move of -20, a button at y
        // 50..60 leaves a copy at 30..40, and both ranges become damage.
        if (moving && i != *moving) {
            // Whatever lies over the moving area was moved with it, and is
            // missing where it stays: both places are drawn again.
            if (in_before) add_bounds(before.lists[i].prims, d, stays, rects);
            if (in_now) add_bounds(now.lists[i].prims, {}, scroll->rect, rects);
        }
    }
    if (moving) {
        // The strips that came into view.
        const base::Rect r = scroll->rect;
        // The top and bottom strips take the full width, the left and right ones just the height
        // of `stays`, so corners are not covered twice. A 100 by 100 area moved by (10, -20) gives
        // a bottom strip at y 80..100 and a left one at x 0..10, y 0..80.
        if (stays.min.y > r.min.y) rects.push_back({r.min, {r.max.x, stays.min.y}});
        if (stays.max.y < r.max.y) rects.push_back({{r.min.x, stays.max.y}, r.max});
        if (stays.min.x > r.min.x) rects.push_back({{r.min.x, stays.min.y}, {stays.min.x, stays.max.y}});
        if (stays.max.x < r.max.x) rects.push_back({{stays.max.x, stays.min.y}, {r.max.x, stays.max.y}});
        // Passes on the snapped move, the same one the lists were compared with, not the caller's
        // delta.
        dmg.scroll = Scroll{scroll->window, scroll->rect, d};
    }
    const base::Rect window{{0.0f, 0.0f}, now.size};
    // Must come before merge, whose tiles count from the window's corner and expect no negative
    // positions.
    for (base::Rect& r : rects) r = cut(r, window);
    std::erase_if(rects, [](const base::Rect& r) { return empty(r); });
    merge(rects, now.size);
    dmg.rects = std::move(rects);
    // From nine tenths of the window on, the whole is drawn: for 800 by 600 that is 432000 square
    // points. The fresh Damage also drops the scroll, as moving pixels that are then drawn over
    // would be wasted.
    if (dmg.area(now.size) >= 0.9f * area_of(window)) {
        dmg = Damage{};
        dmg.all = true;
    }
    return dmg;
}

void split_draw_data(ImDrawData& data, std::span<const base::Rect> rects, std::vector<OwnCommands>& kept) {
    kept.clear();
    const base::Vec2 origin = to_vec(data.DisplayPos);
    for (ImDrawList* list : data.CmdLists) {
        OwnCommands& own = kept.emplace_back();
        // Swapping empties the list's buffer for the new commands, while the loop below reads the
        // originals from `own`, so appending does not disturb it.
        own.commands.swap(list->CmdBuffer);
        own.indices = list->IdxBuffer.Size;
        for (const ImDrawCmd& cmd : own.commands) {
            const base::Rect clip{{cmd.ClipRect.x, cmd.ClipRect.y}, {cmd.ClipRect.z, cmd.ClipRect.w}};
            // Commands stay in their order within each rectangle, so what was drawn on top still
            // is.
            for (const base::Rect& r : rects) {
                // Clip rectangles include DisplayPos and the damage does not, so the origin is
                // added before cutting.
                const base::Rect c = cut(clip, r.translate(origin));
                if (empty(c)) continue;
                // Only the triangles that reach into the rectangle: the
                // rasteriser would set up every one of them only to find it
                // outside the scissor.
                const int start = list->IdxBuffer.Size;
                // One point of slack keeps triangles that just touch the edge; the clip rectangle
                // below still bounds what they draw.
                const base::Rect reach = c.expand(1.0f);
                for (unsigned e = cmd.IdxOffset; e + 2 < cmd.IdxOffset + cmd.ElemCount; e += 3) {
                    // Copied out as values because push_back may move the buffer. New indices go
                    // behind the original ones, so the range being read stays as it was.
                    const ImDrawIdx i0 = list->IdxBuffer[static_cast<int>(e)], i1 = list->IdxBuffer[static_cast<int>(e + 1)],
                                    i2 = list->IdxBuffer[static_cast<int>(e + 2)];
                    const ImVec2 a = list->VtxBuffer[static_cast<int>(i0 + cmd.VtxOffset)].pos;
                    const ImVec2 b = list->VtxBuffer[static_cast<int>(i1 + cmd.VtxOffset)].pos;
                    const ImVec2 d = list->VtxBuffer[static_cast<int>(i2 + cmd.VtxOffset)].pos;
                    // Compares bounding boxes, so a slanted triangle may be kept although it
                    // misses the rectangle. That costs a little work and changes no pixel.
                    if (std::max({a.x, b.x, d.x}) < reach.min.x || std::min({a.x, b.x, d.x}) > reach.max.x ||
                        std::max({a.y, b.y, d.y}) < reach.min.y || std::min({a.y, b.y, d.y}) > reach.max.y)
                        continue;
                    list->IdxBuffer.push_back(i0);
                    list->IdxBuffer.push_back(i1);
                    list->IdxBuffer.push_back(i2);
                }
                if (list->IdxBuffer.Size == start) continue;
                // The copy keeps the texture and vertex offset, so the indices appended above are
                // valid unchanged. With 12 original indices and one triangle kept, the part starts
                // at 12 and has 3; the next part starts at 15.
                ImDrawCmd part = cmd;
                part.ClipRect = ImVec4(c.min.x, c.min.y, c.max.x, c.max.y);
                part.IdxOffset = static_cast<unsigned>(start);
                part.ElemCount = static_cast<unsigned>(list->IdxBuffer.Size - start);
                list->CmdBuffer.push_back(part);
            }
        }
    }
}

// Relies on the draw lists being the same and in the same order as at the split. Shrinking the
// index buffer drops just the appended copies, since the originals in front were not touched.
// `kept` ends up empty, so a second call does nothing.
void restore_draw_data(ImDrawData& data, std::vector<OwnCommands>& kept) {
    for (std::size_t i = 0; i < kept.size() && i < static_cast<std::size_t>(data.CmdLists.Size); ++i) {
        ImDrawList* list = data.CmdLists[static_cast<int>(i)];
        list->CmdBuffer.swap(kept[i].commands);
        list->IdxBuffer.resize(kept[i].indices);
    }
    kept.clear();
}

}  // namespace ui
