// The "Map" tab: settings of the active sheet as a whole. It works on a copy
// of those settings only, never of the sheet's topics, so the tab costs the
// same on a map of a hundred thousand topics as on an empty one.
#include <algorithm>
#include <cfloat>
#include <string>

#include "app/app.h"
#include "app/panels/controls.h"
#include "imgui.h"
#include "ui/painter.h"

namespace app {

namespace {

// The sheet's settings the tab edits besides its title.
using MapSettings = model::SheetLayoutSettings;

template <class Enum>
void enum_combo(const char* id, float width, std::span<const char* const> names, Enum& value) {
    std::size_t index = static_cast<std::size_t>(value);
    if (panels::choice_combo(id, width, names, index)) value = static_cast<Enum>(index);
}

void structure_box(MapSettings& m) {
    const panels::BoxFrame box = panels::begin_box(10.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({84.0f, 50.0f});
    const base::Rect thumb = base::Rect::from_min_size({at.x, at.y}, {84.0f, 50.0f});
    ui::Painter p = panels::window_painter();
    p.rect_filled(thumb, base::CornerRadius::same(6.0f), base::Rgba::rgb(255, 255, 255));
    panels::paint_structure_thumb(p, thumb.expand(-6.0f), m.layout);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, at.y + (50.0f - ImGui::GetFrameHeight()) * 0.5f});
    // At least 96 wide, and the rest of the row when there is more: at 96
    // every structure's name is cut off in the 300 point panel.
    enum_combo("##map_struct", std::max(96.0f, ImGui::GetContentRegionAvail().x), panels::LAYOUT_NAMES, m.layout);
    panels::end_box(box, 8.0f, panels::toolkit_color(ImGuiCol_ChildBg));
}

void theme_strip(const theme::Theme& th) {
    ImGui::TextUnformatted("Farbtheme");
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy({110.0f, 18.0f});
    ui::Painter p = panels::window_painter();
    const base::Rgba first = th.palette.empty() ? th.accent : th.palette[0];
    const base::Rgba second = th.palette.size() > 1 ? th.palette[1] : first;
    const base::Rgba blocks[5] = {th.background, th.root_fill, first, second, th.sub_text};
    const base::Rect strip = base::Rect::from_min_size({at.x, at.y}, {110.0f, 18.0f});
    for (int i = 0; i < 5; ++i) {
        const float x0 = strip.min.x + 22.0f * static_cast<float>(i);
        p.rect_filled({{x0, strip.min.y}, {x0 + 22.0f, strip.max.y}}, {}, blocks[i]);
    }
    p.rect_stroke(strip, base::CornerRadius::same(2.0f), {1.0f, base::Rgba::rgb(90, 90, 90)});
    ImGui::SameLine();
    ImGui::TextUnformatted(panels::upper_case(th.name).c_str());
}

void theme_cards(std::span<const theme::Theme> themes, MapSettings& m) {
    // The cards keep their 84 × 56 when the body is wide enough; in the 300
    // point panel they shrink a little so the third column and the outlines
    // drawn outside the cards stay visible instead of being cut off.
    constexpr float kGap = 6.0f, kOutline = 4.0f;
    const float avail = ImGui::GetContentRegionAvail().x;
    const float w = std::min(84.0f, (avail - 2.0f * kGap - 2.0f * kOutline) / 3.0f);
    const float h = 56.0f;
    const float left = ImGui::GetCursorScreenPos().x + kOutline;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kGap, kGap});
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const theme::Theme& th = themes[i];
        if (i % 3 == 0)
            ImGui::SetCursorScreenPos({left, ImGui::GetCursorScreenPos().y});
        else
            ImGui::SameLine();
        ImGui::PushID(static_cast<int>(i));
        const bool clicked = ImGui::InvisibleButton("##theme", {w, h});
        ImGui::PopID();
        const bool hovered = ImGui::IsItemHovered();
        const base::Rect card{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                              {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
        ui::Painter p = panels::window_painter();
        panels::paint_theme_thumb(p, card, th);
        if (th.name == m.theme)
            p.rect_stroke(card.expand(2.0f), base::CornerRadius::same(8.0f), {2.0f, base::Rgba::rgb(255, 255, 255)},
                          base::StrokeKind::Outside);
        else if (hovered)
            p.rect_stroke(card, base::CornerRadius::same(7.0f), {1.0f, base::Rgba::rgb(150, 150, 150)}, base::StrokeKind::Outside);
        ImGui::SetItemTooltip("%s", th.name.c_str());
        if (clicked) {
            // The new theme shows as it was designed: the sheet's own colour
            // choices and branch style go with the old one.
            m.theme = th.name;
            m.bg.reset();
            m.branch_color.reset();
            m.rainbow.reset();
            m.branch_style = model::BranchStyle::Theme;
        }
    }
    ImGui::PopStyleVar();
}

