// The shared controls of the side panel. See controls.h for the index.
#include "app/panels/controls.h"
#include "app/startup.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "imgui.h"
#include "io/markdown/markdown_text.h"
#include "layout/style.h"
#include "markers/paint.h"
#include "ui/imgui_ext.h"
#include "ui/painter.h"

namespace panels {

namespace {

ImVec2 im(base::Vec2 v) { return {v.x, v.y}; }
base::Vec2 vec(ImVec2 v) { return {v.x, v.y}; }

// Valid only straight after the item it is meant for: Dear ImGui keeps the rectangle of the last
// submitted item.
base::Rect last_item_rect() { return {vec(ImGui::GetItemRectMin()), vec(ImGui::GetItemRectMax())}; }

// Dear ImGui writes into a growing std::string through the resize callback.
int resize_string(ImGuiInputTextCallbackData* data) {
    // Resizing may move the string's storage, so Buf has to be pointed at the new place or Dear
    // ImGui would go on writing into the old one.
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* s = static_cast<std::string*>(data->UserData);
        s->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = s->data();
    }
    return 0;
}

// Multi-line fields have no hint of their own: paint it while the field is empty and idle.
void paint_hint(const std::string& text, const char* hint) {
    // Asks about the last item, so it has to run directly after the field and before anything else
    // is submitted.
    if (!hint || !text.empty() || ImGui::IsItemActive()) return;
    const ImVec2 min = ImGui::GetItemRectMin(), pad = ImGui::GetStyle().FramePadding;
    const ImVec2 at{min.x + pad.x, min.y + pad.y};
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled), hint);
}

}  // namespace

//----- [SECTION] Text, separators and frames -----

base::Rgba toolkit_color(int imgui_col) {
    // The shifts are Dear ImGui's own, so the channels come out right whichever byte order it is
    // built with. GetColorU32 also applies the current style alpha.
    const ImU32 c = ImGui::GetColorU32(static_cast<ImGuiCol>(imgui_col));
    return {std::uint8_t(c >> IM_COL32_R_SHIFT), std::uint8_t(c >> IM_COL32_G_SHIFT), std::uint8_t(c >> IM_COL32_B_SHIFT),
            std::uint8_t(c >> IM_COL32_A_SHIFT)};
}

base::Rgba selected_tint() { return layout::scaled(toolkit_color(ImGuiCol_Header), 0.6f); }

// The clip rectangle handed over is the one in force at this call, so the controls ask for a
// painter where they paint.
ui::Painter window_painter() {
    ImDrawList* list = ImGui::GetWindowDrawList();
    return ui::Painter(list, {vec(list->GetClipRectMin()), vec(list->GetClipRectMax())});
}

namespace {
// Centring moves the cursor by half the free width: 200 available and a text of 80 give 60. Text
// wider than the room is clamped to 0 and starts at the left edge. The end pointer is passed
// because a string_view need not end in a NUL.
void line_of_text(std::string_view text, bool centred) {
    if (centred) {
        const float w = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - w) * 0.5f));
    }
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}
}  // namespace

