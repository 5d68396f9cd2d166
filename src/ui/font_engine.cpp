/*
 * Turns text into positioned glyphs. Faces are registered by source and opened on first use, so an
 * id may exist long before its file is read, or belong to a file that never opens. Shaping gives
 * each character a face, groups neighbours that share one into runs, passes each run to HarfBuzz
 * and converts the result to em units. A character its primary face lacks is looked for in family
 * fallbacks, emoji faces and then fontconfig's sorted list. Both the character answers and the
 * shaped words are cached by face id, so changing families or emoji faces must empty both caches.
 */
#include "ui/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "ui/font_engine_impl.h"
#include "ui/glyph_atlas.h"
#include "ui/text.h"

namespace ui {

namespace {

// Characters that belong to the character before them: marks, joiners,
// variation selectors, skin tones, tags and the keycap. They take the face
// of what they modify so that the shaper sees the whole cluster at once.
bool continues_cluster(char32_t c) {
    // Listed by hand because the category test below would miss some of them: the joiner and the
    // tags are format characters, and the skin tones are modifier symbols, not marks.
    if (c == 0x200D || c == 0x20E3 || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
        (c >= 0xE0020 && c <= 0xE007F))
        return true;
    const auto t = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
    return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK;
}

// Tab is left out because shape_piece turns it into a space instead of dropping it.
bool is_control(char32_t c) { return (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0); }

// Digits and the number sign have the emoji property but not emoji presentation, so they stay text
// unless a U+FE0F follows them.
bool emoji_by_default(char32_t c) {
    return (c >= 0x1F1E6 && c <= 0x1F1FF) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION);
}

// Every installed face by family, listed once: asking fontconfig to match
// each family and style one by one costs milliseconds a question.
struct SystemFace {
    std::string path;
    // These defaults stand when a listed pattern holds no plain integer for the property, since
    // the fontconfig getters write their target only on a match.
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
};
using SystemFaces = std::unordered_map<std::string, std::vector<SystemFace>>;

SystemFaces list_system_faces(FcConfig* config) {
    SystemFaces out;
    // A null configuration gives an empty map, so every family look-up then answers nothing.
    if (!config) return out;
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SCALABLE, FC_COLOR, nullptr);
    if (FcFontSet* set = FcFontList(config, pat, os)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* f = set->fonts[i];
            FcChar8* file = nullptr;
            FcBool scalable = FcTrue, color = FcFalse;
            FcPatternGetBool(f, FC_SCALABLE, 0, &scalable);
            FcPatternGetBool(f, FC_COLOR, 0, &color);
            // Fixed-size bitmap faces are skipped unless they are in colour, because colour emoji
            // fonts may hold only bitmaps and report themselves as not scalable.
            if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch || (!scalable && !color)) continue;
            SystemFace face{reinterpret_cast<const char*>(file)};
            FcPatternGetInteger(f, FC_INDEX, 0, &face.index);
            FcPatternGetInteger(f, FC_WEIGHT, 0, &face.weight);
            FcPatternGetInteger(f, FC_SLANT, 0, &face.slant);
            FcPatternGetInteger(f, FC_WIDTH, 0, &face.width);
            // A face answers to its first family name (its own, not a localised alias).
            FcChar8* family = nullptr;
            if (FcPatternGetString(f, FC_FAMILY, 0, &family) == FcResultMatch)
                out[reinterpret_cast<const char*>(family)].push_back(std::move(face));
        }
        // The file and family strings belong to the patterns in this set; they have been copied
        // into std::string by now, so the set can go.
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return out;
}

// The list is built on the first call and kept for the life of the process, so a font installed
// later is not seen until a restart.
const SystemFaces& system_faces() {
    static const SystemFaces faces = list_system_faces(system_font_config());
    return faces;
}

}  // namespace

