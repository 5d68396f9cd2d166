// The faces of Dear ImGui's own fonts (the interface's widgets, the inline
// editor, the outline).
//
// Dear ImGui copies a face's bytes into every font it is merged into and
// opens each face when it is added. Our faces are shared instead: every font
// that names a face reads the same bytes, through a font loader that wraps
// Dear ImGui's FreeType loader. The large script faces (CJK, Arabic, Hebrew)
// are not even read at start-up: their file is read and opened the first
// time a widget draws a character of their script, so every toolkit font can
// carry them as fallbacks at no cost until they are needed.
#pragma once
#include <string>

#include "ui/font_engine.h"

struct ImFont;
struct ImFontAtlas;

namespace ui {

// The characters a face is opened for; Any: opened with its font.
enum class FaceScript { Any, Cjk, Arabic, Hebrew };

[[nodiscard]] bool script_has(FaceScript script, char32_t c);

struct ToolkitFace {
    std::string path;                     // the file, read when the face is first needed
    int index = 0;                        // face within a collection
    FontBytes bytes;                      // the file's bytes once read (or given)
    FaceScript script = FaceScript::Any;  // when it is opened
    bool failed = false;                  // the file could not be read or is no font
};

// Adds the face to the atlas as a new font (into == nullptr) or as a
// fallback of `into`; nullptr when a new font's face cannot be opened. The
// face must stay alive (at the same address) while the atlas holds the font.
ImFont* add_toolkit_face(ImFontAtlas& atlas, ImFont* into, ToolkitFace& face, const std::string& name, float size);

}  // namespace ui
