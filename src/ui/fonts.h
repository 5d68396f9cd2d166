// Font definitions: named font data (the bytes of a font file) and families
// (ordered lists of font data keys; later entries supply the glyphs earlier
// ones lack). The toolkit has a default proportional and a default monospace
// family; the program adds named families on top and installs the whole set.
#pragma once
#include <expected>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/text.h"

namespace ui {

using FontBytes = std::shared_ptr<const std::vector<unsigned char>>;

struct FontDefinitions {
    std::map<std::string, FontBytes> data;                     // font data by key
    std::vector<std::string> proportional;                     // the default proportional family
    std::vector<std::string> monospace;                        // the default monospace family
    std::map<std::string, std::vector<std::string>> families;  // named families
};

// Reads a whole file; any failure reads as "absent".
[[nodiscard]] FontBytes read_file_bytes(const std::string& path);

// The toolkit's own defaults: a sans-serif UI font found through fontconfig
// (Noto Sans, else DejaVu Sans) with DejaVu Sans behind it for symbols and
// Symbola under "Emoji-Symbola" for emoji; DejaVu Sans Mono for monospace.
[[nodiscard]] FontDefinitions default_font_definitions();

// True when the bytes start like a TrueType, OpenType or TrueType-collection file.
[[nodiscard]] bool looks_like_font(const std::vector<unsigned char>& bytes);

// Installs the definitions into the current Dear ImGui context's atlas and
// points the text system at the resulting fonts. Data that FreeType cannot
// read is skipped; a family left with no usable data falls back to the
// proportional family, which itself falls back to Dear ImGui's built-in font.
void install_fonts(const FontDefinitions& defs, TextSystem& text);

}  // namespace ui
