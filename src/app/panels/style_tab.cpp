// The "Stil" tab: the look of the selected topic (shape, colours, width, text
// and branch colour) and three settings of the whole sheet (structure, branch
// line style and width). Every control shows the effective value, the topic's
// override or what the theme resolves for its level, and writes an override.
#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/bars/icon_button.h"
#include "app/panels/controls.h"
#include "icons/icons.h"
#include "imgui.h"
#include "layout/style.h"

namespace app {

namespace {

constexpr float kFontSizes[] = {10, 12, 13, 14, 16, 18, 20, 24, 28, 32, 40, 48};
constexpr model::Rgb kBranchColor{0, 145, 255};  // what "Farbiger Zweig" starts from

// The three sheet settings the tab edits.
struct SheetStyle {
    model::LayoutKind layout = model::LayoutKind::Mindmap;
    model::BranchStyle branch_style = model::BranchStyle::Theme;
    float line_width = 1.0f;
    friend bool operator==(const SheetStyle&, const SheetStyle&) = default;
};

// A two-column grid: labels on the left, controls on the right, 10 × 8 apart.
bool begin_grid(const char* id) {
    // Cell padding counts on both sides of a gap: 5 + 5 and 4 + 4 give the 10 × 8. It stays pushed
    // until end_grid.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {5.0f, 4.0f});
    const bool open = ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit);
    // Callers skip end_grid when this returns false, so the style has to be popped here; EndTable
    // may only follow a BeginTable that returned true.
    if (!open) ImGui::PopStyleVar();
    return open;
}
void end_grid() {
    ImGui::EndTable();
    ImGui::PopStyleVar();
}
// Starts a row and leaves the cursor in the right column, so the control drawn next lands beside
// the label.
void grid_label(const char* text) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::TableNextColumn();
}

// The enum's numeric value is the index into `names`, so the names must stand in the enum's order,
// starting at 0. `value` is written only when choice_combo reports a change.
template <class Enum>
bool enum_combo(const char* id, float width, std::span<const char* const> names, Enum& value) {
    std::size_t index = static_cast<std::size_t>(value);
    if (!panels::choice_combo(id, width, names, index)) return false;
    value = static_cast<Enum>(index);
    return true;
}

void form_section(ui::Frame& frame, model::Topic& t, const layout::TopicStyle& st, std::size_t level) {
    if (!begin_grid("##form")) return;
    grid_label("Form");
    enum_combo("##shape", 150.0f, panels::SHAPE_NAMES, t.shape);
    grid_label("Füllen");
    panels::color_choice(frame, "fill", t.fill, st.fill, true);
    grid_label("Rand");
    // The style may resolve to no border at all; transparent is then passed as the effective
    // colour.
    panels::color_choice(frame, "border", t.border, st.border.value_or(base::Rgba::transparent()), false);
    grid_label("Breite");
    // Without an override the field starts at 360 for level 0 and at 260 for the others, but
    // t.width stays unset until DragFloat reports a change. AlwaysClamp holds typed numbers to 60
    // … 1200 as well, not just dragged ones.
    float w = t.width.value_or(level == 0 ? 360.0f : 260.0f);
    ImGui::SetNextItemWidth(90.0f);
    if (ImGui::DragFloat("##width", &w, 2.0f, 60.0f, 1200.0f, "%.0f px", ImGuiSliderFlags_AlwaysClamp)) t.width = w;
    ImGui::SameLine();
    ImGui::BeginDisabled(!t.width);
    if (ImGui::Button("Anpassen")) t.width.reset();
    ImGui::EndDisabled();
    ImGui::SetItemTooltip("Breite automatisch");
    end_grid();
}

void font_size_combo(model::Topic& t, const layout::TopicStyle& st) {
    const float effective = t.font_size.value_or(st.font_size);
    char preview[16];
    // The preview is rounded, while the list marks an entry only within 0.1: an effective 13.6
    // shows as 14, yet the entry 14 (0.4 away) is not marked, and picking it stores exactly 14.
    std::snprintf(preview, sizeof preview, "%ld", std::lround(effective));
    ImGui::SetNextItemWidth(56.0f);
    if (ImGui::BeginCombo("##fsize", preview)) {
        for (const float size : kFontSizes) {
            char text[16];
            std::snprintf(text, sizeof text, "%.0f", static_cast<double>(size));
            if (ImGui::Selectable(text, std::abs(size - effective) < 0.1f)) t.font_size = size;
        }
        ImGui::EndCombo();
    }
}

