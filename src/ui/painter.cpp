#include "ui/painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/text.h"

namespace ui {

namespace {

ImVec2 im(Vec2 v) { return {v.x, v.y}; }

Rect bounds_of(std::span<const Vec2> pts) {
    if (pts.empty()) return {};
    Rect r{pts[0], pts[0]};
    for (Vec2 p : pts) r = r.united({p, p});
    return r;
}

}  // namespace

Painter::Painter(ImDrawList* list, Rect clip, PaintLog* log, ImDrawList* above)
    : list_(list), above_(above), clip_(clip), log_(log) {}

Painter Painter::on_layer(Layer layer) const {
    Painter p = *this;
    if (layer == Layer::Above && above_) p.list_ = above_;
    return p;
}

Painter Painter::with_clip(Rect r) const {
    Painter p = *this;
    p.clip_ = {{std::max(clip_.min.x, r.min.x), std::max(clip_.min.y, r.min.y)},
               {std::min(clip_.max.x, r.max.x), std::min(clip_.max.y, r.max.y)}};
    return p;
}

void Painter::record(PaintKind kind, Rect bounds, Rgba color, float width, std::span<const Vec2> points,
                     std::string_view text) {
    if (!log_) return;
    log_->push_back({kind, bounds, color, width, std::string(text), {points.begin(), points.end()}});
}

// Each corner gets its own radius, clamped so that neighbouring arcs never overlap.
void Painter::path_rounded_rect(Rect r, CornerRadius rad) {
    const float half = std::min(r.width(), r.height()) * 0.5f;
    auto clamp_r = [&](float v) { return std::clamp(v, 0.0f, half); };
    const float nw = clamp_r(rad.nw), ne = clamp_r(rad.ne), se = clamp_r(rad.se), sw = clamp_r(rad.sw);
    constexpr float pi = std::numbers::pi_v<float>;
    auto corner = [&](Vec2 c, float radius, float a0) {
        if (radius <= 0.0f) list_->PathLineTo(im(c));
        else list_->PathArcTo(im(c), radius, a0, a0 + pi * 0.5f);
    };
    corner({r.min.x + nw, r.min.y + nw}, nw, pi);
    corner({r.max.x - ne, r.min.y + ne}, ne, pi * 1.5f);
    corner({r.max.x - se, r.max.y - se}, se, 0.0f);
    corner({r.min.x + sw, r.max.y - sw}, sw, pi * 0.5f);
}

void Painter::rect_filled(Rect r, CornerRadius radius, Rgba fill) {
    record(PaintKind::RectFilled, r, fill, 0.0f);
    if (!list_ || fill.a == 0 || !is_visible(r)) return;
    if (radius.is_zero()) {
        list_->AddRectFilled(im(r.min), im(r.max), col(fill));
        return;
    }
    path_rounded_rect(r, radius);
    list_->PathFillConvex(col(fill));
}

void Painter::rect_stroke(Rect r, CornerRadius radius, Stroke stroke, StrokeKind kind) {
    const float shift = kind == StrokeKind::Inside ? -stroke.width * 0.5f : kind == StrokeKind::Outside ? stroke.width * 0.5f : 0.0f;
    const Rect path = r.expand(shift);
    auto adjust = [&](float v) { return v > 0.0f ? std::max(0.0f, v + shift) : 0.0f; };
    const CornerRadius rad{adjust(radius.nw), adjust(radius.ne), adjust(radius.sw), adjust(radius.se)};
    record(PaintKind::RectStroke, path, stroke.color, stroke.width);
    if (!list_ || !stroke.is_visible() || !is_visible(path.expand(stroke.width))) return;
    path_rounded_rect(path, rad);
    list_->PathStroke(col(stroke.color), ImDrawFlags_Closed, stroke.width);
}

void Painter::line(Vec2 a, Vec2 b, Stroke stroke) {
    const Vec2 pts[2] = {a, b};
    record(PaintKind::Line, bounds_of(pts), stroke.color, stroke.width, pts);
    if (!list_ || !stroke.is_visible() || !is_visible(bounds_of(pts).expand(stroke.width))) return;
    list_->AddLine(im(a), im(b), col(stroke.color), stroke.width);
}

void Painter::polyline(std::span<const Vec2> points, Stroke stroke, bool closed) {
    const Rect b = bounds_of(points);
    record(PaintKind::Polyline, b, stroke.color, stroke.width, points);
    if (!list_ || points.size() < 2 || !stroke.is_visible() || !is_visible(b.expand(stroke.width))) return;
    for (Vec2 p : points) list_->PathLineTo(im(p));
    list_->PathStroke(col(stroke.color), closed ? ImDrawFlags_Closed : ImDrawFlags_None, stroke.width);
}

void Painter::convex_polygon(std::span<const Vec2> points, Rgba fill, Stroke stroke) {
    const Rect b = bounds_of(points);
    record(PaintKind::ConvexPolygon, b, fill, stroke.width, points);
    if (!list_ || points.size() < 3 || !is_visible(b.expand(stroke.width))) return;
    if (fill.a > 0) {
        for (Vec2 p : points) list_->PathLineTo(im(p));
        list_->PathFillConvex(col(fill));
    }
    if (stroke.is_visible()) {
        for (Vec2 p : points) list_->PathLineTo(im(p));
        list_->PathStroke(col(stroke.color), ImDrawFlags_Closed, stroke.width);
    }
}

void Painter::bezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, Stroke stroke) {
    const Vec2 pts[4] = {p0, p1, p2, p3};
    const Rect b = bounds_of(pts);  // the curve lies inside its control polygon
    record(PaintKind::Bezier, b, stroke.color, stroke.width, pts);
    if (!list_ || !stroke.is_visible() || !is_visible(b.expand(stroke.width))) return;
    list_->AddBezierCubic(im(p0), im(p1), im(p2), im(p3), col(stroke.color), stroke.width);
}