void font_combo(ui::Frame& frame, const layout::Fonts& fonts, MapSettings& m) {
    ImGui::TextUnformatted("Globale Schriftart");
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 40.0f);
    if (ImGui::BeginCombo("##gfont", m.font.c_str())) {
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const layout::FontEntry& f = fonts[i];
            // Each family is shown in its own face, so the list previews itself.
            ImGui::PushFont(frame.text.font_for(f.regular), 0.0f);
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(f.name.c_str(), f.name == m.font)) m.font = f.name;
            ImGui::PopID();
            ImGui::PopFont();
        }
        ImGui::EndCombo();
    }
}

void branch_colour_row(ui::Frame& frame, const theme::Theme& th, MapSettings& m) {
    bool rainbow = m.rainbow.value_or(th.rainbow);
    if (ImGui::Checkbox("Farbiger Zweig", &rainbow)) {
        m.rainbow = rainbow;
        if (rainbow) m.branch_color.reset();
    }
    if (!rainbow) {
        ImGui::SameLine(0.0f, 8.0f);
        const base::Rgba automatic = th.branch_line.value_or(th.palette.empty() ? th.accent : th.palette.front());
        panels::color_choice(frame, "mapbranch", m.branch_color, automatic, false);
    }
}

}  // namespace

void App::map_tab(ui::Frame& frame) {
    const MapSettings before = model::layout_settings(sheet());
    MapSettings m = before;
    std::string title = sheet().title;
    const theme::Theme th = theme::select(themes, before.theme);

    ImGui::Dummy({0.0f, 4.0f});
    structure_box(m);
    ImGui::Dummy({0.0f, 6.0f});
    panels::separator(6.0f);
    theme_strip(th);
    ImGui::Dummy({0.0f, 4.0f});
    theme_cards(themes, m);
    ImGui::Separator();

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Hintergrundfarbe");
    ImGui::SameLine(0.0f, 8.0f);
    panels::color_choice(frame, "mapbg", m.bg, th.background, false);
    ImGui::Separator();

    font_combo(frame, fonts, m);
    ImGui::Dummy({0.0f, 4.0f});
    ImGui::TextUnformatted("Breite der Zweiglinie");
    panels::line_width_combo(frame, "lw2", m.line_width);
    ImGui::Dummy({0.0f, 4.0f});
    ImGui::TextUnformatted("Zweigstil");
    enum_combo("##bstyle2", ImGui::GetContentRegionAvail().x - 40.0f, panels::BRANCH_STYLE_NAMES, m.branch_style);
    ImGui::Dummy({0.0f, 6.0f});
    branch_colour_row(frame, th, m);
    ImGui::Separator();

    panels::strong_text(frame, fonts, "Map-Stil");
    ImGui::Checkbox("Map automatisch ausgleichen", &m.auto_balance);
    ImGui::Checkbox("Kompakte Map", &m.compact);
    // Wider than the panel on one line: on two, so nothing is cut.
    ImGui::Checkbox("Gleichgeordnete Knoten\nausrichten", &m.align_levels);
    ImGui::Checkbox("Alle Notizen anzeigen", &m.show_notes);
    ImGui::Checkbox("Attribute anzeigen", &m.show_attributes);
    ImGui::Separator();

    ImGui::TextUnformatted("Name der Map");
    bool focus = false;
    panels::text_field("##map_title", title, nullptr, -1.0f, focus);
    if (focus) focused.text = true;

    if (m != before || title != sheet().title) {
        change_document(Coalesce{"map", frame.input.time}, [&](model::Sheet& s) {
            model::apply_layout_settings(s, std::move(m));
            s.title = std::move(title);
        });
    }
}

}  // namespace app
