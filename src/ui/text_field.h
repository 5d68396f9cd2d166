// A multi-line text field whose text is laid out by our own text system:
// wrapped at white space like the map's topics, in any family and size,
// slanted when italic, drawn through the painter.
//
// Dear ImGui 1.92.2 cannot wrap a text field, and it draws text in one upright
// face only. So Dear ImGui's InputTextMultiline does the editing (typing,
// deleting, the clipboard, its own undo inside the field, word moves, IME) on
// a field it draws invisibly, and we draw the text, the selection and the caret
// from our galley, and turn pointer positions and Up/Down into positions in
// our rows. The two never disagree about the text, only about where a row
// breaks, and rows are ours alone.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace ui {

struct TextFieldLook {
    TextJob job;            // family, size, colour, wrap width, italic, alignment; `text` is ignored
    base::Vec2 size;        // the field's box
    bool scrolls = false;   // fixed box: scroll to keep the caret in view; else the caller sizes the box to the text
    std::string_view hint;  // shown while the text is empty
    base::Rgba hint_color = {255, 255, 255, 110};
    base::Rgba caret = base::Rgba::rgb(255, 255, 255);
    base::Rgba selection = {66, 150, 250, 110};
    // Byte ranges of the text shown fainter (formatting marks), veiled with `muted_veil`,
    // the field's background at partial opacity.
    std::span<const std::pair<std::size_t, std::size_t>> muted;
    base::Rgba muted_veil = {0, 0, 0, 0};
};

// One-shot wishes of the caller for this frame.
struct TextFieldRequests {
    bool focus = false;                                         // take the keyboard focus (effective from the next frame)
    bool hold_focus = false;                                    // take it back in every frame in which it was neither held nor lost
    bool select_all = false;                                    // once the field holds the focus: everything selected
    bool caret_end = false;                                     // once the field holds the focus: caret after the last character
    std::optional<std::pair<std::size_t, std::size_t>> select;  // once the field holds the focus: anchor and caret, bytes
    int row_move = 0;                                           // Up (-1) or Down (+1), taken out of the input by the caller
    bool row_extend = false;                                    // the move extends the selection (Shift)
};

struct TextFieldResult {
    bool changed = false;                                      // the text was edited in this frame
    bool active = false;                                       // the field holds the keyboard focus
    bool deactivated = false;                                  // it lost the keyboard focus in this frame
    bool requests_done = false;                                // select_all / caret_end were carried out in this frame
    std::optional<std::pair<std::size_t, std::size_t>> range;  // cursor range in bytes, smaller first; only while active
    base::Rect rect;                                           // the field's box on the screen
};

// The field at the current layout position of the current window, with
// identity `id` in that window.
TextFieldResult text_field(const char* id, std::string& text, const TextFieldLook& look, const TextFieldRequests& requests,
                           Painter& painter, TextSystem& text_system);

//----- positions in laid-out text (exposed for tests)

// A place between two characters: its byte offset in the text, the galley row
// it is shown in and its x inside the galley.
struct TextStop {
    std::size_t byte = 0;
    std::size_t row = 0;
    float x = 0.0f;
};
// Every place from before the first character to after the last, in text order.
void text_stops(const Galley& galley, std::string_view text, std::vector<TextStop>& out);
// The stop at (or just before) a byte offset.
[[nodiscard]] const TextStop& stop_at_byte(const std::vector<TextStop>& stops, std::size_t byte);
// The stop nearest to a point given relative to the galley's top-left corner.
[[nodiscard]] const TextStop& stop_at_point(const std::vector<TextStop>& stops, const Galley& galley, base::Vec2 p);

}  // namespace ui
