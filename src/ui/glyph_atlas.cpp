/*
 * Turns glyph ids into rectangles of Dear ImGui's font texture, rendering each glyph when it is
 * first asked for. A caller rounds its size with strike_pixels, fetches the strike of that size,
 * then asks glyph for single glyphs or table for those already loaded. On a miss FreeType renders
 * the bitmap, which is copied into a custom rectangle of the atlas. Adding a rectangle can move
 * the atlas to another texture, so a strike remembers which texture its coordinates belong to and
 * recomputes them when that changes. end_frame ages the strikes and gives back the room of idle
 * ones.
 */
#include "ui/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/font_engine_impl.h"

namespace ui {

namespace {

// Strikes unused for this many frames are dropped (about five seconds at 60 Hz).
constexpr std::uint64_t KEEP_FRAMES = 300;
// Frames between two sweeps, so a strike goes after 301 to 360 idle frames: last used in frame 10,
// it is dropped in frame 360.
constexpr std::uint64_t SWEEP_EVERY = 60;
// The largest size rasterised; larger text scales this strike up.
constexpr float MAX_PIXELS = 512.0f;

// Without a texture this is -1, the value a new strike starts with.
int texture_id(const ImFontAtlas* atlas) { return atlas->TexData ? atlas->TexData->UniqueID : -1; }

// Averages the box of source pixels under each target pixel: a colour
// emoji's bitmap strike shrunk to the wanted size.
void shrink_bgra(const unsigned char* src, int sw, int sh, int pitch, std::vector<unsigned char>& dst, int dw, int dh) {
    // The averaging runs on premultiplied values, so transparent pixels do not bleed their colour
    // into the edges. Shrinking 136 columns to 34 gives fx = 4, and target column 1 averages
    // source columns 4 to 7. Each box is at least one pixel wide and high, which keeps the divisor
    // n above zero.
    dst.assign(static_cast<std::size_t>(dw) * dh * 4, 0);
    const float fx = static_cast<float>(sw) / static_cast<float>(dw), fy = static_cast<float>(sh) / static_cast<float>(dh);
    for (int y = 0; y < dh; ++y) {
        const int y0 = static_cast<int>(static_cast<float>(y) * fy),
                  y1 = std::max(y0 + 1, std::min(sh, static_cast<int>(static_cast<float>(y + 1) * fy)));
        for (int x = 0; x < dw; ++x) {
            const int x0 = static_cast<int>(static_cast<float>(x) * fx),
                      x1 = std::max(x0 + 1, std::min(sw, static_cast<int>(static_cast<float>(x + 1) * fx)));
            float acc[4] = {0, 0, 0, 0};
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx)
                    for (int k = 0; k < 4; ++k) acc[k] += src[yy * pitch + xx * 4 + k];
            const float n = static_cast<float>((y1 - y0) * (x1 - x0));
            unsigned char* d = &dst[(static_cast<std::size_t>(y) * dw + x) * 4];
            for (int k = 0; k < 4; ++k) d[k] = static_cast<unsigned char>(std::lround(acc[k] / n));
        }
    }
}

}  // namespace

float GlyphAtlas::strike_pixels(float pixels) {
    // Half pixels up to 40, whole pixels up to 100, then steps of four: the
    // eye cannot tell the scaled glyphs apart and zooming rasterises a
    // bounded set of sizes.
    if (!(pixels > 1.0f)) return 1.0f;
    // 13.3 becomes 26.6, rounds to 27 and gives 13.5.
    if (pixels <= 40.0f) return std::round(pixels * 2.0f) / 2.0f;
    if (pixels <= 100.0f) return std::round(pixels);
    // 150 / 4 = 37.5 rounds to 38 and gives 152.
    return std::min(std::round(pixels / 4.0f) * 4.0f, MAX_PIXELS);
}

Strike& GlyphAtlas::strike(FaceId face, float pixels) {
    // The face fills the upper half, the size in quarter pixels the lower: 13.5 gives 54. Sizes
    // are expected to come from strike_pixels; two that fall into the same quarter would share the
    // strike made first.
    const std::uint64_t key = (static_cast<std::uint64_t>(face) << 32) | static_cast<std::uint32_t>(pixels * 4.0f);
    if (last_ && key == last_key_) return *last_;
    auto it = strikes_.find(key);
    if (it == strikes_.end()) {
        // Held by pointer, so that last_ and the references handed out survive a rehash of the
        // map.
        auto s = std::make_unique<Strike>();
        s->face = face;
        s->pixels = pixels;
        it = strikes_.emplace(key, std::move(s)).first;
    }
    last_key_ = key;
    last_ = it->second.get();
    return *last_;
}

