// The bottom bar: sheet tabs, the status line, the topic count.
#include <cstdio>

#include "app/app.h"
#include "imgui.h"

namespace app {

void App::bottom_bar(ui::Frame& frame) {
    const ui::Vec2 screen = frame.input.screen_size;
    if (begin_panel("##bottom_bar", {{0, screen.y - kBottomBarHeight}, screen}, {8, 5}, kPanelFill)) {
        ImGui::Selectable(sheet().title.c_str(), true, ImGuiSelectableFlags_None, {72, 27});
        // The status line shows a message for four seconds.
        if (status && frame.input.time - status->second < 4.0) {
            ImGui::SameLine();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(status->first.c_str());
        }
        char count[64];
        std::snprintf(count, sizeof count, "Knoten: %zu / %zu", map_layout.order.size(), sheet().topics.size());
        ImGui::SameLine(screen.x - 8 - ImGui::CalcTextSize(count).x);
        ImGui::TextUnformatted(count);
    }
    ImGui::End();
}

}  // namespace app
