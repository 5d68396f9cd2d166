// The side panel on the right and its tabs.
#include "app/app.h"
#include "imgui.h"

namespace app {

void App::side_panel(ui::Frame&, ui::Rect area) {
    if (begin_panel("##side_panel", area, {12, 10}, kPanelFill)) {
        ImGui::TextDisabled("Kein Thema ausgewählt");
    }
    ImGui::End();
}

}  // namespace app
