/*
 * Paints Dear ImGui draw lists into an Image on the CPU. render_draw_data walks the commands in
 * list order, moves clip rectangle and vertices into image coordinates and passes index triples to
 * triangle, which blends over what is already there, so the order of commands decides what ends up
 * on top. Textures are sampled straight from the pixels Dear ImGui keeps in memory.
 * serve_texture_requests therefore uploads nothing and just answers the status changes a renderer
 * would.
 */
#include "ui/soft_render.h"

#include <algorithm>
#include <cmath>

#include "imgui.h"

namespace ui {

namespace {

// Borrows the pixel data. sample divides nothing and checks nothing, so call it when valid()
// holds; a null `data` means plain vertex colour.
struct Texture {
    const ImTextureData* data = nullptr;
    [[nodiscard]] bool valid() const { return data && data->Pixels && data->Width > 0 && data->Height > 0; }
    // Bilinear sample, RGBA 0 … 1.
    void sample(float u, float v, float out[4]) const {
        // Texel centres lie at halves: with a width of 4, u = 0.5 gives 1.5, midway between texels
        // 1 and 2. The clamp repeats the border texel, as u = 0 would give -0.5.
        const float fx = std::clamp(u * static_cast<float>(data->Width) - 0.5f, 0.0f, static_cast<float>(data->Width - 1));
        const float fy = std::clamp(v * static_cast<float>(data->Height) - 0.5f, 0.0f, static_cast<float>(data->Height - 1));
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        // On the last column or row the neighbour is the texel itself, so nothing past the pixels
        // is read.
        const int x1 = std::min(x0 + 1, data->Width - 1), y1 = std::min(y0 + 1, data->Height - 1);
        const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        auto px = [&](int x, int y, int c) -> float {
            const unsigned char* p = data->Pixels + (static_cast<std::size_t>(y) * data->Width + x) * data->BytesPerPixel;
            // A one-byte texture holds coverage alone; white for the colour channels leaves the
            // vertex colour unchanged when multiplied.
            if (data->Format == ImTextureFormat_Alpha8) return c == 3 ? p[0] / 255.0f : 1.0f;
            return p[c] / 255.0f;
        };
        for (int c = 0; c < 4; ++c) {
            const float a = px(x0, y0, c) * (1 - tx) + px(x1, y0, c) * tx;
            const float b = px(x0, y1, c) * (1 - tx) + px(x1, y1, c) * tx;
            out[c] = a * (1 - ty) + b * ty;
        }
    }
};

// Red sits in the lowest byte: 0xFF0000FF becomes opaque red (1, 0, 0, 1).
void unpack(ImU32 c, float out[4]) {
    out[0] = static_cast<float>(c & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

// Whether a pixel centre at edge weight `w` belongs to the triangle. A centre
// exactly on an edge goes to one of the two triangles that share it, as GL's
// top-left rule decides: to the one whose inside lies to the right of the
// edge, or below a horizontal one. Without it a shared edge is painted twice,
// and a translucent fill shows a brighter seam (along rounded rectangles, at
// the ends of lines) that the window never shows. (gx, gy) × area is the
// direction in which `w` grows.
bool covers(float w, float gx, float gy, float area) {
    if (w != 0.0f) return w > 0.0f;
    // The weights were divided by the area, so a negative one turns their direction of growth
    // round.
    if (area < 0.0f) {
        gx = -gx;
        gy = -gy;
    }
    return gx > 0.0f || (gx == 0.0f && gy > 0.0f);
}

void triangle(Image& img, const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, const Texture& tex, const ImVec4& clip) {
    // Twice the signed area: (0,0), (4,0), (0,4) give 16, the opposite winding -16. Dividing by it
    // makes inside weights positive for both windings; a sliver near zero is dropped before that
    // division.
    const float area = (b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (b.pos.y - a.pos.y) * (c.pos.x - a.pos.x);
    if (std::abs(area) < 1e-8f) return;
    // Bounding box, clip rectangle and image intersected, rounded outward; x1 and y1 are
    // exclusive. An empty intersection leaves the loops without a pass.
    const int x0 = std::max(static_cast<int>(std::floor(std::max(std::min({a.pos.x, b.pos.x, c.pos.x}), clip.x))), 0);
    const int y0 = std::max(static_cast<int>(std::floor(std::max(std::min({a.pos.y, b.pos.y, c.pos.y}), clip.y))), 0);
    const int x1 = std::min(static_cast<int>(std::ceil(std::min(std::max({a.pos.x, b.pos.x, c.pos.x}), clip.z))), img.width);
    const int y1 = std::min(static_cast<int>(std::ceil(std::min(std::max({a.pos.y, b.pos.y, c.pos.y}), clip.w))), img.height);
    float ca[4], cb[4], cc[4];
    unpack(a.col, ca);
    unpack(b.col, cb);
    unpack(c.col, cc);
    const bool textured = tex.valid();
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            // Each weight belongs to the corner opposite its edge, and the three sum to 1. In the
            // triangle above, the centre (0.5, 0.5) gets 0.75, 0.125 and 0.125.
            const float w0 = ((b.pos.x - px) * (c.pos.y - py) - (b.pos.y - py) * (c.pos.x - px)) / area;
            const float w1 = ((c.pos.x - px) * (a.pos.y - py) - (c.pos.y - py) * (a.pos.x - px)) / area;
            const float w2 = ((a.pos.x - px) * (b.pos.y - py) - (a.pos.y - py) * (b.pos.x - px)) / area;
            if (!covers(w0, b.pos.y - c.pos.y, c.pos.x - b.pos.x, area) || !covers(w1, c.pos.y - a.pos.y, a.pos.x - c.pos.x, area) ||
                !covers(w2, a.pos.y - b.pos.y, b.pos.x - a.pos.x, area))
                continue;
            float col[4];
            for (int k = 0; k < 4; ++k) col[k] = ca[k] * w0 + cb[k] * w1 + cc[k] * w2;
            if (textured) {
                float t[4];
                tex.sample(a.uv.x * w0 + b.uv.x * w1 + c.uv.x * w2, a.uv.y * w0 + b.uv.y * w1 + c.uv.y * w2, t);
                for (int k = 0; k < 4; ++k) col[k] *= t[k];
            }
            const float sa = std::clamp(col[3], 0.0f, 1.0f);
            if (sa <= 0.0f) continue;
            std::uint8_t* d = img.at(x, y);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<std::uint8_t>(std::clamp(col[k] * 255.0f * sa + d[k] * (1 - sa) + 0.5f, 0.0f, 255.0f));
            // Alpha is added unscaled by itself, so an opaque pixel stays at 255 under a
            // translucent fill.
            d[3] = static_cast<std::uint8_t>(std::clamp(sa * 255.0f + d[3] * (1 - sa) + 0.5f, 0.0f, 255.0f));
        }
    }
}

}  // namespace

Image render_draw_data(const ImDrawData* data, int width, int height, base::Rgba clear) {
    Image img = Image::filled(width, height, clear.r, clear.g, clear.b, clear.a);
    if (!data) return img;
    const ImVec2 off = data->DisplayPos;
    for (const ImDrawList* list : data->CmdLists) {
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Callbacks are skipped, not run.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const ImVec4 clip{cmd.ClipRect.x - off.x, cmd.ClipRect.y - off.y, cmd.ClipRect.z - off.x, cmd.ClipRect.w - off.y};
            // Without texture data the command is painted in its vertex colours.
            Texture tex{cmd.TexRef._TexData};
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset + i;
                // Copies, because the shift below must not alter the draw list.
                ImDrawVert v[3] = {list->VtxBuffer[cmd.VtxOffset + idx[0]], list->VtxBuffer[cmd.VtxOffset + idx[1]],
                                   list->VtxBuffer[cmd.VtxOffset + idx[2]]};
                for (ImDrawVert& vv : v) {
                    vv.pos.x -= off.x;
                    vv.pos.y -= off.y;
                }
                triangle(img, v[0], v[1], v[2], tex, clip);
            }
        }
    }
    return img;
}

void serve_texture_requests() {
    for (ImTextureData* tex : ImGui::GetPlatformIO().Textures) {
        switch (tex->Status) {
            case ImTextureStatus_WantCreate:
                // The address serves as a distinct, non-null ID; the rasteriser never looks it up.
                tex->SetTexID(static_cast<ImTextureID>(reinterpret_cast<std::uintptr_t>(tex)));
                tex->SetStatus(ImTextureStatus_OK);
                break;
            case ImTextureStatus_WantUpdates:
                // The changed pixels are already where sample reads them.
                tex->SetStatus(ImTextureStatus_OK);
                break;
            case ImTextureStatus_WantDestroy:
                tex->SetTexID(ImTextureID_Invalid);
                tex->SetStatus(ImTextureStatus_Destroyed);
                break;
            default:
                break;
        }
    }
}

}  // namespace ui
