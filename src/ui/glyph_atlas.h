// Glyphs by face and glyph id, rasterised by FreeType at the size they are
// shown and kept in Dear ImGui's font texture (as custom rectangles, so the
// interface's own text and the map's glyphs stay one texture and one draw
// command). Sizes are rounded to a small step; strikes that were not used for
// a while give their room back.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/font_engine.h"

namespace ui {

struct AtlasGlyph {
    // The bitmap's corners relative to the pen on the baseline, in pixels of the strike.
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    int texture = -1;  // the texture the coordinates are for
    int rect = -1;     // the atlas rectangle, -1 for glyphs without pixels
    bool colored = false;
    bool loaded = false;
};

// One face at one size.
struct Strike {
    FaceId face = NO_FACE;
    float pixels = 0.0f;
    std::vector<std::uint32_t> index;  // glyph id -> position in glyphs + 1 (0: not loaded)
    std::vector<AtlasGlyph> glyphs;
    std::uint64_t last_used = 0;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(FontEngine& engine) : engine_(engine) {}

    // The size actually rasterised for a wanted pixel size.
    [[nodiscard]] static float strike_pixels(float pixels);

    // The strike of a face at a rounded size, made when it does not exist yet.
    [[nodiscard]] Strike& strike(FaceId face, float pixels);
    // A glyph of the strike, loaded when needed and ready to draw; null when
    // its place in the atlas is lost.
    [[nodiscard]] const AtlasGlyph* glyph(Strike& s, std::uint32_t id);
    // The glyph when it is loaded and its coordinates are for `texture`
    // (the atlas's current one), else null: the painter's fast path.
    [[nodiscard]] static const AtlasGlyph* ready(const Strike& s, std::uint32_t id, int texture) {
        if (id >= s.index.size() || s.index[id] == 0) return nullptr;
        const AtlasGlyph& g = s.glyphs[s.index[id] - 1];
        return g.rect < 0 || g.texture == texture ? &g : nullptr;
    }
    // Counts the strike as used in this frame.
    void touch(Strike& s) const;
    // The atlas texture glyph coordinates are for now.
    [[nodiscard]] static int current_texture();

    // Moves to the next frame and drops strikes unused for a while.
    void end_frame();
    // Forgets everything (the atlas was cleared with the fonts).
    void clear();
    [[nodiscard]] std::size_t strike_count() const { return strikes_.size(); }
    [[nodiscard]] std::uint64_t frame() const { return frame_; }

private:
    void drop(Strike& s);
    bool rasterise(Strike& s, std::uint32_t id, AtlasGlyph& out);
    FontEngine& engine_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Strike>> strikes_;
    std::uint64_t frame_ = 1;
};

}  // namespace ui
