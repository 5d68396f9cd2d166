// Text layout: a TextJob (text, family, size, colour, wrap width, alignment,
// slant and strokes) becomes a Galley, rows of shaped glyphs.
//
// Sizes are em sizes. Glyphs are shaped by HarfBuzz in the family's real faces
// (kerning, ligatures, marks, emoji sequences), each character the family lacks
// in a fallback face; positions are exact (unhinted) and scale linearly, so a
// galley laid out once is drawn at any zoom by scaling its positions.
//
// Layout runs every frame for every topic, so galleys are cached: a job that
// was laid out in one of the last frames is answered from the cache without
// touching the font.
#pragma once
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/geometry.h"
#include "ui/font_engine.h"
#include "ui/line_breaks.h"

struct ImFont;

namespace ui {

struct ToolkitFace;

enum class FontKind { Proportional, Monospace, Named };

// A font family: the toolkit's proportional or monospace family, or one registered by name.
struct FontFamily {
    FontKind kind = FontKind::Proportional;
    std::string name;  // only for Named
    [[nodiscard]] static FontFamily named(std::string n) { return {FontKind::Named, std::move(n)}; }
    [[nodiscard]] static FontFamily monospace() { return {FontKind::Monospace, {}}; }
    friend bool operator==(const FontFamily&, const FontFamily&) = default;
};

enum class TextAlign { Left, Center, Right };

struct TextJob {
    std::string text;
    FontFamily family;
    float size = 14.0f;  // em size in points
    base::Rgba color = base::Rgba::rgb(230, 230, 230);
    float wrap_width = INFINITY;        // rows break at white space beyond this width
    TextAlign align = TextAlign::Left;  // of each row inside the galley's width
    bool italic = false;                // drawn slanted
    bool underline = false;
    bool strike = false;
    friend bool operator==(const TextJob&, const TextJob&) = default;
};

// A text longer than this is shown by its beginning and "…": such a box would
// be millions of pixels tall, and laying it out would cost memory and time in
// proportion to its length. The text itself is never shortened.
inline constexpr std::size_t MAX_SHOWN_BYTES = std::size_t{1} << 14;
// Rows beyond this (a narrow box, many short lines) are dropped the same way.
inline constexpr std::size_t MAX_SHOWN_ROWS = 1024;

// The part of a text that is laid out: all of it, or its first
// MAX_SHOWN_BYTES cut back to a character boundary.
[[nodiscard]] std::string_view shown_prefix(std::string_view text);
// Sets a job's text to what is shown of a text: the text, or its shown
// prefix and "…". Callers use it so a long text is not copied and hashed
// whole in every frame.
void assign_shown(std::string& out, std::string_view text);

// A glyph as laid out: 12 bytes, as painting a map walks through thousands
// of them in every frame (its advance, which painting seldom needs, lies
// in a list of its own). Glyph ids of a face fit in 16 bits (OpenType
// numbers them so), and byte offsets in 15, since only the shown part of a
// text is laid out.
struct PlacedGlyph {
    float x = 0.0f;                                // pen position on the baseline, from the row's left edge
    std::uint16_t glyph = 0;                       // glyph id in its face
    FaceId face = NO_FACE;                         // see face_file(); NO_FACE: nothing to draw
    std::int16_t rise = 0;                         // offset from the baseline, down positive, in RISE_PER_EM of the em size
    std::uint16_t cluster : 15 = 0;                // byte offset of the first character it shows
    std::uint16_t space : 1 = 0;                   // shows white space
    static constexpr float RISE_PER_EM = 4096.0f;  // ±8 em, to a 4096th of one
};
static_assert(sizeof(PlacedGlyph) == 12);
static_assert(MAX_SHOWN_BYTES + 4 < (1u << 15), "the shown part and its ellipsis have 15-bit offsets");

struct GalleyRow {
    float x = 0.0f;           // left edge of the row inside the galley (alignment)
    float y = 0.0f;           // top of the row
    float width = 0.0f;       // without trailing white space
    std::uint32_t first = 0;  // index of the row's first glyph
    std::uint32_t count = 0;
};

struct Galley {
    TextJob job;              // what was laid out (colour and strokes are used when painting)
    base::Vec2 size;          // width of the widest row × rows × row height
    float row_height = 0.0f;  // the family's line height at the em size
    float ascent = 0.0f;      // from a row's top to its baseline
    std::vector<GalleyRow> rows;
    std::vector<PlacedGlyph> glyphs;  // in visual order within each row
    std::vector<float> advances;      // parallel to glyphs
    FontEngine* engine = nullptr;     // owns the faces the glyphs name
    FaceId face = NO_FACE;            // the family's face (underline and strike metrics)
    bool slant = false;               // italic without an italic face: drawn slanted
    bool rises = false;               // some glyph sits off the baseline
    // Units (of the positions) per step of a glyph's rise.
    [[nodiscard]] float rise_unit() const { return job.size / PlacedGlyph::RISE_PER_EM; }
};

// Names a cached galley across frames without owning it: it may have been
// dropped since, and then it simply does not match.
struct GalleyHandle {
    std::uint32_t index = 0xFFFFFFFFu;
    std::uint32_t generation = 0;
};

// Decodes the UTF-8 sequence at p and moves p past it. Text layout and text
// fields decode alike, so that caret stops and glyphs stay in step even over
// invalid bytes.
[[nodiscard]] char32_t next_code_point(const char*& p, const char* end);

class TextSystem {
public:
    TextSystem();
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    // The faces behind the families (set up by install_fonts).
    [[nodiscard]] FontEngine& engine() { return *engine_; }
    [[nodiscard]] const FontEngine& engine() const { return *engine_; }
    // The size to give Dear ImGui for an em size: the toolkit's sizes are line heights.
    [[nodiscard]] float toolkit_size(float em) const { return em * toolkit_ratio_; }
    void set_toolkit_ratio(float r) { toolkit_ratio_ = r > 0.0f ? r : 1.0f; }
    // The faces Dear ImGui's fonts share: kept until fonts are installed again.
    void keep_toolkit_faces(std::vector<std::shared_ptr<ToolkitFace>> faces) { toolkit_faces_ = std::move(faces); }
    [[nodiscard]] const std::vector<std::shared_ptr<ToolkitFace>>& toolkit_faces() const { return toolkit_faces_; }

