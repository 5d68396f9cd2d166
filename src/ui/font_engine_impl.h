// The inside of the font engine, shared by the engine and the glyph atlas.
#pragma once
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/font_engine.h"

namespace ui {

struct Face {
    FaceSource src;
    bool tried = false;  // opening was attempted
    bool ok = false;     // and worked
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;  // in font units (unhinted, exact at every size)
    float upem = 1000.0f;
    bool color = false;
    std::string family_name;
    FaceMetrics metrics;
    float ft_pixels = 0.0f;  // size FreeType is set to for rasterising
    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face();
};

// The process's fontconfig configuration, loaded on first use.
[[nodiscard]] FcConfig* system_font_config();

struct FontEngine::Impl {
    struct Family {
        FaceId upright = NO_FACE;
        FaceId italic = NO_FACE;
        std::vector<FaceId> fallbacks;
    };
    struct SortedFont {
        std::string path;
        int index = 0;
        FcCharSet* chars = nullptr;
    };
    // Fonts fontconfig offers behind a face, best first.
    struct Fallbacks {
        FaceId primary = NO_FACE;
        std::vector<SortedFont> fonts;
    };

    FT_Library library = nullptr;
    std::vector<std::unique_ptr<Face>> faces;
    std::map<std::pair<std::string, int>, FaceId> by_file;
    Family proportional, monospace;
    std::unordered_map<std::string, Family> named;
    bool families_set = false;
    bool looked_up = false;
    std::vector<FaceId> emoji;
    std::unordered_map<std::uint64_t, FaceId> fallback_cache;
    std::vector<Fallbacks> sorted;
    hb_buffer_t* buffer = nullptr;
    // Shaped words: open addressing over one pool of keys and one of glyphs,
    // so that a look-up touches a slot, an entry and the key's bytes.
    struct Word {
        std::uint64_t hash = 0;
        std::uint32_t key_at = 0, key_size = 0;
        std::uint32_t glyphs_at = 0, glyph_count = 0;
    };
    struct WordCache {
        std::vector<std::uint32_t> slots;  // entry index + 1, 0 when empty
        std::vector<Word> entries;
        std::string keys;
        std::vector<ShapedGlyph> glyphs;
        void clear();
        [[nodiscard]] const Word* find(std::uint64_t hash, std::string_view key) const;
        void add(std::uint64_t hash, std::string_view key, const ShapedGlyph* first, std::size_t count);
    };
    WordCache words;
    std::vector<ShapedGlyph> shaped;  // a piece shaped afresh
    struct Char {
        char32_t c;
        std::uint32_t byte;
        FaceId face;
    };
    std::vector<Char> chars;
    std::unique_ptr<GlyphAtlas> atlas;

    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    bool open(Face& f);
    [[nodiscard]] Face* face(FaceId id);
    [[nodiscard]] const Family& family(const FontFamily& f);
    FaceId add_face_impl(const FaceSource& s);
    [[nodiscard]] const Fallbacks& fallbacks_for(FaceId primary);
};

}  // namespace ui