// The outcome is in out, not in the return value: after an early return its rect is still -1.
// glyph stores that too, so a glyph that cannot be rendered is not tried again while its strike
// lives.
bool GlyphAtlas::rasterise(Strike& s, std::uint32_t id, AtlasGlyph& out) {
    Face* f = engine_.impl().face(s.face);
    out = AtlasGlyph{};
    if (!f) return true;
    FT_Face ft = f->ft;
    float scale = 1.0f;  // from the rasterised bitmap to the strike
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (!FT_IS_SCALABLE(ft) && ft->num_fixed_sizes > 0) {
        // A bitmap face (colour emoji): the strike nearest above the size, shrunk.
        int best = 0;
        // Picks the smallest size that reaches the wanted one, else the largest there is: of 20,
        // 40 and 109, a wish for 32 takes 40 and a wish for 200 takes 109.
        for (int i = 0; i < ft->num_fixed_sizes; ++i) {
            const float ppem = static_cast<float>(ft->available_sizes[i].y_ppem) / 64.0f;
            const float best_ppem = static_cast<float>(ft->available_sizes[best].y_ppem) / 64.0f;
            if ((ppem >= s.pixels && (best_ppem < s.pixels || ppem < best_ppem)) || (best_ppem < s.pixels && ppem > best_ppem)) best = i;
        }
        // The strikes of a face share one FT_Face, so ft_pixels records the size it is set to now.
        // Fixed sizes are stored as negative numbers (index 0 as -1, index 2 as -3) and cannot be
        // mistaken for a pixel size.
        if (f->ft_pixels != -1.0f - static_cast<float>(best)) {
            if (FT_Select_Size(ft, best) != 0) return true;
            f->ft_pixels = -1.0f - static_cast<float>(best);
        }
        scale = s.pixels / (static_cast<float>(ft->available_sizes[best].y_ppem) / 64.0f);
        flags |= FT_LOAD_COLOR;
    } else {
        if (f->ft_pixels != s.pixels) {
            // FreeType takes 26.6 fixed point, and at 72 dpi a point is a pixel: 13.5 is passed as
            // 864.
            if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(s.pixels * 64.0f), 72, 72) != 0) return true;
            f->ft_pixels = s.pixels;
        }
        // Light hinting sharpens horizontal strokes and keeps the shaped advances.
        flags |= FT_LOAD_TARGET_LIGHT | (f->color ? FT_LOAD_COLOR : 0);
    }
    if (FT_Load_Glyph(ft, id, flags) != 0) return true;
    if (ft->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_LIGHT) != 0) return true;
    const FT_Bitmap& bm = ft->glyph->bitmap;
    // A space ends here and takes no room in the atlas.
    if (bm.width == 0 || bm.rows == 0) return true;
    const bool bgra = bm.pixel_mode == FT_PIXEL_MODE_BGRA;
    if (!bgra && bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return true;

    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    std::vector<unsigned char> shrunk;
    const unsigned char* src = bm.buffer;
    int pitch = bm.pitch;
    if (scale < 0.999f && bgra) {
        const int dw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale))),
                  dh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
        shrink_bgra(bm.buffer, w, h, bm.pitch, shrunk, dw, dh);
        src = shrunk.data();
        pitch = dw * 4;
        w = dw;
        h = dh;
    }
    // The atlas keeps rectangle sizes in 16 bits, and the border adds two.
    if (w > 0xFFFF - 2 || h > 0xFFFF - 2) return true;

    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFontAtlasRect r;
    // One pixel of transparent border keeps neighbours out of the filtering.
    const ImFontAtlasRectId rect = atlas->AddCustomRect(w + 2, h + 2, &r);
    if (rect == ImFontAtlasRectId_Invalid) return true;
    // Read only after AddCustomRect, which may have replaced the texture.
    ImTextureData* tex = atlas->TexData;
    auto* base = static_cast<unsigned char*>(tex->GetPixelsAt(r.x, r.y));
    const int tp = tex->GetPitch();
    const int bpp = tex->BytesPerPixel;
    // Clears the border as well, since the copy below writes only the inner w × h pixels.
    for (int y = 0; y < h + 2; ++y)
        std::memset(base + static_cast<std::ptrdiff_t>(y) * tp, 0, static_cast<std::size_t>(w + 2) * static_cast<std::size_t>(bpp));
    for (int y = 0; y < h; ++y) {
        unsigned char* d = base + static_cast<std::ptrdiff_t>(y + 1) * tp + bpp;
        const unsigned char* row = src + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x, d += bpp) {
            unsigned char r8 = 255, g8 = 255, b8 = 255, a8;
            if (bgra) {
                a8 = row[x * 4 + 3];
                if (a8 > 0) {
                    // FreeType's colour bitmaps are premultiplied; the atlas is not.
                    b8 = static_cast<unsigned char>(std::min(255, row[x * 4 + 0] * 255 / a8));
                    // Half-covered red stored as 64 with alpha 128 becomes 64 * 255 / 128 = 127.
                    g8 = static_cast<unsigned char>(std::min(255, row[x * 4 + 1] * 255 / a8));
                    r8 = static_cast<unsigned char>(std::min(255, row[x * 4 + 2] * 255 / a8));
                }
            } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, highest bit first: x = 10 reads byte 1 with mask 0x20.
                a8 = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
                a8 = row[x];
            }
            if (bpp == 4) {
                d[0] = r8;
                d[1] = g8;
                d[2] = b8;
                d[3] = a8;
            } else {
                // A one-channel texture keeps the coverage alone.
                d[0] = a8;
            }
        }
    }
    if (bgra) atlas->TexPixelsUseColors = true;
    const float left = static_cast<float>(ft->glyph->bitmap_left) * (bgra ? scale : 1.0f);
    const float top = static_cast<float>(ft->glyph->bitmap_top) * (bgra ? scale : 1.0f);
    // FreeType measures bitmap_top upwards from the baseline, while y grows downwards here. With
    // top 10 and a height of 10, y0 is -11 and y1 is 1, border included.
    out.x0 = left - 1.0f;
    out.y0 = -top - 1.0f;
    out.x1 = out.x0 + static_cast<float>(w + 2);
    out.y1 = out.y0 + static_cast<float>(h + 2);
    out.rect = rect;
    out.colored = bgra;
    return true;
}

