// The outline view: the active map as an indented list of one-line fields,
// driven from the keyboard like a text outliner (Enter adds, Tab and
// Umschalt+Tab indent and outdent, Backspace in an empty row deletes it).
//
// Index:
//   [SECTION] Keys      — the four outliner keys on the row focused last frame
//   [SECTION] Rows      — the walk, the row heights and what is on screen
//   [SECTION] Drawing   — one row: fold mark, markers, field, date, note
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "app/app.h"
#include "app/startup.h"
#include "app/view/outline_view.h"
#include "canvas/draw_node.h"
#include "imgui.h"
#include "layout/font_list.h"
#include "layout/style.h"
#include "markers/paint.h"
#include "ui/imgui_ext.h"
#include "ui/painter.h"
#include "ui/widgets.h"

namespace app {

namespace {

constexpr float kTopSpace = 28.0f;       // above the first row
constexpr float kMaxListWidth = 860.0f;  // the list never grows wider
constexpr float kMinMargin = 16.0f;      // left margin in a narrow window
constexpr float kIndentStep = 26.0f;     // per tree level
constexpr float kFoldWidth = 16.0f;      // click area of the fold triangle
constexpr float kFoldHeight = 22.0f;
constexpr float kMarkerSize = 18.0f;
constexpr float kNoteIconWidth = 16.0f;
constexpr float kNoteIconHeight = 18.0f;
constexpr float kMinFieldWidth = 120.0f;
constexpr float kNoteIndent = 24.0f;  // the note line starts this far right of its row
constexpr float kHintSpace = 40.0f;   // between the last row and the hint line
constexpr float kItemGap = 6.0f;      // between the parts of one row
constexpr float kRowGap = 4.0f;       // between rows
constexpr float kFieldPadY = 2.0f;    // the field has no frame; this keeps the caret off the row edges
constexpr float kTooltipWidth = 320.0f;
constexpr float kFieldReserve = 170.0f;  // what the field leaves of the list width for fold, date and note
constexpr float kDateWidth = 116.0f;     // the date column, right-aligned before the note column
constexpr float kPillPadX = 6.0f;        // label pills: room beside the text
constexpr float kPillGap = 4.0f;         // between two pills

[[nodiscard]] float field_font_size(std::uint32_t depth) { return depth == 0 ? 24.0f : depth == 1 ? 17.0f : 15.0f; }

[[nodiscard]] std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

[[nodiscard]] ImVec4 to_vec4(base::Rgba c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

//----- [SECTION] Keys -----

struct OutlineKeys {
    int extend = 0;  // Umschalt+↑ −1, Umschalt+↓ +1: the row above or below joins the selection
    bool enter = false;
    bool outdent = false;  // Umschalt+Tab
    bool indent = false;   // Tab
    bool backspace = false;
};

// Tab in both forms and Enter are taken out of the input, so the focused
// field never acts on them; Backspace is only noted, because a refused
// Backspace belongs to the field. Strg combinations are left alone.
[[nodiscard]] OutlineKeys take_outline_keys(ui::FrameInput& in) {
    OutlineKeys k;
    for (ui::InputEvent& e : in.events) {
        if (e.kind != ui::EventKind::Key || !e.pressed || e.consumed || e.mods.command) continue;
        if (e.key == ImGuiKey_Tab) {
            (e.mods.shift ? k.outdent : k.indent) = true;
            e.consumed = true;
        }
    }
    for (ui::InputEvent& e : in.events) {
        if (e.kind != ui::EventKind::Key || !e.pressed || e.consumed || e.mods.command) continue;
        if (e.key == ImGuiKey_Enter || e.key == ImGuiKey_KeypadEnter) {
            k.enter = true;
            e.consumed = true;
        }
    }
    for (const ui::InputEvent& e : in.events) {
        if (e.kind == ui::EventKind::Key && e.pressed && !e.consumed && !e.mods.command && e.key == ImGuiKey_Backspace) k.backspace = true;
    }
    for (ui::InputEvent& e : in.events) {
        if (e.kind != ui::EventKind::Key || !e.pressed || e.consumed || e.mods.command || !e.mods.shift) continue;
        if (e.key == ImGuiKey_UpArrow || e.key == ImGuiKey_DownArrow) {
            k.extend += e.key == ImGuiKey_UpArrow ? -1 : 1;
            e.consumed = true;
        }
    }
    return k;
}

void consume_backspace(ui::FrameInput& in) {
    for (ui::InputEvent& e : in.events) {
        if (e.kind == ui::EventKind::Key && e.pressed && !e.mods.command && e.key == ImGuiKey_Backspace) e.consumed = true;
    }
}

// The keys act on the row that had the focus in the previous frame. All
// look-ups happen before the change, all writes inside it.
void run_outline_keys(App& a, ui::Frame& frame) {
    const std::optional<TopicId> focus = std::exchange(a.focused.outline, std::nullopt);
    if (!focus) return;
    const OutlineKeys keys = take_outline_keys(frame.input);
    const model::Sheet& sh = a.sheet();
    const model::Topic* p = sh.get(*focus);
    if (!p) return;
    const TopicId id = *focus;

    if (keys.extend != 0) {
        const std::vector<OutlineRow>& rows = a.view.outline_rows.rows;
        const auto at = std::ranges::find(rows, id, &OutlineRow::id);
        if (at == rows.end()) return;
        const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(at - rows.begin() + keys.extend, 0, std::ssize(rows) - 1);
        const TopicId next = rows[static_cast<std::size_t>(to)].id;
        if (!is_selected(a.sel, id)) select_only(a.sel, id);
        extend_selection(a.sel, next);
        a.focused.outline_request = next;
    } else if (keys.enter) {
        const bool is_root = id == sh.root;
        TopicId fresh = id;
        a.change_document([&](model::Sheet& s) {
            // The root has no siblings: Enter there starts its list of children.
            fresh = is_root ? s.insert_child_at(id, 0, "") : s.add_sibling(id, false, "");
        });
        a.focused.outline_request = fresh;
        a.sel.topic = fresh;
    } else if (keys.outdent) {
        const model::Topic* parent = p->parent ? sh.get(*p->parent) : nullptr;
        if (!parent || !parent->parent) return;
        const std::optional<std::pair<TopicId, std::size_t>> place = sh.index_in_parent(parent->id);
        if (!place) return;
        a.change_document([&](model::Sheet& s) { (void)s.move_to(id, place->first, place->second + 1); });
        a.focused.outline_request = id;
    } else if (keys.indent) {
        const std::optional<std::pair<TopicId, std::size_t>> place = sh.index_in_parent(id);
        if (!place || place->second == 0) return;
        const TopicId before = sh.get(place->first)->children[place->second - 1];
        const model::Topic* target = sh.get(before);
        if (!target) return;
        const std::size_t at_end = target->children.size();
        a.change_document([&](model::Sheet& s) { (void)s.move_to(id, before, at_end); });
        a.focused.outline_request = id;
    } else if (keys.backspace) {
        if (!p->text.empty() || !p->children.empty() || !p->parent) return;
        std::vector<TopicId> order;
        sh.visible_order(sh.root, order);
        const auto it = std::find(order.begin(), order.end(), id);
        const std::size_t i = it == order.end() ? 0 : static_cast<std::size_t>(it - order.begin());
        const TopicId above = order[i == 0 ? 0 : i - 1];
        a.change_document([&](model::Sheet& s) { s.delete_topic(id); });
        a.focused.outline_request = above;
        a.sel.topic = above;
        // The row that takes the focus must not lose its last character to this key.
        consume_backspace(frame.input);
    }
}

//----- [SECTION] Rows -----

using Row = OutlineRow;

// Pre-order from the root with an explicit stack: a chain of a hundred
// thousand topics must not exhaust the call stack. Folded topics are listed,
// their children are not.
void walk_rows(const model::Sheet& sh, OutlineRows& out) {
    out.rows.clear();
    auto& stack = out.stack;
    stack.assign(1, {sh.root, 0u});
    // A damaged file may list a topic twice: never more rows than topics.
    while (!stack.empty() && out.rows.size() < sh.topics.size()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        const model::Topic* t = sh.get(id);
        if (!t) continue;
        out.rows.push_back({id, depth});
        if (t->collapsed && depth > 0) continue;
        for (auto c = t->children.rbegin(); c != t->children.rend(); ++c) stack.emplace_back(*c, depth + 1);
    }
}

[[nodiscard]] float row_height(std::uint32_t depth) {
    return std::max(toolkit_size(field_font_size(depth)) + 2.0f * kFieldPadY, kFoldHeight);
}

//----- [SECTION] Drawing -----

// Everything one frame of the list needs besides the row itself.
struct ListFrame {
    float margin = 0.0f;  // M
    float width = 0.0f;   // W
    base::Rgba text;      // the theme's sub-topic text colour
    base::Rgba accent;    // the theme's selection colour
    ui::Painter* painter = nullptr;
    ui::TextSystem* text_system = nullptr;
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    double time = 0.0;
};

// Keeps the field's std::string in step with Dear ImGui's buffer, and puts
// the caret at the end when the focus arrives through a focus request:
// Dear ImGui would select the whole text, and the next key would replace it.
int field_callback(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* s = static_cast<std::string*>(data->UserData);
        s->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = s->data();
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways) {
        if (ui::field_focused_by_request()) {
            data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
        }
    }
    return 0;
}

[[nodiscard]] float centred(float row_top, float row_h, float item_h) { return row_top + std::floor((row_h - item_h) * 0.5f); }

void draw_fold_mark(App& a, const ListFrame& lf, const model::Topic& t, std::uint32_t depth, ImVec2 pos) {
    char id[40];
    std::snprintf(id, sizeof id, "##fold%llu", static_cast<unsigned long long>(t.id));
    ImGui::SetCursorPos(pos);
    const ImVec2 screen = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton(id, {kFoldWidth, kFoldHeight});
    if (depth == 0) return;  // the root shows neither a triangle nor a dot
    const base::Vec2 c{screen.x + kFoldWidth * 0.5f, screen.y + kFoldHeight * 0.5f};
    if (t.children.empty()) {
        lf.painter->circle_filled(c, 2.5f, lf.text.faded(0.6f));
        return;
    }
    if (t.collapsed) {
        const base::Vec2 pts[3] = {{c.x - 3, c.y - 5}, {c.x + 4, c.y}, {c.x - 3, c.y + 5}};
        lf.painter->convex_polygon(pts, lf.text.faded(0.7f));
    } else {
        const base::Vec2 pts[3] = {{c.x - 5, c.y - 3}, {c.x + 5, c.y - 3}, {c.x, c.y + 4}};
        lf.painter->convex_polygon(pts, lf.text.faded(0.7f));
    }
    if (clicked) a.actions.push_back(Act::toggle_collapse(t.id));
}

// The one-line field; writes the text back into the document under a
// coalesced change. Returns the field's right edge.
float draw_field(App& a, const ListFrame& lf, TopicId id, std::uint32_t depth, std::string text, ImVec2 pos, float row_h, float width) {
    const float size = field_font_size(depth);
    char label[40];
    std::snprintf(label, sizeof label, "##outline%llu", static_cast<unsigned long long>(id));

    ImGui::PushFont(depth <= 1 ? lf.bold : lf.regular, toolkit_size(size));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {4.0f, kFieldPadY});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    for (ImGuiCol col : {ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive})
        ImGui::PushStyleColor(col, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(lf.text));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, to_vec4(lf.text.faded(0.45f)));

