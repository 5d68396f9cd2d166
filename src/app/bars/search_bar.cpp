// The search bar: finds the query in the topic texts, notes and labels of the
// active sheet and steps the selection through the hits.
#include "app/bars/search_bar.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "app/app.h"
#include "app/panels/controls.h"
#include "icons/icons.h"
#include "imgui.h"
#include "ui/imgui_ext.h"
#include "ui/lower_case.h"
#include "ui/painter.h"

namespace bars {

namespace {

constexpr float kFieldWidth = 320.0f;
constexpr float kIconSize = 20.0f;
constexpr char kQueryId[] = "##search_query";

[[nodiscard]] bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

[[nodiscard]] std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Separates the texts of one topic in its folded form, so that a query never
// matches across two of them.
constexpr char kSeparator = '\x1f';

void fold_topic(const model::Topic& t, SearchScratch& s, std::string& out) {
    out.clear();
    ui::lower_case(t.text, s.folded);
    out += s.folded;
    out += kSeparator;
    ui::lower_case(t.note, s.folded);
    out += s.folded;
    for (const std::string& label : t.labels) {
        out += kSeparator;
        ui::lower_case(label, s.folded);
        out += s.folded;
    }
    if (!t.image_name.empty()) {
        out += kSeparator;
        ui::lower_case(t.image_name, s.folded);
        out += s.folded;
    }
}

// The topics in tree order with their folded texts; a topic that is the very
// same object as in the last build keeps its folded texts.
void build_entries(const model::Sheet& sh, SearchScratch& s) {
    std::vector<SearchScratch::Entry> old = std::move(s.entries);
    s.entries.clear();
    s.entries.reserve(sh.topics.size());
    // Most edits leave the order as it was: the same topic is looked for at
    // the same place first, a little ahead, then through a table.
    std::unordered_map<const model::Topic*, std::size_t> where;
    std::size_t cursor = 0;
    auto reuse = [&](const model::Topic* t) -> std::string* {
        for (std::size_t k = cursor; k < std::min(old.size(), cursor + 4); ++k) {
            if (old[k].topic == t) {
                cursor = k + 1;
                return &old[k].folded;
            }
        }
        if (where.empty() && !old.empty()) {
            where.reserve(old.size());
            for (std::size_t k = 0; k < old.size(); ++k) where.emplace(old[k].topic, k);
        }
        if (const auto it = where.find(t); it != where.end() && old[it->second].topic == t) return &old[it->second].folded;
        return nullptr;
    };
    // Pre-order over the whole tree, folded branches included, on a stack of
    // our own: a chain of 100 000 topics must not exhaust the call stack.
    s.stack.clear();
    s.stack.push_back(sh.root);
    for (std::size_t budget = sh.topics.size(); !s.stack.empty() && budget > 0;) {
        const model::TopicId id = s.stack.back();
        s.stack.pop_back();
        const model::Topic* t = sh.get(id);
        if (!t) continue;
        --budget;  // a damaged tree that lists a topic twice cannot make the walk endless
        SearchScratch::Entry& e = s.entries.emplace_back();
        e.id = id;
        e.topic = t;
        if (std::string* kept = reuse(t))
            e.folded = std::move(*kept);
        else
            fold_topic(*t, s, e.folded);
        s.stack.insert(s.stack.end(), t->children.rbegin(), t->children.rend());
    }
    s.source = sh.topics;
    s.root = sh.root;
    s.built = true;
}

// Unfolds every ancestor of the hit and selects it. Unfolding is how the hit
// becomes visible, not an edit of the map: no undo step, not dirty.
void jump_to(app::App& a, model::TopicId hit) {
    model::Sheet& sh = a.sheet();
    const model::Topic* t = sh.get(hit);
    std::optional<model::TopicId> up = t ? t->parent : std::nullopt;
    // Bounded by the topic count, so even a damaged parent chain ends.
    for (std::size_t steps = sh.topics.size(); up && steps > 0; --steps) {
        model::Topic* p = sh.get_mut(*up);
        if (!p) break;
        p->collapsed = false;
        up = p->parent;
    }
    a.sel.topic = hit;
    a.sel.reveal = hit;
}

}  // namespace

float search_bar_height() { return std::max(20.0f, ImGui::GetFrameHeight()) + 2 * 6.0f; }

}  // namespace bars

