// The windows above the map: the unsaved-changes question and the shortcut
// overview. Each is centred, anchored and cannot be collapsed.
#include "app/app.h"
#include "app/keyboard.h"
#include "imgui.h"

namespace app {

namespace {

void center_next_window(ImGuiCond cond) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), cond, {0.5f, 0.5f});
}

constexpr ImGuiWindowFlags kDialogFlags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;

}  // namespace

int App::dialogs(ui::Frame& frame) {
    (void)frame;
    int answer = -1;
    if (pending) {
        center_next_window(ImGuiCond_Always);
        if (ImGui::Begin("Ungespeicherte Änderungen", nullptr, kDialogFlags | ImGuiWindowFlags_AlwaysAutoResize)) {
            const std::string message = "Möchtest du die Änderungen an „" + file_name() + "“ speichern?";
            ImGui::TextUnformatted(message.c_str());
            ImGui::Dummy({0.0f, 8.0f});
            if (ImGui::Button("Speichern")) answer = 0;
            ImGui::SameLine();
            if (ImGui::Button("Nicht speichern")) answer = 1;
            ImGui::SameLine();
            if (ImGui::Button("Abbrechen")) answer = 2;
        }
        ImGui::End();
    }
    if (shortcuts) {
        center_next_window(ImGuiCond_Always);
        ImGui::SetNextWindowSize({420.0f, 0.0f}, ImGuiCond_Appearing);
        bool open = true;
        if (ImGui::Begin("Tastenkürzel", &open, kDialogFlags)) {
            if (ImGui::BeginTable("##shortcuts", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
                for (const ShortcutRow& row : kShortcutOverview) {
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    ImGui::PushFont(nullptr, ImGui::GetStyle().FontSizeBase);
                    ImGui::TextUnformatted(row.keys.data(), row.keys.data() + row.keys.size());
                    ImGui::PopFont();
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(row.meaning.data(), row.meaning.data() + row.meaning.size());
                }
                ImGui::EndTable();
            }
        }
        ImGui::End();
        shortcuts = open;
    }
    return answer;
}

}  // namespace app