    ImGui::SetCursorPos({pos.x, centred(pos.y, row_h, size + 2.0f * kFieldPadY)});
    if (a.focused.outline_request == id) {
        ImGui::SetKeyboardFocusHere();
        a.focused.outline_request.reset();
    }
    ImGui::SetNextItemWidth(width);
    const bool changed =
        ImGui::InputTextWithHint(label, "Thema", text.data(), text.capacity() + 1,
                                 ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackAlways, field_callback, &text);
    if (ImGui::IsItemActive()) {
        a.focused.outline = id;
        a.focused.text = true;
    }
    // A click into a row selects its topic, with Strg and Umschalt as on the map.
    if (ImGui::IsItemActivated() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        const ui::Modifiers m = a.sel.press_mods;
        if (m.command)
            toggle_selected(a.sel, id);
        else if (m.shift)
            a.select_range(id);
        else if (!is_selected(a.sel, id) || selection_size(a.sel) > 1)
            select_only(a.sel, id);
    }
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar(2);
    ImGui::PopFont();

    if (changed) {
        const model::Topic* t = a.sheet().get(id);
        if (t && t->text != text) {
            a.change_document(Coalesce{"text" + std::to_string(id), lf.time},
                              [&](model::Sheet& s) { s.get_mut(id)->text = std::move(text); });
        }
    }
    return pos.x + width;
}

