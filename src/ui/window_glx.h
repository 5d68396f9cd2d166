// Hands a part of the window's back buffer to the display without a swap,
// and moves a part of what the window shows (window_glx.cpp), where the GL
// context and the window system offer it.
#pragma once

struct SDL_Window;

namespace ui {

class PartPresenter {
public:
    PartPresenter() = default;
    PartPresenter(const PartPresenter&) = delete;
    PartPresenter& operator=(const PartPresenter&) = delete;
    // For the window's current GL context; false where it cannot show parts.
    bool open(SDL_Window* window);
    // Shows the rectangle of the back buffer, in pixels from the top left.
    void show(int x, int y, int width, int height) const;
    // Moves what the window shows in the rectangle by (dx, dy), in pixels
    // from the top left; the window system copies it, the GL does not draw.
    void move(int x, int y, int width, int height, int dx, int dy) const;
    // Hands what was asked to the window system.
    void flush() const;
    // Lets go of the window system's resources, before the window closes.
    void close();

private:
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    void* copy_ = nullptr;
    void* gc_ = nullptr;
};

}  // namespace ui