namespace app {

const std::vector<TopicId>& App::search_hits() {
    bars::SearchScratch& s = finder.scratch;
    if (!finder.shown) {
        s.hits.clear();
        s.sorted.clear();
        s.hits_query.clear();
        return s.hits;
    }
    ui::lower_case(bars::trim(finder.query), s.query);
    const model::Sheet& sh = sheet();
    const bool current = s.built && s.root == sh.root && s.source.shares_with(sh.topics);
    if (current && s.query == s.hits_query) return s.hits;
    s.hits.clear();
    s.sorted.clear();
    s.hits_query = s.query;
    // A query holding the separator would match across two texts of a topic.
    if (s.query.empty() || s.query.find(bars::kSeparator) != std::string::npos) return s.hits;
    if (!current) bars::build_entries(sh, s);
    for (const bars::SearchScratch::Entry& e : s.entries) {
        if (e.folded.find(s.query) != std::string::npos) s.hits.push_back(e.id);
    }
    s.sorted = s.hits;
    std::sort(s.sorted.begin(), s.sorted.end());
    return s.hits;
}

const std::vector<TopicId>& App::sorted_search_hits() {
    (void)search_hits();
    return finder.scratch.sorted;
}

void App::search_bar(ui::Frame& frame, base::Rect area) {
    if (begin_panel("##search_bar", area, {12, 6}, ui::kPanelFill)) {
        const float row = ImGui::GetFrameHeight();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ui::Painter painter(ImGui::GetWindowDrawList(), area);
        icons::paint(painter, frame.text,
                     {{at.x, at.y + (row - bars::kIconSize) * 0.5f}, {at.x + bars::kIconSize, at.y + (row + bars::kIconSize) * 0.5f}},
                     icons::Icon::Search, panels::toolkit_color(ImGuiCol_Text));
        ImGui::Dummy({bars::kIconSize, row});
        ImGui::SameLine();

        // Escape in the field closes the bar and keeps the query: the field is
        // not drawn again, so Dear ImGui cannot take the key first and throw
        // the typed text away.
        const ImGuiID field = ImGui::GetID(bars::kQueryId);
        if (ui::is_active(field) && ImGui::IsKeyPressed(ImGuiKey_Escape, false)) {
            finder.shown = false;
            ImGui::End();
            return;
        }
        // The field takes the keyboard two frames after asking for it; until
        // then the keys typed already belong to it, not to the shortcuts.
        const bool taking_focus = finder.focus;
        if (finder.focus) {
            ImGui::SetKeyboardFocusHere();
            finder.focus = false;
        }
        bool has_keyboard = false;
        const bool changed =
            panels::text_field(bars::kQueryId, finder.query, "Suchen in Themen, Notizen und Labels…", bars::kFieldWidth, has_keyboard);
        // Enter ends the edit: the field lets go of the keyboard in the same frame.
        const bool enter =
            (ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false)) && ImGui::IsItemDeactivated();
        if (has_keyboard || taking_focus) focused.text = true;
        if (changed) finder.index = 0;

        const std::vector<TopicId>& hits = search_hits();
        const std::size_t n = hits.size();
        if (!bars::trim(finder.query).empty()) {
            char label[64];
            if (n > 0)
                std::snprintf(label, sizeof label, "%zu / %zu", finder.index % n + 1, n);
            else
                std::snprintf(label, sizeof label, "Keine Treffer");
            ImGui::SameLine();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(label);
        }
        ImGui::SameLine();
        const bool back = ImGui::Button("◀");
        ImGui::SameLine(0.0f, 4.0f);
        const bool next = ImGui::Button("▶");
        ImGui::SameLine();
        if (ImGui::Button("Schließen")) finder.shown = false;

        bool jump = false;
        if (back && n > 0) {
            finder.index = (n + finder.index % n - 1) % n;
            jump = true;
        } else if ((next || enter) && n > 0) {
            ++finder.index;
            jump = true;
        }
        if (jump) {
            bars::jump_to(*this, hits[finder.index % n]);
            // Repeated Enter steps on: the field takes the keyboard back.
            if (enter) {
                finder.focus = true;
                focused.text = true;
            }
        }
    }
    ImGui::End();
}

}  // namespace app
