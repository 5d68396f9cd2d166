#include "ui/fonts.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "imgui.h"

namespace ui {

namespace {

// The file fontconfig offers for a family, but only when it really is that
// family (fontconfig always answers with *something*).
std::string find_font_file(FcConfig* config, const char* family, const char* style = "Regular") {
    std::string path;
    if (!config) return path;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &result)) {
        FcChar8* got_family = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &got_family) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(got_family), family) == 0) {
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}

void add_found(FcConfig* config, FontDefinitions& defs, std::vector<std::string>& family, const std::string& key, const char* name) {
    const std::string file = find_font_file(config, name);
    if (file.empty()) return;
    if (FontBytes bytes = read_file_bytes(file)) {
        defs.data[key] = std::move(bytes);
        family.push_back(key);
    }
}

}  // namespace

FontBytes read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return nullptr;
    return std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
}

bool looks_like_font(const std::vector<unsigned char>& b) {
    if (b.size() < 12) return false;
    const unsigned char* p = b.data();
    return (p[0] == 0 && p[1] == 1 && p[2] == 0 && p[3] == 0) || std::memcmp(p, "OTTO", 4) == 0 ||
           std::memcmp(p, "true", 4) == 0 || std::memcmp(p, "ttcf", 4) == 0;
}

FontDefinitions default_font_definitions() {
    FontDefinitions defs;
    FcConfig* config = FcInitLoadConfigAndFonts();  // loading the configuration is the slow part: once
    add_found(config, defs, defs.proportional, "NotoSans-Regular", "Noto Sans");
    // DejaVu Sans either stands in for Noto Sans or supplies the arrows, boxes
    // and other symbols Noto Sans lacks.
    add_found(config, defs, defs.proportional, "DejaVuSans", "DejaVu Sans");
    add_found(config, defs, defs.proportional, "Emoji-Symbola", "Symbola");
    add_found(config, defs, defs.monospace, "DejaVuSansMono", "DejaVu Sans Mono");
    // Monospace text (the Markdown preview) holds marker emoji and the date
    // sign too: the proportional family's symbol and emoji fonts stand behind it.
    for (const char* key : {"DejaVuSans", "Emoji-Symbola"})
        if (defs.data.contains(key)) defs.monospace.push_back(key);
    if (config) FcConfigDestroy(config);
    return defs;
}

void install_fonts(const FontDefinitions& defs, TextSystem& text) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    auto build = [&](const std::vector<std::string>& keys, const std::string& name) -> ImFont* {
        ImFont* font = nullptr;
        for (const std::string& key : keys) {
            auto it = defs.data.find(key);
            if (it == defs.data.end() || !it->second || !looks_like_font(*it->second)) continue;
            ImFontConfig cfg;
            cfg.MergeMode = font != nullptr;
            cfg.DstFont = font;
            cfg.Flags |= ImFontFlags_NoLoadError;
            std::snprintf(cfg.Name, sizeof(cfg.Name), "%s", (name + ":" + key).c_str());
            // The atlas owns (and frees) its own copy, so definitions can go away after installing.
            const int size = static_cast<int>(it->second->size());
            void* bytes = IM_ALLOC(static_cast<std::size_t>(size));
            std::memcpy(bytes, it->second->data(), static_cast<std::size_t>(size));
            ImFont* added = atlas->AddFontFromMemoryTTF(bytes, size, 14.0f, &cfg);
            if (!font) font = added;
        }
        return font;
    };
    ImFont* proportional = build(defs.proportional, "proportional");
    if (!proportional) proportional = atlas->AddFontDefault();
    ImFont* monospace = build(defs.monospace, "monospace");
    std::unordered_map<std::string, ImFont*> named;
    for (const auto& [name, keys] : defs.families) {
        ImFont* f = build(keys, name);
        named[name] = f ? f : proportional;
    }
    ImGui::GetIO().FontDefault = proportional;
    text.set_fonts(proportional, monospace, std::move(named));
}

}  // namespace ui