// The labels of a row as pills ending at `right`; returns where they begin.
float draw_labels(const ListFrame& lf, const model::Topic& t, float right, float row_y, float row_h) {
    if (t.labels.empty()) return right;
    const float line_h = ImGui::GetTextLineHeight();
    const float h = line_h + 2.0f;
    float x = right;
    const ImVec2 origin{ImGui::GetCursorScreenPos().x - ImGui::GetCursorPos().x, ImGui::GetCursorScreenPos().y - ImGui::GetCursorPos().y};
    const float y = centred(row_y, row_h, h);
    for (auto it = t.labels.rbegin(); it != t.labels.rend(); ++it) {
        const std::string_view label = trim(*it);
        if (label.empty()) continue;
        const float w = ImGui::CalcTextSize(label.data(), label.data() + label.size()).x + 2.0f * kPillPadX;
        x -= w;
        const base::Rect pill{{origin.x + x, origin.y + y}, {origin.x + x + w, origin.y + y + h}};
        lf.painter->rect_filled(pill, base::CornerRadius::same(std::floor(h / 2.0f)), lf.text.faded(0.16f));
        ImGui::SetCursorPos({x + kPillPadX, y + 1.0f});
        ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(lf.text.faded(0.9f)));
        ImGui::TextUnformatted(label.data(), label.data() + label.size());
        ImGui::PopStyleColor();
        x -= kPillGap;
    }
    return x;
}

