// The "Stil" tab: the look of the selected topic (shape, colours, width, text
// and branch colour) and three settings of the whole sheet (structure, branch
// line style and width). Every control shows the effective value, the topic's
// override or what the theme resolves for its level, and writes an override.
#include <cmath>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/bars/icon_button.h"
#include "app/commands.h"
#include "app/panels/controls.h"
#include "app/topic_style.h"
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
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {5.0f, 4.0f});
    const bool open = ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit);
    if (!open) ImGui::PopStyleVar();
    return open;
}
void end_grid() {
    ImGui::EndTable();
    ImGui::PopStyleVar();
}
void grid_label(const char* text) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::TableNextColumn();
}

template <class Enum>
bool enum_combo(const char* id, float width, std::span<const char* const> names, Enum& value) {
    std::size_t index = static_cast<std::size_t>(value);
    if (!panels::choice_combo(id, width, names, index)) return false;
    value = static_cast<Enum>(index);
    return true;
}

// Under a section: which of its fields the selected topics do not share.
// What the panel shows is the primary topic's; an edit sets it on all.
void mixed_line(std::uint16_t mixed, std::span<const std::pair<StyleField, const char*>> fields) {
    std::string line;
    for (const auto& [field, name] : fields) {
        if (!(mixed & field)) continue;
        line += line.empty() ? "Verschieden: " : ", ";
        line += name;
    }
    if (!line.empty()) panels::weak_text(line);
}

constexpr std::pair<StyleField, const char*> kFormFields[] = {
    {kStyleShape, "Form"}, {kStyleFill, "Füllen"}, {kStyleBorder, "Rand"}, {kStyleWidth, "Breite"}};
constexpr std::pair<StyleField, const char*> kTextFields[] = {
    {kStyleFontSize, "Größe"},         {kStyleTextColor, "Farbe"},         {kStyleBold, "Fett"},        {kStyleItalic, "Kursiv"},
    {kStyleStrike, "Durchgestrichen"}, {kStyleUnderline, "Unterstrichen"}, {kStyleAlign, "Ausrichtung"}};
constexpr std::pair<StyleField, const char*> kBranchFields[] = {{kStyleBranchColor, "Zweigfarbe"}};

void form_section(ui::Frame& frame, model::Topic& t, const layout::TopicStyle& st, std::size_t level) {
    if (!begin_grid("##form")) return;
    grid_label("Form");
    enum_combo("##shape", ImGui::GetContentRegionAvail().x, panels::SHAPE_NAMES, t.shape);
    grid_label("Füllen");
    panels::color_choice(frame, "fill", t.fill, st.fill, true);
    grid_label("Rand");
    panels::color_choice(frame, "border", t.border, st.border.value_or(base::Rgba::transparent()), false);
    grid_label("Breite");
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
    for (int a = 0; a < 3; ++a) {
        if (a > 0) ImGui::SameLine();
        const model::Align align = static_cast<model::Align>(a);
        if (panels::align_button(frame, a, kAlignHover[a], t.align == align)) t.align = align;
    }
    ImGui::PopStyleVar();
}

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
    if (t.branch_color) {
        ImGui::SameLine();
        panels::color_choice(frame, "bcol", t.branch_color, st.branch_color, false);
    }
}

// The fields whose shown values differ: as the map shows them where both
// topics are laid out (two main topics without overrides share their size, a
// main topic and the root do not), else as the topics store them.
std::uint16_t shown_difference(const model::Topic& a, const layout::Geom* ga, const model::Topic& b, const layout::Geom* gb) {
    std::uint16_t d = style_difference(a, b);
    if (!ga || !gb) return d;
    constexpr std::uint16_t kResolved =
        kStyleShape | kStyleFill | kStyleBorder | kStyleFontSize | kStyleTextColor | kStyleBold | kStyleBranchColor;
    d &= static_cast<std::uint16_t>(~kResolved);
    const layout::TopicStyle &x = ga->style, &y = gb->style;
    if (x.shape != y.shape) d |= kStyleShape;
    if (x.fill != y.fill) d |= kStyleFill;
    if (x.border != y.border) d |= kStyleBorder;
    if (x.font_size != y.font_size) d |= kStyleFontSize;
    if (x.text_color != y.text_color) d |= kStyleTextColor;
    if (x.bold != y.bold) d |= kStyleBold;
    if (x.branch_color != y.branch_color) d |= kStyleBranchColor;
    return d;
}

}  // namespace

