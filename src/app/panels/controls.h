// The small controls the side panel's tabs share: colour choice, line width,
// text toggles, alignment and marker buttons, the two preview pictures of the
// map tab, and the text fields, labels and frames every tab is built from.
//
// Index of this file:
//   [SECTION] Names shown for the enumerations
//   [SECTION] Text, separators and frames
//   [SECTION] Text fields
//   [SECTION] Choices
//   [SECTION] Buttons
//   [SECTION] Preview pictures
//   [SECTION] Pure helpers (labels, due dates, upper case)
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "layout/font_list.h"
#include "model/date.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/widgets.h"
#include "ui/window.h"

namespace ui {
class Painter;
}  // namespace ui

namespace panels {

//----- [SECTION] Names shown for the enumerations -----

// In the order of the enumerations, so a value's index is its name's index.
inline constexpr std::array<const char*, 6> SHAPE_NAMES = {
    "Automatisch (Theme)", "Abgerundetes Rechteck", "Rechteck", "Kapsel", "Unterstrichen", "Ohne Rahmen"};
inline constexpr std::array<const char*, 6> LAYOUT_NAMES = {
    "Mindmap (ausgeglichen)", "Mindmap (Uhrzeigersinn)", "Logikdiagramm rechts", "Logikdiagramm links", "Organigramm", "Baumdiagramm"};
inline constexpr std::array<const char*, 5> BRANCH_STYLE_NAMES = {"Wie Theme", "Kurve", "Winkel", "Winkel abgerundet", "Gerade"};

// The entries of the line width drop-down.
struct LineWidthEntry {
    float value = 1.0f;
    const char* text = "Standard";
};
inline constexpr std::array<LineWidthEntry, 5> LINE_WIDTHS = {
    {{0.6f, "Extradünn"}, {0.8f, "Dünn"}, {1.0f, "Standard"}, {1.6f, "Dick"}, {2.4f, "Extradick"}}};

// The swatches of the colour pop-up, in their order.
inline constexpr std::array<model::Rgb, 16> SWATCHES = {{
    {0xFF, 0xFF, 0xFF},
    {0xD9, 0xD9, 0xD9},
    {0x8C, 0x8C, 0x8C},
    {0x3A, 0x3A, 0x3A},
    {0x00, 0x00, 0x00},
    {0xE5, 0x48, 0x4D},
    {0xF7, 0x68, 0x08},
    {0xF5, 0xB4, 0x0B},
    {0x30, 0xA4, 0x6C},
    {0x12, 0xA5, 0x94},
    {0x00, 0x91, 0xFF},
    {0x3E, 0x63, 0xDD},
    {0x8E, 0x4E, 0xC6},
    {0xD6, 0x40, 0x9F},
    {0x8D, 0x6E, 0x63},
    {0x2E, 0xA8, 0xFF},
}};

//----- [SECTION] Text, separators and frames -----

// A colour of the toolkit's style (an ImGuiCol value) as paint.
[[nodiscard]] base::Rgba toolkit_color(int imgui_col);
// The background of a selected toggle (icon buttons, text toggles, alignment
// buttons): the toolkit's selection colour with all four channels at 60 %,
// darker and fainter than a selected list row so a pressed-in toggle does not
// shout in a bar full of them.
[[nodiscard]] base::Rgba selected_tint();
// A painter on the current window's draw list, clipped like the window.
[[nodiscard]] ui::Painter window_painter();

// An emphasised line: the bold face of the interface font, brighter;
// `centred` centres it in the available width.
void strong_text(ui::Frame& ui, const layout::Fonts& fonts, std::string_view text, bool centred = false);
// A dimmed line in the toolkit's disabled-text colour.
void weak_text(std::string_view text, bool centred = false);
// A horizontal separator with `spacing` points shared above and below.
void separator(float spacing);
// A collapsible section, open at first.
[[nodiscard]] bool section(const char* title);

// A rounded, filled frame around what is drawn between begin and end; it
// spans the available width.
struct BoxFrame {
    base::Vec2 start;     // top-left corner of the frame
    float width = 0.0f;   // available width when it began
    float margin = 0.0f;  // inner margin
};
[[nodiscard]] BoxFrame begin_box(float margin);
void end_box(const BoxFrame& box, float radius, base::Rgba fill);

//----- [SECTION] Text fields -----

// A single-line field bound to `text`; width < 0 fills the row. Sets
// `focus` while the field has the keyboard. True when the text changed.
bool text_field(const char* id, std::string& text, const char* hint, float width, bool& focus);
// A multi-line field over the full width, `rows` lines high.
bool text_area(const char* id, std::string& text, const char* hint, int rows, bool& focus);

//----- [SECTION] Choices -----

// A drop-down over `names`; `index` is the chosen entry. True when it changed.
bool choice_combo(const char* id, float width, std::span<const char* const> names, std::size_t& index);

// Colour of a topic or sheet: the swatch, the pop-up with the sixteen
// swatches, "Automatisch", "Keine Füllung" (only when `offer_no_fill`) and the
// toolkit's colour editor. True in the frame the value changed.
bool color_choice(ui::Frame& ui, const char* id, std::optional<model::Rgb>& value, base::Rgba automatic, bool offer_no_fill);

// The entry whose value lies within 0.05 of `value`; none when no entry does.
[[nodiscard]] std::optional<std::size_t> line_width_index(float value);
// The five branch line widths; changes `value` in place.
void line_width_combo(ui::Frame& ui, const char* id, float& value);

//----- [SECTION] Buttons -----

// A button at least 32 × 32 with its label at 15 points, tinted while selected.
bool text_toggle(ui::Frame& ui, const char* label, const char* hover, bool selected);
// A 32 × 32 button showing four text lines aligned left (0), centred (1) or right (2).
bool align_button(ui::Frame& ui, int alignment, const char* hover, bool selected);
// A 30 × 30 button showing a marker of the catalogue.
ui::IconButtonState marker_button(ui::Frame& ui, std::string_view marker_id, bool selected);

//----- [SECTION] Preview pictures -----

// A miniature map in the theme's colours, filling `rect`.
void paint_theme_thumb(ui::Painter& painter, base::Rect rect, const theme::Theme& theme);
// A schematic of the structure inside `rect`.
void paint_structure_thumb(ui::Painter& painter, base::Rect rect, model::LayoutKind structure);

//----- [SECTION] Pure helpers (labels, due dates, upper case) -----

// Adds what was typed into "Neues Label": every comma-separated, trimmed,
// non-empty piece that is not a label yet, in order; then empties `input`.
// Text without any non-space character stays as it is. True when something was taken.
bool add_labels(std::vector<std::string>& labels, std::string& input);

// The status line under a due date.
struct DueStatus {
    std::string text;
    base::Rgba color;
    bool dimmed = false;  // drawn in the toolkit's dimmed text colour instead of `color`
};
[[nodiscard]] DueStatus due_status(model::Date date, model::Date today, bool done);

// Upper case for the theme names: ASCII and the German umlauts; ß becomes "SS".
[[nodiscard]] std::string upper_case(std::string_view text);

}  // namespace panels