    // Resolves families to installed fonts. Families that were never installed
    // fall back to the proportional family.
    void set_fonts(ImFont* proportional, ImFont* monospace, std::unordered_map<std::string, ImFont*> named);
    [[nodiscard]] ImFont* font_for(const FontFamily& family) const;

    // The galley for a job; the reference stays valid until end_frame() drops it.
    [[nodiscard]] const Galley& layout(const TextJob& job);
    // The same, first trying the galley `hint` named in an earlier frame: a
    // caller that lays out the same texts frame after frame (the map) keeps a
    // handle per text and skips the table. The hint is updated to the answer.
    [[nodiscard]] const Galley& layout(const TextJob& job, GalleyHandle& hint);

    // Counts the galley as used in this frame, as if it had been asked for
    // again; false when it is no longer cached.
    bool keep(const GalleyHandle& handle);
    // Keeps the galley cached, however long it goes unused, until as many
    // release() calls as hold() calls: a layout kept across frames holds
    // the texts it points to.
    void hold(const GalleyHandle& handle);
    void release(const GalleyHandle& handle);
    // Changes whenever cached galleys are dropped all at once (fonts
    // installed, cache cleared): galleys remembered from before are gone.
    [[nodiscard]] std::uint64_t epoch() const { return epoch_; }

    // Moves to the next frame; galleys not asked for in the last few frames are forgotten.
    void end_frame();

    // Lays a job out without the cache (the cache's own worker; also for one-off measuring).
    [[nodiscard]] Galley layout_uncached(const TextJob& job) const;

    [[nodiscard]] std::size_t cached_count() const { return live_; }
    void clear_cache();

private:
    struct Entry {
        Galley galley;
        std::uint64_t hash = 0;
    };
    // When each entry was last used, apart from the galleys, so that keeping
    // many galleys alive and sweeping walk a small array.
    struct Stamp {
        std::uint64_t last_used = 0;   // frame number; 0 while the entry is free
        std::uint32_t generation = 0;  // bumped when the entry is dropped, so old handles miss
        std::uint32_t holds = 0;       // hold() minus release(): never dropped while above 0
    };
    static constexpr std::uint32_t EMPTY = 0xFFFFFFFFu;

    [[nodiscard]] const Galley& found(std::uint32_t index, GalleyHandle* hint);
    [[nodiscard]] const Galley& insert(const TextJob& job, std::uint64_t hash, GalleyHandle* hint);
    [[nodiscard]] const Galley& look_up(const TextJob& job, std::uint64_t hash, GalleyHandle* hint);
    void rebuild_slots(std::size_t capacity);
    void erase_slot(std::uint32_t index);
    [[nodiscard]] static std::uint64_t fresh_epoch();

    std::unique_ptr<FontEngine> engine_;
    float toolkit_ratio_ = 1.0f;
    std::vector<std::shared_ptr<ToolkitFace>> toolkit_faces_;
    ImFont* proportional_ = nullptr;
    ImFont* monospace_ = nullptr;
    std::unordered_map<std::string, ImFont*> named_;
    // Galleys live in a deque, which never moves them; the table is open
    // addressing over their indices (linear probing, a power of two long,
    // at most half full), so a look-up is one probe into a flat array and
    // one visit of the entry.
    std::deque<Entry> entries_;
    std::vector<Stamp> stamps_;         // parallel to entries_
    std::vector<std::uint32_t> free_;   // indices of dropped entries, for reuse
    std::vector<std::uint32_t> slots_;  // entry index or EMPTY
    std::size_t live_ = 0;
    std::uint64_t frame_ = 1;
    std::uint64_t epoch_ = fresh_epoch();
    // The pieces of the text being laid out, kept so that laying out
    // thousands of texts allocates for them once (layout is single-threaded).
    mutable std::vector<Piece> pieces_;
};

}  // namespace ui