void Painter::circle_filled(Vec2 center, float radius, Rgba fill) {
    const Rect b = Rect::from_center_size(center, {radius * 2, radius * 2});
    record(PaintKind::CircleFilled, b, fill, 0.0f);
    if (!list_ || fill.a == 0 || radius <= 0 || !is_visible(b)) return;
    list_->AddCircleFilled(im(center), radius, col(fill));
}

void Painter::circle_stroke(Vec2 center, float radius, Stroke stroke) {
    const Rect b = Rect::from_center_size(center, {radius * 2, radius * 2});
    record(PaintKind::CircleStroke, b, stroke.color, stroke.width);
    if (!list_ || !stroke.is_visible() || radius <= 0 || !is_visible(b.expand(stroke.width))) return;
    list_->AddCircle(im(center), radius, col(stroke.color), 0, stroke.width);
}

void Painter::dashed(std::span<const Vec2> points, Stroke stroke, float dash, float gap, bool closed) {
    const Rect b = bounds_of(points);
    record(PaintKind::Dashed, b, stroke.color, stroke.width, points);
    if (!list_ || points.size() < 2 || !stroke.is_visible() || dash <= 0.0f || !is_visible(b.expand(stroke.width))) return;
    const std::uint32_t c = col(stroke.color);
    // Only dashes that reach into the clip are stroked: a relation or a
    // boundary of a large map may run for thousands of dashes beside the
    // screen, and each stroke costs vertices.
    const Rect reach = clip_.expand(stroke.width + 1.0f);
    bool seen = false;     // the open dash has a piece inside `reach`
    bool open_path = false;
    auto finish_dash = [&] {
        if (open_path && seen && list_->_Path.Size >= 2) list_->PathStroke(c, ImDrawFlags_None, stroke.width);
        else list_->PathClear();
        open_path = false;
        seen = false;
    };
    // Walk the segments keeping the dash phase, so dashes flow around corners.
    bool drawing = true;
    float left = dash;  // length left in the current dash or gap
    const std::size_t n = points.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        Vec2 a = points[i];
        const Vec2 e = points[(i + 1) % n];
        float seg = std::hypot(e.x - a.x, e.y - a.y);
        if (seg <= 0.0f) continue;
        if (!Rect{{std::min(a.x, e.x), std::min(a.y, e.y)}, {std::max(a.x, e.x), std::max(a.y, e.y)}}.intersects(reach)) {
            // A segment beside the clip: only the dash phase moves on, whole periods at once.
            if (drawing) finish_dash();
            if (seg >= left) {
                seg -= left;
                drawing = !drawing;
                left = drawing ? dash : gap;
                seg = std::fmod(seg, dash + gap);
                while (seg >= left) {
                    seg -= left;
                    drawing = !drawing;
                    left = drawing ? dash : gap;
                }
            }
            left -= seg;
            continue;
        }
        const Vec2 dir = (e - a) / seg;
        while (seg > 0.0f) {
            const float step = std::min(seg, left);
            const Vec2 b = a + dir * step;
            if (drawing) {
                if (!open_path) {
                    list_->PathLineTo(im(a));
                    open_path = true;
                }
                list_->PathLineTo(im(b));
                if (!seen) seen = Rect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}}.intersects(reach);
            }
            a = b;
            seg -= step;
            left -= step;
            if (left <= 1e-4f) {
                if (drawing) finish_dash();
                drawing = !drawing;
                left = drawing ? dash : gap;
            }
        }
    }
    finish_dash();
}

ImFontBaked* Painter::baked_font(ImFont* font, float size) {
    // Bakes only go away between frames, and a map asks for a handful of
    // sizes over and over: remember the last few answers of this frame.
    for (const BakedMemo& m : baked_) {
        if (m.font == font && m.size == size && m.frame == ImGui::GetFrameCount()) return m.baked;
    }
    ImFontBaked* baked = font->GetFontBaked(size);
    baked_[baked_next_] = {font, size, ImGui::GetFrameCount(), baked};
    baked_next_ = (baked_next_ + 1) % baked_.size();
    return baked;
}

void Painter::text(Vec2 pos, const Galley& galley) { text(pos, galley, galley.job.color); }

