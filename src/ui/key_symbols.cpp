/*
 * Turns an X key event's symbols into the Dear ImGui key that shortcuts are matched against.
 * key_from_symbols drives the rest and tries sources from most to least specific: the event's own
 * symbol, the same key's other shift level, the layout's other groups, and last the key's physical
 * place. ImGuiKey_None is the shared "not found" answer that moves the search on to the next
 * source. The last two sources are tried only when other_script finds the event's symbol to be
 * non-Latin. Nothing here keeps state between calls.
 */
#include "ui/key_symbols.h"

#include <X11/keysym.h>

namespace ui {

namespace {

// Keysyms from here up carry a Unicode code point as their offset: 0x01000431 is U+0431.
constexpr std::uint32_t kUnicodeKeysym = 0x01000000;

}  // namespace

ImGuiKey key_of_keysym(std::uint32_t k) {
    // The range lines add an offset to the first key, so both the keysyms and the ImGuiKey values
    // must run without gaps: XK_c - XK_a is 2, and ImGuiKey_A + 2 is ImGuiKey_C. Both letter cases
    // give the same key, so Shift and Caps Lock do not change a shortcut's letter.
    if (k >= XK_a && k <= XK_z) return static_cast<ImGuiKey>(ImGuiKey_A + static_cast<int>(k - XK_a));
    if (k >= XK_A && k <= XK_Z) return static_cast<ImGuiKey>(ImGuiKey_A + static_cast<int>(k - XK_A));
    if (k >= XK_0 && k <= XK_9) return static_cast<ImGuiKey>(ImGuiKey_0 + static_cast<int>(k - XK_0));
    if (k >= XK_F1 && k <= XK_F24) return static_cast<ImGuiKey>(ImGuiKey_F1 + static_cast<int>(k - XK_F1));
    if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<ImGuiKey>(ImGuiKey_Keypad0 + static_cast<int>(k - XK_KP_0));
    switch (k) {
        case XK_space:
            return ImGuiKey_Space;
        case XK_Return:
            return ImGuiKey_Enter;
        case XK_KP_Enter:
            return ImGuiKey_KeypadEnter;
        case XK_Tab:
        case XK_ISO_Left_Tab:
            return ImGuiKey_Tab;  // what Shift+Tab gives
        case XK_BackSpace:
            return ImGuiKey_Backspace;
        // With Num Lock off the keypad sends these KP_ symbols instead of digits. They share the
        // key of the main block, unlike Enter and the operators, which keep keypad keys of their
        // own.
        case XK_Delete:
        case XK_KP_Delete:
            return ImGuiKey_Delete;
        case XK_Insert:
        case XK_KP_Insert:
            return ImGuiKey_Insert;
        case XK_Escape:
            return ImGuiKey_Escape;
        case XK_Home:
        case XK_KP_Home:
            return ImGuiKey_Home;
        case XK_End:
        case XK_KP_End:
            return ImGuiKey_End;
        case XK_Page_Up:
        case XK_KP_Page_Up:
            return ImGuiKey_PageUp;
        case XK_Page_Down:
        case XK_KP_Page_Down:
            return ImGuiKey_PageDown;
        case XK_Left:
        case XK_KP_Left:
            return ImGuiKey_LeftArrow;
        case XK_Right:
        case XK_KP_Right:
            return ImGuiKey_RightArrow;
        case XK_Up:
        case XK_KP_Up:
            return ImGuiKey_UpArrow;
        case XK_Down:
        case XK_KP_Down:
            return ImGuiKey_DownArrow;
        case XK_minus:
            return ImGuiKey_Minus;
        // "+" has no key of its own in Dear ImGui; on a US keyboard it is the
        // "=" key's, and Strg++ is matched there.
        case XK_plus:
        case XK_equal:
            return ImGuiKey_Equal;
        case XK_slash:
            return ImGuiKey_Slash;
        case XK_period:
            return ImGuiKey_Period;
        case XK_comma:
            return ImGuiKey_Comma;
        case XK_semicolon:
            return ImGuiKey_Semicolon;
        case XK_apostrophe:
            return ImGuiKey_Apostrophe;
        case XK_grave:
            return ImGuiKey_GraveAccent;
        case XK_bracketleft:
            return ImGuiKey_LeftBracket;
        case XK_bracketright:
            return ImGuiKey_RightBracket;
        case XK_backslash:
            return ImGuiKey_Backslash;
        case XK_KP_Add:
            return ImGuiKey_KeypadAdd;
        case XK_KP_Subtract:
            return ImGuiKey_KeypadSubtract;
        case XK_KP_Multiply:
            return ImGuiKey_KeypadMultiply;
        case XK_KP_Divide:
            return ImGuiKey_KeypadDivide;
        case XK_KP_Decimal:
            return ImGuiKey_KeypadDecimal;
        case XK_KP_Equal:
            return ImGuiKey_KeypadEqual;
        case XK_Shift_L:
            return ImGuiKey_LeftShift;
        case XK_Shift_R:
            return ImGuiKey_RightShift;
        case XK_Control_L:
            return ImGuiKey_LeftCtrl;
        case XK_Control_R:
            return ImGuiKey_RightCtrl;
        case XK_Alt_L:
        case XK_Meta_L:
            return ImGuiKey_LeftAlt;
        case XK_Alt_R:
        case XK_Meta_R:
            return ImGuiKey_RightAlt;
        case XK_Super_L:
            return ImGuiKey_LeftSuper;
        case XK_Super_R:
            return ImGuiKey_RightSuper;
        case XK_Menu:
            return ImGuiKey_Menu;
        case XK_Caps_Lock:
            return ImGuiKey_CapsLock;
        case XK_Num_Lock:
            return ImGuiKey_NumLock;
        case XK_Scroll_Lock:
            return ImGuiKey_ScrollLock;
        case XK_Print:
            return ImGuiKey_PrintScreen;
        case XK_Pause:
            return ImGuiKey_Pause;
        // Also reached by keysym 0, an empty level or group.
        default:
            return ImGuiKey_None;
    }
}

ImGuiKey key_at_us_place(std::uint32_t keycode) {
    // Rows of the main block in evdev key codes: 10–21 digits, "-", "=";
    // 24–35 Q…P, "[", "]"; 38–49 A…L, ";", "'", "`"; 51 "\"; 52–61 Z…M, ",", ".", "/".
    static constexpr std::array<ImGuiKey, 52> kRows = {
        ImGuiKey_1,           ImGuiKey_2,
        ImGuiKey_3,           ImGuiKey_4,
        ImGuiKey_5,           ImGuiKey_6,
        ImGuiKey_7,           ImGuiKey_8,
        ImGuiKey_9,           ImGuiKey_0,
        ImGuiKey_Minus,       ImGuiKey_Equal,
        ImGuiKey_None,        ImGuiKey_None,
        ImGuiKey_Q,           ImGuiKey_W,
        ImGuiKey_E,           ImGuiKey_R,
        ImGuiKey_T,           ImGuiKey_Y,
        ImGuiKey_U,           ImGuiKey_I,
        ImGuiKey_O,           ImGuiKey_P,
        ImGuiKey_LeftBracket, ImGuiKey_RightBracket,
        ImGuiKey_None,        ImGuiKey_None,
        ImGuiKey_A,           ImGuiKey_S,
        ImGuiKey_D,           ImGuiKey_F,
        ImGuiKey_G,           ImGuiKey_H,
        ImGuiKey_J,           ImGuiKey_K,
        ImGuiKey_L,           ImGuiKey_Semicolon,
        ImGuiKey_Apostrophe,  ImGuiKey_GraveAccent,
        ImGuiKey_None,        ImGuiKey_Backslash,
        ImGuiKey_Z,           ImGuiKey_X,
        ImGuiKey_C,           ImGuiKey_V,
        ImGuiKey_B,           ImGuiKey_N,
        ImGuiKey_M,           ImGuiKey_Comma,
        ImGuiKey_Period,      ImGuiKey_Slash,
    };
    // The lower bound must be tested before the subtraction, because an unsigned keycode below 10
    // would wrap to a huge index. Keycode 24 reads index 14, Q; 61 reads index 51, the last entry;
    // 62 is rejected. The None entries fill the gaps between the rows and keep later rows at their
    // index.
    if (keycode < 10 || keycode >= 10 + kRows.size()) return ImGuiKey_None;
    return kRows[keycode - 10];
}

bool other_script(std::uint32_t k) {
    // Unicode keysyms have to be handled first: they are all above 0xfd00, so the last line would
    // call every one of them Latin.
    if (k >= kUnicodeKeysym) {
        const std::uint32_t c = k - kUnicodeKeysym;
        // Basic Latin to Latin Extended-B, IPA, and Latin Extended Additional.
        return !(c < 0x2b0 || (c >= 0x1e00 && c <= 0x1eff));
    }
    // Legacy keysyms: 0x000–0x0ff Latin-1; 0x1a1–0x3fe Latin-2, 3 and 4;
    // 0x12a1–0x13ff Latin-8 and 9. Everything up to the function keys
    // (0xfd00) is a character of some other script.
    if (k <= 0xff || (k >= 0x1a1 && k <= 0x3fe) || (k >= 0x12a1 && k <= 0x13ff)) return false;
    // Cyrillic "ф" is 0x6c6, so true; Return is 0xff0d, so false, as are the other function and
    // modifier keys.
    return k < 0xfd00;
}

KeyChoice key_from_symbols(const KeySymbols& s) {
    KeyChoice c;
    c.key = key_of_keysym(s.keysym);
    if (c.key != ImGuiKey_None) {
        // On a French "6" key the unshifted "-" gives Minus, and the shifted "6" becomes the
        // second choice. A letter key has the same key on both levels, so its second stays None.
        const ImGuiKey other = key_of_keysym(s.other_level);
        if (other != c.key) c.second = other;
        return c;
    }
    // "é" on a French "2" key, "!" on a US "1" key: the key's other level.
    c.key = key_of_keysym(s.other_level);
    // A Latin symbol without a key ends here with None. German "ß" sits at keycode 20, where a US
    // keyboard has "-", so going on to the physical place would make it trigger shortcuts for
    // Minus.
    if (c.key != ImGuiKey_None || !other_script(s.keysym)) return c;
    // The first group with a usable symbol wins, so the order of groups matters. With Russian and
    // German groups, the key typing "я" at keycode 52 has "y" in the German group and counts as Y,
    // although its US place is Z. Empty groups pass the script test but find no key, and the loop
    // goes on.
    for (const std::uint32_t g : s.groups) {
        if (other_script(g)) continue;
        c.key = key_of_keysym(g);
        if (c.key != ImGuiKey_None) return c;
    }
    // With only a Russian group, keycode 52 reads index 42 and gives Z. Keycodes outside the table
    // still leave the key at None, so callers must expect that result.
    c.key = key_at_us_place(s.keycode);
    return c;
}

}  // namespace ui
