#include "ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "imgui.h"
#include "imgui_internal.h"

namespace ui {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The word around a byte offset: the run of non-blank bytes (UTF-8
// continuation bytes are never blank, so the ends fall on character boundaries).
std::pair<std::size_t, std::size_t> word_around(std::string_view text, std::size_t at) {
    std::size_t a = std::min(at, text.size()), e = a;
    while (a > 0 && !is_blank(text[a - 1])) --a;
    while (e < text.size() && !is_blank(text[e])) ++e;
    return {a, e};
}

// What the pointer and the caller want of the cursor, carried out inside Dear
// ImGui's callback, the one place where the field's cursor can be set.
struct FieldWishes {
    std::string* text = nullptr;
    const TextFieldRequests* requests = nullptr;
    const std::vector<TextStop>* stops = nullptr;  // of the text before this frame's edits
    std::optional<std::size_t> click;              // put the caret here (Shift: extend the selection)
    bool click_extend = false;
    std::optional<std::pair<std::size_t, std::size_t>> select;  // anchor, cursor (a drag, a double click)
    bool requests_done = false;
};

int anchor_of(const ImGuiInputTextCallbackData* d) {
    if (d->SelectionStart == d->SelectionEnd) return d->CursorPos;
    return d->CursorPos == d->SelectionEnd ? d->SelectionStart : d->SelectionEnd;
}

int field_callback(ImGuiInputTextCallbackData* d) {
    FieldWishes& w = *static_cast<FieldWishes*>(d->UserData);
    if (d->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        w.text->resize(static_cast<std::size_t>(d->BufTextLen));
        d->Buf = w.text->data();
        return 0;
    }
    const int len = d->BufTextLen;
    auto at = [len](std::size_t v) { return static_cast<int>(std::min<std::size_t>(v, static_cast<std::size_t>(len))); };
    auto set = [d](int anchor, int cursor) {
        d->SelectionStart = anchor;
        d->SelectionEnd = cursor;
        d->CursorPos = cursor;
    };
    const TextFieldRequests& rq = *w.requests;
    if (rq.select_all) {
        set(0, len);
        w.requests_done = true;
    } else if (rq.caret_end) {
        set(len, len);
        w.requests_done = true;
    } else if (rq.select) {
        set(at(rq.select->first), at(rq.select->second));
        w.requests_done = true;
    }
    if (w.select)
        set(at(w.select->first), at(w.select->second));
    else if (w.click)
        set(w.click_extend ? anchor_of(d) : at(*w.click), at(*w.click));
    if (rq.row_move != 0 && w.stops && !w.stops->empty()) {
        // The stops describe the text as it was before this frame's typing; an
        // arrow key in the same frame as typing lands on an approximate row.
        const std::vector<TextStop>& stops = *w.stops;
        const TextStop& here = stop_at_byte(stops, static_cast<std::size_t>(d->CursorPos));
        const std::size_t last_row = stops.back().row;
        int target = d->CursorPos;
        if (rq.row_move < 0 && here.row == 0)
            target = 0;
        else if (rq.row_move > 0 && here.row >= last_row)
            target = len;
        else {
            const std::size_t row = rq.row_move < 0 ? here.row - 1 : here.row + 1;
            const TextStop* best = nullptr;
            for (const TextStop& s : stops) {
                if (s.row != row) continue;
                if (!best || std::fabs(s.x - here.x) < std::fabs(best->x - here.x)) best = &s;
            }
            if (best) target = at(best->byte);
        }
        set(rq.row_extend ? anchor_of(d) : target, target);
    }
    return 0;
}

}  // namespace

void text_stops(const Galley& g, std::string_view whole, std::vector<TextStop>& out) {
    out.clear();
    // Only the shown part of a long text has places of its own; every byte
    // after it is shown at its end, where the ellipsis is.
    const std::string_view text = shown_prefix(whole);
    auto row_x = [&g](std::size_t r) { return r < g.rows.size() ? g.rows[r].x : 0.0f; };
    std::size_t row = 0;
    std::size_t glyph = 0;  // the glyph showing the current character (glyphs follow the text within a row)
    out.push_back({0, 0, row_x(0)});
    const char* begin = text.data();
    const char* p = begin;
    const char* end = begin + text.size();
    const std::size_t n = g.glyphs.size();
    auto row_of = [&](std::size_t gi) {
        std::size_t r = row;
        while (r + 1 < g.rows.size() && gi >= g.rows[r].first + g.rows[r].count) ++r;
        return r;
    };
    while (p < end) {
        const auto at = static_cast<std::size_t>(p - begin);
        const char32_t c = next_code_point(p, end);
        const auto b = static_cast<std::size_t>(p - begin);
        if (c == '\n') {
            if (row + 1 < g.rows.size()) ++row;
            while (glyph < n && g.glyphs[glyph].cluster < b) ++glyph;
            out.push_back({b, row, row_x(row)});
            continue;
        }
        // The glyph whose cluster holds this character: the last one starting at or before it.
        while (glyph + 1 < n && g.glyphs[glyph + 1].cluster <= at) ++glyph;
        if (c == '\r' || glyph >= n || g.glyphs[glyph].cluster > at) {
            out.push_back({b, out.back().row, out.back().x});
            continue;
        }
        const std::size_t grow = row_of(glyph);
        const PlacedGlyph& pg = g.glyphs[glyph];
        if (grow != row) {
            // A word that did not fit starts a row of its own; the place
            // before its first character is shown at the start of that row.
            row = grow;
            out.back().row = row;
            out.back().x = row_x(row) + pg.x;
        }
        // The cluster's glyphs (a base and its marks) end at the furthest
        // edge; characters inside one cluster (a ligature) share it out.
        std::size_t last = glyph;
        float right = pg.x + g.advances[glyph];
        while (last + 1 < n && g.glyphs[last + 1].cluster == pg.cluster) {
            ++last;
            right = std::max(right, g.glyphs[last].x + g.advances[last]);
        }
        std::size_t cluster_end = last + 1 < n && g.glyphs[last + 1].cluster > pg.cluster ? g.glyphs[last + 1].cluster : text.size();
        cluster_end = std::min(cluster_end, text.size());
        // Only inside the cluster, so a text without line breaks is not scanned to its end for every glyph.
        if (cluster_end > pg.cluster) {
            const std::size_t brk = text.substr(pg.cluster, cluster_end - pg.cluster).find_first_of("\r\n");
            if (brk != std::string_view::npos) cluster_end = pg.cluster + brk;
        }
        float x = right;
        if (b < cluster_end && cluster_end > pg.cluster) {
            x = pg.x + (right - pg.x) * static_cast<float>(b - pg.cluster) / static_cast<float>(cluster_end - pg.cluster);
        }
        out.push_back({b, row, row_x(row) + x});
    }
    if (text.size() < whole.size()) {
        const std::size_t last_row = g.rows.empty() ? 0 : g.rows.size() - 1;
        out.push_back({whole.size(), last_row, row_x(last_row) + (g.rows.empty() ? 0.0f : g.rows.back().width)});
    }
}

const TextStop& stop_at_byte(const std::vector<TextStop>& stops, std::size_t byte) {
    auto it = std::upper_bound(stops.begin(), stops.end(), byte, [](std::size_t b, const TextStop& s) { return b < s.byte; });
    return it == stops.begin() ? stops.front() : *(it - 1);
}

const TextStop& stop_at_point(const std::vector<TextStop>& stops, const Galley& galley, base::Vec2 p) {
    const float rh = galley.row_height > 0.0f ? galley.row_height : 1.0f;
    const std::size_t last_row = stops.back().row;
    const float r = std::floor(p.y / rh);
    const std::size_t row = r <= 0.0f ? 0 : std::min(static_cast<std::size_t>(r), last_row);
    const TextStop* best = &stops.front();
    bool found = false;
    for (const TextStop& s : stops) {
        if (s.row != row) continue;
        if (!found || std::fabs(s.x - p.x) < std::fabs(best->x - p.x)) best = &s;
        found = true;
    }
    return *best;
}

TextFieldResult text_field(const char* id, std::string& text, const TextFieldLook& look, const TextFieldRequests& rq, Painter& painter,
                           TextSystem& ts) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 cur = ImGui::GetCursorScreenPos();
    const base::Rect box = base::Rect::from_min_size({cur.x, cur.y}, look.size);
    const ImGuiID iid = ImGui::GetID(id);
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // Read into copies and written back below: a pointer into the storage is
    // lost as soon as anything inserts into it (the second lookup itself may).
    const ImGuiID scroll_key = ImHashStr("scroll", 0, iid), cursor_key = ImHashStr("cursor", 0, iid);
    float scroll = look.scrolls ? storage->GetFloat(scroll_key, 0.0f) : 0.0f;
    const int last_cursor = storage->GetInt(cursor_key, -1);