void draw_row(App& a, const ListFrame& lf, const Row& row) {
    const model::Topic* t = a.sheet().get(row.id);
    if (!t) return;
    const float indent = std::round((lf.margin + kIndentStep * static_cast<float>(row.depth)) * 32.0f) / 32.0f;
    const float window_x = ImGui::GetCursorScreenPos().x - ImGui::GetCursorPos().x;
    const float window_y = ImGui::GetCursorScreenPos().y - ImGui::GetCursorPos().y;
    // The selected topics' rows are marked across the list; the primary one of several has the stronger outline.
    if (is_selected(a.sel, row.id)) {
        const base::Rect band{{window_x + indent - 4.0f, window_y + row.y - kRowGap / 2.0f},
                              {window_x + lf.margin + lf.width, window_y + row.y + row.height + kRowGap / 2.0f}};
        const bool primary = a.sel.topic == row.id && selection_size(a.sel) > 1;
        lf.painter->rect_filled(band, base::CornerRadius::same(5.0f), lf.accent.faded(0.22f));
        lf.painter->rect_stroke(band, base::CornerRadius::same(5.0f),
                                primary ? base::Stroke{2.0f, lf.accent} : base::Stroke{1.0f, lf.accent.faded(0.6f)},
                                base::StrokeKind::Inside);
    }
    float x = indent;
    draw_fold_mark(a, lf, *t, row.depth, {x, centred(row.y, row.height, kFoldHeight)});
    x += kFoldWidth + kItemGap;

    const float marker_y = centred(row.y, row.height, kMarkerSize);
    for (const std::string& m : t->markers) {
        const base::Rect r{{window_x + x, window_y + marker_y}, {window_x + x + kMarkerSize, window_y + marker_y + kMarkerSize}};
        if (lf.painter->is_visible(r)) markers::paint(*lf.painter, *lf.text_system, r, m, lf.text);
        x += kMarkerSize + kItemGap;
    }

    // The field ends at the same place in every row of a depth, however many
    // markers it has, and the date and note columns follow it there; labels
    // are pills at the field's right end.
    const float field_end = std::max(lf.margin + lf.width - kFieldReserve + kFoldWidth + kItemGap, x + kMinFieldWidth);
    const float labels_left = draw_labels(lf, *t, field_end, row.y, row.height);
    const float field_width = std::max(labels_left - (labels_left < field_end ? kItemGap : 0.0f) - x, kMinFieldWidth);
    const float end = std::max(field_end, x + field_width);
    (void)draw_field(a, lf, row.id, row.depth, t->text, {x, row.y}, row.height, field_width);
    const float date_x = end + kItemGap, note_x = date_x + kDateWidth + kItemGap;
    t = a.sheet().get(row.id);  // the write-back may have changed the table
    if (!t) return;

    const float line_h = ImGui::GetTextLineHeight();
    if (t->date) {
        const std::string label = "📅 " + ui::format_date(*t->date);
        ImGui::SetCursorPos({date_x, centred(row.y, row.height, line_h)});
        ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(lf.text.faded(0.8f)));
        ImGui::TextUnformatted(label.c_str(), label.c_str() + label.size());
        ImGui::PopStyleColor();
    }
    if (!t->image.empty()) {
        // A small picture mark after the note column, the file's name on hover.
        ImGui::SetCursorPos({note_x + kNoteIconWidth + kItemGap, centred(row.y, row.height, kNoteIconHeight)});
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::Dummy({kNoteIconWidth, kNoteIconHeight});
        canvas::draw_image_icon(*lf.painter, {{p.x, p.y}, {p.x + kNoteIconWidth, p.y + kNoteIconHeight}}, lf.text.faded(0.7f));
        if (!t->image_name.empty()) ImGui::SetItemTooltip("%s", t->image_name.c_str());
    }
    const std::string_view note = trim(t->note);
    if (!note.empty()) {
        ImGui::SetCursorPos({note_x, centred(row.y, row.height, kNoteIconHeight)});
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::Dummy({kNoteIconWidth, kNoteIconHeight});
        canvas::draw_note_icon(*lf.painter, {{p.x, p.y}, {p.x + kNoteIconWidth, p.y + kNoteIconHeight}}, lf.text.faded(0.7f));
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(kTooltipWidth);
            ImGui::TextUnformatted(note.data(), note.data() + note.size());
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        if (row.note_height > 0.0f) {
            const float nx = indent + kNoteIndent;
            ImGui::SetCursorPos({nx, row.y + row.height + kRowGap});
            ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(lf.text.faded(0.7f)));
            ImGui::PushTextWrapPos(std::max(lf.margin + lf.width, nx + kMinFieldWidth));
            ImGui::TextUnformatted(note.data(), note.data() + note.size());
            ImGui::PopTextWrapPos();
            ImGui::PopStyleColor();
        }
    }
}

