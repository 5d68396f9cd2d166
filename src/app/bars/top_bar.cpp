// The top bar: the main menu button, the document title, the two centred
// editing groups and the three right-aligned groups for history, view and
// the side panel. Buttons only queue actions; nothing runs while drawing.
#include "app/bars/top_bar.h"

#include <array>
#include <cmath>
#include <span>

#include "app/app.h"
#include "app/bars/icon_button.h"
#include "app/commands.h"
#include "app/panels/controls.h"
#include "app/startup.h"
#include "icons/icons.h"
#include "imgui.h"
#include "ui/painter.h"

namespace bars {

// Lays out and draws the strip along the top edge of the screen, frame by frame. App::top_bar
// places the menu button and the title from the left, then computes an x for each of five button
// groups and hands it to tool_group. The icon number ties a button together: it selects the
// picture, the lit state in tool_active and the action in tool_act. Two buttons open pop-ups
// instead, filled by main_menu and insert_menu. The group widths are calculated before drawing, so
// the size constants must agree with what is really drawn.
float centre_gap(float centre, float x) {
    // The two editing groups take 72 + 8 + 174 = 254 points, so a start 130 left of the centre
    // puts their middle within 3 points of it.
    const float start = centre - 130.0f;
    // With the centre at 640 and a title ending at 200, start is 510 and the gap 310. The result
    // is rounded to steps of 1/32 point.
    if (start > x + 8.0f) return std::round((start - x) * 32.0f) / 32.0f;
    // A title reaching too far, say to 505 with start at 510, pushes the groups to the right and
    // keeps 8 points between them.
    return 8.0f;
}

}  // namespace bars

