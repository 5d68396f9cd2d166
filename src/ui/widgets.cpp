/*
 * Date texts, pop-up placement and a few Dear ImGui widgets that are called anew each frame. The
 * date picker ties most of it together: it formats the button's label, places the pop-up by the
 * size remembered from earlier frames, draws a month grid and writes the picked day into the
 * caller's date. Row wrapping and the icon button work from the layout cursor, so they must be
 * called exactly where their item goes. The widgets need a current window; the name, format and
 * placement functions touch no Dear ImGui state.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cstdio>

#include "imgui.h"

namespace ui {

namespace {
using namespace std::chrono;

constexpr const char* kWeekdayShort[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
constexpr const char* kWeekday[7] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
constexpr const char* kMonth[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// ISO counts Monday as 1 and Sunday as 7, so this gives 0 to 6, the order of the name tables.
unsigned monday_index(weekday wd) { return wd.iso_encoding() - 1; }

}  // namespace

const char* weekday_short_name(weekday wd) { return kWeekdayShort[monday_index(wd) % 7]; }
const char* weekday_name(weekday wd) { return kWeekday[monday_index(wd) % 7]; }
// January is 1: (1 + 11) % 12 = 0. The modulo also keeps an invalid month inside the table.
const char* month_name(month m) { return kMonth[(static_cast<unsigned>(m) + 11) % 12]; }

std::string format_date(year_month_day d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", static_cast<unsigned>(d.day()), static_cast<unsigned>(d.month()),
                  static_cast<int>(d.year()));
    return buf;
}

base::Rect place_beside(base::Rect field, base::Vec2 size, base::Rect window) {
    constexpr float kGap = 6.0f, kMargin = 4.0f;
    // A field starting at x = 500 and a 290 wide pop-up give 500 - 6 - 290 = 204; a field at x =
    // 200 gives -96 and takes the branch below.
    base::Vec2 at{field.min.x - kGap - size.x, field.min.y};  // left of the field, level with it
    if (at.x < window.min.x + kMargin) {
        // No room on the left: under the field, its right edges aligned; above it when the bottom is too near.
        at = {field.max.x - size.x, field.max.y + kGap};
        if (at.y + size.y > window.max.y - kMargin) at.y = field.min.y - kGap - size.y;
    }
    // std::clamp needs its lower bound not above its upper one. The inner max ensures that when
    // the pop-up is larger than the window, which then pins it to the left margin.
    at.x = std::clamp(at.x, window.min.x + kMargin, std::max(window.min.x + kMargin, window.max.x - kMargin - size.x));
    at.y = std::clamp(at.y, window.min.y + kMargin, std::max(window.min.y + kMargin, window.max.y - kMargin - size.y));
    return base::Rect::from_min_size(at, size);
}

bool date_picker(const char* id, year_month_day& date, year_month_day today) {
    bool changed = false;
    ImGui::PushID(id);
    const std::string label = format_date(date) + "  📅";
    ImGuiStorage* store = ImGui::GetStateStorage();
    if (ImGui::Button(label.c_str())) {
        ImGui::OpenPopup("##date_picker");
        // The grid opens on the month of the current date; the shown month
        // lives in Dear ImGui's per-window storage, not in a static.
        store->SetInt(ImGui::GetID("##shown"),
                      static_cast<int>(date.year()) * 12 + static_cast<int>(static_cast<unsigned>(date.month())) - 1);
    }
    // Beside the field and inside the window, at the size it had last time (a first guess before).
    const ImGuiID w_key = ImGui::GetID("##popup_w"), h_key = ImGui::GetID("##popup_h");
    const base::Vec2 size{store->GetFloat(w_key, 290.0f), store->GetFloat(h_key, 260.0f)};
    // These read the last item's rectangle, so no other widget may come between the button and
    // this line.
    const ImVec2 fmin = ImGui::GetItemRectMin(), fmax = ImGui::GetItemRectMax();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const base::Rect place = place_beside({{fmin.x, fmin.y}, {fmax.x, fmax.y}}, size,
                                          base::Rect::from_min_size({vp->Pos.x, vp->Pos.y}, {vp->Size.x, vp->Size.y}));
    ImGui::SetNextWindowPos({place.min.x, place.min.y});
    if (ImGui::BeginPopup("##date_picker")) {
        // Its first frame measures the content at an arbitrary size: keep the size it settles at.
        if (!ImGui::IsWindowAppearing()) {
            // The size goes into the outer window's storage, fetched before BeginPopup, because
            // the next placement reads it there.
            store->SetFloat(w_key, std::min(ImGui::GetWindowSize().x, 400.0f));
            store->SetFloat(h_key, std::min(ImGui::GetWindowSize().y, 400.0f));
        }
        ImGuiStorage* st = ImGui::GetStateStorage();
        const ImGuiID key = ImGui::GetID("##shown");
        int shown = st->GetInt(key, static_cast<int>(date.year()) * 12 + static_cast<int>(static_cast<unsigned>(date.month())) - 1);
        if (ImGui::ArrowButton("##prev", ImGuiDir_Left)) --shown;
        ImGui::SameLine();
        // The month shown is one running number, so stepping over a year's end needs no special
        // case: 24288 is January 2024, and one less gives 24287 / 12 = 2023 and 24287 % 12 + 1 =
        // 12.
        const year_month ym{year{shown / 12}, month{static_cast<unsigned>(shown % 12 + 1)}};
        char title[64];
        std::snprintf(title, sizeof title, "%s %d", month_name(ym.month()), static_cast<int>(ym.year()));
        const float grid_w = 7 * 30.0f + 6 * ImGui::GetStyle().ItemSpacing.x;
        const float tw = ImGui::CalcTextSize(title).x;
        const float arrow = ImGui::GetFrameHeight();
        // SameLine has already added one spacing after the left arrow, so it is taken off again.
        // With a grid of 258, arrows of 20, a title of 98 and a spacing of 8, the shift is 120 / 2
        // - 8 = 52.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (grid_w - 2 * arrow - tw) * 0.5f - ImGui::GetStyle().ItemSpacing.x));
        ImGui::TextUnformatted(title);
        ImGui::SameLine(std::max(grid_w - arrow + ImGui::GetStyle().WindowPadding.x, ImGui::GetCursorPosX()));
        // The title and grid use the month computed above, so this step shows in the next frame,
        // while the left arrow acts at once.
        if (ImGui::ArrowButton("##next", ImGuiDir_Right)) ++shown;
        st->SetInt(key, shown);

        // Saturdays and Sundays in a warm tone, today ringed in the accent colour, numbers centred in their cells.
        const ImVec4 weekend{0.93f, 0.55f, 0.50f, 1.0f};
        const ImU32 ring = ImGui::GetColorU32(ImGuiCol_PlotLinesHovered);
        ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, {0.5f, 0.5f});
        if (ImGui::BeginTable("##grid", 7, ImGuiTableFlags_SizingFixedSame)) {
            for (int c = 0; c < 7; ++c) ImGui::TableSetupColumn(kWeekdayShort[c], ImGuiTableColumnFlags_WidthFixed, 30.0f);
            ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
            for (int c = 0; c < 7; ++c) {
                ImGui::TableNextColumn();
                const float w = ImGui::CalcTextSize(kWeekdayShort[c]).x;
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (30.0f - w) * 0.5f));
                if (c >= 5)
                    ImGui::TextColored(weekend, "%s", kWeekdayShort[c]);
                else
                    ImGui::TextDisabled("%s", kWeekdayShort[c]);
            }
            const sys_days first{ym / 1};
            // The empty cells before day 1. March 2024 begins on a Friday, so lead is 4, cell 4
            // holds day 1 and the 31 days end at cell 34.
            const unsigned lead = monday_index(weekday{first});
            const unsigned days = static_cast<unsigned>((ym / last).day());
            for (unsigned cell = 0; cell < lead + days; ++cell) {
                // Blank cells must advance the table too, or day 1 would land under Monday.
                ImGui::TableNextColumn();
                if (cell < lead) continue;
                const year_month_day d{ym.year(), ym.month(), day{cell - lead + 1}};
                char txt[8];
                std::snprintf(txt, sizeof txt, "%u", cell - lead + 1);
                // Taken before a click can overwrite the date, so the colour push and pop below
                // decide alike.
                const bool is_selected = d == date;
                const bool is_weekend = cell % 7 >= 5;
                if (is_weekend && !is_selected) ImGui::PushStyleColor(ImGuiCol_Text, weekend);
                ImGui::PushID(static_cast<int>(cell));
                if (ImGui::Selectable(txt, is_selected, ImGuiSelectableFlags_None, {30.0f, 0.0f})) {
                    date = d;
                    // Picking the day that is already selected reports true as well.
                    changed = true;
                    ImGui::CloseCurrentPopup();
                }
                if (d == today) {
                    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
                    ImGui::GetWindowDrawList()->AddRect(a, b, ring, 5.0f, 0, 1.5f);
                }
                ImGui::PopID();
                if (is_weekend && !is_selected) ImGui::PopStyleColor();
            }
            ImGui::EndTable();
        }
        // Outside the table's branch, since the style was pushed whether or not the table opened.
        ImGui::PopStyleVar();
        ImGui::EndPopup();
    }
    ImGui::PopID();
    return changed;
}

void wrap_next(float item_width, bool first) {
    if (first) return;
    // The cursor stands at the start of the next line here, so that line's
    // free width tells where the row ends.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    ImGui::SameLine();
    // SameLine has moved the cursor behind the previous item, and NewLine undoes that when the
    // item would not fit. With the row ending at 400 and the cursor at 308, a width of 90 stays
    // and 100 wraps; the half point absorbs rounding.
    if (ImGui::GetCursorScreenPos().x + item_width > right + 0.5f) ImGui::NewLine();
}

IconButtonState icon_button_frame(const char* id, float size) {
    IconButtonState s;
    // Read before the button is submitted, because that moves the cursor on.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    s.clicked = ImGui::InvisibleButton(id, {size, size});
    s.hovered = ImGui::IsItemHovered();
    s.rect = {{p.x, p.y}, {p.x + size, p.y + size}};
    return s;
}

}  // namespace ui