// May return null when loading fails, and callers check for it. The configuration is never
// destroyed, so pointers to it stay valid.
FcConfig* system_font_config() {
    // Loading the configuration and its caches is the slow part: once per process.
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

// Matches the family name exactly, case included, and filters by slant and weight class before
// ranking. Nothing is opened here: the result only names a file and an index.
std::optional<FaceSource> find_system_face(const std::string& family, bool bold, bool italic) {
    const SystemFaces& all = system_faces();
    auto it = all.find(family);
    if (it == all.end()) return std::nullopt;
    // The wanted slant, the width nearest to normal (some families, Symbola
    // among them, have only a slightly narrow one), then the weight nearest
    // to regular or bold.
    const int want = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    // Pairs compare width first, and weight only breaks ties. For a regular face, normal width at
    // medium weight gives (0, 20) and beats semi-condensed at regular weight, which gives (13, 0).
    auto distance = [want](const SystemFace& f) { return std::pair(std::abs(f.width - FC_WIDTH_NORMAL), std::abs(f.weight - want)); };
    const SystemFace* best = nullptr;
    for (const SystemFace& f : it->second) {
        // An italic request accepts oblique faces as well; an upright request accepts roman only.
        if (italic ? f.slant == FC_SLANT_ROMAN : f.slant != FC_SLANT_ROMAN) continue;
        // Demi-bold is the dividing line, so a family with only bold faces gives nothing for a
        // regular request instead of a wrong weight.
        if (bold ? f.weight < FC_WEIGHT_DEMIBOLD : f.weight >= FC_WEIGHT_DEMIBOLD) continue;
        if (!best || distance(f) < distance(*best)) best = &f;
    }
    if (!best) return std::nullopt;
    return FaceSource{best->path, best->index, nullptr};
}

// The body runs before the members are destroyed, so bytes held by src outlive both handles that
// read from them.
Face::~Face() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
}

FontEngine::Impl::Impl() {
    // With a null library the engine still works: open refuses each face, and shaping falls back
    // to placeholder advances.
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
    buffer = hb_buffer_create();
}

FontEngine::Impl::~Impl() {
    // Order matters: the atlas goes while the faces still exist, and the faces go before the
    // library, because FT_Done_FreeType would otherwise close faces that ~Face closes again.
    atlas.reset();
    faces.clear();
    for (Fallbacks& f : sorted)
        for (SortedFont& s : f.fonts) FcCharSetDestroy(s.chars);
    hb_buffer_destroy(buffer);
    if (library) FT_Done_FreeType(library);
}

bool FontEngine::Impl::open(Face& f) {
    // A face gets one attempt. A failure is remembered too, so a missing or broken file is not
    // read again for each character asked of it.
    if (f.tried) return f.ok;
    f.tried = true;
    if (!library) return false;
    hb_blob_t* blob = nullptr;
    if (f.src.bytes) {
        const auto& b = *f.src.bytes;
        // FreeType reads from this memory for as long as the face is open and does not copy it;
        // the shared pointer in f.src keeps it alive.
        if (FT_New_Memory_Face(library, b.data(), static_cast<FT_Long>(b.size()), f.src.index, &f.ft) != 0) {
            f.ft = nullptr;
            return false;
        }
        // Read-only with no destroy callback: HarfBuzz borrows the same bytes and never frees
        // them.
        blob = hb_blob_create(reinterpret_cast<const char*>(b.data()), static_cast<unsigned>(b.size()), HB_MEMORY_MODE_READONLY, nullptr,
                              nullptr);
    } else {
        if (FT_New_Face(library, f.src.path.c_str(), f.src.index, &f.ft) != 0) {
            f.ft = nullptr;
            return false;
        }
        blob = hb_blob_create_from_file(f.src.path.c_str());
    }
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(f.src.index));
    // The face took its own reference to the blob, and the font takes one to the face, so dropping
    // ours here leaves f.hb as the sole owner of the chain.
    hb_blob_destroy(blob);
    f.hb = hb_font_create(face);
    // Kept at 1 or more because shape_piece divides by it. The font's scale is left at its
    // default, which is the units per em, so positions come out in font units.
    f.upem = static_cast<float>(std::max(1u, hb_face_get_upem(face)));
    hb_face_destroy(face);
    f.color = FT_HAS_COLOR(f.ft);
    if (f.ft->family_name) f.family_name = f.ft->family_name;
    // Bitmap-only faces report 0 units per em; 1000 keeps the divisions below defined.
    const float u = static_cast<float>(f.ft->units_per_EM > 0 ? f.ft->units_per_EM : 1000);
    FaceMetrics& m = f.metrics;
    // FreeType's descender is negative below the baseline, hence the sign change. With 1000 units,
    // ascender 1050, descender -290 and height 1200, the ascent is 1.05, the descent 0.29, and the
    // line height is raised from 1.2 to 1.34. Without a positive ascender the defaults of
    // FaceMetrics stay.
    if (f.ft->ascender > 0) {
        m.ascent = static_cast<float>(f.ft->ascender) / u;
        m.descent = static_cast<float>(-f.ft->descender) / u;
        m.line_height = std::max(static_cast<float>(f.ft->height) / u, m.ascent + m.descent);
    }
    if (f.ft->underline_thickness > 0) {
        m.underline_pos = static_cast<float>(-f.ft->underline_position) / u;
        m.stroke = static_cast<float>(f.ft->underline_thickness) / u;
    }
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f.ft, FT_SFNT_OS2)); os2 && os2->yStrikeoutPosition > 0)
        m.strike_pos = static_cast<float>(os2->yStrikeoutPosition) / u;
    f.ok = true;
    return true;
}