void strong_text(ui::Frame& ui, const layout::Fonts& fonts, std::string_view text, bool centred) {
    // Size 0 keeps the current font size, so only the face changes.
    ImGui::PushFont(ui.text.font_for(layout::family(fonts, "Standard", true)), 0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
    line_of_text(text, centred);
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void weak_text(std::string_view text, bool centred) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    line_of_text(text, centred);
    ImGui::PopStyleColor();
}

void separator(float spacing) {
    // Item spacing already parts the separator from its neighbours; only the rest is added.
    const float extra = std::max(0.0f, spacing * 0.5f - ImGui::GetStyle().ItemSpacing.y);
    // With a spacing of 20 and an item spacing of 4, each side gets a Dummy 6 high; a spacing of 8
    // or less adds none.
    if (extra > 0.0f) ImGui::Dummy({0.0f, extra});
    ImGui::Separator();
    if (extra > 0.0f) ImGui::Dummy({0.0f, extra});
}

bool section(const char* title) {
    // Headers in the resting button colour: the selection blue is kept for
    // what is selected, and a column of seven blue bars would shout.
    ImGui::PushStyleColor(ImGuiCol_Header, ImGui::GetStyleColorVec4(ImGuiCol_Button));
    // The title is also the ID under which Dear ImGui remembers the open state, so titles must
    // differ within a window. DefaultOpen applies only until the user has folded the header. There
    // is nothing to pop afterwards; the caller submits the contents only on true.
    const bool open = ImGui::CollapsingHeader(title, ImGuiTreeNodeFlags_DefaultOpen);
    ImGui::PopStyleColor();
    return open;
}

// Every call needs its end_box in the same window, with the returned frame. Boxes cannot be nested
// there, since a draw list's channels cannot be split a second time before they are merged.
BoxFrame begin_box(float margin) {
    BoxFrame box;
    box.start = vec(ImGui::GetCursorScreenPos());
    box.width = ImGui::GetContentRegionAvail().x;
    box.margin = margin;
    // The fill goes into the lower channel once the contents' size is known.
    ImGui::GetWindowDrawList()->ChannelsSplit(2);
    ImGui::GetWindowDrawList()->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(im(box.start + base::Vec2{margin, margin}));
    // The group makes the contents a single item, whose rectangle tells end_box how far down they
    // reach.
    ImGui::BeginGroup();
    return box;
}

// Paints the background after the contents yet beneath them. The height comes from the contents,
// the width from the space measured in begin_box, so a box always fills the column.
void end_box(const BoxFrame& box, float radius, base::Rgba fill) {
    ImGui::EndGroup();
    // Has to be read directly after EndGroup, while the group is still the last item.
    const float bottom = ImGui::GetItemRectMax().y + box.margin;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->ChannelsSetCurrent(0);
    list->AddRectFilled(im(box.start), {box.start.x + box.width, bottom}, fill.packed(), radius);
    list->ChannelsMerge();
    ImGui::SetCursorScreenPos({box.start.x, bottom});
    // Moving the cursor alone does not enlarge the window's content area; an item has to follow,
    // even one without height.
    ImGui::Dummy({box.width, 0.0f});
}

//----- [SECTION] Text fields -----

bool text_field(const char* id, std::string& text, const char* hint, float width, bool& focus) {
    // Any negative width stretches the field to the right edge, which Dear ImGui expresses as
    // -FLT_MIN.
    ImGui::SetNextItemWidth(width < 0.0f ? -FLT_MIN : width);
    // The buffer size includes the terminating NUL, hence capacity plus one. Text that outgrows it
    // goes through resize_string, which gets the string as user data.
    const bool changed = ImGui::InputTextWithHint(id, hint ? hint : "", text.data(), text.capacity() + 1,
                                                  ImGuiInputTextFlags_CallbackResize, resize_string, &text);
    // Only ever set to true, so several fields can share one flag; clearing it is left to the
    // caller.
    if (ImGui::IsItemActive()) focus = true;
    return changed;
}

bool text_area(const char* id, std::string& text, const char* hint, int rows, bool& focus) {
    // The frame padding is added above and below, so that the given number of rows fits between
    // the borders.
    const float height = ImGui::GetTextLineHeight() * static_cast<float>(rows) + ImGui::GetStyle().FramePadding.y * 2.0f;
    const bool changed = ImGui::InputTextMultiline(id, text.data(), text.capacity() + 1, {-FLT_MIN, height},
                                                   ImGuiInputTextFlags_CallbackResize, resize_string, &text);
    if (ImGui::IsItemActive()) focus = true;
    paint_hint(text, hint);
    return changed;
}

//----- [SECTION] Choices -----

namespace {

// The text cut at a character with "…" so that it fits `room` pixels in the
// current font; the whole text when it fits.
std::string fit_with_ellipsis(std::string_view text, float room) {
    const auto width = [](std::string_view s) { return ImGui::CalcTextSize(s.data(), s.data() + s.size()).x; };
    if (width(text) <= room) return std::string(text);
    constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    std::size_t keep = text.size();
    // Drops one character per round and measures again with the ellipsis attached. "Grün" is tried
    // as "Grü…" and then "Gr…".
    while (keep > 0) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to a character's first byte.
        // Stopping between the two bytes of "ü" would leave broken text.
        do {
            --keep;
        } while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80);
        std::string cut = std::string(text.substr(0, keep)).append(kEllipsis);
        if (width(cut) <= room) return cut;
    }
    // Reached when not even the ellipsis fits; it is returned all the same, so a text that was cut
    // never shows as empty.
    return std::string(kEllipsis);
}

}  // namespace

