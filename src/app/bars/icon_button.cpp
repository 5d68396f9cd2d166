/*
 * Draws icon buttons and lays them out in rows. The row overload has place_in_row set the cursor,
 * then hands over to the plain one, so it needs a row from begin_group, which fills in the frame
 * and the top.
 */
#include "app/bars/icon_button.h"

#include "app/panels/controls.h"
#include "icons/icons.h"
#include "imgui.h"
#include "ui/painter.h"

namespace bars {

namespace {

constexpr float BUTTON = 32.0f;
constexpr float ICON = 20.0f;
constexpr float ROUNDING = 6.0f;
constexpr float GAP = 2.0f;  // between the items of a row

}  // namespace

ui::IconButtonState icon_button(ui::Frame& ui, icons::Icon icon, std::string_view tooltip, bool selected) {
    ImGui::PushID(static_cast<int>(icon));
    ImGui::PushID(tooltip.data(), tooltip.data() + tooltip.size());
    const ui::IconButtonState res = ui::icon_button_frame("##icon", BUTTON);
    ImGui::PopID();
    ImGui::PopID();

    ui::Painter p = panels::window_painter();
    if (selected) {
        p.rect_filled(res.rect, base::CornerRadius::same(ROUNDING), panels::selected_tint());
    } else if (res.hovered) {
        p.rect_filled(res.rect, base::CornerRadius::same(ROUNDING), panels::toolkit_color(ImGuiCol_ButtonHovered));
    }
    icons::paint(p, ui.text, base::Rect::from_center_size(res.rect.center(), {ICON, ICON}), icon, panels::toolkit_color(ImGuiCol_Text));
    // Applies to the last submitted item, so no other item may come between the button and this
    // call. The precision bounds a view that need not be zero-terminated.
    if (!tooltip.empty()) ImGui::SetItemTooltip("%.*s", int(tooltip.size()), tooltip.data());
    return res;
}

ui::IconButtonState icon_button(Row& row, icons::Icon icon, std::string_view tooltip, bool selected) {
    place_in_row(row, BUTTON);
    return icon_button(*row.ui, icon, tooltip, selected);
}

void place_in_row(Row& row, float item_height) {
    // The first item skips this, or it would join the line of whatever precedes the group.
    if (row.items > 0) ImGui::SameLine(0.0f, GAP);
    const ImVec2 cur = ImGui::GetCursorScreenPos();
    // Measured from the row's top, not cur.y, which carries the previous item's centring offset: a
    // height of 20 in a row of 32 starts 6 below the top.
    ImGui::SetCursorScreenPos({cur.x, row.top + (row.height - item_height) * 0.5f});
    ++row.items;
}

Row begin_group(ui::Frame& ui) {
    ImGui::BeginGroup();
    Row row;
    row.ui = &ui;
    row.top = ImGui::GetCursorScreenPos().y;
    return row;
}

void end_group(const Row&) { ImGui::EndGroup(); }

}  // namespace bars
