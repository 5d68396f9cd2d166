// The top bar: the menu button, the document title and the tool groups.
#include "app/app.h"
#include "imgui.h"

namespace app {

void App::top_bar(ui::Frame& frame) {
    const ui::Vec2 screen = frame.input.screen_size;
    if (begin_panel("##top_bar", {{0, 0}, {screen.x, kTopBarHeight}}, {10, 8}, kPanelFill)) {
        ImGui::PushFont(nullptr, 18.0f);
        ImGui::Button("☰");
        ImGui::PopFont();
        ImGui::SetItemTooltip("Menü");
        ImGui::SameLine();
        ImGui::PushFont(nullptr, 15.0f);
        ImGui::AlignTextToFramePadding();
        const model::Topic* root = sheet().get(sheet().root);
        ImGui::TextUnformatted(root ? root->text.c_str() : "");
        ImGui::PopFont();
    }
    ImGui::End();
}

}  // namespace app
