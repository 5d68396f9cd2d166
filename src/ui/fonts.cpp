#include "ui/fonts.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "imgui.h"

namespace ui {

namespace {

void add_found(FontDefinitions& defs, std::vector<std::string>* family, const std::string& key, const char* name, bool italic = false) {
    std::optional<FaceSource> face = find_system_face(name, false, italic);
    if (!face) return;
    defs.files[key] = std::move(*face);
    if (family) family->push_back(key);
}

bool is_emoji_key(const std::string& key) { return key.starts_with(kEmojiKeyPrefix); }

}  // namespace

FontBytes read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    if (size < 0) return nullptr;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
    return std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
}

bool looks_like_font(const std::vector<unsigned char>& b) {
    if (b.size() < 12) return false;
    const unsigned char* p = b.data();
    return (p[0] == 0 && p[1] == 1 && p[2] == 0 && p[3] == 0) || std::memcmp(p, "OTTO", 4) == 0 || std::memcmp(p, "true", 4) == 0 ||
           std::memcmp(p, "ttcf", 4) == 0;
}

std::vector<std::string> bold_fallbacks(const FontDefinitions& defs, std::vector<std::string> keys) {
    for (std::string& key : keys)
        if (auto it = defs.bolds.find(key); it != defs.bolds.end()) key = it->second;
    return keys;
}

FontDefinitions default_font_definitions() {
    FontDefinitions defs;
    add_found(defs, &defs.proportional, "NotoSans-Regular", "Noto Sans");
    if (!defs.proportional.empty()) add_found(defs, nullptr, "NotoSans-Italic", "Noto Sans", true);
    if (defs.files.contains("NotoSans-Italic")) defs.italics["NotoSans-Regular"] = "NotoSans-Italic";
    // DejaVu Sans either stands in for Noto Sans or supplies the arrows, boxes
    // and other symbols Noto Sans lacks.
    add_found(defs, &defs.proportional, "DejaVuSans", "DejaVu Sans");
    add_found(defs, &defs.proportional, "NotoSansArabic", "Noto Sans Arabic");
    add_found(defs, &defs.proportional, "NotoSansHebrew", "Noto Sans Hebrew");
    // The interface's widgets have no fontconfig fallback of their own: without
    // this face Chinese, Japanese and Korean tab names and titles show as boxes.
    // The SC face of the collection covers Hanzi, kana and Hangul alike.
    add_found(defs, &defs.proportional, std::string(kCjkKey), "Noto Sans CJK SC");
    if (std::optional<FaceSource> bold = find_system_face("Noto Sans CJK SC", true, false);
        bold && defs.files.contains(std::string(kCjkKey))) {
        defs.files["NotoSansCJK-Bold"] = std::move(*bold);
        defs.bolds[std::string(kCjkKey)] = "NotoSansCJK-Bold";
    }
    defs.scripts = {{std::string(kCjkKey), FaceScript::Cjk},
                    {"NotoSansCJK-Bold", FaceScript::Cjk},
                    {"NotoSansArabic", FaceScript::Arabic},
                    {"NotoSansHebrew", FaceScript::Hebrew}};
    add_found(defs, &defs.proportional, std::string(kColorEmojiKey), "Noto Color Emoji");
    add_found(defs, &defs.proportional, "Emoji-Symbola", "Symbola");
    add_found(defs, &defs.monospace, "DejaVuSansMono", "DejaVu Sans Mono");
    // Monospace text (the Markdown preview) holds marker emoji and the date
    // sign too: the proportional family's symbol and emoji fonts stand behind it.
    for (const std::string_view key : {std::string_view("DejaVuSans"), kCjkKey, kColorEmojiKey, std::string_view("Emoji-Symbola")})
        if (defs.files.contains(std::string(key))) defs.monospace.emplace_back(key);
    return defs;
}

