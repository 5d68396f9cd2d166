// The bottom bar: the sheet tabs with their menu and the in-place rename, the
// new-sheet button, the status line, and on the right the topic counter, the
// zoom drop-down and the view switch.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/bars/bottom_bar.h"

#include "app/app.h"
#include "app/bars/icon_button.h"
#include "app/panels/controls.h"
#include "base/utf8.h"
#include "icons/icons.h"
#include "imgui.h"
#include "ui/imgui_ext.h"

namespace bars {

void format_zoom(float zoom, char* out, std::size_t size) { std::snprintf(out, size, "%.0f%%", static_cast<double>(zoom) * 100.0); }

bool zoom_marks(float zoom, float preset) { return std::abs(zoom - preset) < 0.01f; }

}  // namespace bars

namespace app {

namespace {

constexpr float kTabMinWidth = 72.0f;
constexpr std::size_t kMaxTabTitleBytes = 80;  // a tab shows a line of at most this
constexpr float kTabHeight = 27.0f;
constexpr float kRenameWidth = 110.0f;
constexpr float kZoomWidth = 70.0f;
constexpr double kStatusSeconds = 4.0;

// Vertically centres the next item of height h on the bar's content row.
void centre_next(float row_top, float row_height, float h) {
    // Whole points: an edge on half a pixel shows as a faint dotted line.
    ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, std::floor(row_top + (row_height - h) * 0.5f)});
}

// The title is drawn by hand: it may be empty or hold "##", which Dear
// ImGui would read as part of the widget's identity. A tab shows one line
// of it, cut short: an imported map's sheet may be named by a root topic
// of megabytes.
void sheet_tab(App& a, std::size_t i, float row_top, float row_h) {
    const std::string title = base::first_line_cut(a.doc.sheets[i].title, kMaxTabTitleBytes);
    const char* begin = title.data();
    const char* end = begin + title.size();
    const ImVec2 text = ImGui::CalcTextSize(begin, end);
    const float w = std::max(kTabMinWidth, text.x + 2.0f * ImGui::GetStyle().FramePadding.x);
    centre_next(row_top, row_h, kTabHeight);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ImGui::Selectable("##tab", a.doc.active == i, ImGuiSelectableFlags_AllowDoubleClick, {w, kTabHeight})) {
        a.actions.push_back(Act::switch_sheet(i));
    }
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) a.edit.renaming_sheet = i;
    ImGui::SetItemTooltip("Doppelklick: umbenennen · Rechtsklick: mehr");
    ImGui::GetWindowDrawList()->AddText({at.x + (w - text.x) * 0.5f, at.y + (kTabHeight - text.y) * 0.5f},
                                        ImGui::GetColorU32(ImGuiCol_Text), begin, end);
    if (ImGui::BeginPopupContextItem("##tab_menu")) {
        if (ImGui::MenuItem("Umbenennen")) a.edit.renaming_sheet = i;
        if (ImGui::MenuItem("Duplizieren")) a.actions.push_back(Act::duplicate_sheet(i));
        if (ImGui::MenuItem("Löschen", nullptr, false, a.doc.sheets.size() > 1)) a.actions.push_back(Act::delete_sheet(i));
        ImGui::EndPopup();
    }
}

// The title is edited in place: renaming is no undo step, but the file changes.
void rename_field(App& a, std::size_t i, float row_top, float row_h) {
    centre_next(row_top, row_h, ImGui::GetFrameHeight());
    // The field keeps asking for the keyboard until it has it.
    if (!ui::is_active(ImGui::GetID("##rename"))) ImGui::SetKeyboardFocusHere();
    panels::text_field("##rename", a.doc.sheets[i].title, nullptr, kRenameWidth, a.focused.text);
    // Enter, Escape (which restores the old title) and a click elsewhere all
    // end the edit by taking the keyboard away from the field.
    if (ImGui::IsItemDeactivated()) {
        a.edit.renaming_sheet.reset();
        a.mark_changed();
    }
}

