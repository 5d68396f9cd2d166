/*
 * Maps a font name to its regular or bold family.
 */
#include "layout/font_list.h"

namespace layout {

const ui::FontFamily& family(const Fonts& fonts, std::string_view name, bool bold) {
    // Static, so the reference returned for an empty list outlives the call.
    static const ui::FontFamily proportional{};
    if (fonts.empty()) return proportional;
    const FontEntry* entry = &fonts.front();
    for (const FontEntry& e : fonts) {
        if (e.name == name) {
            entry = &e;
            break;
        }
    }
    return bold ? entry->bold : entry->regular;
}

}  // namespace layout