// Returns true only in the frame in which a different entry is picked; choosing the current one
// again closes the list and reports nothing. An index beyond the names shows an empty field and
// highlights no entry.
bool choice_combo(const char* id, float width, std::span<const char* const> names, std::size_t& index) {
    bool changed = false;
    ImGui::SetNextItemWidth(width);
    const char* full = index < names.size() ? names[index] : "";
    // A choice longer than the field is cut with "…" and shown whole in a tooltip.
    const ImGuiStyle& style = ImGui::GetStyle();
    // What the text may take: the field less the square arrow button and the padding on both
    // sides. A width of 150 with a frame height of 20 and a padding of 4 leaves 122.
    const float room = (width > 0.0f ? width : ImGui::GetContentRegionAvail().x) - ImGui::GetFrameHeight() - 2.0f * style.FramePadding.x;
    const std::string preview = fit_with_ellipsis(full, room);
    const bool cut = preview != full;
    const bool open = ImGui::BeginCombo(id, preview.c_str());
    // Held back while the list is open, where the names are shown in full anyway.
    if (cut && !open) ImGui::SetItemTooltip("%s", full);
    if (open) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The position serves as the ID, so two equal names remain separate entries.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(names[i], i == index) && i != index) {
                index = i;
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

namespace {

constexpr float kChoiceW = 92.0f, kChoiceH = 26.0f;
constexpr float kSwatch = 22.0f;
constexpr float kPopupHeightGuess = 150.0f;  // to decide between below and above before the pop-up has a size

// Paints over the invisible button of color_choice. The sign on the right tells an own colour (▾)
// from the automatic one (A), independently of the colour in the swatch.
void paint_choice(base::Rect r, base::Rgba shown, bool has_value, bool hovered) {
    ui::Painter p = window_painter();
    p.rect_filled(r, base::CornerRadius::same(6.0f), toolkit_color(hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg));
    const base::Rect sw = base::Rect::from_min_size(r.min + base::Vec2{4.0f, 4.0f}, {56.0f, 18.0f});
    // A fully transparent colour would be invisible, so it is shown as an empty frame with a red
    // diagonal.
    if (shown.a > 0) {
        p.rect_filled(sw, base::CornerRadius::same(4.0f), shown);
    } else {
        p.rect_stroke(sw, base::CornerRadius::same(4.0f), {1.0f, base::Rgba::rgb(120, 120, 120)});
        p.line({sw.min.x, sw.max.y}, {sw.max.x, sw.min.y}, {1.0f, base::Rgba::rgb(220, 80, 80)});
    }
    const char* sign = has_value ? "▾" : "A";
    const float size = app::toolkit_size(12.0f);
    // Pushed only for measuring, because CalcTextSize uses the current size; the AddText below is
    // given the size itself.
    ImGui::PushFont(nullptr, size);
    const ImVec2 ts = ImGui::CalcTextSize(sign);
    ImGui::PopFont();
    // Centres the sign in what the swatch leaves: in a button 92 wide the swatch ends at 60, so
    // the sign has 32.
    const float x = sw.max.x + (r.max.x - sw.max.x - ts.x) * 0.5f;
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), size, {x, r.center().y - ts.y * 0.5f}, ImGui::GetColorU32(ImGuiCol_Text), sign);
}

