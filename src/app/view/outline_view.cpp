// The outline view: the map as an indented list of editable rows.
#include "app/app.h"
#include "imgui.h"

namespace app {

void App::outline_view(ui::Frame&) {
    if (begin_panel("##outline", canvas_rect, {16, 12}, bg())) {
        std::vector<TopicId> order;
        sheet().visible_order(sheet().root, order);
        for (TopicId id : order) {
            const model::Topic* t = sheet().get(id);
            ImGui::Indent(26.0f * static_cast<float>(sheet().level(id)));
            ImGui::TextUnformatted(t->text.c_str());
            ImGui::Unindent(26.0f * static_cast<float>(sheet().level(id)));
        }
    }
    ImGui::End();
}

}  // namespace app