// The rows with their places, worked out again only when something they
// depend on changed.
const OutlineRows& rows_of(App& a, const ListFrame& lf) {
    OutlineRows& o = a.view.outline_rows;
    const model::Sheet& sh = a.sheet();
    if (o.root == sh.root && o.source.shares_with(sh.topics) && o.show_notes == sh.show_notes && o.margin == lf.margin &&
        o.width == lf.width && !o.rows.empty()) {
        return o;
    }
    walk_rows(sh, o);
    float y = kTopSpace;
    for (Row& r : o.rows) {
        r.y = y;
        r.height = row_height(r.depth);
        r.note_height = 0.0f;
        if (sh.show_notes) {
            const std::string_view note = trim(sh.get(r.id)->note);
            if (!note.empty()) {
                const float nx = lf.margin + kIndentStep * static_cast<float>(r.depth) + kNoteIndent;
                const float wrap = std::max(lf.margin + lf.width, nx + kMinFieldWidth) - nx;
                r.note_height = ImGui::CalcTextSize(note.data(), note.data() + note.size(), false, wrap).y + kRowGap;
            }
        }
        y += r.height + r.note_height + kRowGap;
    }
    o.bottom = y;
    o.source = sh.topics;
    o.root = sh.root;
    o.show_notes = sh.show_notes;
    o.margin = lf.margin;
    o.width = lf.width;
    return o;
}

}  // namespace

