// The note popup: a dark floating panel under a topic with six
// Markdown formatting buttons, the note field and a close button. Every
// change is written straight into the document behind a coalesced checkpoint.
#include <cmath>
#include <string>

#include "app/app.h"
#include "app/view/note_format.h"
#include "icons/icons.h"
#include "imgui.h"
#include "ui/input.h"
#include "ui/text_field.h"

namespace app {

namespace {

constexpr float kWidth = 380.0f;
constexpr base::Rgba kFill = base::Rgba::rgb(45, 49, 53);
constexpr float kFieldSize = 14.5f;  // font size of the note field
constexpr float kFieldMargin = 4.0f; // inside the field's frame

struct FormatButton {
    std::uint8_t icon;
    const char* hover;
    const char* command;
};
constexpr FormatButton kButtons[6] = {
    {icons::BOLD, "Fett", "b"},           {icons::ITALIC, "Kursiv", "i"},        {icons::UNDERLINE, "Unterstrichen", "u"},
    {icons::BULLETS, "Aufzählung", "ul"}, {icons::NUMBERS, "Nummerierung", "ol"}, {icons::LINK, "Link", "a"},
};

// A soft shadow: offset (0, 6), blur 24, no spread, black at alpha 110, as
// rounded rectangles growing outwards with falling alpha.
void paint_shadow(ui::Painter& p, base::Rect r, float radius) {
    constexpr int kSteps = 12;
    constexpr float kBlur = 24.0f;
    const base::Rect base = r.translate({0.0f, 6.0f});
    for (int i = kSteps; i >= 1; --i) {
        const float grow = kBlur * 0.5f * static_cast<float>(i) / kSteps;
        // Each layer adds its part; together the core reaches about 110.
        const float t = 1.0f - static_cast<float>(i - 1) / kSteps;
        const auto a = static_cast<std::uint8_t>(std::lround(110.0f * t * t / kSteps * 2.2f));
        p.rect_filled(base.expand(grow - kBlur * 0.25f), base::CornerRadius::same(radius + grow), {0, 0, 0, a});
    }
}

}  // namespace

base::Rect App::note_popup_ui(ui::Frame& frame, ui::Painter& painter, base::Rect topic) {
    const TopicId id = *note_popup;
    const float cx = topic.center().x;
    ImGui::SetNextWindowPos({cx - kWidth / 2.0f, topic.max.y + 14.0f});
    ImGui::SetNextWindowSize({kWidth, 0.0f});  // height: what the content needs
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {16.0f, 10.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 14.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(kFill.r, kFill.g, kFill.b, kFill.a));
    const bool open = ImGui::Begin("##note_popup", nullptr,
                                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    base::Rect area;
    if (open) {
        const ImVec2 wp = ImGui::GetWindowPos(), ws = ImGui::GetWindowSize();
        area = {{wp.x, wp.y}, {wp.x + ws.x, wp.y + ws.y}};
        ImDrawList* list = ImGui::GetWindowDrawList();
        ui::Painter inside(list, area);

        //----- formatting row, centred
        const float avail = ImGui::GetContentRegionAvail().x;
        const float lead = std::round(std::max((avail - 204.0f) * 0.5f, 0.0f) * 32.0f) / 32.0f;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + lead);
        const char* command = nullptr;
        icons::group(frame, [&](icons::Row& row) {
            for (const FormatButton& b : kButtons)
                if (icons::button(row, b.icon, b.hover, false).clicked) command = b.command;
        });

        //----- the note, formatted when a button was clicked
        const model::Topic* t = sheet().get(id);
        std::string note = t ? t->note : std::string();
        if (command) {
            apply_note_format(note, note_selection.first, note_selection.second, command);
            note_focus = true;
        }

        //----- the field: 9 rows, with a frame of its own
        const float width = ImGui::GetContentRegionAvail().x;
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const base::Rect frame_rect = base::Rect::from_min_size({top.x, top.y}, {width, 9.0f * kFieldSize + 2.0f * kFieldMargin});
        inside.rect_filled(frame_rect, base::CornerRadius::same(6.0f), base::Rgba{0, 0, 0, 70});
        ui::TextFieldLook look;
        look.job.size = kFieldSize;
        look.job.color = base::Rgba::rgb(230, 232, 235);
        look.job.wrap_width = width - 2.0f * kFieldMargin;
        look.size = {width - 2.0f * kFieldMargin, 9.0f * kFieldSize};
        look.scrolls = true;
        look.hint = "Notiz eingeben…";
        look.hint_color = base::Rgba{230, 232, 235, 110};
        look.caret = base::Rgba::rgb(230, 232, 235);
        ui::TextFieldRequests rq;
        rq.focus = note_focus;
        note_focus = false;
        rq.row_move = field_keys.rows < 0 ? -1 : field_keys.rows > 0 ? 1 : 0;
        rq.row_extend = field_keys.extend;
        ImGui::SetCursorScreenPos({top.x + kFieldMargin, top.y + kFieldMargin});
        const std::string label = "##note" + std::to_string(id);
        const ui::TextFieldResult r = ui::text_field(label.c_str(), note, look, rq, inside, frame.text);
        ImGui::SetCursorScreenPos({top.x, frame_rect.max.y + ImGui::GetStyle().ItemSpacing.y});
        note_field_focus = r.active;
        if (r.active) text_focus = true;
        if (r.range) note_selection = {chars_before(note, r.range->first), chars_before(note, r.range->second)};

        //----- write-back: a formatting command is an undoable change like typing
        if (t && note != t->note) {
            checkpoint_coalesce("note" + std::to_string(id), frame.input.time);
            sheet().get_mut(id)->note = std::move(note);
        }

        //----- hint line and the close button
        const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
        ImGui::AlignTextToFramePadding();
        ImGui::TextDisabled("**fett**  *kursiv*  - Liste");
        const char* close = "Schließen";
        const float bw = ImGui::CalcTextSize(close).x + ImGui::GetStyle().FramePadding.x * 2.0f;
        ImGui::SameLine(std::max(ImGui::GetCursorPosX(), right - bw));
        if (ImGui::SmallButton(close)) note_popup.reset();
        if (field_keys.escape && !ui::text_input_pending()) {
            // Escape closes it once the field has seen what was typed before the key.
            field_keys = {};
            note_popup.reset();
        } else if (field_keys.escape) {
            frame.commands.repaint_now = true;
        }
    }
    ImGui::End();

    // Above the map and under the popup: its shadow and the triangle that points at the topic.
    if (area.width() > 0.0f && area.height() > 0.0f) paint_shadow(painter, area, 14.0f);
    const base::Vec2 tri[3] = {{cx, topic.max.y + 5.0f}, {cx + 10.0f, topic.max.y + 15.0f}, {cx - 10.0f, topic.max.y + 15.0f}};
    painter.on_layer(ui::Layer::Above).convex_polygon(tri, kFill);
    return area;
}

}  // namespace app