    TextJob job = look.job;
    assign_shown(job.text, text);
    const Galley& before = ts.layout(job);
    std::vector<TextStop> stops;
    text_stops(before, text, stops);
    const base::Vec2 origin = box.min - base::Vec2{0.0f, scroll};

    // Pointer wishes, in places of the text as it is now. Dear ImGui places the
    // caret by its own unwrapped lines; ours replace that.
    FieldWishes wishes;
    wishes.text = &text;
    wishes.requests = &rq;
    wishes.stops = &stops;
    const bool hovered = ImGui::IsMouseHoveringRect({box.min.x, box.min.y}, {box.max.x, box.max.y}) &&
                         ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_NoPopupHierarchy |
                                                ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    const base::Vec2 mouse{io.MousePos.x, io.MousePos.y};
    if (hovered && io.MouseClicked[0]) {
        const std::size_t at = stop_at_point(stops, before, mouse - origin).byte;
        if (io.MouseClickedCount[0] == 2)
            wishes.select = word_around(text, at);
        else if (io.MouseClickedCount[0] >= 3)
            wishes.select = std::pair<std::size_t, std::size_t>{0, text.size()};
        else {
            wishes.click = at;
            wishes.click_extend = io.KeyShift;
        }
    } else if (io.MouseDown[0] && !io.MouseClicked[0] && io.MouseClickedLastCount[0] == 1 &&
               (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f) && box.contains({io.MouseClickedPos[0].x, io.MouseClickedPos[0].y})) {
        const base::Vec2 press{io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
        wishes.select = std::pair{stop_at_point(stops, before, press - origin).byte, stop_at_point(stops, before, mouse - origin).byte};
    }

    // Dear ImGui's own drawing of the field is made invisible; only its editing is used.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {0.0f, 0.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 0.0f);
    const ImGuiCol hidden[] = {ImGuiCol_Text,          ImGuiCol_TextSelectedBg, ImGuiCol_InputTextCursor,
                               ImGuiCol_FrameBg,       ImGuiCol_Border,         ImGuiCol_ScrollbarBg,
                               ImGuiCol_ScrollbarGrab, ImGuiCol_NavCursor,      ImGuiCol_TextDisabled};
    for (ImGuiCol c : hidden) ImGui::PushStyleColor(c, IM_COL32(0, 0, 0, 0));
    ImGui::PushFont(ts.font_for(job.family), std::max(1.0f, ts.toolkit_size(job.size)));
    const bool was_active = ImGui::GetActiveID() == iid;
    if (rq.focus && !was_active) ImGui::SetKeyboardFocusHere(0);
    TextFieldResult res;
    res.rect = box;
    res.changed = ImGui::InputTextMultiline(
        id, text.data(), text.capacity() + 1, {look.size.x, look.size.y},
        ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_NoHorizontalScroll, field_callback,
        &wishes);
    res.active = ImGui::IsItemActive();
    res.deactivated = ImGui::IsItemDeactivated();
    ImGui::PopFont();
    ImGui::PopStyleColor(static_cast<int>(std::size(hidden)));
    ImGui::PopStyleVar(3);
    // Dear ImGui activates a multi-line field only while its frame is on
    // screen: asking again for a field outside its window would keep asking
    // in every frame, and the frames would never stop coming.
    const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
    const bool can_take = box.max.x > clip.Min.x && box.min.x < clip.Max.x && box.max.y > clip.Min.y && box.min.y < clip.Max.y;
    if (rq.hold_focus && !res.active && !res.deactivated && can_take) ImGui::SetKeyboardFocusHere(-1);
    res.requests_done = wishes.requests_done;

    int cursor = -1;
    if (const ImGuiInputTextState* st = res.active ? ImGui::GetInputTextState(iid) : nullptr) {
        cursor = st->GetCursorPos();
        const auto a = static_cast<std::size_t>(std::max(0, st->GetSelectionStart()));
        const auto b = static_cast<std::size_t>(std::max(0, st->GetSelectionEnd()));
        res.range = a == b ? std::pair{static_cast<std::size_t>(std::max(0, cursor)), static_cast<std::size_t>(std::max(0, cursor))}
                           : std::pair{std::min(a, b), std::max(a, b)};
    }

    //----- our drawing of the text as it is after this frame's edits
    assign_shown(job.text, text);
    const Galley& shown = ts.layout(job);
    text_stops(shown, text, stops);
    const float rh = shown.row_height > 0.0f ? shown.row_height : 1.0f;
    if (look.scrolls) {
        if (hovered && io.MouseWheel != 0.0f) scroll -= io.MouseWheel * rh * 3.0f;
        if (cursor >= 0 && (res.changed || cursor != last_cursor)) {
            // Keep the caret's row in view after typing or moving.
            const float y = static_cast<float>(stop_at_byte(stops, static_cast<std::size_t>(cursor)).row) * rh;
            if (y < scroll) scroll = y;
            if (y + rh > scroll + box.height()) scroll = y + rh - box.height();
        }
        scroll = std::clamp(scroll, 0.0f, std::max(0.0f, shown.size.y - box.height()));
    }
    storage->SetFloat(scroll_key, scroll);
    storage->SetInt(cursor_key, cursor);
    Painter p = look.scrolls ? painter.with_clip(box) : painter;
    const base::Vec2 o = box.min - base::Vec2{0.0f, scroll};
    if (res.range && res.range->first != res.range->second) {
        auto it =
            std::lower_bound(stops.begin(), stops.end(), res.range->first, [](const TextStop& s, std::size_t b) { return s.byte < b; });
        for (; it + 1 < stops.end() && it->byte < res.range->second; ++it) {
            const TextStop& a = *it;
            const TextStop& b = *(it + 1);
            const float top = o.y + static_cast<float>(a.row) * rh;
            // A line break or a wrap: a sliver at the row's end stands for it.
            const float right = a.row == b.row ? b.x : a.x + rh * 0.3f;
            p.rect_filled({{o.x + a.x, top}, {o.x + right, top + rh}}, {}, look.selection);
        }
    }
    if (text.empty() && !look.hint.empty()) {
        TextJob hint = look.job;
        hint.text = look.hint;
        hint.color = look.hint_color;
        p.text(o, ts.layout(hint));
    } else {
        p.text(o, shown);
        for (const auto& [from, to] : look.muted) {
            auto it = std::lower_bound(stops.begin(), stops.end(), from, [](const TextStop& s, std::size_t b) { return s.byte < b; });
            for (; it + 1 < stops.end() && it->byte < to; ++it) {
                const TextStop& a = *it;
                const TextStop& b = *(it + 1);
                if (a.row != b.row || b.x <= a.x) continue;
                const float top = o.y + static_cast<float>(a.row) * rh;
                p.rect_filled({{o.x + a.x, top}, {o.x + b.x, top + rh}}, {}, look.muted_veil);
            }
        }
    }
    if (cursor >= 0) {
        const ImGuiInputTextState* st = ImGui::GetInputTextState(iid);
        const float anim = st ? st->CursorAnim : 0.0f;
        const bool blink_on = !io.ConfigInputTextCursorBlink || anim <= 0.0f || std::fmod(anim, 1.2f) <= 0.8f;
        if (blink_on) {
            const TextStop& s = stop_at_byte(stops, static_cast<std::size_t>(cursor));
            const float x = std::round(o.x + s.x) + 0.5f;
            const float top = o.y + static_cast<float>(s.row) * rh;
            p.line({x, top}, {x, top + rh}, {std::max(1.0f, rh / 16.0f), look.caret});
        }
    }
    return res;
}

}  // namespace ui