void install_fonts(const FontDefinitions& defs, TextSystem& text) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();

    // One record per face, shared by every font that names it: each file is
    // read once (the script faces only when first needed) and never copied.
    std::map<std::string, std::shared_ptr<ToolkitFace>> faces;
    auto toolkit_face = [&](const std::string& key) -> ToolkitFace* {
        if (auto it = faces.find(key); it != faces.end()) return it->second.get();
        auto face = std::make_shared<ToolkitFace>();
        if (auto d = defs.data.find(key); d != defs.data.end()) {
            face->bytes = d->second;
        } else if (auto f = defs.files.find(key); f != defs.files.end()) {
            face->path = f->second.path;
            face->index = f->second.index;
            face->bytes = f->second.bytes;
            if (auto s = defs.scripts.find(key); s != defs.scripts.end()) face->script = s->second;
            if (!face->bytes && face->script == FaceScript::Any) face->bytes = read_file_bytes(face->path);
        } else {
            return nullptr;
        }
        const bool usable = face->script != FaceScript::Any || (face->bytes && looks_like_font(*face->bytes));
        return faces.emplace(key, usable ? std::move(face) : nullptr).first->second.get();
    };
    auto build = [&](const std::vector<std::string>& keys, const std::string& name) -> ImFont* {
        ImFont* font = nullptr;
        for (const std::string& key : keys) {
            // Dear ImGui cannot scale a colour bitmap face: the widgets keep the outline emoji.
            if (key == kColorEmojiKey) continue;
            ToolkitFace* face = toolkit_face(key);
            if (!face) continue;
            // A font starts with a face that is opened at once: its metrics are the font's.
            if (!font && face->script != FaceScript::Any) continue;
            ImFont* added = add_toolkit_face(*atlas, font, *face, name + ":" + key, 14.0f);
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
    std::vector<std::shared_ptr<ToolkitFace>> kept;
    for (auto& [key, face] : faces)
        if (face) kept.push_back(std::move(face));
    text.keep_toolkit_faces(std::move(kept));

    // The text system opens files itself, when a face is first needed.
    FontEngine& fe = text.engine();
    fe.clear();
    std::map<std::string, FaceId> ids;
    auto face = [&](const std::string& key) -> FaceId {
        if (auto it = ids.find(key); it != ids.end()) return it->second;
        FaceId id = NO_FACE;
        if (auto d = defs.data.find(key); d != defs.data.end()) {
            if (d->second && looks_like_font(*d->second)) id = fe.add_face({key, 0, d->second});
        } else if (auto f = defs.files.find(key); f != defs.files.end()) {
            id = fe.add_face(f->second);
        }
        ids[key] = id;
        return id;
    };
    std::vector<FaceId> emoji;
    auto family = [&](const FontFamily& fam, const std::vector<std::string>& keys) {
        FaceId upright = NO_FACE, italic = NO_FACE;
        std::vector<FaceId> fallbacks;
        for (const std::string& key : keys) {
            if (is_emoji_key(key)) continue;
            const FaceId id = face(key);
            if (id == NO_FACE || !fe.usable(id)) continue;
            if (upright == NO_FACE) {
                upright = id;
                if (auto it = defs.italics.find(key); it != defs.italics.end()) italic = face(it->second);
            } else {
                fallbacks.push_back(id);
            }
        }
        if (upright != NO_FACE) fe.set_family(fam, upright, italic, std::move(fallbacks));
    };
    family(FontFamily{}, defs.proportional);
    family(FontFamily::monospace(), defs.monospace);
    for (const auto& [name, keys] : defs.families) family(FontFamily::named(name), keys);
    auto add_emoji = [&](const std::string& key) {
        const FaceId id = face(key);
        if (id != NO_FACE && std::find(emoji.begin(), emoji.end(), id) == emoji.end()) emoji.push_back(id);
    };
    if (defs.files.contains(std::string(kColorEmojiKey)) || defs.data.contains(std::string(kColorEmojiKey)))
        add_emoji(std::string(kColorEmojiKey));
    for (const auto& [key, f] : defs.files)
        if (is_emoji_key(key)) add_emoji(key);
    for (const auto& [key, d] : defs.data)
        if (is_emoji_key(key)) add_emoji(key);
    fe.set_emoji_faces(std::move(emoji));
    text.clear_cache();

    // Dear ImGui sizes a font by its line height (ascender to descender):
    // the interface converts its em sizes through this ratio. Its built-in
    // font (no definitions) is drawn at the size as given.
    const FaceId first = defs.proportional.empty() ? NO_FACE : fe.primary(FontFamily{}, false).face;
    const FaceMetrics& m = fe.metrics(first);
    text.set_toolkit_ratio(first == NO_FACE ? 1.0f : m.ascent + m.descent);
}

}  // namespace ui
