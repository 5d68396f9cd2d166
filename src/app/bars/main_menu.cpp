// The main menu of the "☰" button and the insert pop-up of the toolbar. Both
// only queue actions; the entries close their menu when chosen.
#include <array>
#include <vector>

#include "app/app.h"
#include "imgui.h"

namespace app {

namespace {

// Draws the contents of two pop-ups from tables of rows and turns a click into an action appended
// to the App's queue. The main menu walks a constant table in which the kind of a row picks how it
// is drawn and whether its action is used; the recent files come from the settings instead. The
// insert menu builds its table afresh on each call, since one of its actions carries today's date.
// Both draw into a pop-up that the caller has already begun and will end.
enum class Line : std::uint8_t { Heading, Entry, Separator, Recent, ViewSwitch, Overview };

struct MenuLine {
    Line line = Line::Entry;
    const char* text = "";
    const char* hint = nullptr;  // shortcut shown right-aligned; null: none
    // main_menu reads this only for Entry, ViewSwitch and Overview rows; headings, separators and
    // the recent list leave it at the default.
    ActKind act = ActKind::AddChild;
};

// The size matches the 36 rows below. A larger number would still compile and pad the table with
// default rows, which are entries with an empty text that queue AddChild.
constexpr std::array<MenuLine, 36> kMainMenu = {{
    {Line::Heading, "Datei"},
    {Line::Entry, "Neue Mindmap", "Strg+N", ActKind::NewDocument},
    {Line::Entry, "Öffnen… (auch XMind, Markdown)", "Strg+O", ActKind::Open},
    {Line::Recent, "Zuletzt geöffnet"},
    {Line::Entry, "Speichern", "Strg+S", ActKind::Save},
    {Line::Entry, "Speichern unter…", "Strg+Umschalt+S", ActKind::SaveAs},
    {Line::Separator},
    {Line::Heading, "Exportieren"},
    {Line::Entry, "Als Markdown…", "Strg+E", ActKind::ExportMarkdown},
    {Line::Entry, "Als Bild (PNG)…", nullptr, ActKind::ExportPng},
    {Line::Entry, "Als SVG…", nullptr, ActKind::ExportSvg},
    {Line::Entry, "Als PDF…", nullptr, ActKind::ExportPdf},
    {Line::Entry, "Als XMind-Datei…", nullptr, ActKind::ExportXmind},
    {Line::Entry, "Als FreeMind/Freeplane (.mm)…", nullptr, ActKind::ExportFreemind},
    {Line::Entry, "Als OPML…", nullptr, ActKind::ExportOpml},
    {Line::Separator},
    {Line::Heading, "Bearbeiten"},
    {Line::Entry, "Rückgängig", "Strg+Z", ActKind::Undo},
    {Line::Entry, "Wiederholen", "Strg+Y", ActKind::Redo},
    {Line::Entry, "Kopieren", "Strg+C", ActKind::Copy},
    {Line::Entry, "Ausschneiden", "Strg+X", ActKind::Cut},
    {Line::Entry, "Einfügen", "Strg+V", ActKind::Paste},
    {Line::Entry, "Als Markdown kopieren", "Strg+Umschalt+C", ActKind::CopyMarkdown},
    {Line::Entry, "Suchen", "Strg+F", ActKind::ToggleSearch},
    {Line::Separator},
    {Line::Heading, "Ansicht"},
    {Line::Entry, "Alle Zweige ausklappen", nullptr, ActKind::ExpandAll},
    {Line::Entry, "Hauptzweige einklappen", nullptr, ActKind::CollapseMainBranches},
    {Line::Entry, "Map einpassen", "Strg+Umschalt+F", ActKind::FitMap},
    {Line::Entry, "Originalgröße", "Strg+0", ActKind::ZoomTo},
    {Line::Overview, "Übersicht", "Strg+Umschalt+M", ActKind::ToggleOverview},
    {Line::ViewSwitch, "Gliederung", nullptr, ActKind::ToggleOutline},
    {Line::Entry, "Ablenkungsfreier Modus", "F11", ActKind::ToggleFocusMode},
    {Line::Separator},
    {Line::Entry, "Tastenkürzel", "F1", ActKind::ToggleShortcuts},
    {Line::Entry, "Beenden", nullptr, ActKind::Quit},
}};

// The one entry with a payload is "Originalgröße".
[[nodiscard]] Act act_of(ActKind kind) { return kind == ActKind::ZoomTo ? Act::zoom_to(1.0f) : Act::make(kind); }

// Dear ImGui wants EndMenu only after a BeginMenu that returned true, so a closed sub-menu leaves
// at once without touching the list.
void recent_menu(App& a) {
    if (!ImGui::BeginMenu("Zuletzt geöffnet")) return;
    if (a.config.settings.recent.empty()) ImGui::TextDisabled("Noch keine Dateien");
    for (std::size_t i = 0; i < a.config.settings.recent.size(); ++i) {
        const std::filesystem::path& p = a.config.settings.recent[i];
        // Two files of the same name in different folders are two entries.
        ImGui::PushID(static_cast<int>(i));
        // filename() returns a temporary path that lives until the end of this statement, so the
        // pointer from c_str() must not be kept beyond it.
        const bool chosen = ImGui::MenuItem(p.filename().c_str());
        ImGui::SetItemTooltip("%s", p.c_str());
        ImGui::PopID();
        // The list is only read while drawing; opening runs after the frame.
        if (chosen) a.actions.push_back(Act::open_path(p));
    }
    ImGui::EndMenu();
}

}  // namespace

void App::main_menu(ui::Frame&) {
    for (const MenuLine& m : kMainMenu) {
        switch (m.line) {
            case Line::Heading:
                ImGui::TextDisabled("%s", m.text);
                break;
            case Line::Separator:
                ImGui::Separator();
                break;
            case Line::Recent:
                recent_menu(*this);
                break;
            case Line::ViewSwitch:
                // The label names the view a click leads to: "Mindmap-Ansicht" while the outline
                // is shown, "Gliederung" otherwise. The queued action is ToggleOutline either way.
                if (ImGui::MenuItem(panes.outline ? "Mindmap-Ansicht" : m.text)) actions.push_back(act_of(m.act));
                break;
            case Line::Entry:
                if (ImGui::MenuItem(m.text, m.hint)) actions.push_back(act_of(m.act));
                break;
            case Line::Overview:
                // The third argument only draws the check mark; the state itself is left to the
                // queued ToggleOverview.
                if (ImGui::MenuItem(m.text, m.hint, panes.overview)) actions.push_back(act_of(m.act));
                break;
        }
    }
}

void App::insert_menu(ui::Frame& frame) {
    struct Entry {
        const char* text = "";
        const char* hint = nullptr;
        // A complete action rather than an ActKind, because the date and the panel tabs are
        // arguments that a kind alone cannot carry.
        Act act;
    };
    // Taken when the pop-up is drawn, so a menu left open over midnight still means today.
    const model::Date today = frame.services.today();
    const std::array<Entry, 10> entries = {{
        {"Unterthema", "Tab", Act::make(ActKind::AddChild)},
        {"Thema danach", "Enter", Act::make(ActKind::AddSiblingAfter)},
        {"Thema davor", "Umschalt+Enter", Act::make(ActKind::AddSiblingBefore)},
        {"Übergeordnetes Thema", "Strg+Enter", Act::make(ActKind::AddParent)},
        {"Notiz", "Strg+Umschalt+N", Act::make(ActKind::ToggleNote)},
        {"Datum: heute", "Strg+Umschalt+D", Act::set_date(today)},
        {"Symbol…", nullptr, Act::show_panel(PanelTab::Markers)},
        {"Label / Link…", nullptr, Act::show_panel(PanelTab::Details)},
        {"Beziehung", "Strg+Umschalt+R", Act::make(ActKind::StartRelation)},
        {"Umrandung", "Strg+Umschalt+B", Act::make(ActKind::ToggleBoundary)},
    }};
    std::vector<Act> chosen;
    // The separators go by position: index 4 is "Notiz" and index 8 is "Beziehung", so a row
    // inserted above either of them means adjusting these numbers.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Separators before the note and before the relation.
        if (i == 4 || i == 8) ImGui::Separator();
        // The table is const, so the chosen action is copied out of it here and moved into the
        // queue after the loop.
        if (ImGui::MenuItem(entries[i].text, entries[i].hint)) chosen.push_back(entries[i].act);
    }
    for (Act& act : chosen) actions.push_back(std::move(act));
}

}  // namespace app