// Lays the swatches out eight to a row and writes the clicked one into `value`. The buttons are
// invisible and only supply clicks and rectangles; the colours are painted over them.
bool swatch_grid(std::optional<model::Rgb>& value) {
    bool changed = false;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {4.0f, 4.0f});
    for (std::size_t i = 0; i < SWATCHES.size(); ++i) {
        if (i % 8 != 0) ImGui::SameLine();
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::InvisibleButton("##swatch", {kSwatch, kSwatch})) {
            value = SWATCHES[i];
            changed = true;
        }
        ImGui::PopID();
        const base::Rect r = last_item_rect();
        ui::Painter p = window_painter();
        p.rect_filled(r, base::CornerRadius::same(4.0f), layout::to_rgba(SWATCHES[i]));
        // Compared after the click has been stored, so the white ring moves to the new swatch in
        // the same frame. An empty value matches no swatch.
        if (value == SWATCHES[i])
            p.rect_stroke(r, base::CornerRadius::same(4.0f), {2.0f, base::Rgba::rgb(255, 255, 255)});
        else if (ImGui::IsItemHovered())
            p.rect_stroke(r, base::CornerRadius::same(4.0f), {1.0f, base::Rgba::rgb(150, 150, 150)});
    }
    ImGui::PopStyleVar();
    return changed;
}

}  // namespace

