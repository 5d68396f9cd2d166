// The clipboard under X11 with several forms of one copy: SDL offers text
// only, so the editor owns the CLIPBOARD selection itself, with a hidden
// window of its own on SDL's display connection, and answers the requests
// that arrive among SDL's events (SDL_SYSWMEVENT): the list of targets, the
// text in its usual names, and HTML and PNG when the copy has them.
// Kept apart from window.cpp because Xlib's macros clash with our names.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/services.h"

struct SDL_Window;
union SDL_Event;

namespace ui {

class X11Clipboard {
public:
    // None when the window is not on X11 (Wayland, macOS): SDL's text clipboard then serves.
    [[nodiscard]] static std::unique_ptr<X11Clipboard> open(SDL_Window* window);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Takes the selection with these forms; false when the server refused it.
    bool offer(ClipboardOffer offer);
    // What this editor offers, while it still owns the selection.
    [[nodiscard]] std::optional<std::string> own_text();
    // Answers an event meant for the clipboard's window; false for any other.
    bool handle(const SDL_Event& event);

private:
    X11Clipboard() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
