// The search bar: finds the query in the topic texts, notes and labels of the
// active sheet and steps the selection through the hits.
#include "app/bars/search_bar.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "app/app.h"
#include "app/panels/controls.h"
#include "base/utf8.h"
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
    // Names and values each on their own, so that a search never matches
    // across the end of one into the next.
    for (const model::Attribute& attribute : t.attributes) {
        for (const std::string* part : {&attribute.name, &attribute.value}) {
            out += kSeparator;
            ui::lower_case(*part, s.folded);
            out += s.folded;
        }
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

float search_bar_height(bool replacing) {
    const float row = std::max(20.0f, ImGui::GetFrameHeight());
    return row + 2 * 6.0f + (replacing ? row + ImGui::GetStyle().ItemSpacing.y : 0.0f);
}

std::size_t replace_folded(std::string& text, std::string_view folded_query, std::string_view with, std::string& scratch) {
    if (folded_query.empty()) return 0;
    // The text lower-cased one character at a time, with where each lower-cased
    // byte's character starts in the text: lower-casing may change a
    // character's length ("İ"), so a hit's place is mapped back through it.
    // ASCII keeps every length, and most texts are ASCII.
    const bool ascii = std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string folded;
    std::vector<std::uint32_t> origin;  // for each byte of `folded` (and one past the end): its character's start in `text`
    if (ascii) {
        folded.resize(text.size());
        std::ranges::transform(text, folded.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    } else {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t len = base::decode_utf8(text, at, base::Utf8Mode::Lenient).length;
            ui::lower_case(std::string_view(text).substr(at, len), scratch);
            folded += scratch;
            origin.insert(origin.end(), scratch.size(), static_cast<std::uint32_t>(at));
            at += len;
        }
        origin.push_back(static_cast<std::uint32_t>(text.size()));
    }
    const auto start_of = [&](std::size_t f) -> std::optional<std::size_t> {
        if (ascii) return f;
        // A hit must begin and end on whole characters of the text.
        if (f > 0 && f < origin.size() - 1 && origin[f] == origin[f - 1]) return std::nullopt;
        return origin[f];
    };
    std::string out;
    std::size_t count = 0, copied = 0;
    for (std::size_t f = folded.find(folded_query); f != std::string::npos; f = folded.find(folded_query, f)) {
        const std::optional<std::size_t> begin = start_of(f), end = start_of(f + folded_query.size());
        if (!begin || !end || *begin < copied) {
            ++f;
            continue;
        }
        out.append(text, copied, *begin - copied);
        out += with;
        copied = *end;
        ++count;
        f += folded_query.size();
    }
    if (count == 0) return 0;
    out.append(text, copied);
    text = std::move(out);
    return count;
}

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
    if (current && s.query == s.hits_query && s.hits_notes == finder.notes_and_labels) return s.hits;
    s.hits.clear();
    s.sorted.clear();
    s.hits_query = s.query;
    s.hits_notes = finder.notes_and_labels;
    // A query holding the separator would match across two texts of a topic.
    if (s.query.empty() || s.query.find(bars::kSeparator) != std::string::npos) return s.hits;
    if (!current) bars::build_entries(sh, s);
    for (const bars::SearchScratch::Entry& e : s.entries) {
        // The topic text comes first, before the first separator.
        const std::string_view searched =
            finder.notes_and_labels ? std::string_view(e.folded) : std::string_view(e.folded).substr(0, e.folded.find(bars::kSeparator));
        if (searched.find(s.query) != std::string_view::npos) s.hits.push_back(e.id);
    }
    s.sorted = s.hits;
    std::sort(s.sorted.begin(), s.sorted.end());
    return s.hits;
}

const std::vector<TopicId>& App::sorted_search_hits() {
    (void)search_hits();
    return finder.scratch.sorted;
}

std::size_t App::replace_in(const std::vector<TopicId>& topics) {
    bars::SearchScratch& s = finder.scratch;
    const std::string query = s.hits_query;
    const std::string with = finder.replacement;
    const bool everywhere = finder.notes_and_labels;
    std::size_t count = 0;
    std::string lowered;
    (void)change_document_if([&](model::Sheet& sh) {
        model::Topic edited;
        for (const TopicId id : topics) {
            const model::Topic* t = sh.get(id);
            if (!t) continue;
            // Worked on a copy, so a topic without a hit is not written (and keeps sharing its storage).
            edited.text = t->text;
            std::size_t here = bars::replace_folded(edited.text, query, with, lowered);
            if (everywhere) {
                edited.note = t->note;
                edited.labels = t->labels;
                here += bars::replace_folded(edited.note, query, with, lowered);
                for (std::string& label : edited.labels) here += bars::replace_folded(label, query, with, lowered);
            }
            if (here == 0) continue;
            model::Topic* m = sh.get_mut(id);
            m->text = std::move(edited.text);
            if (everywhere) {
                m->note = std::move(edited.note);
                m->labels = std::move(edited.labels);
            }
            count += here;
        }
        return count > 0;
    });
    return count;
}

void App::replace_row(ui::Frame& frame, std::size_t hit_count) {
    ImGui::Dummy({bars::kIconSize, ImGui::GetFrameHeight()});
    ImGui::SameLine();
    bool has_keyboard = false;
    panels::text_field("##search_replacement", finder.replacement, "Ersetzen durch…", bars::kFieldWidth, has_keyboard);
    if (has_keyboard) focused.text = true;
    ImGui::SameLine();
    ImGui::BeginDisabled(hit_count == 0);
    const bool one = ImGui::Button("Ersetzen") && hit_count > 0;
    ImGui::SameLine();
    const bool all = ImGui::Button("Alle ersetzen") && hit_count > 0;
    ImGui::EndDisabled();
    if (one) {
        // The current hit, then on to the one after it (which now sits at its place in the list).
        const std::vector<TopicId> current{search_hits()[finder.index % hit_count]};
        (void)replace_in(current);
        const std::vector<TopicId>& left = search_hits();
        if (!left.empty()) bars::jump_to(*this, left[finder.index % left.size()]);
    } else if (all) {
        const std::vector<TopicId> hits = search_hits();
        const std::size_t count = replace_in(hits);
        set_status(count == 1 ? std::string("1 Ersetzung") : std::to_string(count) + " Ersetzungen", frame);
        finder.index = 0;
    }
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
        ImGui::BeginDisabled(n == 0);
        if (ImGui::Button("Alle auswählen") && n > 0) select_set(sel, hits[finder.index % n], hits);
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::Checkbox("Notizen und Labels", &finder.notes_and_labels);
        ImGui::SetItemTooltip("Auch in Notizen und Labels suchen und ersetzen");
        ImGui::SameLine();
        if (ImGui::Button("Schließen")) finder.shown = false;
        if (finder.replacing) replace_row(frame, n);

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
