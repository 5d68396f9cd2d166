// SDL writes _NET_WM_NAME (what window managers and task bars show) only
// when Xlib can convert the title in the current locale; under the C locale a
// title with "–" or "•" never got there, and the bar kept "Zindrel:Mind". The
// property is UTF-8 by definition: write it directly. Kept apart from
// window.cpp because Xlib's macros (None, Bool, Status) clash with our names.
#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace ui {

void set_net_wm_name(SDL_Window* window, const std::string& title) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, info.info.x11.window, name, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XFlush(display);
#else
    (void)window;
    (void)title;
#endif
}

}  // namespace ui
