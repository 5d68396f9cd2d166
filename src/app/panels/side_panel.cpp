// The side panel on the right: the tab bar and the scroll area that holds the
// tab body ("Stil", "Symbole", "Details", "Map").
#include <array>

#include "app/app.h"
#include "app/panels/controls.h"
#include "imgui.h"

namespace app {

namespace {

constexpr std::array<const char*, 4> kTabNames = {"Stil", "Symbole", "Details", "Map"};
constexpr ImU32 kCurrentTabHovered = IM_COL32(40, 121, 206, 255);  // the selection blue, a shade lighter
constexpr float kTabHeight = 30.0f;
constexpr float kTabGap = 2.0f;
constexpr float kScrollRoom = 14.0f;  // the body leaves this much for the scroll bar

}  // namespace

void App::side_panel(ui::Frame& frame, base::Rect area) {
    if (begin_panel("##side_panel", area, {12, 10}, ui::kPanelFill)) {
        // The line between map and panel lies on the window's edge, outside its inner clip.
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->PushClipRect({area.min.x, area.min.y}, {area.max.x, area.max.y}, false);
        list->AddLine({area.min.x + 0.5f, area.min.y}, {area.min.x + 0.5f, area.max.y}, ImGui::GetColorU32(ImGuiCol_Separator));
        list->PopClipRect();

        const panels::BoxFrame box = panels::begin_box(3.0f);
        const float width = (box.width - 2.0f * box.margin - kTabGap * 3.0f) / 4.0f;
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kTabGap, kTabGap});
        for (std::size_t i = 0; i < kTabNames.size(); ++i) {
            if (i > 0) ImGui::SameLine();
            const bool current = panes.tab == static_cast<PanelTab>(i);
            ImGui::PushStyleColor(ImGuiCol_Button, current ? ImGui::GetColorU32(ImGuiCol_Header) : IM_COL32(0, 0, 0, 0));
            // The shown tab stays blue under the pointer, a little lighter.
            if (current) {
                ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kCurrentTabHovered);
                ImGui::PushStyleColor(ImGuiCol_ButtonActive, kCurrentTabHovered);
            }
            if (ImGui::Button(kTabNames[i], {width, kTabHeight})) panes.tab = static_cast<PanelTab>(i);
            ImGui::PopStyleColor(current ? 3 : 1);
        }
        ImGui::PopStyleVar();
        panels::end_box(box, 8.0f, panels::toolkit_color(ImGuiCol_ChildBg));

        ImGui::Dummy({0.0f, 6.0f - ImGui::GetStyle().ItemSpacing.y});
        ImGui::SetNextWindowContentSize({ImGui::GetContentRegionAvail().x - kScrollRoom, 0.0f});
        ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
        if (ImGui::BeginChild("##tab_body")) {
            const bool has_topic = sel.topic && sheet().get(*sel.topic);
            switch (panes.tab) {
                case PanelTab::Style:
                    has_topic ? style_tab(frame) : no_selection(frame);
                    break;
                case PanelTab::Markers:
                    has_topic ? markers_tab(frame) : no_selection(frame);
                    break;
                case PanelTab::Details:
                    has_topic ? details_tab(frame) : no_selection(frame);
                    break;
                case PanelTab::Map:
                    map_tab(frame);
                    break;
            }
        }
        ImGui::EndChild();
        ImGui::PopStyleColor();
    }
    ImGui::End();
}

void App::no_selection(ui::Frame& frame) {
    ImGui::Dummy({0.0f, 30.0f});
    panels::strong_text(frame, fonts, "Kein Thema ausgewählt", true);
    panels::weak_text("Klicke auf ein Thema in der Map.", true);
}

}  // namespace app