// Opens the face on demand and returns null if that fails. NO_FACE needs no test of its own, since
// add_face_impl keeps the list short enough that 0xFFFF is past its end. The pointer lasts until
// clear, as faces are held by unique_ptr and do not move when the list grows.
Face* FontEngine::Impl::face(FaceId id) {
    if (id >= faces.size()) return nullptr;
    Face& f = *faces[id];
    return open(f) ? &f : nullptr;
}

// The atlas is made in the body because it takes a reference to this engine, whose impl_ must be
// set by then.
FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) { impl_->atlas = std::make_unique<GlyphAtlas>(*this); }
FontEngine::~FontEngine() = default;

FaceId FontEngine::add_face(const FaceSource& source) { return impl_->add_face_impl(source); }

void FontEngine::set_family(const FontFamily& family, FaceId upright, FaceId italic, std::vector<FaceId> fallbacks) {
    Impl& d = *impl_;
    Impl::Family entry{upright, italic, std::move(fallbacks)};
    // Setting any family, even a named one, turns off the system look-up in Impl::family.
    d.families_set = true;
    switch (family.kind) {
        case FontKind::Proportional:
            d.proportional = std::move(entry);
            break;
        case FontKind::Monospace:
            d.monospace = std::move(entry);
            break;
        case FontKind::Named:
            d.named[family.name] = std::move(entry);
            break;
    }
    // Cached answers may come from the old fallback lists, and cached words hold the face ids
    // chosen through them. The sorted fontconfig lists depend on the face alone and are kept.
    d.fallback_cache.clear();
    d.words.clear();
}

void FontEngine::set_emoji_faces(std::vector<FaceId> faces) {
    impl_->emoji = std::move(faces);
    impl_->fallback_cache.clear();
    impl_->words.clear();
}

// Ids start again from 0 afterwards, so ids handed out earlier are void and everything keyed by id
// has to go with the faces.
void FontEngine::clear() {
    Impl& d = *impl_;
    d.atlas->clear();
    d.faces.clear();
    // Left in place, this map would answer with ids of faces that no longer exist.
    d.by_file.clear();
    for (Impl::Fallbacks& f : d.sorted)
        for (Impl::SortedFont& sf : f.fonts) FcCharSetDestroy(sf.chars);
    d.sorted.clear();
    d.proportional = {};
    d.monospace = {};
    d.named.clear();
    d.emoji.clear();
    d.families_set = false;
    // Lets the system look-up run again if no family is set after this.
    d.looked_up = false;
    d.fallback_cache.clear();
    d.words.clear();
}