void text_section(ui::Frame& frame, model::Topic& t, const layout::TopicStyle& st, std::size_t level) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Größe");
    ImGui::SameLine();
    font_size_combo(t, st);
    ImGui::SameLine();
    ImGui::TextUnformatted("Farbe");
    ImGui::SameLine();
    panels::color_choice(frame, "tcolor", t.text_color, st.text_color, false);

    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {2.0f, ImGui::GetStyle().ItemSpacing.y});
    // Root and main topics are bold unless they say otherwise; a click stores
    // the opposite of what is shown, so the first click on a main topic stores false.
    const bool bold = t.bold.value_or(level <= 1);
    if (bars::icon_button(frame, icons::Icon::Bold, "Fett", bold).clicked) t.bold = !bold;
    ImGui::SameLine();
    if (bars::icon_button(frame, icons::Icon::Italic, "Kursiv", t.italic).clicked) t.italic = !t.italic;
    ImGui::SameLine();
    if (panels::text_toggle(frame, "S\u0336", "Durchgestrichen", t.strike)) t.strike = !t.strike;
    ImGui::SameLine();
    if (bars::icon_button(frame, icons::Icon::Underline, "Unterstrichen", t.underline_text).clicked) t.underline_text = !t.underline_text;
    ImGui::SameLine(0.0f, 8.0f);
    constexpr const char* kAlignHover[] = {"Linksbündig", "Zentriert", "Rechtsbündig"};
    // The index doubles as the model::Align value, so the hover texts must follow that enum's
    // order.
    for (int a = 0; a < 3; ++a) {
        if (a > 0) ImGui::SameLine();
        const model::Align align = static_cast<model::Align>(a);
        if (panels::align_button(frame, a, kAlignHover[a], t.align == align)) t.align = align;
    }
    ImGui::PopStyleVar();
}

// Writes to two places: line style and width go to `s` and hold for the whole sheet, the branch
// colour goes to `t`.
void branch_section(ui::Frame& frame, model::Topic& t, const layout::TopicStyle& st, SheetStyle& s) {
    if (begin_grid("##branch")) {
        grid_label("Linie");
        enum_combo("##bstyle", 140.0f, panels::BRANCH_STYLE_NAMES, s.branch_style);
        grid_label("Stärke");
        panels::line_width_combo(frame, "lw1", s.line_width);
        end_grid();
    }
    bool coloured = t.branch_color.has_value();
    if (ImGui::Checkbox("Farbiger Zweig", &coloured)) {
        if (coloured)
            t.branch_color = kBranchColor;
        else
            t.branch_color.reset();
    }
    // Tested after the checkbox, so the colour control comes and goes in the same frame as the
    // tick.
    if (t.branch_color) {
        ImGui::SameLine();
        panels::color_choice(frame, "bcol", t.branch_color, st.branch_color, false);
    }
}

// Every override back to automatic; content, markers and the tree stay.
void reset_style(model::Topic& t) {
    t.shape = model::Shape::Auto;
    t.fill.reset();
    t.border.reset();
    t.text_color.reset();
    t.branch_color.reset();
    t.font_size.reset();
    t.width.reset();
    // Unset rather than false: text_section then shows levels 0 and 1 bold again.
    t.bold.reset();
    t.italic = false;
    t.strike = false;
    t.underline_text = false;
    t.align = model::Align::Center;
}

}  // namespace

// Works on copies: the sections change `t` and `s`, and the document is touched only at the end,
// if a copy differs from its starting state. sel.topic must name a topic of the active sheet;
// side_panel checks this before the call.
void App::style_tab(ui::Frame& frame) {
    const TopicId id = *sel.topic;
    const model::Sheet& sh = sheet();
    const model::Topic before = *sh.get(id);
    model::Topic t = before;
    const std::size_t level = sh.level(id);
    const theme::Theme& th = theme::select(themes, sh.theme);
    // Resolved once from the topic as it was, so an edit changes the effective values only in the
    // next frame.
    const layout::TopicStyle st = layout::style_for(sh, th, before, level);
    const SheetStyle sheet_before{sh.layout, sh.branch_style, sh.line_width};
    SheetStyle s = sheet_before;

    panels::separator(6.0f);
    if (panels::section("Form")) form_section(frame, t, st, level);
    panels::separator(6.0f);
    if (panels::section("Text")) text_section(frame, t, st, level);
    panels::separator(6.0f);
    if (panels::section("Struktur")) enum_combo("##struct", ImGui::GetContentRegionAvail().x - 40.0f, panels::LAYOUT_NAMES, s.layout);
    panels::separator(6.0f);
    if (panels::section("Zweig")) branch_section(frame, t, st, s);
    panels::separator(6.0f);

    ImGui::Dummy({0.0f, 4.0f});
    // Comes after the sections, so a reset wins over whatever they changed in `t` this frame. The
    // sheet settings in `s` stay.
    if (ImGui::Button("Stil zurücksetzen", {ImGui::GetContentRegionAvail().x, 30.0f})) reset_style(t);

    if (t != before) {
        // The key carries the topic's id (topic 7 gives "style7"), which keeps edits of different
        // topics apart.
        change_document(Coalesce{"style" + std::to_string(id), frame.input.time}, [&](model::Sheet& edited) {
            // The whole topic is replaced, which keeps its content because `t` began as a full
            // copy. `t` is moved from here and must not be read afterwards.
            if (model::Topic* target = edited.get_mut(id)) *target = std::move(t);
        });
    }
    if (s != sheet_before) {
        // Sheet settings are a step of their own, never merged with topic edits.
        change_document([&](model::Sheet& target) {
            // Only these three fields are assigned, so a topic edit stored just above in the same
            // frame survives.
            target.layout = s.layout;
            target.branch_style = s.branch_style;
            target.line_width = s.line_width;
        });
    }
}

}  // namespace app
