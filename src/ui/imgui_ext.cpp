#include "ui/imgui_ext.h"

#include <algorithm>

#include "imgui_internal.h"

namespace ui {

bool is_active(ImGuiID id) { return id != 0 && ImGui::GetActiveID() == id; }

bool any_popup_open() { return !ImGui::GetCurrentContext()->OpenPopupStack.empty(); }

bool toolkit_busy() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return !g.InputEventsQueue.empty() || g.NavMoveSubmitted || g.NavMoveScoringItems || g.NavMoveForwardToNextFrame ||
           g.NavNextActivateId != 0 || g.NavActivateId != 0;
}

void release_focus() {
    if (ImGui::GetCurrentContext()->NavId != 0) ImGui::SetWindowFocus(nullptr);
}

bool field_focused_by_request() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return g.ActiveIdIsJustActivated && g.NavActivateId == g.ActiveId;
}

bool tooltip_covers(base::Vec2 p) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* w : g.Windows) {
        if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->WasActive && w->Rect().Contains({p.x, p.y})) return true;
    }
    return false;
}

float last_window_height(const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w ? w->Size.y : 0.0f;
}

void bring_current_window_to_front() { ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow()); }

ImGuiID hash_id(const void* data, std::size_t size) { return ImHashData(data, size, ImGui::GetCurrentWindow()->IDStack.back()); }

bool press_item(ImGuiID id, base::Rect r, ItemPress& out) {
    const ImRect bb({r.min.x, r.min.y}, {r.max.x, r.max.y});
    if (!ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_NoNav)) return false;
    out.released = ImGui::ButtonBehavior(bb, id, &out.hovered, &out.held, ImGuiButtonFlags_MouseButtonLeft);
    return true;
}

bool invisible_button_on_press(const char* id, base::Vec2 size) {
    return ImGui::InvisibleButton(id, {size.x, size.y}, ImGuiButtonFlags_PressedOnClick);
}

void vertical_separator_line() { ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical); }

void widen_content(float width) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    w->DC.CursorMaxPos.x = std::max(w->DC.CursorMaxPos.x, w->DC.CursorStartPos.x + width);
}

}  // namespace ui