const FontEngine::Impl::Family& FontEngine::Impl::family(const FontFamily& f) {
    if (!families_set && !looked_up) {
        // Nothing installed: the system's sans-serif, found once.
        looked_up = true;
        for (const char* name : {"Noto Sans", "DejaVu Sans"}) {
            std::optional<FaceSource> up = find_system_face(name, false, false);
            if (!up) continue;
            proportional.upright = add_face_impl(*up);
            if (std::optional<FaceSource> it = find_system_face(name, false, true)) proportional.italic = add_face_impl(*it);
            break;
        }
        // There is no break here, unlike above: both fonts are added when found, the colour one
        // first, and that order is the order in which they are tried.
        for (const char* name : {"Noto Color Emoji", "Symbola"})
            if (std::optional<FaceSource> e = find_system_face(name, false, false)) emoji.push_back(add_face_impl(*e));
    }
    switch (f.kind) {
        case FontKind::Proportional:
            return proportional;
        case FontKind::Monospace:
            // A monospace family without an upright face reads in the proportional one, as does an
            // unknown name below.
            return monospace.upright != NO_FACE ? monospace : proportional;
        case FontKind::Named: {
            auto it = named.find(f.name);
            return it != named.end() ? it->second : proportional;
        }
    }
    return proportional;
}

FaceId FontEngine::Impl::add_face_impl(const FaceSource& s) {
    // Bytes are named by their key, files by their path: either way one face per name.
    const auto key = std::make_pair(s.path, s.index);
    // Nameless bytes cannot be compared, so each call gives them a new id. For a known name the
    // first registration wins, and the source passed later is ignored.
    if (!s.path.empty()) {
        if (auto it = by_file.find(key); it != by_file.end()) return it->second;
    }
    // The next id would equal NO_FACE, so the list stops at 0xFFFF faces, with 0xFFFE as the
    // highest id.
    if (faces.size() >= NO_FACE) return NO_FACE;
    const auto id = static_cast<FaceId>(faces.size());
    faces.push_back(std::make_unique<Face>());
    faces.back()->src = s;
    if (!s.path.empty()) by_file[key] = id;
    return id;
}

FontEngine::Primary FontEngine::primary(const FontFamily& family, bool italic) {
    Impl& d = *impl_;
    const Impl::Family& f = d.family(family);
    FaceId face = f.upright;
    bool slant = false;
    if (italic) {
        // A registered italic that fails to open counts as missing, so the upright face is used
        // with slant set.
        if (f.italic != NO_FACE && d.face(f.italic))
            face = f.italic;
        else
            slant = true;
    }
    if (face == NO_FACE || !d.face(face)) {
        // A family whose face FreeType refuses reads in the proportional family.
        const Impl::Family& p = d.proportional;
        face = italic && p.italic != NO_FACE && d.face(p.italic) ? p.italic : p.upright;
        // NO_FACE comes back when not even the proportional face opens; shape_piece and metrics
        // both accept it.
        if (face != NO_FACE && !d.face(face)) face = NO_FACE;
    }
    return {face, slant};
}

const FaceMetrics& FontEngine::metrics(FaceId face) {
    static const FaceMetrics defaults{};
    const Face* f = impl_->face(face);
    return f ? f->metrics : defaults;
}

bool FontEngine::usable(FaceId face) { return impl_->face(face) != nullptr; }

bool FontEngine::is_color(FaceId face) {
    const Face* f = impl_->face(face);
    return f && f->color;
}

bool FontEngine::has_char(FaceId face, char32_t c) {
    const Face* f = impl_->face(face);
    hb_codepoint_t g = 0;
    // Glyph 0 is the font's "missing" glyph, so a mapping to it counts as not having the
    // character.
    return f && hb_font_get_nominal_glyph(f->hb, c, &g) && g != 0;
}

