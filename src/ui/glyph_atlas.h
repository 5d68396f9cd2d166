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

// The rectangle of a glyph that is not loaded yet (the first of a strike's glyphs).
inline constexpr int NOT_LOADED = -2;

struct AtlasGlyph {
    // The bitmap's corners relative to the pen on the baseline, in pixels of the strike.
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    int rect = -1;  // the atlas rectangle, -1 for glyphs without pixels (or whose place was lost), or NOT_LOADED
    bool colored = false;
};

inline constexpr AtlasGlyph UNLOADED_GLYPH{.rect = NOT_LOADED};

// One face at one size.
struct Strike {
    FaceId face = NO_FACE;
    float pixels = 0.0f;
    std::vector<std::uint32_t> index;                // glyph id -> position in glyphs (0: not loaded)
    std::vector<AtlasGlyph> glyphs{UNLOADED_GLYPH};  // what index 0 leads to
    int texture = -1;                                // the atlas texture its glyphs' coordinates are for
    std::uint64_t last_used = 0;
};

// A strike's glyph table as the painter reads it for every glyph: copied
// out of the strike, so that writing vertices does not make the compiler
// fetch it again for each one. Made by GlyphAtlas::table, valid until the
// strike loads a glyph.
struct GlyphTable {
    const std::uint32_t* index = nullptr;
    std::size_t size = 0;
    const AtlasGlyph* glyphs = &UNLOADED_GLYPH;
    // The glyph; its rectangle is NOT_LOADED while it is not loaded.
    [[nodiscard]] const AtlasGlyph& at(std::uint32_t id) const { return glyphs[id < size ? index[id] : 0]; }
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(FontEngine& engine) : engine_(engine) {}

    // The size actually rasterised for a wanted pixel size.
    [[nodiscard]] static float strike_pixels(float pixels);

    // The strike of a face at a rounded size, made when it does not exist yet.
    [[nodiscard]] Strike& strike(FaceId face, float pixels);
    // A glyph of the strike, loaded when needed and ready to draw; its
    // rectangle is -1 when it has no pixels or its place in the atlas is lost.
    [[nodiscard]] const AtlasGlyph& glyph(Strike& s, std::uint32_t id);
    // The strike's loaded glyphs, their coordinates for the atlas's current texture.
    [[nodiscard]] static GlyphTable table(Strike& s);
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
    // The strike asked for last: thousands of texts in a row ask for the same one.
    std::uint64_t last_key_ = 0;
    Strike* last_ = nullptr;
    std::uint64_t frame_ = 1;
};

}  // namespace ui
