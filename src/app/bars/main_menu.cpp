// The main menu of the "☰" button and the insert pop-up of the toolbar. Both
// only queue actions; the entries close their menu when chosen.
#include <array>
#include <vector>

#include "app/app.h"
#include "app/commands.h"
#include "imgui.h"

namespace app {

namespace {

// Draws the contents of two pop-ups from tables of rows and turns a click into an action appended
// to the App's queue. The main menu walks a constant table in which the kind of a row picks how it
// is drawn and whether its action is used; the recent files come from the settings instead. The
// insert menu builds its table afresh on each call, since one of its actions carries today's date.
// Both draw into a pop-up that the caller has already begun and will end.
enum class Line : std::uint8_t { Heading, Entry, Separator, Recent, ViewSwitch, Overview };

// Entries name their command; text and keys come from the command table.
struct MenuLine {
    Line line = Line::Entry;
    Cmd cmd = Cmd::New;
    const char* heading = "";
};

constexpr std::array<MenuLine, 38> kMainMenu = {{
    {Line::Heading, Cmd::New, "Datei"},
    {Line::Entry, Cmd::New},
    {Line::Entry, Cmd::Open},
    {Line::Recent},
    {Line::Entry, Cmd::Save},
    {Line::Entry, Cmd::SaveAs},
    {Line::Entry, Cmd::Print},
    {Line::Separator},
    {Line::Heading, Cmd::New, "Exportieren"},
    {Line::Entry, Cmd::ExportMarkdown},
    {Line::Entry, Cmd::ExportPng},
    {Line::Entry, Cmd::ExportSvg},
    {Line::Entry, Cmd::ExportPdf},
    {Line::Entry, Cmd::ExportXmind},
    {Line::Entry, Cmd::ExportFreemind},
    {Line::Entry, Cmd::ExportOpml},
    {Line::Separator},
    {Line::Heading, Cmd::New, "Bearbeiten"},
    {Line::Entry, Cmd::Undo},
    {Line::Entry, Cmd::Redo},
    {Line::Entry, Cmd::Copy},
    {Line::Entry, Cmd::Cut},
    {Line::Entry, Cmd::Paste},
    {Line::Entry, Cmd::CopyMarkdown},
    {Line::Entry, Cmd::CopyImage},
    {Line::Entry, Cmd::Search},
    {Line::Separator},
    {Line::Heading, Cmd::New, "Ansicht"},
    {Line::Entry, Cmd::ExpandAll},
    {Line::Entry, Cmd::CollapseMainBranches},
    {Line::Entry, Cmd::FitMap},
    {Line::Entry, Cmd::ZoomReset},
    {Line::Overview, Cmd::Overview},
    {Line::ViewSwitch, Cmd::Outline},
    {Line::Entry, Cmd::FocusMode},
    {Line::Separator},
    {Line::Entry, Cmd::Shortcuts},
    {Line::Entry, Cmd::Quit},
}};

constexpr std::array<Cmd, 10> kInsertMenu = {Cmd::AddChild, Cmd::AddSiblingAfter, Cmd::AddSiblingBefore, Cmd::AddParent, Cmd::Note,
                                             Cmd::Date,     Cmd::Markers,         Cmd::Details,          Cmd::Relation,  Cmd::Boundary};

// A menu entry of the command table: its text and, right-aligned, its keys.
bool command_entry(const Command& c, bool selected = false) {
    const std::string text(c.menu), keys = menu_keys(c);
    return ImGui::MenuItem(text.c_str(), keys.empty() ? nullptr : keys.c_str(), selected);
}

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

std::vector<Cmd> main_menu_commands() {
    std::vector<Cmd> cmds;
    for (const MenuLine& m : kMainMenu)
        if (m.line == Line::Entry || m.line == Line::Overview || m.line == Line::ViewSwitch) cmds.push_back(m.cmd);
    return cmds;
}

std::span<const Cmd> insert_menu_commands() { return kInsertMenu; }

void App::main_menu(ui::Frame& frame) {
    const model::Date today = frame.services.today();
    for (const MenuLine& m : kMainMenu) {
        const Command& c = command(m.cmd);
        switch (m.line) {
            case Line::Heading:
                ImGui::TextDisabled("%s", m.heading);
                break;
            case Line::Separator:
                ImGui::Separator();
                break;
            case Line::Recent:
                recent_menu(*this);
                break;
            case Line::ViewSwitch: {
                const std::string text(c.menu);
                if (ImGui::MenuItem(panes.outline ? "Mindmap-Ansicht" : text.c_str())) actions.push_back(act_of(c, today));
                break;
            }
            case Line::Entry:
                if (command_entry(c)) actions.push_back(act_of(c, today));
                break;
            case Line::Overview:
                if (command_entry(c, panes.overview)) actions.push_back(act_of(c, today));
                break;
        }
    }
}

void App::insert_menu(ui::Frame& frame) {
    // Taken when the pop-up is drawn, so a menu left open over midnight still means today.
    const model::Date today = frame.services.today();
    const auto& entries = kInsertMenu;
    std::vector<Act> chosen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Separators before the note and before the relation.
        if (i == 4 || i == 8) ImGui::Separator();
        const Command& c = command(entries[i]);
        if (command_entry(c)) chosen.push_back(act_of(c, today));
    }
    for (Act& act : chosen) actions.push_back(std::move(act));
}

}  // namespace app