// Asks fontconfig once per primary face and keeps the answer, even an empty one. The reference
// points into a vector, so a call for another primary may invalidate it.
const FontEngine::Impl::Fallbacks& FontEngine::Impl::fallbacks_for(FaceId primary) {
    for (const Fallbacks& f : sorted)
        if (f.primary == primary) return f;
    Fallbacks& out = sorted.emplace_back();
    out.primary = primary;
    FcConfig* config = system_font_config();
    const Face* p = face(primary);
    if (!config) return out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(p && !p->family_name.empty() ? p->family_name.c_str() : "sans-serif"));
    // Both substitutions must come before the sort: they apply the user's rules and fill in the
    // defaults that sorting relies on.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // FcTrue trims the list, leaving out fonts that add no characters beyond those ahead of them.
    if (FcFontSet* set = FcFontSort(config, pat, FcTrue, nullptr, &result)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            FcCharSet* charset = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
                FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            // The copy takes a reference to the character set, which would otherwise go with the
            // font set. The destructor and clear release it.
            out.fonts.push_back({reinterpret_cast<const char*>(file), index, FcCharSetCopy(charset)});
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pat);
    return out;
}

FaceId FontEngine::face_for(char32_t c, FaceId primary, bool emoji_presentation) {
    Impl& d = *impl_;
    // The character fills the low 32 bits, the emoji flag bit 32, and the face the bits from 33
    // up. Face 2 with emoji presentation and U+263A gives 0x50000263A.
    const std::uint64_t key = (static_cast<std::uint64_t>(primary) << 33) | (std::uint64_t(emoji_presentation) << 32) | c;
    if (auto it = d.fallback_cache.find(key); it != d.fallback_cache.end()) return it->second;
    FaceId found = NO_FACE;
    // The first face that has the character wins; once found is set, later calls do nothing, so
    // the order of calls below is the order of preference.
    auto try_face = [&](FaceId f) {
        if (found == NO_FACE && f != NO_FACE && has_char(f, c)) found = f;
    };
    if (emoji_presentation)
        for (FaceId e : d.emoji) try_face(e);
    try_face(primary);
    if (found == NO_FACE) {
        // The family this face belongs to names its own fallbacks.
        auto with = [&](const Impl::Family& f) {
            if (f.upright == primary || f.italic == primary)
                for (FaceId b : f.fallbacks) try_face(b);
        };
        with(d.proportional);
        with(d.monospace);
        for (const auto& [name, f] : d.named) with(f);
    }
    // For text presentation this is the first time emoji faces are asked, after the primary face
    // and its family.
    for (FaceId e : d.emoji) try_face(e);
    // Fontconfig is not asked about ASCII or private-use characters; the latter have no agreed
    // meaning, so another font's glyph could show something unrelated.
    if (found == NO_FACE && c >= 0x80 && !(c >= 0xE000 && c <= 0xF8FF) && c < 0xF0000) {
        for (const Impl::SortedFont& s : d.fallbacks_for(primary).fonts) {
            // The character set answers without opening the font, so only likely files are
            // registered and read. If one fails to open, has_char says no and the loop moves on.
            if (!FcCharSetHasChar(s.chars, c)) continue;
            try_face(d.add_face_impl({s.path, s.index, nullptr}));
            if (found != NO_FACE) break;
        }
    }
    // NO_FACE is stored as well, so a character that no font has is searched for once.
    d.fallback_cache.emplace(key, found);
    return found;
}

// The four are emptied together because slots index entries, and entries hold offsets into keys
// and glyphs.
void FontEngine::Impl::WordCache::clear() {
    slots.clear();
    entries.clear();
    keys.clear();
    glyphs.clear();
}

const FontEngine::Impl::Word* FontEngine::Impl::WordCache::find(std::uint64_t hash, std::string_view key) const {
    if (slots.empty()) return nullptr;
    // The slot count starts at 1024 and only doubles, so it is a power of two and the mask
    // replaces a modulo.
    const std::size_t mask = slots.size() - 1;
    // The probe ends at an empty slot, and there is one because add keeps the table at most half
    // full.
    for (std::size_t s = hash & mask; slots[s] != 0; s = (s + 1) & mask) {
        const Word& w = entries[slots[s] - 1];
        if (w.hash == hash && std::string_view(keys).substr(w.key_at, w.key_size) == key) return &w;
    }
    return nullptr;
}

