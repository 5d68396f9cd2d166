#include "ui/input.h"

#include "imgui_internal.h"

namespace ui {

void feed_imgui(const FrameInput& input) {
    ImGuiIO& io = ImGui::GetIO();
    for (const InputEvent& ev : input.events) {
        if (ev.consumed) continue;
        switch (ev.kind) {
            case EventKind::Key:
                io.AddKeyEvent(ImGuiMod_Ctrl, ev.mods.command);
                io.AddKeyEvent(ImGuiMod_Shift, ev.mods.shift);
                io.AddKeyEvent(ImGuiMod_Alt, ev.mods.alt);
                if (ev.key != ImGuiKey_None) io.AddKeyEvent(ev.key, ev.pressed);
                break;
            case EventKind::Text:
                // What a chord with Strg or Alt brings along is no typing, in a text field neither.
                if (!ev.mods.command && !ev.mods.alt) io.AddInputCharactersUTF8(ev.text.c_str());
                break;
            case EventKind::Paste:
                // A text field pastes through its own Strg+V handling, which reads
                // the clipboard and keeps line breaks as the field allows.
                io.AddKeyEvent(ImGuiMod_Ctrl, true);
                io.AddKeyEvent(ImGuiKey_V, true);
                io.AddKeyEvent(ImGuiKey_V, false);
                io.AddKeyEvent(ImGuiMod_Ctrl, input.mods.command);
                break;
            case EventKind::PointerMove:
                io.AddMousePosEvent(ev.pos.x, ev.pos.y);
                break;
            case EventKind::PointerButton:
                io.AddMousePosEvent(ev.pos.x, ev.pos.y);
                io.AddMouseButtonEvent(ev.button, ev.pressed);
                break;
            case EventKind::Wheel:
                io.AddMouseWheelEvent(ev.delta.x / 40.0f, ev.delta.y / 40.0f);
                break;
            case EventKind::Zoom:
                break;  // the canvas zooms itself; widgets never see it
            case EventKind::Focus:
                io.AddFocusEvent(ev.pressed);
                break;
        }
    }
}

bool text_input_pending() {
    for (const ImGuiInputEvent& e : ImGui::GetCurrentContext()->InputEventsQueue)
        if (e.Type == ImGuiInputEventType_Text) return true;
    return false;
}

}  // namespace ui
