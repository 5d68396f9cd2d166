/*
 * Draws one topic's context menu, once per frame, and turns clicks into actions queued on
 * `a.actions`. The topic is looked up again on each call, and its note, image, date, boundary,
 * children and parent decide which entries show and how they are worded. Plain rows go through
 * `entry`; the date and symbol submenus are filled by helpers that queue in the same way. Actions
 * made without a topic id rely on the selection, so the topic has to be selected before the menu
 * is used.
 */
#include "app/bars/topic_context_menu.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/app.h"
#include "app/panels/controls.h"
#include "imgui.h"
#include "markers/catalog.h"
#include "model/date.h"
#include "ui/imgui_ext.h"

namespace bars {

namespace {

// Width of the whole window. The padding of both sides is taken off before widening: with a
// padding of 8 the content box becomes 240 − 16 = 224.
constexpr float kMenuWidth = 240.0f;
// With the gap and button size below, (210 + 4) / (30 + 4) = 6.29 is cut to 6 buttons a row. They
// take 6 · 30 + 5 · 4 = 200 points; a seventh would need 234.
constexpr float kMarkerRowWidth = 210.0f;
constexpr float kMarkerGap = 4.0f;
constexpr float kMarkerButton = 30.0f;
// One submenu each, in this order. The names are compared byte for byte with a marker's category,
// so a category that is spelled differently here shows up in no submenu. `marker_group` hands
// `data()` to ImGui, which needs the closing zero that string literals have.
constexpr std::array<std::string_view, 7> kMarkerGroups = {"Priorität", "Fortschritt", "Flagge", "Stern", "Symbol", "Gesicht", "Sonstiges"};

// An empty text is blank too, since `all_of` over nothing is true. Other Unicode spaces, such as a
// no-break space, count as text.
[[nodiscard]] bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; });
}

// The hint is only drawn; ImGui does not listen for the key. The caller builds `act` whenever the
// row is drawn, and it is dropped unless the row was just clicked.
void entry(app::App& a, const char* text, const char* hint, app::Act act) {
    if (ImGui::MenuItem(text, hint)) a.actions.push_back(std::move(act));
}

void date_menu(app::App& a, ui::Frame& frame, const model::Topic& t) {
    // `EndMenu` may only follow a `BeginMenu` that returned true, so a closed submenu leaves at
    // once.
    if (!ImGui::BeginMenu("Datum")) return;
    // Days, not calendar months: "In einem Monat" on 31 January is 2 March.
    const model::Date today = frame.services.today();
    struct Offset {
        const char* text;
        int days;
    };
    for (const Offset o : {Offset{"Heute", 0}, Offset{"Morgen", 1}, Offset{"In einer Woche", 7}, Offset{"In einem Monat", 30}}) {
        entry(a, o.text, nullptr, app::Act::set_date(model::add_days(today, o.days)));
    }
    entry(a, "Anderes Datum…", nullptr, app::Act::show_panel(app::PanelTab::Details));
    // An empty date is what clears the topic's date.
    if (t.date) entry(a, "Datum entfernen", nullptr, app::Act::set_date(std::nullopt));
    ImGui::EndMenu();
}

// Marker buttons do not close their menu, so several can be toggled in a row.
void marker_group(app::App& a, ui::Frame& frame, const model::Topic& t, std::string_view group) {
    if (!ImGui::BeginMenu(group.data())) return;
    // As many buttons a row as fit in 210 points, 4 points apart both ways.
    constexpr auto per_row = static_cast<std::size_t>((kMarkerRowWidth + kMarkerGap) / (kMarkerButton + kMarkerGap));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kMarkerGap, kMarkerGap});
    std::size_t column = 0;
    for (const markers::MarkerDef& m : markers::CATALOG) {
        // Skipped before `column` changes, so markers of other groups leave no holes in a row.
        if (m.category != group) continue;
        // At the seventh button `column` is 6 and goes back to 0; `SameLine` is then left out and
        // a new row starts.
        if (column == per_row) column = 0;
        if (column > 0) ImGui::SameLine();
        ++column;
        const bool on = std::find(t.markers.begin(), t.markers.end(), m.marker_id) != t.markers.end();
        if (panels::marker_button(frame, m.marker_id, on).clicked) a.actions.push_back(app::Act::toggle_marker(std::string(m.marker_id)));
        // The tooltip belongs to the item drawn last, so it has to follow the button. The length
        // is passed because a string view need not end in a zero.
        ImGui::SetItemTooltip("%.*s", static_cast<int>(m.caption.size()), m.caption.data());
    }
    ImGui::PopStyleVar();
    ImGui::EndMenu();
}

