// Our Dear ImGui configuration, included by every translation unit that sees imgui.h.
#pragma once

// 32-bit ImWchar: all of Unicode, so emoji and other text beyond the BMP survive.
#define IMGUI_USE_WCHAR32
// FreeType rasterises glyphs: hinted, sharp text at every size and monochrome emoji fonts.
#define IMGUI_ENABLE_FREETYPE
// Keep us off the pre-1.92 names so upgrades within 1.92.x stay painless.
#define IMGUI_DISABLE_OBSOLETE_FUNCTIONS
// Maps of tens of thousands of topics go far past 65 536 vertices per draw list.
#define ImDrawIdx unsigned int
// The toolkit's debug tools (metrics window, debug log) are never shown:
// leaving them out spares every allocation their counters.
#define IMGUI_DISABLE_DEBUG_TOOLS