void App::outline_view(ui::Frame& frame) {
    const std::optional<TopicId> focused_before = focused.outline;
    run_outline_keys(*this, frame);
    // A field that takes the focus this frame holds the keyboard already: the
    // frame cycle must not release it as a stray focus.
    if (focused.outline_request) focused.text = true;

    const model::Sheet& sh = sheet();
    const theme::Theme& th = theme::select(themes, sh.theme);
    const base::Rgba text = th.sub_text;
    if (begin_panel("##outline", view.canvas_rect, {0, 0}, bg())) {
        ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
        // No keyboard navigation inside the list: Tab and Enter belong to the outliner.
        const bool open = ImGui::BeginChild("##outline_list", {0, 0}, ImGuiChildFlags_None,
                                            ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_HorizontalScrollbar);
        ImGui::PopStyleColor();
        if (open) {
            const float avail = ImGui::GetContentRegionAvail().x;
            ListFrame lf;
            lf.width = std::min(avail, kMaxListWidth);
            lf.margin = std::max((avail - lf.width) * 0.5f, kMinMargin);
            lf.text = text;
            lf.accent = th.accent;
            lf.regular = frame.text.font_for(layout::family(fonts, sh.font, false));
            lf.bold = frame.text.font_for(layout::family(fonts, sh.font, true));
            lf.time = frame.input.time;
            lf.text_system = &frame.text;
            ImDrawList* dl = ImGui::GetWindowDrawList();
            ui::Painter painter(dl, {{dl->GetClipRectMin().x, dl->GetClipRectMin().y}, {dl->GetClipRectMax().x, dl->GetClipRectMax().y}});
            lf.painter = &painter;

            const OutlineRows& kept = rows_of(*this, lf);
            const std::vector<Row>& rows = kept.rows;
            const float y = kept.bottom;

            // Only the rows on screen are drawn, plus the row that takes the
            // focus and the one that holds it: a field that is not drawn loses it.
            const float top = ImGui::GetScrollY();
            const float bottom = top + ImGui::GetWindowHeight();
            auto first = std::partition_point(rows.begin(), rows.end(), [&](const Row& r) { return r.y + r.height + r.note_height < top; });
            if (focused.outline_request) {
                const bool present = std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.id == *focused.outline_request; });
                if (!present) focused.outline_request.reset();  // its topic is gone or folded away
            }
            for (auto it = first; it != rows.end() && it->y <= bottom; ++it) draw_row(*this, lf, *it);
            for (const Row& r : focused.outline_request || focused_before ? std::span<const Row>(rows) : std::span<const Row>()) {
                const bool on_screen = r.y + r.height + r.note_height >= top && r.y <= bottom;
                if (on_screen) continue;
                if ((focused.outline_request && r.id == *focused.outline_request) || r.id == focused_before) {
                    draw_row(*this, lf, r);
                }
            }

            const char* hint = "Enter: neues Thema · Tab: einrücken · Umschalt+Tab: ausrücken · Rücktaste in leerer Zeile: löschen";
            ImGui::SetCursorPos({lf.margin, y - kRowGap + kHintSpace});
            // Faint, but a text to be read: AA on the background.
            ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(layout::placeholder_color(text, bg(), layout::TEXT_CONTRAST)));
            ImGui::TextUnformatted(hint);
            ImGui::PopStyleColor();
            ImGui::Dummy({0.0f, kTopSpace});
        }
        ImGui::EndChild();
    }
    ImGui::End();
}

}  // namespace app