// An empty `value` stands for the automatic colour, which is a different state from
// model::NO_COLOR, an explicit choice of no fill. Returns true in each frame in which the user
// sets something, which during a drag in the colour editor can be many frames in a row.
bool color_choice(ui::Frame&, const char* id, std::optional<model::Rgb>& value, base::Rgba automatic, bool offer_no_fill) {
    bool changed = false;
    // Keeps the fixed names below ("##choice", "colorpop") apart when several colour choices share
    // a window. Opening and beginning the pop-up both have to happen under this ID.
    ImGui::PushID(id);
    const base::Rgba shown = value ? layout::to_rgba(*value) : automatic;
    // A click outside the pop-up closes it before this button sees the press,
    // so whether it was open comes from the last frame's memory.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID was_open_key = ImGui::GetID("##was_open");
    const bool was_open = storage->GetBool(was_open_key, false);
    const bool clicked = ui::invisible_button_on_press("##choice", {kChoiceW, kChoiceH});
    const base::Rect r = last_item_rect();
    paint_choice(r, shown, value.has_value(), ImGui::IsItemHovered());
    ImGui::SetItemTooltip("%s", value ? "Eigene Farbe" : "Automatisch (Theme)");
    bool close = false;
    if (clicked) {
        // A press on the button while the pop-up shows has to close it. By now the pop-up may
        // already be gone, and without was_open the same press would open it again.
        if (was_open || ImGui::IsPopupOpen("colorpop"))
            close = true;
        else
            ImGui::OpenPopup("colorpop");
    }
    const float screen_h = ImGui::GetIO().DisplaySize.y;
    // On a screen 800 high, a button ending at 640 opens downwards (790 fits) and one ending at
    // 700 upwards (850 does not).
    const bool below = r.max.y + kPopupHeightGuess <= screen_h;
    // The pivot (0, 1) pins the pop-up's lower edge above the button, so the guessed height
    // affects only the direction and not the position.
    ImGui::SetNextWindowPos(below ? ImVec2{r.min.x, r.max.y + 2.0f} : ImVec2{r.min.x, r.min.y - 2.0f}, ImGuiCond_Always,
                            below ? ImVec2{0.0f, 0.0f} : ImVec2{0.0f, 1.0f});
    ImGui::SetNextWindowSizeConstraints({210.0f, 0.0f}, {FLT_MAX, FLT_MAX});
    bool open_now = false;
    if (ImGui::BeginPopup("colorpop")) {
        // False in the frame that closes the pop-up, so the next press opens it again.
        open_now = !close;
        if (close) ImGui::CloseCurrentPopup();
        changed |= swatch_grid(value);
        if (ImGui::Button("Automatisch")) {
            value.reset();
            changed = true;
        }
        if (offer_no_fill) {
            ImGui::SameLine();
            if (ImGui::Button("Keine Füllung")) {
                value = model::NO_COLOR;
                changed = true;
            }
        }
        // The editor starts from the visible colour, so a first change to an automatic colour
        // departs from what is on screen. Read after the buttons above, it already reflects their
        // click.
        const base::Rgba start = value ? layout::to_rgba(*value) : automatic;
        float rgb[3] = {start.r / 255.0f, start.g / 255.0f, start.b / 255.0f};
        if (ImGui::ColorEdit3("##custom", rgb, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel)) {
            // Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 and becomes 128.
            // The clamp keeps the result within a byte.
            auto channel = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
            value = model::Rgb{channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
            changed = true;
        }
        ImGui::SameLine();
        ImGui::TextUnformatted("Eigene Farbe");
        ImGui::EndPopup();
    }
    // Written in every frame, also when the pop-up did not begin, so that a pop-up closed in some
    // other way is forgotten too.
    storage->SetBool(was_open_key, open_now);
    ImGui::PopID();
    return changed;
}

std::optional<std::size_t> line_width_index(float value) {
    for (std::size_t i = 0; i < LINE_WIDTHS.size(); ++i) {
        // Tolerates small deviations, since an exact comparison of floats could miss a width that
        // was calculated or read from a file. The first entry within 0.05 wins.
        if (std::abs(LINE_WIDTHS[i].value - value) <= 0.05f) return i;
    }
    return std::nullopt;
}

// Gives no result; a caller learns of a change by comparing `value` before and after. Picking an
// entry stores the table's exact width, even where the old value was merely close to it.
void line_width_combo(ui::Frame&, const char* id, float& value) {
    const std::optional<std::size_t> current = line_width_index(value);
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(140.0f);
    // A width that matches no entry shows as "Standard", and no line of the list is highlighted
    // then.
    if (ImGui::BeginCombo("##line_width", current ? LINE_WIDTHS[*current].text : "Standard")) {
        for (std::size_t i = 0; i < LINE_WIDTHS.size(); ++i) {
            if (ImGui::Selectable(LINE_WIDTHS[i].text, current == i)) value = LINE_WIDTHS[i].value;
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

//----- [SECTION] Buttons -----

bool text_toggle(ui::Frame&, const char* label, const char* hover, bool selected) {
    // Dear ImGui lays out no combining marks: a trailing long stroke overlay
    // (U+0336) would show as a dash beside the letter, so it is drawn through it instead.
    constexpr std::string_view kStroke = "\u0336";
    std::string_view text = label;
    const bool struck = text.ends_with(kStroke);
    // The stroke takes two bytes in UTF-8, so a struck "S" of three bytes leaves one to measure
    // and draw.
    if (struck) text.remove_suffix(kStroke.size());
    ImGui::PushFont(nullptr, app::toolkit_size(15.0f));
    const ImVec2 ts = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    // Grows with the text but never below 32 by 32: a text 40 wide gives a width of 48.
    const ImVec2 size{std::max(32.0f, ts.x + 8.0f), std::max(32.0f, ts.y + 8.0f)};
    // Uses the full label including the stroke, so a plain and a struck "S" get different IDs.
    ImGui::PushID(label);
    const bool clicked = ImGui::InvisibleButton("##toggle", size);
    ImGui::PopID();
    const base::Rect r = last_item_rect();
    // Selection takes precedence over hovering; 0 means that no background is drawn.
    const ImU32 fill = selected ? selected_tint().packed() : ImGui::IsItemHovered() ? ImGui::GetColorU32(ImGuiCol_ButtonHovered) : 0u;
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (fill != 0u) list->AddRectFilled(im(r.min), im(r.max), fill, ImGui::GetStyle().FrameRounding);
    const ImVec2 at{r.center().x - ts.x * 0.5f, r.center().y - ts.y * 0.5f};
    list->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), text.data(), text.data() + text.size());
    if (struck)
        list->AddLine({at.x - 1.0f, at.y + ts.y * 0.55f}, {at.x + ts.x + 1.0f, at.y + ts.y * 0.55f}, ImGui::GetColorU32(ImGuiCol_Text),
                      1.2f);
    // Popped only after AddText, which draws in the current font, and before the tooltip, which
    // should appear in the normal size.
    ImGui::PopFont();
    ImGui::SetItemTooltip("%s", hover);
    return clicked;
}

// Draws four lines of text as the icon: 0 aligns left, 1 centres, any other value aligns right.
// The number is also the button's ID, so one row may hold each alignment once.
bool align_button(ui::Frame&, int alignment, const char* hover, bool selected) {
    ImGui::PushID(alignment);
    const ui::IconButtonState s = ui::icon_button_frame("##align", 32.0f);
    ImGui::PopID();
    ui::Painter p = window_painter();
    if (selected)
        p.rect_filled(s.rect, base::CornerRadius::same(6.0f), selected_tint());
    else if (s.hovered)
        p.rect_filled(s.rect, base::CornerRadius::same(6.0f), toolkit_color(ImGuiCol_ButtonHovered));
    const base::Vec2 c = s.rect.center();
    const base::Stroke pen{1.4f, toolkit_color(ImGuiCol_Text)};
    const float block_left = c.x - 6.0f;
    for (int i = 0; i < 4; ++i) {
        const float y = c.y - 6.0f + 4.0f * static_cast<float>(i);
        float left = block_left, width = 12.0f;
        if (i % 2 == 1) {
            width = 8.0f;
            // The short lines are 8 wide against 12. They start at -6, -4 or -2 from the centre,
            // so the last case ends at +6, flush with the long lines.
            left = alignment == 0 ? block_left : alignment == 1 ? c.x - 4.0f : block_left + 4.0f;
        }
        p.line({left, y}, {left + width, y}, pen);
    }
    ImGui::SetItemTooltip("%s", hover);
    return s.clicked;
}

ui::IconButtonState marker_button(ui::Frame& ui, std::string_view marker_id, bool selected) {
    // Passed as a range because the view need not be NUL-terminated.
    ImGui::PushID(marker_id.data(), marker_id.data() + marker_id.size());
    const ui::IconButtonState s = ui::icon_button_frame("##marker", 30.0f);
    ImGui::PopID();
    ui::Painter p = window_painter();
    if (selected)
        p.rect_filled(s.rect, base::CornerRadius::same(6.0f), toolkit_color(ImGuiCol_Header).faded(0.7f));
    else if (s.hovered)
        p.rect_filled(s.rect, base::CornerRadius::same(6.0f), toolkit_color(ImGuiCol_ButtonHovered));
    // Painted last, so the marker lies on top of the background; the rectangle shrunk by 6 leaves
    // a rim where that background shows.
    markers::paint(p, ui.text, s.rect.expand(-6.0f), marker_id, toolkit_color(ImGuiCol_Text));
    return s;
}

//----- [SECTION] Preview pictures -----

void paint_theme_thumb(ui::Painter& p, base::Rect rect, const theme::Theme& th) {
    p.rect_filled(rect, base::CornerRadius::same(7.0f), th.background);
    // Branch colours are taken from the palette by modulo and by front(), both of which need at
    // least one entry. A theme without any shows its background alone.
    if (th.palette.empty()) return;
    const base::Vec2 c = rect.center();
    constexpr float kBox = 17.0f;
    // For a card 100 wide this is 30: the box then spans 30 to 47 from the centre and ends 3
    // before the edge at 50.
    const float reach = rect.width() * 0.5f - kBox - 3.0f;  // centre to the branch ends; the boxes stay inside the card
    const float rows[3] = {-rect.height() * 0.3f, 0.0f, rect.height() * 0.3f};
    const bool lined = th.main_shape == model::Shape::Underline || th.main_shape == model::Shape::NoBorder;
    // A hairline in the theme's text tone keeps a box seen where its fill is the background's (white on white).
    const base::Rgba hairline = layout::mix(th.background, th.main_text, 0.3f).faded(0.8f);
    std::size_t n = 0;
    for (const float side : {1.0f, -1.0f}) {
        for (const float dy : rows) {
            // Counted on across both sides, right side first. With a palette of four, the fifth
            // branch starts again at the first colour.
            const base::Rgba branch = th.rainbow ? th.palette[n % th.palette.size()] : th.branch_line.value_or(th.palette.front());
            ++n;
            const base::Vec2 start{c.x + side * 8.0f, c.y};
            const base::Vec2 end{c.x + side * reach, c.y + dy};
            const float mid = (start.x + end.x) * 0.5f;
            p.bezier(start, {mid, start.y}, {mid, end.y}, end, {0.8f, branch});
            // The box always extends away from the root: to the right of the branch's end on one
            // side, to the left on the other.
            const float box_x = side > 0 ? end.x : end.x - kBox;
            const base::Rect box = base::Rect::from_min_size({box_x, end.y - 3.0f}, {kBox, 6.0f});
            if (lined) {
                p.line({box.min.x, box.max.y}, box.max, {1.8f, th.underline.value_or(branch)});
            } else {
                p.rect_filled(box, base::CornerRadius::same(2.0f), th.main_fill.value_or(branch));
                p.rect_stroke(box, base::CornerRadius::same(2.0f), {1.0f, hairline}, base::StrokeKind::Inside);
            }
        }
    }
    // Comes after the branches, so the root's box covers the ends that start beneath it.
    const base::Rect root = base::Rect::from_center_size(c, {20.0f, 9.0f});
    p.rect_filled(root, base::CornerRadius::same(3.0f), th.root_fill);
    p.rect_stroke(root, base::CornerRadius::same(3.0f), {1.0f, hairline}, base::StrokeKind::Inside);
}

// Draws each layout as a fixed miniature. In every case the lines come before the boxes, so that
// their ends disappear beneath them; sizes are in pixels, and mainly the row distances follow the
// height.
void paint_structure_thumb(ui::Painter& p, base::Rect rect, model::LayoutKind structure) {
    const base::Rgba line = base::Rgba::rgb(150, 150, 150);
    const base::Rgba root = base::Rgba::rgb(60, 60, 60);
    const base::Rgba child = base::Rgba::rgb(46, 168, 255);
    const base::Vec2 c = rect.center();
    const base::Stroke pen{1.2f, line};
    auto node = [&](base::Vec2 at, base::Vec2 size, base::Rgba fill) {
        p.rect_filled(base::Rect::from_center_size(at, size), base::CornerRadius::same(1.5f), fill);
    };
    const base::Vec2 root_size{16.0f, 8.0f}, child_size{12.0f, 5.0f};
    const float h = rect.height();
    switch (structure) {
        case model::LayoutKind::Mindmap:
        case model::LayoutKind::Clockwise:
            for (const float side : {-1.0f, 1.0f}) {
                for (const float dy : {-h * 0.32f, 0.0f, h * 0.32f}) {
                    const base::Vec2 end{c.x + side * 22.0f, c.y + dy};
                    p.line({c.x + side * 6.0f, c.y}, end, pen);
                    node(end, child_size, child);
                }
            }
            node(c, root_size, root);
            break;
        case model::LayoutKind::Right:
        case model::LayoutKind::Left: {
            const float side = structure == model::LayoutKind::Right ? 1.0f : -1.0f;
            // The root moves to the side opposite the branches: for Right it sits 26 left of the
            // centre and the children 18 right of it.
            const base::Vec2 r{c.x - side * 26.0f, c.y};
            for (const float dy : {-h * 0.32f, 0.0f, h * 0.32f}) {
                const base::Vec2 end{c.x + side * 18.0f, c.y + dy};
                p.line(r, end, pen);
                node(end, child_size, child);
            }
            node(r, root_size, root);
            break;
        }
        case model::LayoutKind::Down: {
            const base::Vec2 r{c.x, rect.min.y + 5.0f};
            const float y = rect.max.y - 4.0f;
            // Halfway between root and children: one stem leads down to the bar and one line from
            // there to each child.
            const float bar = (r.y + y) * 0.5f;
            p.line(r, {r.x, bar}, pen);
            p.line({c.x - 28.0f, bar}, {c.x + 28.0f, bar}, pen);
            for (const float dx : {-28.0f, -9.0f, 9.0f, 28.0f}) {
                p.line({c.x + dx, bar}, {c.x + dx, y}, pen);
                node({c.x + dx, y}, {10.0f, 5.0f}, child);
            }
            node(r, root_size, root);
            break;
        }
        case model::LayoutKind::Tree: {
            const base::Vec2 r{rect.min.x + 10.0f, rect.min.y + 5.0f};
            const float stem = r.x - 2.0f;
            const float rows[3] = {rect.min.y + h * 0.42f, rect.min.y + h * 0.66f, rect.min.y + h * 0.9f};
            // The stem runs only as far as the last row, so nothing hangs below the lowest child.
            p.line({stem, r.y}, {stem, rows[2]}, pen);
            for (const float y : rows) {
                p.line({stem, y}, {stem + 10.0f, y}, pen);
                p.rect_filled(base::Rect::from_min_size({stem + 10.0f, y - 2.5f}, {24.0f, 5.0f}), base::CornerRadius::same(1.5f), child);
            }
            p.rect_filled(base::Rect::from_min_size({r.x - 6.0f, r.y - 4.0f}, {26.0f, 8.0f}), base::CornerRadius::same(1.5f), root);
            break;
        }
    }
}

//----- [SECTION] Pure helpers (labels, due dates, upper case) -----

bool add_labels(std::vector<std::string>& labels, std::string& input) {
    // Blank input is left untouched and reported as false. Anything else is consumed and gives
    // true, even if every piece was empty or already present.
    if (io::is_blank(input)) return false;
    // A view into `input`, which therefore must not be cleared before the loop has ended.
    std::string_view rest = input;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view piece = io::trim(rest.substr(0, comma));
        // "a, b,,a" adds a and b: the empty piece is skipped, and the second a is found among the
        // labels just added. The comparison is case-sensitive.
        if (!piece.empty() && std::find(labels.begin(), labels.end(), piece) == labels.end()) labels.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    input.clear();
    return true;
}

DueStatus due_status(model::Date date, model::Date today, bool done) {
    // Done comes before any date check, so a finished topic never shows as overdue.
    if (done) return {"Erledigt", base::Rgba::rgb(48, 164, 108)};
    using std::chrono::sys_days;
    // Whole calendar days, correct across months and years: due on 1 March with today 27 February
    // gives 2, or 3 in a leap year. Negative means overdue.
    const long d = static_cast<long>((sys_days{date} - sys_days{today}).count());
    char buf[96];
    if (d <= -1) {
        std::snprintf(buf, sizeof buf, "Überfällig seit %ld Tag(en)", -d);
        return {buf, base::Rgba::rgb(229, 72, 77)};
    }
    if (d >= 1) {
        std::snprintf(buf, sizeof buf, "Fällig in %ld Tag(en) – %s", d, ui::weekday_name(std::chrono::weekday{sys_days{date}}));
        return {buf, {}, true};
    }
    return {"Heute fällig", base::Rgba::rgb(232, 132, 18)};
}

// Works on UTF-8 bytes and changes a to z, ä, ö, ü and ß; everything else passes through as it is.
// The result can have more characters than the text, since ß becomes two letters.
std::string upper_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // 0xC3 leads the two-byte forms of the umlauts and ß. The length check keeps a text that
        // ends in a lone 0xC3 from being read past its end.
        if (c == 0xC3 && i + 1 < text.size()) {
            const unsigned char n = static_cast<unsigned char>(text[i + 1]);
            if (n == 0x9F) {  // ß
                out += "SS";
                ++i;
                continue;
            }
            if (n == 0xA4 || n == 0xB6 || n == 0xBC) {  // ä ö ü → Ä Ö Ü
                out += static_cast<char>(c);
                // In this block capitals lie 0x20 below the small letters: ä is C3 A4, Ä is C3 84.
                out += static_cast<char>(n - 0x20);
                ++i;
                continue;
            }
        }
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    }
    return out;
}

}  // namespace panels