void symbol_menu(app::App& a, ui::Frame& frame, const model::Topic& t) {
    if (!ImGui::BeginMenu("Symbol")) return;
    for (std::string_view group : kMarkerGroups) marker_group(a, frame, t, group);
    ImGui::EndMenu();
}

}  // namespace

void topic_context_menu(app::App& a, ui::Frame& frame, model::TopicId topic) {
    const model::Topic* found = a.sheet().get(topic);
    if (!found) return;
    const model::Topic& t = *found;
    using app::Act;
    using app::ActKind;
    // A pop-up sizes itself to its contents: widening the content box makes
    // the menu wide enough without adding a line.
    ui::widen_content(kMenuWidth - 2.0f * ImGui::GetStyle().WindowPadding.x);

    entry(a, "Unterthema einfügen", "Tab", Act::make(ActKind::AddChild));
    entry(a, "Thema einfügen", "Enter", Act::make(ActKind::AddSiblingAfter));
    entry(a, "Übergeordnetes Thema", "Strg+Enter", Act::make(ActKind::AddParent));
    ImGui::Separator();
    entry(a, "Text bearbeiten", "F2", Act::make(ActKind::EditTopic));
    entry(a, is_blank(t.note) ? "Notiz hinzufügen" : "Notiz bearbeiten", "Strg+Umschalt+N", Act::make(ActKind::ToggleNote));
    date_menu(a, frame, t);
    symbol_menu(a, frame, t);
    // The image actions carry the topic's id and do not depend on the selection.
    entry(a, "Bild einfügen…", "", Act::on_image(ActKind::InsertImage, topic));
    if (!t.image.empty()) {
        entry(a, "Originalgröße", "", Act::on_image(ActKind::ImageOriginalSize, topic));
        entry(a, "Bild entfernen", "", Act::on_image(ActKind::RemoveImage, topic));
    }
    entry(a, "Beziehung erstellen", "Strg+Umschalt+R", Act::make(ActKind::StartRelation));
    entry(a, t.boundary ? "Umrandung entfernen" : "Umrandung", "Strg+Umschalt+B", Act::make(ActKind::ToggleBoundary));
    // Only where the structure has two sides and the topic is a main topic.
    if (t.parent == a.sheet().root) {
        if (const layout::Geom* g = layout::find(a.view.map_layout, topic);
            g != nullptr && (g->side == layout::Side::Right || g->side == layout::Side::Left) &&
            (a.sheet().layout == model::LayoutKind::Mindmap || a.sheet().layout == model::LayoutKind::Clockwise))
            entry(a, "Auf die andere Seite", nullptr, Act::make(ActKind::OtherSide));
    }
    // Folding needs children to hide, and a topic without a parent is not offered it.
    if (!t.children.empty() && t.parent) {
        entry(a, t.collapsed ? "Ausklappen" : "Einklappen", "Strg+/", Act::toggle_collapse(topic));
    }
    ImGui::Separator();
    entry(a, "Kopieren", "Strg+C", Act::make(ActKind::Copy));
    entry(a, "Ausschneiden", "Strg+X", Act::make(ActKind::Cut));
    entry(a, "Einfügen", "Strg+V", Act::make(ActKind::Paste));
    entry(a, "Als Markdown kopieren", "Strg+Umschalt+C", Act::make(ActKind::CopyMarkdown));
    ImGui::Separator();
    entry(a, "Stil kopieren", "Strg+Alt+C", Act::make(ActKind::CopyStyle));
    // Called directly because `entry` has no enabled flag: without a copied style the row stays in
    // its place, greyed out, and reports no click.
    if (ImGui::MenuItem("Stil einfügen", "Strg+Alt+V", false, a.clip.style.has_value()))
        a.actions.push_back(Act::make(ActKind::PasteStyle));
    // At the end, so that the entries above keep their places with and without a note.
    if (!is_blank(t.note)) {
        ImGui::Separator();
        entry(a, "Notiz entfernen", nullptr, Act::make(ActKind::RemoveNote));
    }
    if (t.parent) {
        ImGui::Separator();
        entry(a, "Löschen", "Entf", Act::make(ActKind::Delete));
    }
}

}  // namespace bars
