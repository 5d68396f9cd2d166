// Hands a part of the window's back buffer to the display without a swap
// (window_glx.cpp), where the GL context offers it.
#pragma once

struct SDL_Window;

namespace ui {

class PartPresenter {
public:
    // For the window's current GL context; false where it cannot show parts.
    bool open(SDL_Window* window);
    // Shows the rectangle of the back buffer, in pixels from the bottom left.
    void show(int x, int y, int width, int height) const;

private:
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    void* copy_ = nullptr;
};

}  // namespace ui
