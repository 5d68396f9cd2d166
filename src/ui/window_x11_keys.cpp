// Key presses read from the X events themselves. SDL names a key by the
// symbol of its current group alone (a Cyrillic letter on a Russian layout,
// which no shortcut matches), drops key codes it has no place for (those
// remapped on the fly), and keeps the keymap it read at start longer than the
// server does. Xlib's XKB functions follow every keymap change the server
// announces. Kept apart from window.cpp because Xlib's macros (None, Bool,
// Status) clash with our names.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#endif

#include <bitset>

#include "ui/input.h"
#include "ui/key_symbols.h"

namespace ui {

bool x11_enable_key_events(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // Announced keymap changes reach Xlib, which reloads its copy on them.
    const unsigned int changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(info.info.x11.display, XkbUseCoreKbd, changes, changes);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
#else
    (void)window;
    return false;
#endif
}

// Turns an X key event into ours; false for every other event. `down` holds
// the key codes held down, to tell a repeat from a press.
bool x11_key_event(const SDL_Event& ev, std::bitset<256>& down, Modifiers& held, InputEvent& out) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (ev.type != SDL_SYSWMEVENT || ev.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    XEvent& x = ev.syswm.msg->msg.x11.event;
    if (x.type == MappingNotify) {
        XRefreshKeyboardMapping(&x.xmapping);
        return false;
    }
    if (x.type != KeyPress && x.type != KeyRelease) return false;
    const XKeyEvent& k = x.xkey;
    const auto code = static_cast<unsigned char>(k.keycode);
    KeySymbols s;
    s.keycode = k.keycode;
    unsigned int consumed = 0;
    KeySym sym = NoSymbol;
    if (XkbLookupKeySym(k.display, static_cast<KeyCode>(k.keycode), k.state, &consumed, &sym)) s.keysym = static_cast<std::uint32_t>(sym);
    if (XkbLookupKeySym(k.display, static_cast<KeyCode>(k.keycode), k.state ^ ShiftMask, &consumed, &sym))
        s.other_level = static_cast<std::uint32_t>(sym);
    for (int g = 0; g < 4; ++g)
        s.groups[g] = static_cast<std::uint32_t>(XkbKeycodeToKeysym(k.display, static_cast<KeyCode>(k.keycode), g, 0));
    const KeyChoice choice = key_from_symbols(s);
    out.kind = EventKind::Key;
    out.key = choice.key;
    out.second_key = choice.second;
    out.pressed = x.type == KeyPress;
    out.repeat = out.pressed && down.test(code);
    down.set(code, out.pressed);
    // The state is the one before this event; a modifier's own press or
    // release changes it from here on. AltGr (Mod5) is no Alt.
    Modifiers m{(k.state & ControlMask) != 0, (k.state & ShiftMask) != 0, (k.state & Mod1Mask) != 0};
    switch (out.key) {
        case ImGuiKey_LeftCtrl:
        case ImGuiKey_RightCtrl:
            m.command = out.pressed;
            break;
        case ImGuiKey_LeftShift:
        case ImGuiKey_RightShift:
            m.shift = out.pressed;
            break;
        case ImGuiKey_LeftAlt:
        case ImGuiKey_RightAlt:
            m.alt = out.pressed;
            break;
        default:
            break;
    }
    out.mods = m;
    held = m;
    return true;
#else
    (void)ev;
    (void)down;
    (void)held;
    (void)out;
    return false;
#endif
}

}  // namespace ui
