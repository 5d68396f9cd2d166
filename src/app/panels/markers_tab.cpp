// The "Symbole" tab: the whole marker catalogue by category as toggle buttons
// for the selected topic. Toggling goes through ToggleMarker, so the category
// rules are the same as for the keyboard shortcuts.
#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/panels/controls.h"
#include "imgui.h"
#include "markers/catalog.h"

namespace app {

namespace {
constexpr const char* kCategories[] = {"Priorität", "Fortschritt", "Flagge", "Stern", "Symbol", "Gesicht", "Sonstiges"};
constexpr float kMarkerButton = 30.0f;
}  // namespace

void App::markers_tab(ui::Frame& frame) {
    const TopicId id = *sel.topic;
    // A copy: the list is read after the undo step of "Alle Symbole entfernen".
    const std::vector<std::string> current = sheet().get(id)->markers;
    for (const char* category : kCategories) {
        ImGui::Dummy({0.0f, 6.0f});
        panels::strong_text(frame, fonts, category);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {4.0f, 4.0f});
        bool first = true;
        for (const markers::MarkerDef& def : markers::CATALOG) {
            if (def.category != category) continue;
            ui::wrap_next(kMarkerButton, first);
            first = false;
            const bool selected = std::ranges::find(current, def.marker_id) != current.end();
            if (panels::marker_button(frame, def.marker_id, selected).clicked) {
                actions.push_back(Act::toggle_marker(std::string(def.marker_id)));
            }
            ImGui::SetItemTooltip("%.*s", static_cast<int>(def.caption.size()), def.caption.data());
        }
        ImGui::PopStyleVar();
    }
    // Markers of other programs that we keep for their export but cannot draw.
    const std::vector<std::string> unknown = sheet().get(id)->unknown_markers;
    if (!unknown.empty()) {
        ImGui::Dummy({0.0f, 6.0f});
        panels::strong_text(frame, fonts, "Andere Programme");
    }
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        ImGui::PushID(unknown[i].c_str());
        ImGui::AlignTextToFramePadding();
        ImGui::Text("Unbekannt: %s", unknown[i].c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton("Entfernen")) {
            change_document([&](model::Sheet& s) {
                if (model::Topic* t = s.get_mut(id)) std::erase(t->unknown_markers, unknown[i]);
            });
        }
        ImGui::SetItemTooltip("Nur in XMind sichtbar; wird beim XMind-Export mitgeschrieben.");
        ImGui::PopID();
    }
    ImGui::Dummy({0.0f, 10.0f});
    if ((!current.empty() || !unknown.empty() || selection_size(sel) > 1) && ImGui::Button("Alle Symbole entfernen")) {
        const std::vector<TopicId> targets = selected_or_root();
        change_document([&](model::Sheet& s) {
            for (const TopicId target : targets) {
                const model::Topic* c = s.get(target);
                if (!c || (c->markers.empty() && c->unknown_markers.empty())) continue;
                model::Topic* t = s.get_mut(target);
                t->markers.clear();
                t->unknown_markers.clear();
            }
        });
    }
    ImGui::Dummy({0.0f, 6.0f});
    panels::weak_text("Tipp: Strg+1 … Strg+6 setzt die Priorität.");
}

}  // namespace app