// glyph calls this itself but table does not, so whoever draws from a table alone has to call it,
// or end_frame drops the strike.
void GlyphAtlas::touch(Strike& s) const { s.last_used = frame_; }

int GlyphAtlas::current_texture() { return texture_id(ImGui::GetIO().Fonts); }

namespace {

// The glyphs' coordinates in the atlas's current texture: after the atlas
// was repacked into a new one, every rectangle may have moved. A glyph whose
// rectangle is gone is no longer drawn.
void find_in_texture(ImFontAtlas* atlas, AtlasGlyph& g) {
    // Also passes over the NOT_LOADED entry at position 0, which has to keep its mark.
    if (g.rect < 0) return;
    ImFontAtlasRect r;
    if (!atlas->GetCustomRect(g.rect, &r)) {
        g.rect = -1;
        return;
    }
    g.u0 = r.uv0.x, g.v0 = r.uv0.y, g.u1 = r.uv1.x, g.v1 = r.uv1.y;
}

void follow_texture(Strike& s) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    for (AtlasGlyph& g : s.glyphs) find_in_texture(atlas, g);
    s.texture = texture_id(atlas);
}

}  // namespace

GlyphTable GlyphAtlas::table(Strike& s) {
    if (s.texture != current_texture()) follow_texture(s);
    return {s.index.data(), s.index.size(), s.glyphs.data()};
}

// The reference holds until the strike loads another glyph, because push_back may move the vector.
const AtlasGlyph& GlyphAtlas::glyph(Strike& s, std::uint32_t id) {
    touch(s);
    if (s.texture != current_texture()) follow_texture(s);
    if (id < s.index.size() && s.index[id] != 0) return s.glyphs[s.index[id]];
    AtlasGlyph g;
    rasterise(s, id, g);
    // Grows at least to double, so rising ids do not resize each time: with 501 entries, id 501
    // gives 1002.
    if (id >= s.index.size()) s.index.resize(std::max<std::size_t>(id + 1, s.index.size() * 2), 0);
    // Position 0 is taken by the unloaded glyph, so a loaded one gets 1 or more and differs from
    // "not loaded".
    s.index[id] = static_cast<std::uint32_t>(s.glyphs.size());
    s.glyphs.push_back(g);
    // Its rectangle may have made the atlas move to a new texture, and the others with it.
    if (s.texture != current_texture())
        follow_texture(s);
    else
        find_in_texture(ImGui::GetIO().Fonts, s.glyphs.back());
    return s.glyphs.back();
}

void GlyphAtlas::drop(Strike& s) {
    ImFontAtlas* atlas = ImGui::GetCurrentContext() ? ImGui::GetIO().Fonts : nullptr;
    if (!atlas) return;
    for (const AtlasGlyph& g : s.glyphs)
        if (g.rect >= 0) atlas->RemoveCustomRect(g.rect);
}

void GlyphAtlas::end_frame() {
    if (frame_ % SWEEP_EVERY == 0) {
        for (auto it = strikes_.begin(); it != strikes_.end();) {
            if (it->second->last_used + KEEP_FRAMES < frame_) {
                drop(*it->second);
                // last_ points into the strike about to be freed; left set, the next strike call
                // could return it.
                if (it->second.get() == last_) last_ = nullptr;
                it = strikes_.erase(it);
            } else {
                ++it;
            }
        }
    }
    ++frame_;
}

// The rectangles are not handed back one by one, as they went with the atlas. last_ has to be
// reset because its strike is freed here.
void GlyphAtlas::clear() {
    strikes_.clear();
    last_ = nullptr;
}

}  // namespace ui
