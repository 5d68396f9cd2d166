// Showing a part of the back buffer (GLX_MESA_copy_sub_buffer): the window
// then never swaps, what it shows stays, and a frame draws and hands over
// only what changed. A pan moves what the window shows with XCopyArea: the
// X server copies within the window, where the GL (a software rasteriser
// above all) would read and write every pixel of the canvas twice. Mesa offers it on every X11
// driver, the software rasterisers included, where filling and handing
// over pixels is most of a frame. Kept apart from window.cpp because Xlib's
// macros (None, Bool, Status) clash with our names.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <string_view>

#include "ui/window_glx.h"

namespace ui {

bool PartPresenter::open(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    using Extensions = const char* (*)(Display*, int);
    using CurrentDrawable = unsigned long (*)();
    const auto extensions = reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const auto drawable = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    void* copy = SDL_GL_GetProcAddress("glXCopySubBufferMESA");
    if (!extensions || !drawable || !copy) return false;
    Display* display = info.info.x11.display;
    const char* list = extensions(display, DefaultScreen(display));
    bool listed = false;
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const std::size_t space = rest.find(' ');
        if (rest.substr(0, space) == "GLX_MESA_copy_sub_buffer") listed = true;
        rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
    }
    if (!listed || drawable() == 0) return false;
    display_ = display;
    drawable_ = drawable();
    copy_ = copy;
    GC gc = XCreateGC(display, drawable_, 0, nullptr);
    // The parts a move uncovers are drawn by the GL; no exposure events for them.
    XSetGraphicsExposures(display, gc, False);
    gc_ = gc;
    return true;
#else
    (void)window;
    return false;
#endif
}

void PartPresenter::show(int x, int y, int width, int height) const {
#if defined(SDL_VIDEO_DRIVER_X11)
    using Copy = void (*)(Display*, unsigned long, int, int, int, int);
    if (!copy_ || width <= 0 || height <= 0) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
    // GLX counts rows from the bottom.
    reinterpret_cast<Copy>(copy_)(static_cast<Display*>(display_), drawable_, x, h - y - height, width, height);
#else
    (void)x;
    (void)y;
    (void)width;
    (void)height;
#endif
}

void PartPresenter::move(int x, int y, int width, int height, int dx, int dy) const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!gc_ || width <= 0 || height <= 0) return;
    XCopyArea(static_cast<Display*>(display_), drawable_, drawable_, static_cast<GC>(gc_), x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height), x + dx, y + dy);
#else
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    (void)dx;
    (void)dy;
#endif
}

void PartPresenter::flush() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (display_) XFlush(static_cast<Display*>(display_));
#endif
}

void PartPresenter::close() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gc_) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
#endif
    gc_ = nullptr;
    copy_ = nullptr;
    display_ = nullptr;
}

}  // namespace ui