namespace app {

namespace {

// A toolbar button: the command it gives, whose tooltip and keys come from
// the command table; none for the insert button, which opens its pop-up.
struct Tool {
    icons::Icon icon = icons::Icon::Plus;
    std::optional<Cmd> cmd;
};

constexpr std::array<Tool, 2> kInsertTools = {{
    {icons::Icon::AddChild, Cmd::AddChild},
    {icons::Icon::AddSibling, Cmd::AddSiblingAfter},
}};
constexpr std::array<Tool, 5> kEditTools = {{
    {icons::Icon::Relation, Cmd::Relation},
    {icons::Icon::Boundary, Cmd::Boundary},
    {icons::Icon::Note, Cmd::Note},
    {icons::Icon::Date, Cmd::Details},
    {icons::Icon::Plus, std::nullopt},
}};
constexpr std::array<Tool, 2> kHistoryTools = {{
    {icons::Icon::Undo, Cmd::Undo},
    {icons::Icon::Redo, Cmd::Redo},
}};
constexpr std::array<Tool, 3> kViewTools = {{
    {icons::Icon::FitMap, Cmd::FitMap},
    {icons::Icon::Outline, Cmd::Outline},
    {icons::Icon::Search, Cmd::Search},
}};
constexpr std::array<Tool, 2> kPanelTools = {{
    {icons::Icon::Markers, Cmd::Markers},
    {icons::Icon::SidePanel, Cmd::SidePanel},
}};

constexpr float kButton = 32.0f;      // an icon button, both ways
constexpr float kButtonGap = 2.0f;    // between the buttons of a group (bars::group)
constexpr float kGroupMargin = 3.0f;  // inside a group's frame
constexpr float kGroupRadius = 8.0f;
constexpr float kGroupGap = 8.0f;  // between two groups
constexpr char kMainMenuId[] = "##main_menu";
constexpr char kInsertMenuId[] = "##insert_menu";

// Five buttons give 6 + 160 + 8 = 174. There must be at least one button: the count is unsigned,
// and 0 - 1 would wrap to a huge number of gaps.
[[nodiscard]] float group_width(std::size_t buttons) {
    return 2.0f * kGroupMargin + static_cast<float>(buttons) * kButton + static_cast<float>(buttons - 1) * kButtonGap;
}
[[nodiscard]] float group_height() { return 2.0f * kGroupMargin + kButton; }

[[nodiscard]] bool tool_active(const App& a, icons::Icon icon) {
    switch (icon) {
        case icons::Icon::Relation:
            return a.sel.relation_from.has_value();
        case icons::Icon::Note:
            return a.note.topic.has_value();
        case icons::Icon::Date:
            return a.panes.panel && a.panes.tab == PanelTab::Details;
        case icons::Icon::Outline:
            return a.panes.outline;
        case icons::Icon::Search:
            return a.finder.shown;
        case icons::Icon::Markers:
            return a.panes.panel && a.panes.tab == PanelTab::Markers;
        case icons::Icon::SidePanel:
            return a.panes.panel;
        default:
            return false;
    }
}

// One group: its rounded frame, then its buttons in a row inside it. The
// insert button opens its pop-up instead of queuing an action.
void tool_group(App& a, ui::Frame& frame, ImVec2 at, std::span<const Tool> tools) {
    const float w = group_width(tools.size()), h = group_height();
    ui::Painter painter(ImGui::GetWindowDrawList(), {{at.x, at.y}, {at.x + w, at.y + h}});
    painter.rect_filled({{at.x, at.y}, {at.x + w, at.y + h}}, base::CornerRadius::same(kGroupRadius),
                        panels::toolkit_color(ImGuiCol_WindowBg));
    ImGui::SetCursorScreenPos({at.x + kGroupMargin, at.y + kGroupMargin});
    bars::group(frame, [&](bars::Row& row) {
        for (const Tool& t : tools) {
            const std::string tooltip = t.cmd ? tooltip_text(command(*t.cmd)) : std::string("Einfügen");
            const ui::IconButtonState b = bars::icon_button(row, t.icon, tooltip, tool_active(a, t.icon));
            if (!b.clicked) continue;
            if (t.cmd)
                a.actions.push_back(act_of(command(*t.cmd), frame.services.today()));
            else
                ImGui::OpenPopup(kInsertMenuId);
        }
    });
    if (tools.back().icon == icons::Icon::Plus) {
        // The pop-up hangs below the button that opens it.
        const ImVec2 below = ImGui::GetItemRectMax();
        ImGui::SetNextWindowPos({below.x - kGroupMargin - kButton, at.y + h + 2.0f}, ImGuiCond_Appearing);
        if (ImGui::BeginPopup(kInsertMenuId)) {
            a.insert_menu(frame);
            ImGui::EndPopup();
        }
    }
}

}  // namespace

std::vector<Cmd> toolbar_commands() {
    std::vector<Cmd> cmds;
    for (const std::span<const Tool> group :
         {std::span<const Tool>(kInsertTools), std::span<const Tool>(kEditTools), std::span<const Tool>(kHistoryTools),
          std::span<const Tool>(kViewTools), std::span<const Tool>(kPanelTools)})
        for (const Tool& t : group)
            if (t.cmd) cmds.push_back(*t.cmd);
    return cmds;
}

void App::top_bar(ui::Frame& frame) {
    const base::Vec2 screen = frame.input.screen_size;
    if (begin_panel("##top_bar", {{0, 0}, {screen.x, kTopBarHeight}}, {10, 8}, ui::kPanelFill)) {
        const ImVec2 origin = ImGui::GetWindowPos();
        const float mid_y = origin.y + kTopBarHeight * 0.5f;
        const float left = ImGui::GetCursorScreenPos().x;

        // The menu button; its drop-down opens right below it.
        ImGui::PushFont(nullptr, toolkit_size(18.0f));
        ImGui::SetCursorScreenPos({left, std::floor(mid_y - ImGui::GetFrameHeight() * 0.5f)});
        if (ImGui::Button("☰")) ImGui::OpenPopup(kMainMenuId);
        ImGui::PopFont();
        ImGui::SetItemTooltip("Menü");
        const ImVec2 menu_min = ImGui::GetItemRectMin(), menu_max = ImGui::GetItemRectMax();
        ImGui::SetNextWindowPos({menu_min.x, menu_max.y + 2.0f}, ImGuiCond_Appearing);
        if (ImGui::BeginPopup(kMainMenuId)) {
            main_menu(frame);
            ImGui::EndPopup();
        }

        // The title, with the bullet while there are unsaved changes.
        ImGui::PushFont(nullptr, toolkit_size(15.0f));
        const std::string name = file_name();
        ImGui::SetCursorScreenPos({menu_max.x + 4.0f, std::floor(mid_y - ImGui::GetTextLineHeight() * 0.5f)});
        ImGui::TextUnformatted(name.data(), name.data() + name.size());
        if (history.dirty) {
            ImGui::SameLine(0.0f, 0.0f);
            ImGui::TextUnformatted(" •");
        }
        ImGui::PopFont();

        // 3.–5. The editing groups, centred unless the title is in the way.
        const float group_top = std::floor(mid_y - group_height() * 0.5f);
        float x = ImGui::GetItemRectMax().x;
        x += bars::centre_gap(origin.x + screen.x * 0.5f, x);
        tool_group(*this, frame, {x, group_top}, kInsertTools);
        x += group_width(kInsertTools.size()) + kGroupGap;
        tool_group(*this, frame, {x, group_top}, kEditTools);

        // History, view and side panel, laid out from the right edge.
        const float right = origin.x + screen.x - 10.0f;
        x = right - group_width(kPanelTools.size()) - kGroupGap - group_width(kViewTools.size()) - kGroupGap -
            group_width(kHistoryTools.size());
        tool_group(*this, frame, {x, group_top}, kHistoryTools);
        x += group_width(kHistoryTools.size()) + kGroupGap;
        tool_group(*this, frame, {x, group_top}, kViewTools);
        x += group_width(kViewTools.size()) + kGroupGap;
        tool_group(*this, frame, {x, group_top}, kPanelTools);
    }
    ImGui::End();
}

}  // namespace app
