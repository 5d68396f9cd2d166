// Every window that holds the editor until it is answered (the questions,
// the export windows, the shortcut overview) is drawn through modal_window:
// centred, above a backdrop that dims the map and takes the pointer from
// everything behind, with a row of buttons at its foot. Enter gives the
// default button, Escape and the close button the cancelling one. When
// windows stack, the one drawn last in a frame is in front, and only the
// window that was in front in the frame before takes Enter and Escape: the
// key that opened a window never answers it as well.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace panels {

// Which modal window is in front, kept from frame to frame.
struct ModalStack {
    std::uint32_t front = 0;  // the window drawn last in the frame before (its Dear ImGui id); 0: none
    std::uint32_t drawn = 0;  // the window drawn last so far in this frame
    int frame = -1;           // the frame `drawn` belongs to
    bool open = true;         // the close button of the window being drawn was not clicked
};

struct ModalSpec {
    const char* title = "";
    std::span<const char* const> buttons;  // the last row, left to right
    std::size_t default_button = 0;        // Enter; drawn in the selection colour
    std::size_t cancel_button = 0;         // Escape and the close button
    bool close_button = false;             // a × in the title bar
    float width = 0.0f;                    // set when the window appears; 0: it fits its contents
    float height = 0.0f;                   // set when the window appears; 0: it fits its contents
};

// The backdrop's window name, for the tests that look at it.
inline constexpr const char* kBackdropName = "##modal_backdrop";

// Starts the window; `body` draws its contents (when it is not clipped away)
// between modal_begin and modal_end, which draws the buttons. Returns the
// index of the button chosen in this frame, by a click, Enter, Escape or
// the close button; none while the window stays.
bool modal_begin(ModalStack& stack, const ModalSpec& spec);
[[nodiscard]] std::optional<std::size_t> modal_end(ModalStack& stack, const ModalSpec& spec, bool shown);

template <class Body>
[[nodiscard]] std::optional<std::size_t> modal_window(ModalStack& stack, const ModalSpec& spec, Body&& body) {
    const bool shown = modal_begin(stack, spec);
    if (shown) body();
    return modal_end(stack, spec, shown);
}

}  // namespace panels
