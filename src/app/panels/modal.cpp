#include "app/panels/modal.h"

#include "imgui.h"
#include "ui/imgui_ext.h"

namespace panels {

namespace {

// Dims everything behind the modal window drawn next: a window over the
// whole viewport that takes the pointer, so nothing behind it reacts, and
// that never comes to the front when clicked. Drawn again before each modal
// window of a frame, it lies between the front window and those behind it.
void backdrop() {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 110));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin(kBackdropName, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing);
    // Above whatever came to the front since it last showed; the modal window then goes above it.
    ui::bring_current_window_to_front();
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

// The answer a window gives to Enter: drawn in the selection colour.
bool default_button(const char* label) {
    const ImVec4 sel = ImGui::GetStyleColorVec4(ImGuiCol_Header);
    ImGui::PushStyleColor(ImGuiCol_Button, sel);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4{sel.x * 1.15f, sel.y * 1.15f, sel.z * 1.15f, 1.0f});
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4{sel.x * 0.85f, sel.y * 0.85f, sel.z * 0.85f, 1.0f});
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4{1.0f, 1.0f, 1.0f, 1.0f});
    const bool clicked = ImGui::Button(label);
    ImGui::PopStyleColor(4);
    return clicked;
}

}  // namespace

bool modal_begin(ModalStack& stack, const ModalSpec& spec) {
    const int frame = ImGui::GetFrameCount();
    if (stack.frame != frame) {
        // Only a window drawn in the frame just before is in front: one that
        // comes back after a pause starts anew.
        stack.front = stack.frame == frame - 1 ? stack.drawn : 0;
        stack.drawn = 0;
        stack.frame = frame;
    }
    backdrop();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, {0.5f, 0.5f});
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (spec.width > 0.0f || spec.height > 0.0f) ImGui::SetNextWindowSize({spec.width, spec.height}, ImGuiCond_Appearing);
    if (spec.width <= 0.0f && spec.height <= 0.0f) flags |= ImGuiWindowFlags_AlwaysAutoResize;
    stack.open = true;
    const bool shown = ImGui::Begin(spec.title, spec.close_button ? &stack.open : nullptr, flags);
    ui::bring_current_window_to_front();    // above the backdrop
    stack.drawn = ImGui::GetID("##modal");  // names this window: seeded with its own id
    return shown;
}

std::optional<std::size_t> modal_end(ModalStack& stack, const ModalSpec& spec, bool shown) {
    std::optional<std::size_t> chosen;
    if (shown) {
        for (std::size_t i = 0; i < spec.buttons.size(); ++i) {
            if (i > 0) ImGui::SameLine();
            const char* label = spec.buttons[i];
            if (i == spec.default_button ? default_button(label) : ImGui::Button(label)) chosen = i;
        }
    }
    const bool front = stack.drawn == stack.front && stack.front != 0;
    ImGui::End();
    if (chosen) return chosen;
    if (!stack.open) return spec.cancel_button;
    if (!front) return std::nullopt;
    // Escape and Enter as in every desktop dialog; Enter is left to a field
    // or control that holds it (a text field, a slider being dragged).
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, false)) return spec.cancel_button;
    if (!ImGui::IsAnyItemActive() && (ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false)))
        return spec.default_button;
    return std::nullopt;
}

}  // namespace panels
