// One frame's input and the window commands the app answers with.
//
// The window (or the headless driver in tests) collects the events of a frame
// into FrameInput. The app looks at them first and marks the ones it takes
// (global shortcuts, typing that starts an edit, keys an editor handles) as
// consumed; only the rest reach Dear ImGui, so no widget sees a consumed key.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "imgui.h"
#include "ui/image.h"
#include "ui/window_defaults.h"

namespace ui {

struct Modifiers {
    bool command = false;  // "Strg": Ctrl, or Cmd on macOS
    bool shift = false;
    bool alt = false;
    friend bool operator==(Modifiers, Modifiers) = default;
};

enum class EventKind {
    Key,            // key press or release (key, second_key, pressed, repeat, mods)
    Text,           // typed text (text; mods: the modifiers held while it was typed)
    Paste,          // paste from the system clipboard (text)
    PointerMove,    // pos
    PointerButton,  // pos, button, pressed, clicks (1 = click, 2 = double click)
    Wheel,          // delta in points (x, y)
    Zoom,           // zoom factor from Ctrl+wheel or pinch (zoom)
    Focus,          // keyboard focus gained or lost (pressed = gained); headless runs only,
                    // the window hands its own focus changes to the backend directly
};

struct InputEvent {
    EventKind kind = EventKind::Key;
    ImGuiKey key = ImGuiKey_None;  // the key by the symbol the keyboard layout gives it
    // Another key the same press stands for, tried when no shortcut takes
    // `key`: the digit on a key whose digit needs Shift (French keyboards).
    ImGuiKey second_key = ImGuiKey_None;
    bool pressed = false;
    bool repeat = false;
    Modifiers mods;
    std::string text;
    base::Vec2 pos;
    base::Vec2 delta;
    int button = 0;  // 0 left, 1 right, 2 middle
    int clicks = 0;
    float zoom = 1.0f;
    bool consumed = false;  // taken by the app; not handed to Dear ImGui
};

struct FrameInput {
    std::vector<InputEvent> events;
    double time = 0.0;  // input time in seconds since start
    float pixels_per_point = 1.0f;
    base::Vec2 screen_size = kWindowSize;        // points
    base::Vec2 pointer{-1, -1};                  // last known pointer position, points
    Modifiers mods;                              // modifiers held now
    bool close_requested = false;                // the window system asked to close
    std::vector<std::filesystem::path> dropped;  // files dropped on the window, in the order the desktop gave them
    std::vector<Image> screenshots;              // delivered at the start of the frame after a request
};

// Pointer shapes the app can ask for over the toolkit's own choice.
enum class PointerShape : std::uint8_t {
    Default,    // whatever Dear ImGui chose (arrow, text beam, …)
    Grab,       // a hand: something is being dragged
    Crosshair,  // pick a point: a relation's target
};

// A part of the window that moved as a whole since the last frame (a panned
// canvas): the Dear ImGui window of that name and the area it moves in, in
// points. The window moves its kept picture along and draws only what came
// into view; the delta is taken only in whole pixels.
struct Scroll {
    std::string window;
    base::Rect rect;
    base::Vec2 delta;
};

// What the app asks of the window this frame; applied after the frame.
struct WindowCommands {
    PointerShape pointer = PointerShape::Default;  // shape for the next frames until asked again
    bool close = false;                            // close the window (ends the run loop)
    bool cancel_close = false;                     // keep the window open despite the close request
    std::optional<std::string> title;
    bool screenshot = false;              // deliver the whole window as RGBA in the next frame
    bool repaint_now = false;             // run another frame right away
    std::optional<double> repaint_after;  // run a frame within this many seconds
    std::optional<int> exit_code;         // end the process at once with this code
    std::optional<Scroll> scroll;         // this frame moved a part of the window (a hint; the window checks it)
    void request_repaint_after(double seconds) { repaint_after = repaint_after ? std::min(*repaint_after, seconds) : seconds; }
};

// Hands the events the app did not consume to the current Dear ImGui context.
void feed_imgui(const FrameInput& input);

// True while Dear ImGui still holds typed text that no widget has seen yet:
// it hands fast input over a part per frame, so text typed just before a key
// the app takes for itself may arrive frames after that key.
[[nodiscard]] bool text_input_pending();

}  // namespace ui
