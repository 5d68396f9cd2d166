// The faces behind text: font files opened lazily through FreeType and
// HarfBuzz, families resolved to an upright and an italic face, a fallback
// face for every character a family lacks (found through fontconfig and
// remembered), shaping of one piece of text, and the glyph atlas that
// rasterises glyphs by id into Dear ImGui's font texture.
//
// Only this file's implementation and the glyph atlas see FreeType, HarfBuzz
// and fontconfig; everything else names a face by its index.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui {

struct FontFamily;

using FaceId = std::uint16_t;
inline constexpr FaceId NO_FACE = 0xFFFF;

using FontBytes = std::shared_ptr<const std::vector<unsigned char>>;

// Where a face comes from: bytes read already, or a file opened when the face is first needed.
struct FaceSource {
    std::string path;  // the file (also the name of bytes that came from one)
    int index = 0;     // face within a collection
    FontBytes bytes;   // when set, used instead of reading `path`
};

// What a renderer outside this program (PDF, SVG) needs to show a face's glyphs.
struct FaceFile {
    std::string path;  // empty when the face came as bytes only
    int index = 0;
    bool color = false;  // a colour bitmap face (emoji): its glyphs are pictures
    FontBytes bytes;     // the face's bytes when it was not read from `path`
};

// Vertical metrics in em (descent positive, below the baseline).
struct FaceMetrics {
    float ascent = 0.8f;
    float descent = 0.2f;
    float line_height = 1.0f;
    float underline_pos = 0.1f;  // below the baseline
    float stroke = 0.06f;        // underline and strike-through thickness
    float strike_pos = 0.28f;    // above the baseline
};

// One glyph of a shaped piece, in em units relative to the piece's start.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    FaceId face = NO_FACE;
    bool space = false;  // shows white space (takes no width at a row's end)
    float x = 0.0f;      // pen position
    float y = 0.0f;      // offset from the baseline, down positive
    float advance = 0.0f;
    std::uint32_t cluster = 0;  // byte offset of its first character inside the piece
};

class GlyphAtlas;

class FontEngine {
public:
    FontEngine();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // Registers a face (nothing is opened yet); the same file and index answer the same id.
    FaceId add_face(const FaceSource& source);
    // A family: its upright face, its italic face (NO_FACE: slanted upright) and the
    // faces tried, in order, for characters the family lacks before fontconfig is asked.
    void set_family(const FontFamily& family, FaceId upright, FaceId italic, std::vector<FaceId> fallbacks);
    // Faces that draw emoji, the colour face first: tried first for emoji presentation.
    void set_emoji_faces(std::vector<FaceId> faces);
    // When no family was set at all, the proportional family is looked up through
    // fontconfig on first use (tests that install no fonts still lay text out).
    void clear();

    struct Primary {
        FaceId face = NO_FACE;
        bool slant = false;  // italic wanted, but the family has no italic face
    };
    [[nodiscard]] Primary primary(const FontFamily& family, bool italic);

    // Metrics of a face; an unusable face answers plausible defaults.
    [[nodiscard]] const FaceMetrics& metrics(FaceId face);
    [[nodiscard]] bool usable(FaceId face);
    [[nodiscard]] bool is_color(FaceId face);
    [[nodiscard]] bool has_char(FaceId face, char32_t c);
    // The face that draws c for text whose face is `primary`: the primary
    // face, a family fallback, an emoji face or whatever fontconfig finds;
    // NO_FACE when no installed font has it. Remembered per character and face.
    [[nodiscard]] FaceId face_for(char32_t c, FaceId primary, bool emoji_presentation);

    // Shapes a piece of text (text is split into pieces between break
    // opportunities) for the primary face: its glyphs in visual order, valid
    // until the next call. Answers from a cache of shaped words.
    [[nodiscard]] std::span<const ShapedGlyph> shape_piece(std::string_view text, FaceId primary);

    // Forgets the shaped words (for measuring the cost of shaping afresh).
    void clear_shape_cache();

    [[nodiscard]] std::optional<FaceFile> face_file(FaceId face) const;

    [[nodiscard]] GlyphAtlas& atlas();

    struct Impl;
    [[nodiscard]] Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// The file and face index of a face, for playing galleys back elsewhere.
[[nodiscard]] std::optional<FaceFile> face_file(const FontEngine& engine, FaceId face);

// Looks an installed family up through fontconfig: the file of exactly that
// family in the wanted weight and slant; nothing when fontconfig would only
// substitute another family (or, for a style, the family lacks that face).
[[nodiscard]] std::optional<FaceSource> find_system_face(const std::string& family, bool bold, bool italic);

}  // namespace ui