void FontEngine::Impl::WordCache::add(std::uint64_t hash, std::string_view key, const ShapedGlyph* first, std::size_t count) {
    // Bounded: dropped whole when it holds this many words.
    if (entries.size() >= 1u << 18) clear();
    // Grows before the table would pass half full: 1024 slots take 512 words, and the next one
    // makes 1026 > 1024 and doubles them. An emptied cache has no slots and so starts again at
    // 1024.
    if ((entries.size() + 1) * 2 > slots.size()) {
        slots.assign(std::max<std::size_t>(1024, slots.size() * 2), 0);
        const std::size_t mask = slots.size() - 1;
        // A slot's position depends on the mask, so each entry is placed anew from its stored
        // hash.
        for (std::uint32_t i = 0; i < entries.size(); ++i) {
            std::size_t s = entries[i].hash & mask;
            while (slots[s] != 0) s = (s + 1) & mask;
            slots[s] = i + 1;
        }
    }
    // The pool sizes are read before the appends below, so they are the offsets where this word's
    // key and glyphs will start.
    entries.push_back({hash, static_cast<std::uint32_t>(keys.size()), static_cast<std::uint32_t>(key.size()),
                       static_cast<std::uint32_t>(glyphs.size()), static_cast<std::uint32_t>(count)});
    keys.append(key);
    glyphs.insert(glyphs.end(), first, first + count);
    const std::size_t mask = slots.size() - 1;
    std::size_t s = hash & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    // The entry is already pushed, so the size is its index plus one, leaving 0 to mean empty.
    slots[s] = static_cast<std::uint32_t>(entries.size());
}

