// What the app needs of Dear ImGui beyond its public API: whether an item is
// held, whether a pop-up is open, giving up the keyboard focus, raw hit items
// for the canvas, and two layout details. Dear ImGui promises no
// compatibility for its internals (imgui_internal.h), so they are read here
// and nowhere else: a toolkit upgrade that moves them is fixed in one file.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "imgui.h"

namespace ui {

//----- Items and focus -----

// True while the toolkit holds the item `id`: a button being pressed, a
// dragged area, a text field that has the keyboard.
[[nodiscard]] bool is_active(ImGuiID id);
// True when any pop-up (menu, combo list, colour pop-up, modal) is open.
[[nodiscard]] bool any_popup_open();
// Takes the keyboard navigation focus away from whatever window or button has
// it, so keys go to the app's shortcuts; does nothing when nothing has it.
void release_focus();
// True in the frame a text field became active through a focus request
// (SetKeyboardFocusHere) rather than a click: the field would select its whole text.
[[nodiscard]] bool field_focused_by_request();
// True while Dear ImGui still has work for coming frames: input it hands to
// its widgets a part per frame, or a keyboard focus request (a field that
// asked for the keyboard gets it two frames later). A window that went to
// sleep now would leave that work for the next input, which then arrives at a
// field not yet focused and is dropped.
[[nodiscard]] bool toolkit_busy();
// True when a tooltip window shown in this frame covers `p` (tooltips never
// take the hover, so Dear ImGui's hovered window does not know them).
[[nodiscard]] bool tooltip_covers(base::Vec2 p);

// Height of the window named `name` as it was last drawn (a window that sizes
// itself to its contents knows it only from the frame before); 0 when none.
[[nodiscard]] float last_window_height(const char* name);
// Draws the current window above every other, also above windows that came
// to the front since it last showed.
void bring_current_window_to_front();

//----- Hit items -----

// Identity of `size` bytes at `data`, seeded with the current ID stack as
// ImGui::GetID would be, without formatting the data as a string.
[[nodiscard]] ImGuiID hash_id(const void* data, std::size_t size);

struct ItemPress {
    bool hovered = false;
    bool held = false;      // pressed with the primary button and not yet released
    bool released = false;  // released over the item after a press on it
};
// Registers `r` as an item `id` of the current window, left out of keyboard
// navigation, with button behaviour for the primary button. False when the
// item is clipped away (nothing else is reported then).
bool press_item(ImGuiID id, base::Rect r, ItemPress& out);
// An invisible button that reacts on the press, not on the release.
bool invisible_button_on_press(const char* id, base::Vec2 size);

//----- Layout -----

// A vertical line between two items of the same row.
void vertical_separator_line();
// A line of text at most `width` wide: a longer one is cut with "…" (and
// gives true, so that the caller can offer the whole text on hover).
bool text_cut_to(std::string_view text, float width);
// Widens the current window's content box to at least `width` (measured from
// where its content starts) without adding a line: a pop-up that sizes itself
// to its contents becomes that wide.
void widen_content(float width);

//----- Inspection -----
// What the headless tests read back from the toolkit to find and press its
// widgets the way a user would: where windows are, which item is hovered.

// A window as the toolkit laid it out in the last frame.
struct WindowInfo {
    ImGuiID id = 0;
    std::string name;
    base::Rect rect;                  // the whole window
    base::Rect title_bar;             // empty for windows without one
    base::Vec2 content_start;         // where its content began
    base::Vec2 content_max;           // the lower right corner of its content
    bool active = false;              // shown in the last frame
    bool tooltip = false;             // a tooltip window
    ImDrawList* draw_list = nullptr;  // what it drew
    // The same window: the toolkit knows a window by its identity.
    bool operator==(const WindowInfo& other) const { return id == other.id; }
};
// The window named `name` (the title, or "##id"); none when there is none.
[[nodiscard]] std::optional<WindowInfo> find_window(const char* name);
// Every window the toolkit knows, back to front.
[[nodiscard]] std::vector<WindowInfo> all_windows();
// The number of open pop-ups (menus, sub-menus, combo lists, modals).
[[nodiscard]] int open_popup_count();
// The `level`-th open pop-up, 0 the first opened; none when there is no such
// pop-up or it has no window yet. With -1: the one opened last.
[[nodiscard]] std::optional<WindowInfo> open_popup(int level = -1);
// The item under the pointer in the last frame; 0: none.
[[nodiscard]] ImGuiID hovered_id();
// The top-level window under the pointer in the last frame; 0: none.
[[nodiscard]] ImGuiID hovered_window();
// The top-level window a pointer at `p` would hover, by the toolkit's own
// rule (front to back, with the windows that take no pointer left out); 0: none.
[[nodiscard]] ImGuiID window_at(base::Vec2 p);
// Identity of the label `label` under `seed` (a window's id, or a scope
// identity), as ImGui::GetID would compute it there.
[[nodiscard]] ImGuiID label_id(std::string_view label, ImGuiID seed = 0);
// Identity of `size` bytes at `data` under `seed`.
[[nodiscard]] ImGuiID data_id(const void* data, std::size_t size, ImGuiID seed);
// Activates the item `id` as a press on it would; `text_input`: a text
// field takes the keyboard rather than reacting as a button.
void activate_item(ImGuiID id, bool text_input = false);

}  // namespace ui
