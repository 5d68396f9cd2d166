// Font definitions: named faces (the bytes of a font file, or a file opened
// when first needed) and families (ordered lists of face keys; later entries
// supply the glyphs earlier ones lack, before fontconfig is asked). The
// toolkit has a default proportional and a default monospace family; the
// program adds named families on top and installs the whole set, both into
// Dear ImGui (the interface's widgets) and into the text system (everything
// the program lays out itself).
#pragma once
#include <expected>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/font_engine.h"
#include "ui/text.h"
#include "ui/toolkit_fonts.h"

namespace ui {

struct FontDefinitions {
    std::map<std::string, FontBytes> data;                     // faces read already, by key
    std::map<std::string, FaceSource> files;                   // faces on disk, by key, opened when needed
    std::vector<std::string> proportional;                     // the default proportional family
    std::vector<std::string> monospace;                        // the default monospace family
    std::map<std::string, std::vector<std::string>> families;  // named families
    std::map<std::string, std::string> italics;                // a face's key -> the key of its italic face
    std::map<std::string, std::string> bolds;                  // a fallback face's key -> the key of its bold face
    // Faces that Dear ImGui's fonts open only when a widget first draws a
    // character of their script (the large CJK collection, Arabic, Hebrew):
    // start-up neither reads nor parses them. Faces not named here are opened at once.
    std::map<std::string, FaceScript> scripts;
};

// Keys starting with this are emoji faces: tried first for emoji, the colour one before the others.
inline constexpr std::string_view kEmojiKeyPrefix = "Emoji-";
inline constexpr std::string_view kColorEmojiKey = "Emoji-Color";
// The CJK fallback face of the default families.
inline constexpr std::string_view kCjkKey = "NotoSansCJK";

// A family's fallback keys with each face that has a bold face replaced by it:
// the tail of a bold family.
[[nodiscard]] std::vector<std::string> bold_fallbacks(const FontDefinitions& defs, std::vector<std::string> keys);

// Reads a whole file; any failure reads as "absent".
[[nodiscard]] FontBytes read_file_bytes(const std::string& path);

// The toolkit's own defaults, found through fontconfig: Noto Sans (else
// DejaVu Sans) with its italic, DejaVu Sans behind it for symbols, Noto Color
// Emoji and Symbola for emoji; DejaVu Sans Mono for monospace.
[[nodiscard]] FontDefinitions default_font_definitions();

// True when the bytes start like a TrueType, OpenType or TrueType-collection file.
[[nodiscard]] bool looks_like_font(const std::vector<unsigned char>& bytes);

// Installs the definitions into the current Dear ImGui context's atlas and
// into the text system. Data that FreeType cannot read is skipped; a family
// left with no usable data falls back to the proportional family, which
// itself falls back to Dear ImGui's built-in font (and, in the text system,
// to the system's sans-serif).
void install_fonts(const FontDefinitions& defs, TextSystem& text);

}  // namespace ui