std::span<const ShapedGlyph> FontEngine::shape_piece(std::string_view text, FaceId primary) {
    Impl& d = *impl_;
    // Words up to this long are remembered: topic texts repeat their words a lot.
    constexpr std::size_t MAX_CACHED = 48;
    const bool cache = text.size() <= MAX_CACHED;
    std::uint64_t hash = 0;
    if (cache) {
        // The face is added after the multiplication, so the same text under two faces always
        // gives two different hashes. That is why find can compare just the hash and the text.
        hash = std::hash<std::string_view>{}(text)*0x9E3779B97F4A7C15ull + primary;
        // This span points into the cache's pool, which the next add may move or clear.
        if (const Impl::Word* w = d.words.find(hash, text)) return {d.words.glyphs.data() + w->glyphs_at, w->glyph_count};
    }
    std::vector<ShapedGlyph>& out = d.shaped;
    out.clear();
    const std::size_t first_out = 0;

    // Characters with the face each is drawn in.
    std::vector<Impl::Char>& chars = d.chars;
    chars.clear();
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* p = begin; p < end;) {
        // Taken before decoding, so it is the offset of the character's first byte. Dropped
        // controls leave the offsets of the others unchanged.
        const auto byte = static_cast<std::uint32_t>(p - begin);
        char32_t c = next_code_point(p, end);
        if (is_control(c)) continue;
        if (c == '\t') c = ' ';
        chars.push_back({c, byte, NO_FACE});
    }
    FaceId prev = NO_FACE;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        Impl::Char& ch = chars[i];
        const char32_t next = i + 1 < chars.size() ? chars[i + 1].c : 0;
        // After a joiner the character stays in the previous face only if that face has it, which
        // keeps a joined emoji sequence in one run; otherwise it gets a face of its own.
        if (prev != NO_FACE && (continues_cluster(ch.c) || (i > 0 && chars[i - 1].c == 0x200D && has_char(prev, ch.c)))) {
            ch.face = prev;
            continue;
        }
        // A variation selector overrides the default: U+2764 followed by U+FE0F is looked up as
        // emoji, and U+1F600 followed by U+FE0E as text.
        const bool emoji = next == 0xFE0F || (next != 0xFE0E && emoji_by_default(ch.c));
        FaceId f = face_for(ch.c, primary, emoji);
        if (f == NO_FACE) {
            // The character itself is replaced, so the shaper draws a replacement mark; if no face
            // has that either, the primary face shows its missing glyph.
            ch.c = 0xFFFD;
            f = face_for(0xFFFD, primary, false);
            if (f == NO_FACE) f = primary;
        }
        ch.face = prev = f;
    }

    // Runs of one face, shaped each.
    for (std::size_t a = 0; a < chars.size();) {
        std::size_t b = a + 1;
        while (b < chars.size() && chars[b].face == chars[a].face) ++b;
        const FaceId fid = chars[a].face;
        Face* f = d.face(fid);
        float pen = out.size() > first_out ? out.back().x + out.back().advance : 0.0f;
        if (!f || !d.buffer) {
            // Without a usable face each character still takes 0.55 em, so text can be measured:
            // three characters advance 1.65 em.
            for (std::size_t i = a; i < b; ++i) {
                out.push_back({0, NO_FACE, chars[i].c == ' ', pen, 0.0f, 0.55f, chars[i].byte});
                pen += 0.55f;
            }
            a = b;
            continue;
        }
        hb_buffer_clear_contents(d.buffer);
        // Needed for each run: shaping leaves the buffer marked as holding glyphs, and guessing
        // the properties expects Unicode.
        hb_buffer_set_content_type(d.buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
        // The byte offset serves as the cluster value, which HarfBuzz carries through to the
        // glyphs and so ties them back to the text.
        for (std::size_t i = a; i < b; ++i) hb_buffer_add(d.buffer, chars[i].c, chars[i].byte);
        // Direction and script are guessed per run from its characters, so a right-to-left run
        // comes back in visual order.
        hb_buffer_guess_segment_properties(d.buffer);
        hb_shape(f->hb, d.buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(d.buffer, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(d.buffer, &n);
        const float unit = 1.0f / f->upem;
        for (unsigned i = 0; i < n; ++i) {
            const float adv = static_cast<float>(pos[i].x_advance) * unit;
            const char first = info[i].cluster < text.size() ? text[info[i].cluster] : 'x';
            // Judged from the source bytes, since a glyph id does not tell. Tab is tested because
            // its byte is still in the text although a space was shaped. The ideographic and
            // zero-width spaces count; a no-break space does not.
            const bool space = first == ' ' || first == '\t' || text.substr(info[i].cluster).starts_with("\u3000") ||
                               text.substr(info[i].cluster).starts_with("\u200B");
            // HarfBuzz counts y upwards and ShapedGlyph downwards, hence the minus. Offsets shift
            // this glyph alone; just the advance moves the pen.
            out.push_back({info[i].codepoint, fid, space, pen + static_cast<float>(pos[i].x_offset) * unit,
                           -static_cast<float>(pos[i].y_offset) * unit, adv, info[i].cluster});
            pen += adv;
        }
        a = b;
    }
    if (cache) d.words.add(hash, text, out.data(), out.size());
    return out;
}

// Does not open the face, so colour is reported only for a face already opened. With bytes present
// the path is left empty, since it is then merely their name.
std::optional<FaceFile> FontEngine::face_file(FaceId face) const {
    if (face >= impl_->faces.size()) return std::nullopt;
    const Face& f = *impl_->faces[face];
    return FaceFile{f.src.bytes ? std::string() : f.src.path, f.src.index, f.ok && f.color, f.src.bytes};
}

void FontEngine::clear_shape_cache() { impl_->words.clear(); }

GlyphAtlas& FontEngine::atlas() { return *impl_->atlas; }

std::optional<FaceFile> face_file(const FontEngine& engine, FaceId face) { return engine.face_file(face); }

}  // namespace ui
