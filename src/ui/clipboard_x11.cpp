/*
 * Serves the CLIPBOARD selection under X11 from an unmapped window, handing the copied text, HTML
 * or PNG to clients that ask. open() must come first: it creates the window and atoms and lets
 * window-system events through. offer() then takes the selection and keeps the bytes, and handle()
 * has to be given SDL's events, because pastes by other programs arrive there as requests. The
 * kept offer is the shared state: own_text() and the answers read it, and losing the selection
 * drops it.
 */
#include "ui/clipboard_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

namespace ui {

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Clipboard::Impl {
    Display* display = nullptr;
    Window window = 0;  // unmapped, ours alone: SDL's own clipboard window stays SDL's
    Atom clipboard = 0, targets = 0, utf8 = 0, text = 0, plain_utf8 = 0, plain = 0, html = 0, png = 0, atom_pair = 0;
    std::optional<ClipboardOffer> offered;  // while we own the selection

    // The bytes for a target, or none when we do not offer it.
    const std::string* form(Atom target) const {
        if (!offered) return nullptr;
        // An empty form counts as not offered, so it is refused instead of answered with zero
        // bytes; the list in answer() follows the same rule and must stay in step.
        if ((target == utf8 || target == XA_STRING || target == text || target == plain_utf8 || target == plain) && !offered->text.empty())
            return &offered->text;
        if (target == html && !offered->html.empty()) return &offered->html;
        if (target == png && !offered->png.empty()) return &offered->png;
        return nullptr;
    }

    // Writes the answer to one request into the requestor's property; false when refused.
    bool answer(Window requestor, Atom target, Atom property) {
        if (target == targets) {
            // A copy with text and PNG but no HTML lists seven atoms: TARGETS, five names for
            // text, and PNG. Format 32 means an array of long to Xlib, which is how Atom is
            // stored, so the vector goes out unconverted.
            std::vector<Atom> list{targets};
            if (offered && !offered->text.empty()) list.insert(list.end(), {utf8, plain_utf8, XA_STRING, text, plain});
            if (offered && !offered->html.empty()) list.push_back(html);
            if (offered && !offered->png.empty()) list.push_back(png);
            XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(list.data()),
                            static_cast<int>(list.size()));
            return true;
        }
        const std::string* bytes = form(target);
        // A request larger than the server takes ends the program with an X
        // error (our offers stay below it; the check keeps it so).
        const long max_bytes = XExtendedMaxRequestSize(display) > 0 ? XExtendedMaxRequestSize(display) * 4 : XMaxRequestSize(display) * 4;
        // Both limits count units of four bytes, and the extended one is 0 when the server lacks
        // it. 1024 bytes stay free for the request's own header: 65535 units give 262140 bytes, so
        // at most 261116 pass.
        if (!bytes || static_cast<long>(bytes->size()) > max_bytes - 1024) return false;
        const Atom type = target == XA_STRING || target == text ? utf8 : target;
        XChangeProperty(display, requestor, property, type, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(bytes->data()),
                        static_cast<int>(bytes->size()));
        return true;
    }
};

std::unique_ptr<X11Clipboard> X11Clipboard::open(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before filling the struct, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    std::unique_ptr<X11Clipboard> c(new X11Clipboard());
    c->impl_ = std::make_unique<Impl>();
    Impl& x = *c->impl_;
    x.display = info.info.x11.display;
    x.window = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), 0, 0, 1, 1, 0, 0, 0);
    const auto atom = [&](const char* name) { return XInternAtom(x.display, name, False); };
    x.clipboard = atom("CLIPBOARD");
    x.targets = atom("TARGETS");
    x.utf8 = atom("UTF8_STRING");
    x.text = atom("TEXT");
    x.plain_utf8 = atom("text/plain;charset=utf-8");
    x.plain = atom("text/plain");
    x.html = atom("text/html");
    x.png = atom("image/png");
    x.atom_pair = atom("ATOM_PAIR");
    // Its requests reach us among SDL's events.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return c;
}

X11Clipboard::~X11Clipboard() {
    // Needs SDL's display connection still open, so this object has to go before SDL's video shuts
    // down.
    if (impl_ && impl_->display && impl_->window) XDestroyWindow(impl_->display, impl_->window);
}

bool X11Clipboard::offer(ClipboardOffer offer) {
    Impl& x = *impl_;
    XSetSelectionOwner(x.display, x.clipboard, x.window, CurrentTime);
    // Taking a selection returns no result, so only asking back shows whether it worked.
    if (XGetSelectionOwner(x.display, x.clipboard) != x.window) {
        x.offered.reset();
        return false;
    }
    x.offered = std::move(offer);
    XFlush(x.display);
    return true;
}

std::optional<std::string> X11Clipboard::own_text() {
    Impl& x = *impl_;
    // The server is asked too, since a SelectionClear may still wait unread in the queue. A copy
    // without text yields an empty string, not none.
    if (!x.offered || XGetSelectionOwner(x.display, x.clipboard) != x.window) return std::nullopt;
    return x.offered->text;
}

bool X11Clipboard::handle(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    Impl& x = *impl_;
    const XEvent& xe = event.syswm.msg->msg.x11.event;
    if (xe.type == SelectionClear && xe.xselectionclear.window == x.window) {
        x.offered.reset();  // someone else copied
        return true;
    }
    if (xe.type != SelectionRequest || xe.xselectionrequest.owner != x.window) return false;
    const XSelectionRequestEvent& req = xe.xselectionrequest;
    // Clients of the old convention name no property: the target is the property then.
    const Atom property = req.property != None ? req.property : req.target;
    // The property must be written before the notification below, which tells the requestor to
    // read it.
    const bool answered = req.selection == x.clipboard && req.target != x.atom_pair && x.answer(req.requestor, req.target, property);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = req.display;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    // A refusal is answered as well, with None; otherwise the requestor would wait for a reply.
    reply.xselection.property = answered ? property : None;
    reply.xselection.time = req.time;
    XSendEvent(x.display, req.requestor, False, NoEventMask, &reply);
    XFlush(x.display);
    return true;
}

#else

// Empty, yet defined, because the unique_ptr's destructor needs a complete type.
struct X11Clipboard::Impl {};
std::unique_ptr<X11Clipboard> X11Clipboard::open(SDL_Window*) { return nullptr; }
X11Clipboard::~X11Clipboard() = default;
bool X11Clipboard::offer(ClipboardOffer) { return false; }
std::optional<std::string> X11Clipboard::own_text() { return std::nullopt; }
bool X11Clipboard::handle(const SDL_Event&) { return false; }

#endif

}  // namespace ui