std::uint16_t App::mixed_style_fields(ui::Frame& frame) {
    const std::span<const TopicId> group = selection_group(sel);
    if (group.empty()) return 0;
    MixedStyle& m = scratch.mixed;
    // The layout counts too: the canvas lays out a changed sheet after the panel has drawn.
    const bool same = m.revision == history.revision && m.version == sel.version && m.primary == sel.topic && m.sheet == doc.active &&
                      m.laid.shares_with(view.map_layout.source.topics);
    if (!same) m = {history.revision, sel.version, sel.topic, doc.active, view.map_layout.source.topics, 0, 0};
    if (m.done >= group.size()) return m.fields;
    // A bounded share of the set each frame, so selecting a hundred thousand
    // topics never holds a frame up; the rest follows in the next frames.
    constexpr std::size_t kPerFrame = 8192;
    const model::Sheet& sh = sheet();
    const model::Topic& primary = *sh.get(*sel.topic);
    const layout::Geom* pg = layout::find(view.map_layout, *sel.topic);
    const std::size_t end = std::min(group.size(), m.done + kPerFrame);
    for (; m.done < end && m.fields != kAllStyleFields; ++m.done) {
        if (const model::Topic* t = sh.get(group[m.done]))
            m.fields |= shown_difference(primary, pg, *t, layout::find(view.map_layout, group[m.done]));
    }
    if (m.fields == kAllStyleFields) m.done = group.size();
    if (m.done < group.size()) frame.commands.repaint_now = true;
    return m.fields;
}

void App::style_tab(ui::Frame& frame) {
    const TopicId id = *sel.topic;
    const std::uint16_t mixed = mixed_style_fields(frame);
    const model::Sheet& sh = sheet();
    const model::Topic before = *sh.get(id);
    model::Topic t = before;
    const std::size_t level = sh.level(id);
    const theme::Theme& th = theme::select(themes, sh.theme);
    const layout::TopicStyle st = layout::style_for(sh, th, before, level);
    const SheetStyle sheet_before{sh.layout, sh.branch_style, sh.line_width};
    SheetStyle s = sheet_before;

    panels::separator(6.0f);
    if (selection_size(sel) > 1) {
        const std::string many = std::to_string(selection_size(sel)) + " Themen ausgewählt";
        panels::weak_text(many);
    }
    if (panels::section("Form")) {
        form_section(frame, t, st, level);
        mixed_line(mixed, kFormFields);
    }
    panels::separator(6.0f);
    if (panels::section("Text")) {
        text_section(frame, t, st, level);
        mixed_line(mixed, kTextFields);
    }
    panels::separator(6.0f);
    if (panels::section("Struktur")) enum_combo("##struct", ImGui::GetContentRegionAvail().x, panels::LAYOUT_NAMES, s.layout);
    panels::separator(6.0f);
    if (panels::section("Zweig")) {
        branch_section(frame, t, st, s);
        mixed_line(mixed, kBranchFields);
    }
    panels::separator(6.0f);

    ImGui::Dummy({0.0f, 4.0f});
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2.0f;
    if (ImGui::Button(command(Cmd::CopyStyle).menu.data(), {half, 0.0f})) actions.push_back(Act::make(ActKind::CopyStyle));
    ImGui::SetItemTooltip("%s", menu_keys(command(Cmd::CopyStyle)).c_str());
    ImGui::SameLine();
    ImGui::BeginDisabled(!clip.style);
    if (ImGui::Button(command(Cmd::PasteStyle).menu.data(), {half, 0.0f})) actions.push_back(Act::make(ActKind::PasteStyle));
    ImGui::EndDisabled();
    ImGui::SetItemTooltip("%s", menu_keys(command(Cmd::PasteStyle)).c_str());
    bool reset = false;
    if (ImGui::Button("Stil zurücksetzen", {ImGui::GetContentRegionAvail().x, 30.0f})) {
        reset_style(t);
        reset = true;
    }

    // What changed on the primary topic's copy goes to every selected topic;
    // "Stil zurücksetzen" resets them all, also where the primary was automatic already.
    const std::uint16_t changed = reset ? kAllStyleFields : style_difference(before, t);
    if (changed != 0) {
        const std::vector<TopicId> targets = selected_or_root();
        change_document(Coalesce{"style" + std::to_string(id), frame.input.time}, [&](model::Sheet& edited) {
            for (const TopicId target : targets) {
                const model::Topic* c = edited.get(target);
                if (c && (style_difference(t, *c) & changed) != 0) copy_style(t, *edited.get_mut(target), changed);
            }
        });
    }
    if (s != sheet_before) {
        // Sheet settings are a step of their own, never merged with topic edits.
        change_document([&](model::Sheet& target) {
            target.layout = s.layout;
            target.branch_style = s.branch_style;
            target.line_width = s.line_width;
        });
    }
}

}  // namespace app
