#include "ui/toolkit_fonts.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "imgui.h"
#include "imgui_internal.h"
#include "misc/freetype/imgui_freetype.h"
#include "ui/fonts.h"

namespace ui {

//----- [SECTION] Scripts -----

namespace {

struct Range {
    char32_t first, last;
};
// Han, kana, Hangul and the punctuation and forms that come with them.
constexpr Range kCjkRanges[] = {
    {0x1100, 0x11FF}, {0x2E80, 0x2FDF}, {0x2FF0, 0x31FF}, {0x3200, 0x4DBF}, {0x4E00, 0x9FFF},   {0xA960, 0xA97F},   {0xAC00, 0xD7FF},
    {0xF900, 0xFAFF}, {0xFE10, 0xFE1F}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF}, {0x1B000, 0x1B16F}, {0x1F200, 0x1F2FF}, {0x20000, 0x3134F},
};
constexpr Range kArabicRanges[] = {
    {0x0600, 0x06FF}, {0x0750, 0x077F}, {0x0870, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF},
};
constexpr Range kHebrewRanges[] = {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}};

bool in_ranges(std::span<const Range> ranges, char32_t c) {
    for (const Range& r : ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

}  // namespace

bool script_has(FaceScript script, char32_t c) {
    switch (script) {
        case FaceScript::Any:
            return true;
        case FaceScript::Cjk:
            return in_ranges(kCjkRanges, c);
        case FaceScript::Arabic:
            return in_ranges(kArabicRanges, c);
        case FaceScript::Hebrew:
            return in_ranges(kHebrewRanges, c);
    }
    return false;
}

//----- [SECTION] The shared-face loader -----
// Each call is handed on to Dear ImGui's FreeType loader, with the source
// set up as that loader expects: its own data in FontLoaderData and the
// face's bytes in FontData. Between calls the source holds our state and
// the handle of its face.

namespace {

// What a source's FontData holds: which face it shows.
struct FaceHandle {
    ToolkitFace* face = nullptr;
};

struct SourceState {
    ToolkitFace* face = nullptr;
    FontBytes bytes;        // keeps the bytes FreeType reads alive while the face is open
    void* inner = nullptr;  // the FreeType loader's data of this source
    bool open = false;
    bool failed = false;
};

const ImFontLoader& freetype() { return *ImGuiFreeType::GetFontLoader(); }

// The source whose FontLoaderData and FontData hold FreeType's own while a
// call of FreeType's loader runs, and its state. That call may come back to
// us: a glyph that finds the atlas full makes room by dropping the sizes not
// used for a while, and the sources of those sizes, this one among them, are
// told to drop their data before the call returns.
struct Handed {
    ImFontConfig* src = nullptr;
    SourceState* state = nullptr;
};
thread_local Handed handed;

SourceState& state_of(ImFontConfig* src) { return src == handed.src ? *handed.state : *static_cast<SourceState*>(src->FontLoaderData); }

// Whether FreeType's per-size data of this source is set up, after FreeType's own bytes.
bool& ready_flag(void* data) { return *reinterpret_cast<bool*>(static_cast<unsigned char*>(data) + freetype().FontBakedSrcLoaderDataSize); }

template <class Call>
bool as_freetype(ImFontConfig* src, SourceState& s, Call call) {
    void* const mine = src->FontLoaderData;
    void* const handle = src->FontData;
    const int handle_size = src->FontDataSize;
    const Handed outer = handed;
    handed = {src, &s};
    src->FontLoaderData = s.inner;
    if (s.bytes) {
        src->FontData = const_cast<unsigned char*>(s.bytes->data());
        src->FontDataSize = static_cast<int>(s.bytes->size());
    }
    const bool result = call();
    s.inner = src->FontLoaderData;
    src->FontLoaderData = mine;
    src->FontData = handle;
    src->FontDataSize = handle_size;
    handed = outer;
    return result;
}

// Reads the face's file (once for every font that shares it) and opens it for this source.
bool open_face(ImFontAtlas* atlas, ImFontConfig* src, SourceState& s) {
    if (s.open) return true;
    if (s.failed) return false;
    ToolkitFace& face = *s.face;
    if (!face.bytes && !face.failed) {
        face.bytes = read_file_bytes(face.path);
        if (!face.bytes || !looks_like_font(*face.bytes)) {
            face.bytes = nullptr;
            face.failed = true;
        }
    }
    if (face.failed) {
        s.failed = true;
        return false;
    }
    s.bytes = face.bytes;
    s.open = as_freetype(src, s, [&] { return freetype().FontSrcInit(atlas, src); });
    if (!s.open) {
        s.failed = true;
        s.bytes = nullptr;
    }
    return s.open;
}

bool wants(const SourceState& s, ImWchar c) { return script_has(s.face->script, static_cast<char32_t>(c)); }

bool source_init(ImFontAtlas* atlas, ImFontConfig* src) {
    FaceHandle handle;
    std::memcpy(&handle, src->FontData, sizeof(FaceHandle));
    ToolkitFace* face = handle.face;
    auto* s = new SourceState{};
    s->face = face;
    src->FontLoaderData = s;
    if (face->script != FaceScript::Any || open_face(atlas, src, *s)) return true;
    delete s;
    src->FontLoaderData = nullptr;
    return false;
}

void source_destroy(ImFontAtlas* atlas, ImFontConfig* src) {
    auto* s = static_cast<SourceState*>(src->FontLoaderData);
    if (!s) return;
    if (s->open)
        as_freetype(src, *s, [&] {
            freetype().FontSrcDestroy(atlas, src);
            return true;
        });
    delete s;
    src->FontLoaderData = nullptr;
}

bool source_contains(ImFontAtlas* atlas, ImFontConfig* src, ImWchar c) {
    SourceState& s = state_of(src);
    if (!wants(s, c) || !open_face(atlas, src, s)) return false;
    return as_freetype(src, s, [&] { return freetype().FontSrcContainsGlyph(atlas, src, c); });
}

bool baked_init(ImFontAtlas* atlas, ImFontConfig* src, ImFontBaked* baked, void* data) {
    SourceState& s = state_of(src);
    bool& ready = ready_flag(data);
    ready = false;
    if (s.open) ready = as_freetype(src, s, [&] { return freetype().FontBakedInit(atlas, src, baked, data); });
    return true;
}

void baked_destroy(ImFontAtlas* atlas, ImFontConfig* src, ImFontBaked* baked, void* data) {
    SourceState& s = state_of(src);
    if (!ready_flag(data)) return;
    as_freetype(src, s, [&] {
        freetype().FontBakedDestroy(atlas, src, baked, data);
        return true;
    });
}

bool baked_load_glyph(ImFontAtlas* atlas, ImFontConfig* src, ImFontBaked* baked, void* data, ImWchar c, ImFontGlyph* out_glyph,
                      float* out_advance) {
    SourceState& s = state_of(src);
    if (!wants(s, c) || !open_face(atlas, src, s)) return false;
    bool& ready = ready_flag(data);
    if (!ready) ready = as_freetype(src, s, [&] { return freetype().FontBakedInit(atlas, src, baked, data); });
    if (!ready) return false;
    return as_freetype(src, s, [&] { return freetype().FontBakedLoadGlyph(atlas, src, baked, data, c, out_glyph, out_advance); });
}

const ImFontLoader* shared_face_loader() {
    static const ImFontLoader loader = [] {
        ImFontLoader l;
        l.Name = "FreeType, shared faces";
        l.FontSrcInit = source_init;
        l.FontSrcDestroy = source_destroy;
        l.FontSrcContainsGlyph = source_contains;
        l.FontBakedInit = baked_init;
        l.FontBakedDestroy = baked_destroy;
        l.FontBakedLoadGlyph = baked_load_glyph;
        // FreeType's data, then our flag, rounded so that the next source's data stays aligned.
        l.FontBakedSrcLoaderDataSize = (freetype().FontBakedSrcLoaderDataSize + 1 + 15) / 16 * 16;
        return l;
    }();
    return &loader;
}

}  // namespace

ImFont* add_toolkit_face(ImFontAtlas& atlas, ImFont* into, ToolkitFace& face, const std::string& name, float size) {
    ImFontConfig cfg;
    cfg.MergeMode = into != nullptr;
    cfg.DstFont = into;
    cfg.Flags |= ImFontFlags_NoLoadError;
    cfg.FontNo = face.index;
    cfg.SizePixels = size;
    std::snprintf(cfg.Name, sizeof(cfg.Name), "%s", name.c_str());
    // The atlas keeps its own copy of what FontData points to: here only the face's handle.
    FaceHandle handle{&face};
    cfg.FontData = static_cast<void*>(&handle);
    cfg.FontDataSize = sizeof(FaceHandle);
    cfg.FontDataOwnedByAtlas = false;
    cfg.FontLoader = shared_face_loader();
    return atlas.AddFont(&cfg);
}

}  // namespace ui