void Painter::text(Vec2 pos, const Galley& g, Rgba color) {
    const Rect b = Rect::from_min_size(pos, g.size);
    record(PaintKind::Text, b, color, 0.0f, {}, g.job.text);
    if (!list_ || !g.font || color.a == 0 || g.glyphs.empty() || !is_visible(b)) return;
    ImFontBaked* baked = baked_font(g.font, g.baked_size);
    if (!baked) return;
    const float scale = g.job.size / baked->Size;
    const std::uint32_t c = col(color);
    // Slant for italic: the top of a glyph moves right by a fifth of the row height.
    const float slant = g.job.italic ? 0.2f : 0.0f;
    // The map pushes the font atlas once; a text only switches to it when it
    // is drawn somewhere else, so a map of many texts stays one draw command.
    const ImTextureRef atlas = ImGui::GetIO().Fonts->TexRef;
    const bool switch_texture = list_->_CmdHeader.TexRef != atlas;
    if (switch_texture) list_->PushTexture(atlas);

    // Room for every glyph at once; what is left over (spaces, rows outside
    // the clip) is handed back afterwards.
    const int reserved = static_cast<int>(g.glyphs.size());
    list_->PrimReserve(6 * reserved, 4 * reserved);
    ImDrawVert* vtx = list_->_VtxWritePtr;
    ImDrawIdx* idx = list_->_IdxWritePtr;
    ImDrawIdx base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
    int quads = 0;
    const float ascent = baked->Ascent * scale;
    // Locals for what the loop reads, so that writing vertices does not make
    // the compiler fetch them again for every glyph.
    const ImU16* lookup = baked->IndexLookup.Data;  // refreshed after a glyph is loaded
    char32_t lookup_size = static_cast<char32_t>(baked->IndexLookup.Size);
    const ImFontGlyph* glyphs = baked->Glyphs.Data;
    const PlacedGlyph* placed = g.glyphs.data();
    const float clip_top = clip_.min.y, clip_bottom = clip_.max.y;
    for (const GalleyRow& row : g.rows) {
        const float oy = pos.y + row.y;
        if (oy > clip_bottom || oy + g.row_height < clip_top) continue;
        const float ox = pos.x + row.x;
        const float baseline = oy + ascent;
        const std::uint32_t end = row.first + row.count;
        for (std::uint32_t i = row.first; i < end; ++i) {
            const char32_t ch = placed[i].c;
            const float px = placed[i].x;
            // The glyph table directly for the glyphs layout has loaded
            // already (the two highest indices mark unloaded and missing ones).
            const ImFontGlyph* gl = nullptr;
            if (ch < lookup_size) {
                const unsigned gi = lookup[ch];
                if (gi < 0xFFFEu) gl = &glyphs[gi];
            }
            if (!gl) {
                gl = baked->FindGlyph(static_cast<ImWchar>(ch));
                glyphs = baked->Glyphs.Data;  // loading a glyph may have moved the table
                lookup = baked->IndexLookup.Data;
                lookup_size = static_cast<char32_t>(baked->IndexLookup.Size);
            }
            if (!gl || !gl->Visible) continue;
            const float x0 = ox + px + gl->X0 * scale, x1 = ox + px + gl->X1 * scale;
            const float y0 = oy + gl->Y0 * scale, y1 = oy + gl->Y1 * scale;
            const std::uint32_t gc = gl->Colored ? (c | IM_COL32_A_MASK) : c;
            const float s0 = (baseline - y0) * slant, s1 = (baseline - y1) * slant;
            idx[0] = base; idx[1] = base + 1; idx[2] = base + 2;
            idx[3] = base; idx[4] = base + 2; idx[5] = base + 3;
            vtx[0] = {ImVec2(x0 + s0, y0), ImVec2(gl->U0, gl->V0), gc};
            vtx[1] = {ImVec2(x1 + s0, y0), ImVec2(gl->U1, gl->V0), gc};
            vtx[2] = {ImVec2(x1 + s1, y1), ImVec2(gl->U1, gl->V1), gc};
            vtx[3] = {ImVec2(x0 + s1, y1), ImVec2(gl->U0, gl->V1), gc};
            idx += 6;
            vtx += 4;
            base += 4;
            ++quads;
        }
    }
    list_->_VtxWritePtr = vtx;
    list_->_IdxWritePtr = idx;
    list_->_VtxCurrentIdx = base;
    list_->PrimUnreserve(6 * (reserved - quads), 4 * (reserved - quads));

    if (g.job.underline || g.job.strike) {
        // Strokes scale with the text size; never thinner than one point.
        const float w = std::max(1.0f, g.job.size / 14.0f);
        for (const GalleyRow& row : g.rows) {
            const float oy = pos.y + row.y;
            if (row.width <= 0 || oy > clip_.max.y || oy + g.row_height < clip_.min.y) continue;
            const float ox = pos.x + row.x;
            if (g.job.underline) {
                const float y = oy + ascent + w * 1.5f;
                list_->AddLine(ImVec2(ox, y), ImVec2(ox + row.width, y), c, w);
            }
            if (g.job.strike) {
                const float y = oy + g.row_height * 0.55f;
                list_->AddLine(ImVec2(ox, y), ImVec2(ox + row.width, y), c, w);
            }
        }
    }
    if (switch_texture) list_->PopTexture();
}

}  // namespace ui
