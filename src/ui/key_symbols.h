// Which key a press is, from what the X server says about it: shortcuts are
// matched by the symbol the keyboard layout gives the key, so Strg+Z is the
// key that types "z" on a German keyboard and Strg+- the one that types "-".
// A layout for another script (Russian) gives no Latin symbol; as GTK and Qt
// do, the key then counts as the Latin symbol it has in another group of the
// layout, or else as the key in its place on a US keyboard. Kept free of
// Xlib's types so tests feed it the values an X server sends.
#pragma once
#include <array>
#include <cstdint>

#include "imgui.h"

namespace ui {

struct KeySymbols {
    std::uint32_t keycode = 0;              // the X key code (evdev numbering)
    std::uint32_t keysym = 0;               // the symbol at the event's group and shift level
    std::uint32_t other_level = 0;          // the same key's symbol with Shift toggled
    std::array<std::uint32_t, 4> groups{};  // the key's unshifted symbol in each group of the layout (0: none)
};

struct KeyChoice {
    ImGuiKey key = ImGuiKey_None;
    // Another key the same press stands for, tried when no shortcut takes
    // `key`: the digit of a key whose digit needs Shift (the number row of a
    // French keyboard gives "&", "é", "\"", "'" … unshifted).
    ImGuiKey second = ImGuiKey_None;
    friend bool operator==(KeyChoice, KeyChoice) = default;
};

[[nodiscard]] KeyChoice key_from_symbols(const KeySymbols& s);

// The key a keysym names; none for symbols no key of Dear ImGui stands for.
[[nodiscard]] ImGuiKey key_of_keysym(std::uint32_t keysym);
// The key in the place of an X key code on a US keyboard (main block only).
[[nodiscard]] ImGuiKey key_at_us_place(std::uint32_t keycode);
// A character of a script other than Latin (Cyrillic, Greek, Hebrew, …).
[[nodiscard]] bool other_script(std::uint32_t keysym);

}  // namespace ui