void vertical_separator() {
    ImGui::SameLine();
    ui::vertical_separator_line();
    ImGui::SameLine();
}

}  // namespace

void App::bottom_bar(ui::Frame& frame) {
    const base::Vec2 screen = frame.input.screen_size;
    if (begin_panel("##bottom_bar", {{0, screen.y - kBottomBarHeight}, screen}, {8, 5}, ui::kPanelFill)) {
        const float row_top = ImGui::GetCursorScreenPos().y;
        const float row_h = kBottomBarHeight - 2.0f * 5.0f;
        if (edit.renaming_sheet && *edit.renaming_sheet >= doc.sheets.size()) edit.renaming_sheet.reset();

        // One tab per sheet, or the rename field in its place.
        for (std::size_t i = 0; i < doc.sheets.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            if (edit.renaming_sheet == i)
                rename_field(*this, i, row_top, row_h);
            else
                sheet_tab(*this, i, row_top, row_h);
            ImGui::PopID();
            ImGui::SameLine(0.0f, 4.0f);
        }

        // A new sheet.
        centre_next(row_top, row_h, 32.0f);
        if (bars::icon_button(frame, icons::Icon::Plus, "Neue Map (Blatt)", false).clicked) actions.push_back(Act::make(ActKind::AddSheet));

        // A long picture export's progress, else (below, once the room on the
        // right is known) the status message, for four seconds after it was set.
        const bool progress = picture_progress_due(frame);
        if (progress) {
            ImGui::SameLine(0.0f, 12.0f);
            centre_next(row_top, row_h, ImGui::GetFrameHeight());
            picture_progress(frame);
        }

        // Right-aligned: counter, zoom and the view switch.
        char count[64];
        std::snprintf(count, sizeof count, "Knoten: %d / %zu", sel.topic ? 1 : 0, sheet().topics.size());
        char zoom_text[32];
        bars::format_zoom(view.zoom, zoom_text, sizeof zoom_text);
        const char* switch_label = panes.outline ? "Mindmap" : "Gliederung";
        const ImGuiStyle& st = ImGui::GetStyle();
        const float sep = 1.0f + 2.0f * st.ItemSpacing.x;
        const float width =
            ImGui::CalcTextSize(count).x + sep + kZoomWidth + sep + ImGui::CalcTextSize(switch_label).x + 2.0f * st.FramePadding.x;
        if (!progress && status && frame.input.time - status->second < kStatusSeconds) {
            // A long message stops short of the counter, cut with "…"; the
            // pointer on it shows the whole text.
            ImGui::SameLine(0.0f, 12.0f);
            centre_next(row_top, row_h, ImGui::GetTextLineHeight());
            const float room = ImGui::GetWindowWidth() - st.WindowPadding.x - width - ImGui::GetCursorPosX() - st.ItemSpacing.x;
            if (ui::text_cut_to(status->first, room) && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", status->first.c_str());
        }
        ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowWidth() - st.WindowPadding.x - width), 0.0f);
        centre_next(row_top, row_h, ImGui::GetTextLineHeight());
        ImGui::TextUnformatted(count);
        vertical_separator();
        centre_next(row_top, row_h, ImGui::GetFrameHeight());
        ImGui::SetNextItemWidth(kZoomWidth);
        if (ImGui::BeginCombo("##zoom", zoom_text)) {
            char preset[16];
            for (float z : bars::kZoomPresets) {
                bars::format_zoom(z, preset, sizeof preset);
                if (ImGui::Selectable(preset, bars::zoom_marks(view.zoom, z))) actions.push_back(Act::zoom_to(z));
            }
            if (ImGui::Selectable("Einpassen")) actions.push_back(Act::make(ActKind::FitMap));
            ImGui::EndCombo();
        }
        vertical_separator();
        centre_next(row_top, row_h, ImGui::GetFrameHeight());
        if (ImGui::Button(switch_label)) actions.push_back(Act::make(ActKind::ToggleOutline));
    }
    ImGui::End();
}

}  // namespace app
