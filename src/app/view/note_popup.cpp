// The note popup: a dark floating panel under a topic with six
// Markdown formatting buttons, the note field and a close button. Every
// change is written straight into the document as one coalesced change (App::change_document).
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/bars/icon_button.h"
#include "app/view/note_format.h"
#include "app/view/note_popup.h"
#include "icons/icons.h"
#include "imgui.h"
#include "ui/imgui_ext.h"
#include "ui/input.h"
#include "ui/text_field.h"

namespace app {

namespace {

constexpr float kWidth = 380.0f;
constexpr base::Rgba kFill = base::Rgba::rgb(45, 49, 53);
constexpr float kFieldSize = 14.5f;   // font size of the note field
constexpr float kFieldMargin = 4.0f;  // inside the field's frame

struct FormatButton {
    icons::Icon icon;
    const char* hover;
    const char* command;
};
constexpr FormatButton kButtons[6] = {
    {icons::Icon::Bold, "Fett", "b"},
    {icons::Icon::Italic, "Kursiv", "i"},
    {icons::Icon::Underline, "Unterstrichen", "u"},
    {icons::Icon::Bullets, "Aufzählung", "ul"},
    {icons::Icon::Numbers, "Nummerierung", "ol"},
    {icons::Icon::Link, "Link", "a"},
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

// A place the pop-up may take and the side of the topic it is on.
struct Placement {
    base::Rect rect;
    int side = 0;
};

float overlap(base::Rect a, base::Rect b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

}  // namespace

base::Rect place_note_popup(base::Rect topic, base::Vec2 size, base::Rect canvas, const layout::MapLayout& around, const layout::View& view,
                            int* side_out) {
    constexpr float kGap = 14.0f;         // between the topic and the pop-up, room for the triangle
    constexpr float kHiddenTopic = 1e6f;  // more than the pop-up's area: one more topic hidden outweighs any overlap
    auto clamp_into = [&](base::Rect r) {
        const base::Vec2 d{std::clamp(r.min.x, canvas.min.x + 4.0f, std::max(canvas.min.x + 4.0f, canvas.max.x - 4.0f - size.x)) - r.min.x,
                           std::clamp(r.min.y, canvas.min.y + 4.0f, std::max(canvas.min.y + 4.0f, canvas.max.y - 4.0f - size.y)) - r.min.y};
        return r.translate(d);
    };
    const base::Vec2 c = topic.center();
    const Placement candidates[4] = {
        {base::Rect::from_min_size({c.x - size.x / 2.0f, topic.max.y + kGap}, size), 0},
        {base::Rect::from_min_size({c.x - size.x / 2.0f, topic.min.y - kGap - size.y}, size), 1},
        {base::Rect::from_min_size({topic.max.x + kGap, c.y - size.y / 2.0f}, size), 2},
        {base::Rect::from_min_size({topic.min.x - kGap - size.x, c.y - size.y / 2.0f}, size), 3},
    };
    Placement best = candidates[0];
    float best_cost = INFINITY;
    std::vector<std::uint32_t> near;
    for (const Placement& cand : candidates) {
        const base::Rect r = clamp_into(cand.rect);
        // Pushed back into the canvas over the topic: that side has no room.
        float cost = overlap(r, topic.expand(4.0f)) > 0.0f ? 1e9f : 0.0f;
        // The index answers in map units; a point's margin keeps rounding from losing a box that touches.
        near.clear();
        layout::query(around.boxes, view.to_map(r.expand(1.0f)), near);
        // A free side first, then the side that hides the fewest topic texts:
        // each hidden topic costs more than any area, the root (which names
        // the map) as much as three. Among sides that hide as many, the
        // smaller overlap wins.
        for (const std::uint32_t i : near) {
            const layout::Geom& g = around.geoms[i];
            const base::Rect box = view.to_screen(g.rect);
            if (!box.intersects(r) || box == topic) continue;
            cost += overlap(r, box) + (g.parent == layout::NO_POS ? 3.0f : 1.0f) * kHiddenTopic;
        }
        // Whatever the canvas cuts off is not seen either.
        cost += size.x * size.y - overlap(cand.rect, canvas);
        if (cost < best_cost - 1.0f) {
            best_cost = cost;
            best = {r, cand.side};
        }
    }
    if (side_out) *side_out = best.side;
    return best.rect;
}

base::Rect App::note_popup_ui(ui::Frame& frame, ui::Painter& painter, base::Rect topic) {
    const TopicId id = *note.topic;
    // Last frame's height (the window sizes itself to its content); a first guess before that.
    const float before = ui::last_window_height("##note_popup");
    const float height = before > 1.0f ? before : 250.0f;
    int side = 0;
    const base::Rect place = place_note_popup(topic, {kWidth, height}, view.canvas_rect, view.map_layout, view.map_view, &side);
    ImGui::SetNextWindowPos({place.min.x, place.min.y});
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
        bars::group(frame, [&](bars::Row& row) {
            for (const FormatButton& b : kButtons)
                if (bars::icon_button(row, b.icon, b.hover, false).clicked) command = b.command;
        });

        //----- the note, formatted when a button was clicked
        const model::Topic* t = sheet().get(id);
        std::string text = t ? t->note : std::string();
        if (command) {
            const std::string unformatted = text;
            const bool had_selection = note.selection.first != note.selection.second;
            apply_note_format(text, note.selection.first, note.selection.second, command);
            // The field gets the keyboard back, with what the command rewrote
            // selected (or the caret after it when nothing was selected).
            std::size_t head = 0;
            while (head < unformatted.size() && head < text.size() && unformatted[head] == text[head]) ++head;
            std::size_t tail = 0;
            while (tail < unformatted.size() - head && tail < text.size() - head &&
                   unformatted[unformatted.size() - 1 - tail] == text[text.size() - 1 - tail])
                ++tail;
            const std::size_t end = text.size() - tail;
            note.reselect = std::pair{had_selection ? head : end, end};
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
        // Formatting marks fainter than the words they format: the field's own
        // ground (the popup's fill under a 70-alpha black) laid over them.
        std::vector<std::pair<std::size_t, std::size_t>> marks;
        markdown_marks(text, marks);
        look.muted = marks;
        look.muted_veil = base::Rgba{34, 37, 40, 150};
        ui::TextFieldRequests rq;
        rq.focus = note.focus || note.reselect.has_value();
        rq.hold_focus = note.reselect.has_value();  // until it holds: nothing in between may take the keyboard
        rq.select = note.reselect;
        note.focus = false;
        rq.row_move = focused.keys.rows < 0 ? -1 : focused.keys.rows > 0 ? 1 : 0;
        rq.row_extend = focused.keys.extend;
        ImGui::SetCursorScreenPos({top.x + kFieldMargin, top.y + kFieldMargin});
        const std::string label = "##note" + std::to_string(id);
        const ui::TextFieldResult r = ui::text_field(label.c_str(), text, look, rq, inside, frame.text);
        ImGui::SetCursorScreenPos({top.x, frame_rect.max.y + ImGui::GetStyle().ItemSpacing.y});
        focused.note = r.active;
        if (r.requests_done) note.reselect.reset();
        if (r.active) focused.text = true;
        if (r.range) note.selection = {chars_before(text, r.range->first), chars_before(text, r.range->second)};

        //----- write-back: a formatting command is an undoable change like typing
        if (t && text != t->note) {
            change_document(Coalesce{"note" + std::to_string(id), frame.input.time},
                            [&](model::Sheet& s) { s.get_mut(id)->note = std::move(text); });
        }

        //----- hint line and the close button
        const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
        ImGui::AlignTextToFramePadding();
        ImGui::TextDisabled("**fett**  *kursiv*  - Liste");
        const char* close = "Schließen";
        const float bw = ImGui::CalcTextSize(close).x + ImGui::GetStyle().FramePadding.x * 2.0f;
        ImGui::SameLine(std::max(ImGui::GetCursorPosX(), right - bw));
        if (ImGui::SmallButton(close)) note.topic.reset();
        if (focused.keys.escape && !ui::text_input_pending()) {
            // Escape closes it once the field has seen what was typed before the key.
            focused.keys = {};
            note.topic.reset();
        } else if (focused.keys.escape) {
            frame.commands.repaint_now = true;
        }
    }
    ImGui::End();

    // Above the map and under the popup: its shadow and the triangle that points at the topic.
    if (area.width() > 0.0f && area.height() > 0.0f) paint_shadow(painter, area, 14.0f);
    const base::Vec2 c = topic.center();
    // The triangle's tip 5 off the topic, its base on the pop-up's edge, where the pop-up runs along the topic.
    const float tx = std::clamp(c.x, place.min.x + 24.0f, place.max.x - 24.0f);
    const float ty = std::clamp(c.y, place.min.y + 24.0f, place.max.y - 24.0f);
    base::Vec2 tri[3];
    switch (side) {
        case 1:
            tri[0] = {tx, topic.min.y - 5.0f}, tri[1] = {tx - 10.0f, place.max.y + 1.0f}, tri[2] = {tx + 10.0f, place.max.y + 1.0f};
            break;
        case 2:
            tri[0] = {topic.max.x + 5.0f, ty}, tri[1] = {place.min.x - 1.0f, ty - 10.0f}, tri[2] = {place.min.x - 1.0f, ty + 10.0f};
            break;
        case 3:
            tri[0] = {topic.min.x - 5.0f, ty}, tri[1] = {place.max.x + 1.0f, ty + 10.0f}, tri[2] = {place.max.x + 1.0f, ty - 10.0f};
            break;
        default:
            tri[0] = {tx, topic.max.y + 5.0f}, tri[1] = {tx + 10.0f, place.min.y - 1.0f}, tri[2] = {tx - 10.0f, place.min.y - 1.0f};
            break;
    }
    painter.on_layer(ui::Layer::Above).convex_polygon(tri, kFill);
    return area;
}

}  // namespace app
