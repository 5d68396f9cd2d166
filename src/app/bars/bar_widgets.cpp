#include "app/bars/bar_widgets.h"

#include <algorithm>

#include "imgui.h"
#include "imgui_internal.h"
#include "markers/catalog.h"
#include "markers/paint.h"
#include "ui/painter.h"

namespace bars {

namespace {

// Dear ImGui edits in place and asks for more room through this callback; the
// string's own buffer is handed over, so typing allocates only when it grows.
int grow_string(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

constexpr float kMarkerButton = 30.0f;
constexpr float kMarkerInset = 6.0f;
constexpr float kMarkerRounding = 6.0f;

}  // namespace

bool text_input(const char* id, std::string& text, const char* hint, float width) {
    ImGui::SetNextItemWidth(width);
    return ImGui::InputTextWithHint(id, hint, text.data(), text.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
                                    grow_string, &text);
}

ui::Rgba style_color(int imgui_color) {
    const ImU32 c = ImGui::GetColorU32(static_cast<ImGuiCol>(imgui_color));
    return {static_cast<std::uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_G_SHIFT),
            static_cast<std::uint8_t>(c >> IM_COL32_B_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_A_SHIFT)};
}

void reserve_menu_width(float width) {
    // A pop-up sizes itself to its contents: widening the content box is
    // enough, and unlike a dummy item it adds no line.
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float inner = width - 2.0f * ImGui::GetStyle().WindowPadding.x;
    w->DC.CursorMaxPos.x = std::max(w->DC.CursorMaxPos.x, w->DC.CursorStartPos.x + inner);
}

ui::IconButtonState marker_button(ui::Frame& frame, std::string_view marker_id, bool selected) {
    ImGui::PushID(marker_id.data(), marker_id.data() + marker_id.size());
    const ui::IconButtonState b = ui::icon_button_frame("##marker", kMarkerButton);
    ImGui::PopID();
    ui::Painter painter(ImGui::GetWindowDrawList(), b.rect);
    if (selected) painter.rect_filled(b.rect, ui::CornerRadius::same(kMarkerRounding), style_color(ImGuiCol_Header).faded(0.7f));
    else if (b.hovered) painter.rect_filled(b.rect, ui::CornerRadius::same(kMarkerRounding), style_color(ImGuiCol_ButtonHovered));
    const ui::Rect inner{{b.rect.min.x + kMarkerInset, b.rect.min.y + kMarkerInset}, {b.rect.max.x - kMarkerInset, b.rect.max.y - kMarkerInset}};
    markers::paint(painter, frame.text, inner, marker_id, style_color(ImGuiCol_Text));
    if (const markers::MarkerDef* def = markers::find(marker_id)) {
        ImGui::SetItemTooltip("%.*s", static_cast<int>(def->caption.size()), def->caption.data());
    }
    return b;
}

}  // namespace bars
