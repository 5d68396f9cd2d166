#include "ui/painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/glyph_atlas.h"
#include "ui/image_store.h"
#include "ui/picture.h"
#include "ui/text.h"

namespace ui {

namespace {

// How glyph origins are placed: exactly, or on whole device pixels (a quick
// rounding for a plain screen near the origin, or the exact one).
enum class Snap : std::uint8_t { None, Near, Exact };
template <Snap S>
using SnapMode = std::integral_constant<Snap, S>;
// Italic without an italic face: the top of a glyph leans right by a fifth of its height.
constexpr float SLANT = 0.2f;

ImVec2 im(base::Vec2 v) { return {v.x, v.y}; }

base::Rect bounds_of(std::span<const base::Vec2> pts) {
    if (pts.empty()) return {};
    base::Rect r{pts[0], pts[0]};
    for (base::Vec2 p : pts) r = r.united({p, p});
    return r;
}

}  // namespace

Painter::Painter(ImDrawList* list, base::Rect clip, PaintLog* log, ImDrawList* above)
    : list_(list), above_(above), clip_(clip), log_(log) {}

Painter Painter::on_layer(Layer layer) const {
    Painter p = *this;
    if (layer == Layer::Above && above_) p.list_ = above_;
    return p;
}

Painter Painter::with_clip(base::Rect r) const {
    Painter p = *this;
    p.clip_ = {{std::max(clip_.min.x, r.min.x), std::max(clip_.min.y, r.min.y)},
               {std::min(clip_.max.x, r.max.x), std::min(clip_.max.y, r.max.y)}};
    return p;
}

void Painter::image(base::Rect r, std::string_view key) {
    if (!clip_.intersects(r)) return;
    record(PaintKind::Image, r, base::Rgba::rgb(255, 255, 255), 0.0f, {}, key);
    if (picture_) {
        std::shared_ptr<const std::string> bytes = images_ ? images_->bytes(key) : nullptr;
        if (!bytes || !images_->problem(key).empty()) {
            image_placeholder(r);
            return;
        }
        Shape s = shape_of(ShapeKind::Image, r, base::Rgba::rgb(255, 255, 255).faded(opacity_), {0.0f, {}});
        s.text = static_cast<std::uint32_t>(picture_->images.size());
        picture_->images.push_back(std::move(bytes));
        picture_->add(s);
    }
    if (!list_) return;
    const ImageLook look = images_ ? images_->look(key, r.size()) : ImageLook{ImageLook::Kind::Broken};
    switch (look.kind) {
        case ImageLook::Kind::Texture:
            list_->AddImage(look.texture->GetTexRef(), im(r.min), im(r.max), {0.0f, 0.0f}, {1.0f, 1.0f},
                            col(base::Rgba::rgb(255, 255, 255)));
            return;
        case ImageLook::Kind::Flat:
            list_->AddRectFilled(im(r.min), im(r.max), col(look.flat));
            return;
        case ImageLook::Kind::Broken:
            if (!picture_) image_placeholder(r);
            return;
    }
}

void Painter::image_placeholder(base::Rect r) {
    const base::Rgba line = base::Rgba::rgb(0x9A, 0x9A, 0x9A);
    const float w = std::clamp(std::min(r.width(), r.height()) / 60.0f, 0.75f, 2.0f);
    rect_filled(r, base::CornerRadius::same(0.0f), base::Rgba::rgb(0xEE, 0xEE, 0xEE));
    rect_stroke(r, base::CornerRadius::same(0.0f), {w, line}, base::StrokeKind::Inside);
    const base::Rect mark = base::Rect::from_center_size(r.center(), base::Vec2{1.0f, 1.0f} * std::min(r.width(), r.height()) * 0.4f);
    line_cross(mark, {1.5f * w, line});
}

void Painter::line_cross(base::Rect r, base::Stroke stroke) {
    line(r.min, r.max, stroke);
    line({r.min.x, r.max.y}, {r.max.x, r.min.y}, stroke);
}

void Painter::record(PaintKind kind, base::Rect bounds, base::Rgba color, float width, std::span<const base::Vec2> points,
                     std::string_view text) {
    if (!log_) return;
    log_->push_back({kind, bounds, color, width, std::string(text), {points.begin(), points.end()}});
}

void Painter::keep_path(ShapeKind kind, base::Rect b, base::Rgba fill, base::Stroke stroke, std::span<const base::Vec2> points, bool closed,
                        float dash, float gap) {
    Shape s = shape_of(kind, b.expand(stroke.width), fill.faded(opacity_), faded(stroke));
    s.closed = closed;
    s.dash = dash;
    s.gap = gap;
    picture_->add(s, points.data(), points.size());
}

// Each corner gets its own radius, clamped so that neighbouring arcs never overlap.
void Painter::path_rounded_rect(base::Rect r, base::CornerRadius rad) {
    const float half = std::min(r.width(), r.height()) * 0.5f;
    auto clamp_r = [&](float v) { return std::clamp(v, 0.0f, half); };
    const float nw = clamp_r(rad.nw), ne = clamp_r(rad.ne), se = clamp_r(rad.se), sw = clamp_r(rad.sw);
    constexpr float pi = std::numbers::pi_v<float>;
    auto corner = [&](base::Vec2 c, float radius, float a0) {
        if (radius <= 0.0f)
            list_->PathLineTo(im(c));
        else
            list_->PathArcTo(im(c), radius, a0, a0 + pi * 0.5f);
    };
    corner({r.min.x + nw, r.min.y + nw}, nw, pi);
    corner({r.max.x - ne, r.min.y + ne}, ne, pi * 1.5f);
    corner({r.max.x - se, r.max.y - se}, se, 0.0f);
    corner({r.min.x + sw, r.max.y - sw}, sw, pi * 0.5f);
}

void Painter::rect_filled(base::Rect r, base::CornerRadius radius, base::Rgba fill) {
    record(PaintKind::RectFilled, r, fill, 0.0f);
    if (picture_) picture_->add(shape_of(ShapeKind::RectFilled, r, fill.faded(opacity_), {0.0f, {}}, radius));
    if (!list_ || fill.a == 0 || !is_visible(r)) return;
    if (radius.is_zero()) {
        list_->AddRectFilled(im(r.min), im(r.max), col(fill));
        return;
    }
    path_rounded_rect(r, radius);
    list_->PathFillConvex(col(fill));
}

void Painter::rect_stroke(base::Rect r, base::CornerRadius radius, base::Stroke stroke, base::StrokeKind kind) {
    const float shift = kind == base::StrokeKind::Inside    ? -stroke.width * 0.5f
                        : kind == base::StrokeKind::Outside ? stroke.width * 0.5f
                                                            : 0.0f;
    const base::Rect path = r.expand(shift);
    auto adjust = [&](float v) { return v > 0.0f ? std::max(0.0f, v + shift) : 0.0f; };
    const base::CornerRadius rad{adjust(radius.nw), adjust(radius.ne), adjust(radius.sw), adjust(radius.se)};
    record(PaintKind::RectStroke, path, stroke.color, stroke.width);
    if (picture_) picture_->add(shape_of(ShapeKind::RectStroke, path.expand(stroke.width), base::Rgba::transparent(), faded(stroke), rad));
    if (!list_ || !stroke.is_visible() || !is_visible(path.expand(stroke.width))) return;
    path_rounded_rect(path, rad);
    list_->PathStroke(col(stroke.color), ImDrawFlags_Closed, stroke.width);
}

void Painter::line(base::Vec2 a, base::Vec2 b, base::Stroke stroke) {
    const base::Vec2 pts[2] = {a, b};
    record(PaintKind::Line, bounds_of(pts), stroke.color, stroke.width, pts);
    if (picture_)
        picture_->add(shape_of(ShapeKind::Polyline, bounds_of(pts).expand(stroke.width), base::Rgba::transparent(), faded(stroke)), pts, 2);
    if (!list_ || !stroke.is_visible() || !is_visible(bounds_of(pts).expand(stroke.width))) return;
    list_->AddLine(im(a), im(b), col(stroke.color), stroke.width);
}

void Painter::polyline(std::span<const base::Vec2> points, base::Stroke stroke, bool closed) {
    const base::Rect b = bounds_of(points);
    record(PaintKind::Polyline, b, stroke.color, stroke.width, points);
    if (picture_) keep_path(ShapeKind::Polyline, b, base::Rgba::transparent(), stroke, points, closed);
    if (!list_ || points.size() < 2 || !stroke.is_visible() || !is_visible(b.expand(stroke.width))) return;
    for (base::Vec2 p : points) list_->PathLineTo(im(p));
    list_->PathStroke(col(stroke.color), closed ? ImDrawFlags_Closed : ImDrawFlags_None, stroke.width);
}

void Painter::convex_polygon(std::span<const base::Vec2> points, base::Rgba fill, base::Stroke stroke) {
    const base::Rect b = bounds_of(points);
    record(PaintKind::ConvexPolygon, b, fill, stroke.width, points);
    if (picture_) keep_path(ShapeKind::ConvexPolygon, b, fill, stroke, points, true);
    if (!list_ || points.size() < 3 || !is_visible(b.expand(stroke.width))) return;
    if (fill.a > 0) {
        for (base::Vec2 p : points) list_->PathLineTo(im(p));
        list_->PathFillConvex(col(fill));
    }
    if (stroke.is_visible()) {
        for (base::Vec2 p : points) list_->PathLineTo(im(p));
        list_->PathStroke(col(stroke.color), ImDrawFlags_Closed, stroke.width);
    }
}

void Painter::bezier(base::Vec2 p0, base::Vec2 p1, base::Vec2 p2, base::Vec2 p3, base::Stroke stroke) {
    const base::Vec2 pts[4] = {p0, p1, p2, p3};
    const base::Rect b = bounds_of(pts);  // the curve lies inside its control polygon
    record(PaintKind::Bezier, b, stroke.color, stroke.width, pts);
    if (picture_) picture_->add(shape_of(ShapeKind::Bezier, b.expand(stroke.width), base::Rgba::transparent(), faded(stroke)), pts, 4);
    if (!list_ || !stroke.is_visible() || !is_visible(b.expand(stroke.width))) return;
    list_->AddBezierCubic(im(p0), im(p1), im(p2), im(p3), col(stroke.color), stroke.width);
}

void Painter::circle_filled(base::Vec2 center, float radius, base::Rgba fill) {
    const base::Rect b = base::Rect::from_center_size(center, {radius * 2, radius * 2});
    record(PaintKind::CircleFilled, b, fill, 0.0f);
    if (picture_)
        picture_->add(shape_of(ShapeKind::Circle, b, fill.faded(opacity_), {0.0f, {}}, base::CornerRadius::same(radius)), {center});
    if (!list_ || fill.a == 0 || radius <= 0 || !is_visible(b)) return;
    list_->AddCircleFilled(im(center), radius, col(fill));
}

void Painter::circle_stroke(base::Vec2 center, float radius, base::Stroke stroke) {
    const base::Rect b = base::Rect::from_center_size(center, {radius * 2, radius * 2});
    record(PaintKind::CircleStroke, b, stroke.color, stroke.width);
    if (picture_)
        picture_->add(
            shape_of(ShapeKind::Circle, b.expand(stroke.width), base::Rgba::transparent(), faded(stroke), base::CornerRadius::same(radius)),
            {center});
    if (!list_ || !stroke.is_visible() || radius <= 0 || !is_visible(b.expand(stroke.width))) return;
    list_->AddCircle(im(center), radius, col(stroke.color), 0, stroke.width);
}

namespace {

// The polyline's segments one after another, with the arc length where each starts.
struct SegmentWalk {
    std::span<const base::Vec2> points;
    std::size_t segments = 0;
    std::size_t i = 0;   // the current segment
    float start = 0.0f;  // arc length where it starts
    float length = 0.0f;
    SegmentWalk(std::span<const base::Vec2> pts, bool closed) : points(pts), segments(closed ? pts.size() : pts.size() - 1) {
        length = measure(0);
    }
    [[nodiscard]] float measure(std::size_t k) const {
        const base::Vec2 a = points[k], e = points[(k + 1) % points.size()];
        return std::hypot(e.x - a.x, e.y - a.y);
    }
    [[nodiscard]] bool done() const { return i >= segments; }
    [[nodiscard]] float end() const { return start + length; }
    void next() {
        start += length;
        ++i;
        length = done() ? 0.0f : measure(i);
    }
    // The point at arc length t on the current segment.
    [[nodiscard]] base::Vec2 at(float t) const {
        const base::Vec2 a = points[i], e = points[(i + 1) % points.size()];
        return length > 0.0f ? a + (e - a) * ((t - start) / length) : a;
    }
    [[nodiscard]] base::Vec2 end_point() const { return points[(i + 1) % points.size()]; }
};

base::Rect box_of(base::Vec2 a, base::Vec2 b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace

void Painter::dashed(std::span<const base::Vec2> points, base::Stroke stroke, float dash, float gap, bool closed) {
    const base::Rect b = bounds_of(points);
    record(PaintKind::Dashed, b, stroke.color, stroke.width, points);
    if (picture_) keep_path(ShapeKind::Dashed, b, base::Rgba::transparent(), stroke, points, closed, dash, gap);
    if (!list_ || points.size() < 2 || !stroke.is_visible() || dash <= 0.0f || !is_visible(b.expand(stroke.width))) return;
    // Dash k starts at arc length k × (dash + gap) wherever the polyline
    // bends, so dashes flow around corners.
    const float period = dash + std::max(gap, 0.0f);
    float length = 0.0f;
    for (SegmentWalk w(points, closed); !w.done(); w.next()) length += w.length;
    dash_range(points, closed, stroke, dash, period, 0, static_cast<std::size_t>(std::ceil(length / period)));
}

void Painter::dash_range(std::span<const base::Vec2> points, bool closed, base::Stroke stroke, float dash, float period, std::size_t first,
                         std::size_t last) {
    const std::uint32_t c = col(stroke.color);
    // Only dashes that reach into the clip are stroked: thousands may run beside the screen.
    const base::Rect reach = clip_.expand(stroke.width + 1.0f);
    SegmentWalk walk(points, closed);
    for (std::size_t k = first; k < last; ++k) {
        const float a = float(k) * period;
        while (!walk.done() && walk.end() <= a) walk.next();
        if (walk.done()) return;
        const float e = a + dash;
        base::Vec2 from = walk.at(a);
        if (e <= walk.end() && !box_of(walk.points[walk.i], walk.end_point()).intersects(reach)) {
            // This segment lies beside the clip: on to the first dash that starts past it.
            const auto past = static_cast<std::size_t>(std::ceil(walk.end() / period));
            k = std::max(k + 1, past) - 1;
            continue;
        }
        list_->PathLineTo(im(from));
        bool seen = false;
        SegmentWalk piece = walk;
        for (;;) {
            const bool ends_here = e <= piece.end();
            const base::Vec2 to = ends_here ? piece.at(e) : piece.end_point();
            if (piece.length > 0.0f) {
                list_->PathLineTo(im(to));
                seen = seen || box_of(from, to).intersects(reach);
                from = to;
            }
            if (ends_here) break;
            piece.next();
            if (piece.done()) break;
        }
        if (seen && list_->_Path.Size >= 2)
            list_->PathStroke(c, ImDrawFlags_None, stroke.width);
        else
            list_->PathClear();
    }
}

void Painter::text(base::Vec2 pos, const Galley& galley) { text(pos, galley, galley.job.color, 1.0f); }
void Painter::text(base::Vec2 pos, const Galley& galley, base::Rgba color) { text(pos, galley, color, 1.0f); }
void Painter::text(base::Vec2 pos, const Galley& galley, float scale) { text(pos, galley, galley.job.color, scale); }

void Painter::text(base::Vec2 pos, const Galley& g, base::Rgba color, float scale) {
    const base::Rect b = base::Rect::from_min_size(pos, g.size * scale);
    record(PaintKind::Text, b, color, 0.0f, {}, g.job.text);
    if (picture_) add_text(*picture_, pos, g, scale, color.faded(opacity_));
    if (!list_ || !g.engine || color.a == 0 || g.rows.empty() || !(scale > 0.0f) || !is_visible(b)) return;
    // The rows and glyphs of thousands of texts are not in the cache: ask for
    // their first lines now, so that fetching them overlaps the set-up below.
    __builtin_prefetch(g.rows.data());
    for (std::size_t at = 0; at < std::min<std::size_t>(g.glyphs.size(), 32); at += 64 / sizeof(PlacedGlyph))
        __builtin_prefetch(g.glyphs.data() + at);
    // Glyphs are rasterised at the size they cover on the device; at whole
    // device pixels per unit (100 % on a plain screen, 200 %, a doubled
    // screen) their origins snap to whole pixels and stay crisp, elsewhere
    // they stay exactly where the layout put them so that zooming never jitters.
    const float density = std::max(1.0f, ImGui::GetIO().DisplayFramebufferScale.x);
    const float device = scale * density;
    const float em_px = g.job.size * device;
    const float strike_px = GlyphAtlas::strike_pixels(em_px);
    const float k = em_px / strike_px / density;  // strike pixels to our units
    const bool snap = std::fabs(device - std::round(device)) < 1e-3f;
    const float per_pixel = 1.0f / density;
    auto to_pixel = [density, per_pixel](float v) {
        // Nearest whole device pixel without a call into the maths library.
        const float r = v * density + 0.5f;
        auto i = static_cast<float>(static_cast<std::int64_t>(r));
        if (i > r) i -= 1.0f;
        return i * per_pixel;
    };
    // On a plain screen and near the origin (any text on a screen), adding
    // and taking away 1.5 × 2²³ rounds to the nearest whole pixel in two
    // additions: floats that large have no fraction left. Glyph origins
    // take that way.
    const bool near = density == 1.0f && std::max({std::fabs(b.min.x), std::fabs(b.max.x)}) < 4.0e6f;
    auto to_pixel_near = [](float v) {
        constexpr float ROUND = 12582912.0f;
        return v + ROUND - ROUND;
    };
    const std::uint32_t c = col(color);
    const std::uint32_t picture = IM_COL32(255, 255, 255, (c >> IM_COL32_A_SHIFT) & 0xFF);
    const float rise = g.rise_unit() * scale;
    // The map pushes the font atlas once; a text only switches to it when it
    // is drawn somewhere else, so a map of many texts stays one draw command.
    const ImTextureRef atlas = ImGui::GetIO().Fonts->TexRef;
    const bool switch_texture = list_->_CmdHeader.TexRef != atlas;
    if (switch_texture) list_->PushTexture(atlas);

    GlyphAtlas& glyphs = g.engine->atlas();
    FaceId strike_face = NO_FACE;
    Strike* strike = nullptr;
    GlyphTable table;
    // Rows outside the clip are skipped without visiting them, and so are
    // glyphs left or right of it: a huge text costs what is visible. A text
    // whose box lies inside the clip (nearly every one on a map) skips the
    // searches, which jump about its rows and glyphs (for thousands of small
    // texts those scattered first reads cost more than the straight walk),
    // and reserves its vertices once; its glyphs are at most the shown bound.
    const bool inside = b.min.x >= clip_.min.x && b.min.y >= clip_.min.y && b.max.x <= clip_.max.x && b.max.y <= clip_.max.y;
    auto first_row =
        inside || pos.y >= clip_.min.y ? g.rows.begin() : std::partition_point(g.rows.begin(), g.rows.end(), [&](const GalleyRow& r) {
            return pos.y + (r.y + g.row_height) * scale < clip_.min.y;
        });
    int reserved = 0, quads = 0;
    ImDrawVert* vtx = nullptr;
    ImDrawIdx* idx = nullptr;
    ImDrawIdx base = 0;
    auto reserve = [&](int n) {
        list_->PrimReserve(6 * n, 4 * n);
        reserved = n;
        quads = 0;
        vtx = list_->_VtxWritePtr;
        idx = list_->_IdxWritePtr;
        base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
    };
    auto hand_back = [&] {
        list_->_VtxWritePtr = vtx;
        list_->_IdxWritePtr = idx;
        list_->_VtxCurrentIdx = base;
        list_->PrimUnreserve(6 * (reserved - quads), 4 * (reserved - quads));
        reserved = 0;
    };
    // The glyph loop, made for each way of placing glyphs (slanted or not;
    // all on the baseline or not; snapped near the origin, snapped anywhere,
    // or exact), so that what does not apply costs nothing per glyph: a map
    // paints thousands of them.
    auto emit = [&](auto slanted, auto rising, auto snapping, const PlacedGlyph* first, const PlacedGlyph* stop, float ox, float baseline) {
        for (const PlacedGlyph* p = first; p != stop; ++p) {
            if (p->face != strike_face) {
                if (p->face == NO_FACE) continue;
                strike = &glyphs.strike(p->face, strike_px);
                strike_face = p->face;
                glyphs.touch(*strike);
                table = GlyphAtlas::table(*strike);
            }
            const AtlasGlyph* gl = &table.at(p->glyph);
            if (gl->rect < 0) {
                // Without pixels, or to be loaded (not a glyph without a face before any with one).
                if (gl->rect != NOT_LOADED || !strike) continue;
                // Loading may move the atlas to a new texture, and the draw
                // list then starts a command for it. The room reserved for the
                // rest of the text goes back first and is taken again after:
                // otherwise the old command keeps it, and giving back what
                // stays unused would take it from the new command's count
                // (below zero, past the end of the buffers), and the glyphs
                // that follow would be drawn from the old texture.
                const int left = reserved - quads;
                hand_back();
                gl = &glyphs.glyph(*strike, p->glyph);
                reserve(left);
                table = GlyphAtlas::table(*strike);  // loading may have moved the atlas to a new texture
                if (gl->rect < 0) continue;
            }
            float gx = ox + p->x * scale;
            if constexpr (decltype(snapping)::value == Snap::Near) gx = to_pixel_near(gx);
            if constexpr (decltype(snapping)::value == Snap::Exact) gx = to_pixel(gx);
            float gy = baseline;
            if constexpr (decltype(rising)::value) gy += float(p->rise) * rise;
            const float x0 = gx + gl->x0 * k, x1 = gx + gl->x1 * k;
            const float y0 = gy + gl->y0 * k, y1 = gy + gl->y1 * k;
            const std::uint32_t gc = gl->colored ? picture : c;
            // The corners' x along the top and the bottom edge (apart only when slanted).
            float top0 = x0, top1 = x1, bottom0 = x0, bottom1 = x1;
            if constexpr (decltype(slanted)::value) {
                const float s0 = (baseline - y0) * SLANT, s1 = (baseline - y1) * SLANT;
                top0 += s0, top1 += s0, bottom0 += s1, bottom1 += s1;
            }
            idx[0] = base;
            idx[1] = base + 1;
            idx[2] = base + 2;
            idx[3] = base;
            idx[4] = base + 2;
            idx[5] = base + 3;
            vtx[0] = {ImVec2(top0, y0), ImVec2(gl->u0, gl->v0), gc};
            vtx[1] = {ImVec2(top1, y0), ImVec2(gl->u1, gl->v0), gc};
            vtx[2] = {ImVec2(bottom1, y1), ImVec2(gl->u1, gl->v1), gc};
            vtx[3] = {ImVec2(bottom0, y1), ImVec2(gl->u0, gl->v1), gc};
            idx += 6;
            vtx += 4;
            base += 4;
            ++quads;
        }
    };
    const Snap snapping = !snap ? Snap::None : near ? Snap::Near : Snap::Exact;
    auto emit_row = [&](const PlacedGlyph* first, const PlacedGlyph* stop, float ox, float baseline) {
        auto with = [&](auto slanted, auto rising) {
            switch (snapping) {
                case Snap::None:
                    return emit(slanted, rising, SnapMode<Snap::None>{}, first, stop, ox, baseline);
                case Snap::Near:
                    return emit(slanted, rising, SnapMode<Snap::Near>{}, first, stop, ox, baseline);
                case Snap::Exact:
                    return emit(slanted, rising, SnapMode<Snap::Exact>{}, first, stop, ox, baseline);
            }
        };
        if (g.slant)
            g.rises ? with(std::true_type{}, std::true_type{}) : with(std::true_type{}, std::false_type{});
        else
            g.rises ? with(std::false_type{}, std::true_type{}) : with(std::false_type{}, std::false_type{});
    };
    if (inside) reserve(static_cast<int>(g.glyphs.size()));
    for (auto row = first_row; row != g.rows.end(); ++row) {
        const float oy = pos.y + row->y * scale;
        if (oy > clip_.max.y) break;
        const float ox = pos.x + row->x * scale;
        const float baseline = to_pixel(oy + g.ascent * scale);
        const PlacedGlyph* first = g.glyphs.data() + row->first;
        const PlacedGlyph* stop = first + row->count;
        if (!inside) {
            // Glyph origins grow along a row (a right-to-left word runs backwards
            // inside itself, which the margin covers).
            const float left = (clip_.min.x - ox) / scale - g.job.size * 2.0f;
            const float right = (clip_.max.x - ox) / scale + g.job.size * 2.0f;
            const PlacedGlyph* last = stop;
            if (left > 0.0f) {
                const auto before = [&](const PlacedGlyph& p) { return p.x + g.advances[std::size_t(&p - g.glyphs.data())] < left; };
                first = std::partition_point(first, last, before);
            }
            if (first != last && (last - 1)->x > right)
                stop = std::partition_point(first, last, [right](const PlacedGlyph& p) { return p.x <= right; });
            if (first == stop) continue;
            reserve(static_cast<int>(stop - first));
        }
        emit_row(first, stop, ox, baseline);
        if (!inside) hand_back();
    }
    if (inside) hand_back();

    if (g.job.underline || g.job.strike) {
        const FaceMetrics& m = g.engine->metrics(g.face);
        const float size = g.job.size * scale;
        // Never thinner than one device pixel.
        const float w = std::max(1.0f / density, m.stroke * size);
        for (auto row = first_row; row != g.rows.end(); ++row) {
            const float oy = pos.y + row->y * scale;
            if (oy > clip_.max.y) break;
            if (row->width <= 0) continue;
            const float ox = pos.x + row->x * scale;
            const float x0 = std::max(ox, clip_.min.x - w), x1 = std::min(ox + row->width * scale, clip_.max.x + w);
            if (x1 <= x0) continue;
            const float baseline = to_pixel(oy + g.ascent * scale);
            if (g.job.underline) {
                const float y = baseline + std::max(m.underline_pos * size, w);
                list_->AddLine(ImVec2(x0, y), ImVec2(x1, y), c, w);
            }
            if (g.job.strike) {
                const float y = baseline - m.strike_pos * size;
                list_->AddLine(ImVec2(x0, y), ImVec2(x1, y), c, w);
            }
        }
    }
    if (switch_texture) list_->PopTexture();
}

}  // namespace ui
