// The windows above the map through whole frames, clicked where a user
// clicks: the Markdown export dialog, the questions, the picture export
// windows and the shortcut overview.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>

#include "app_fixture.h"
#include "imgui.h"
#include "io/markdown/markdown.h"
#include "io/native/native.h"
#include "io/settings.h"
#include "layout/map_layout.h"
#include "ui/image.h"
#include "ui/imgui_ext.h"

namespace {

using model::TopicId;

// Drives the windows above the map with clicks and keys and checks what they change: options,
// clipboard, files, settings and the request to close. The state of the windows lives in a.dialog;
// a test opens one through an action, a close request or that state, lets step() paint it, and
// clicks at points worked out from Dear ImGui's style and text sizes. Those points hold for the
// frame painted last, so a window has to be painted before its widgets are located. Saved files
// are read back as raw bytes and compared with what the writer returns.
[[nodiscard]] std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Dialogs : support::AppFixture, ::testing::Test {
    Dialogs() {
        // Five topics with the root, a count that a later test relies on. The note "grob" is there
        // to vanish when notes are switched off.
        const TopicId m = add(root(), "Planung");
        sheet().get_mut(add(m, "Budget"))->note = "grob";
        add(add(m, "Termine"), "Umzugstag");
        step();
    }
    void step() {
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
    [[nodiscard]] static std::optional<ui::WindowInfo> window(const char* title) { return ui::find_window(title); }

    // The n-th check box of the option row (the row below the slider).
    [[nodiscard]] base::Vec2 option_box(std::size_t n) const {
        // Same texts and order as in the dialog, because each label before a box pushes it to the
        // right. A step is the square, the inner spacing, the label and the item spacing; n counts
        // from 0.
        static constexpr const char* labels[] = {"Notizen", "Datum", "Symbole", "Labels", "Links", "Alle Maps"};
        const std::optional<ui::WindowInfo> w = window("Als Markdown exportieren");
        const ImGuiStyle& st = ImGui::GetStyle();
        float x = w->content_start.x;
        for (std::size_t i = 0; i < n; ++i)
            x += ImGui::GetFrameHeight() + st.ItemInnerSpacing.x + ImGui::CalcTextSize(labels[i]).x + st.ItemSpacing.x;
        const float y = w->content_start.y + ImGui::GetFrameHeight() + st.ItemSpacing.y + ImGui::GetFrameHeight() * 0.5f;
        return {x + ImGui::GetFrameHeight() * 0.5f, y};
    }
    // Dear ImGui takes a press and its release in separate frames; buttons act on the release.
    void click(base::Vec2 p) {
        h.click(p);
        step();
        step();
    }
    // A key press and its release reach Dear ImGui in separate frames too.
    void press(ImGuiKey key) {
        h.key(key);
        step();
        step();
    }
    void open_export() {
        run(app::ActKind::ExportMarkdown);
        step();  // the first frame of the window takes no clicks
        ASSERT_TRUE(a.dialog.markdown);
    }
    // The centre of a topic as the canvas showed it last frame.
    [[nodiscard]] base::Vec2 topic_centre(TopicId id) const {
        layout::Geom g;
        if (const layout::Geom* found = layout::find(a.view.map_layout, id)) layout::to_screen(*found, a.view.map_view, g);
        return g.rect.center();
    }
    static constexpr std::initializer_list<const char*> kExportButtons = {"Speichern…", "In Zwischenablage kopieren", "Abbrechen"};
    static constexpr std::initializer_list<const char*> kQuestionButtons = {"Speichern", "Nicht speichern", "Abbrechen"};
};

//----- Markdown export

TEST_F(Dialogs, PreviewEqualsWhatIsSavedAndWhatIsCopied) {
    open_export();
    a.dialog.markdown->heading_levels = 1;  // as the slider would leave it
    step();
    io::MdOptions one;
    one.heading_levels = 1;
    // Taken from the writer directly, outside the dialog; the clipboard and the file are both held
    // against this one string.
    const std::string expected = io::doc_to_markdown(a.doc, one);
    EXPECT_NE(expected.find("# Zentrales Thema\n"), std::string::npos);
    EXPECT_EQ(expected.find("## "), std::string::npos) << "only the start topic is a heading";

    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 1));
    EXPECT_EQ(h.services.clipboard, expected);
    EXPECT_FALSE(a.dialog.markdown) << "copying closes the dialog";
    ASSERT_TRUE(a.status);
    EXPECT_EQ(a.status->first, "Markdown in die Zwischenablage kopiert");

    open_export();
    EXPECT_EQ(a.dialog.markdown->heading_levels, 1u) << "the next export starts at the chosen depth";
    const std::filesystem::path target = h.dir.path / "export.md";
    // The file choice is answered from this queue during the click, so the answer has to be there
    // first.
    h.services.save_answers.push_back(target);
    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 0));
    ASSERT_FALSE(h.services.dialogs.empty());
    const ui::DialogRequest& req = h.services.dialogs.back();
    EXPECT_EQ(req.title, "Markdown speichern");
    ASSERT_EQ(req.filters.size(), 1u);
    EXPECT_EQ(req.filters[0].name, "Markdown");
    EXPECT_EQ(req.filters[0].extensions, std::vector<std::string>{"md"});
    EXPECT_EQ(req.proposed_name, "Zentrales Thema.md");
    EXPECT_EQ(read_all(target), expected);
    EXPECT_FALSE(a.dialog.markdown);
    EXPECT_EQ(a.status->first, "Markdown exportiert");
}

// The preview follows every option and document change, but is not built
// again in frames where neither changed; a large map shows its first lines.
TEST_F(Dialogs, PreviewIsBuiltWhenSomethingChangedAndShowsTheFirstLines) {
    open_export();
    const std::string built = a.dialog.md_preview.text;
    sheet().get_mut(root())->text = "Ohne Revision";  // a change the revision does not know: stays unseen
    step();
    EXPECT_EQ(a.dialog.md_preview.text, built) << "not built again without a change";
    // A changed option forces a rebuild, which also picks up the root text that went unseen
    // before.
    a.dialog.markdown->with_notes = false;
    step();
    EXPECT_NE(a.dialog.md_preview.text.find("# Ohne Revision"), std::string::npos) << "an option changed";

    for (int i = 0; i < 3000; ++i) add(root(), "Thema " + std::to_string(i));
    // The sheet is edited directly here, so the revision is raised by hand; otherwise the preview
    // would keep its old text, as it did above.
    ++a.history.revision;
    step();
    EXPECT_NE(a.dialog.md_preview.text.find("Thema 2999"), std::string::npos) << "the document changed";
    // 3000 topics need more lines than the 2000 the head may hold, so the cut has to take effect.
    // head is only the beginning of text; text keeps the whole export and is what the saved file
    // is compared with.
    EXPECT_TRUE(a.dialog.md_preview.cut);
    EXPECT_LE(std::count(a.dialog.md_preview.head.begin(), a.dialog.md_preview.head.end(), '\n'), 2000);
    EXPECT_TRUE(a.dialog.md_preview.text.starts_with(a.dialog.md_preview.head));
    h.services.save_answers.push_back(h.dir.path / "gross.md");
    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 0));
    EXPECT_EQ(read_all(h.dir.path / "gross.md"), a.dialog.md_preview.text) << "the file gets everything";
}

// The export chosen onto a link replaces the file the link names, as other
// editors do, and the link stays a link.
TEST_F(Dialogs, ExportOntoALinkWritesThroughToItsFile) {
    std::ofstream(h.dir.path / "ziel.md") << "alt";
    std::filesystem::create_symlink(h.dir.path / "ziel.md", h.dir.path / "export.md");
    open_export();
    h.services.save_answers.push_back(h.dir.path / "export.md");
    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 0));
    EXPECT_TRUE(std::filesystem::is_symlink(h.dir.path / "export.md"));
    EXPECT_EQ(read_all(h.dir.path / "ziel.md"), io::doc_to_markdown(a.doc, *a.dialog.md_preview.options));
}

TEST_F(Dialogs, CancelledOrFailedSavesKeepTheDialogOpen) {
    open_export();
    // An empty answer stands for a cancelled file choice.
    h.services.save_answers.push_back(std::nullopt);
    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 0));
    EXPECT_TRUE(a.dialog.markdown);
    EXPECT_FALSE(a.status) << "a cancelled choice is silent";

    // The folders on this path do not exist, so the write itself fails after a valid choice.
    h.services.save_answers.push_back(h.dir.path / "fehlt" / "ordner" / "x.md");
    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 0));
    EXPECT_TRUE(a.dialog.markdown);
    ASSERT_TRUE(a.status);
    EXPECT_EQ(a.status->first.rfind("Export fehlgeschlagen: ", 0), 0u) << a.status->first;
    EXPECT_GT(a.status->first.size(), std::string("Export fehlgeschlagen: ").size()) << "the system's reason follows";

    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 2));
    EXPECT_FALSE(a.dialog.markdown) << "Abbrechen closes";
}

TEST_F(Dialogs, CheckBoxesEditTheOptionsAndAlleMapsNeedsTwoSheets) {
    open_export();
    click(option_box(0));
    EXPECT_FALSE(a.dialog.markdown->with_notes);
    click(option_box(4));
    EXPECT_FALSE(a.dialog.markdown->with_links);
    // Index 5 is "Alle Maps", a box that is present only with a second sheet; until then the click
    // lands beside the row's last box.
    click(option_box(5));
    EXPECT_FALSE(a.dialog.markdown->all_maps) << "one sheet: there is no sixth box";

    // Pushed in directly, without raising the revision. Ticking the sixth box below changes the
    // options, and that rebuilds the preview with the new sheet in it.
    a.doc.sheets.push_back(model::Sheet::make("Map 2", "Zweite"));
    step();
    click(option_box(5));
    EXPECT_TRUE(a.dialog.markdown->all_maps);
    // The preview follows the options at once; copying shows it.
    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 1));
    EXPECT_NE(h.services.clipboard.find("Zweite"), std::string::npos);
    EXPECT_EQ(h.services.clipboard.find("grob"), std::string::npos) << "notes were switched off";
}

TEST_F(Dialogs, TheCloseButtonKeepsTheHeadingDepthForTheNextStart) {
    open_export();
    a.dialog.markdown->heading_levels = 5;
    step();
    click(close_button("Als Markdown exportieren"));
    EXPECT_FALSE(a.dialog.markdown);
    ASSERT_TRUE(a.config.settings.md);
    EXPECT_EQ(a.config.settings.md->heading_levels, 5u);

    // The settings file receives it with its next write.
    a.checkpoint();
    h.frame([&](ui::Frame& f) { a.autosave(true, f); });
    const io::Settings stored = io::load_settings(a.config.folder);
    ASSERT_TRUE(stored.md);
    EXPECT_EQ(stored.md->heading_levels, 5u);
    open_export();
    EXPECT_EQ(a.dialog.markdown->heading_levels, 5u);

    // A depth outside the slider's range (an edited settings file) lands on it.
    for (const auto& [levels, shown] : {std::pair{0u, 1u}, std::pair{9u, 6u}}) {
        a.dialog.markdown->heading_levels = levels;
        step();
        EXPECT_EQ(a.dialog.markdown->heading_levels, shown) << levels;
    }
}

TEST_F(Dialogs, TypingIntoThePreviewChangesNothing) {
    open_export();
    const std::string expected = io::doc_to_markdown(a.doc, *a.dialog.markdown);
    const std::optional<ui::WindowInfo> w = window("Als Markdown exportieren");
    // The preview lies below the option row, the separator and "Vorschau".
    const float y = w->content_start.y + ImGui::GetFrameHeight() * 2.0f + ImGui::GetTextLineHeight() + 60.0f;
    click({w->content_start.x + 100.0f, y});
    // The keys below would prove nothing if the click had missed the field, so its focus is
    // checked first.
    EXPECT_TRUE(a.focused.text) << "the preview field holds the keyboard";
    h.type("xyz");
    step();
    press(ImGuiKey_Backspace);
    press(ImGuiKey_Delete);
    // The five topics of the constructor: neither the letters nor Backspace or Delete changed the
    // map.
    EXPECT_TRUE(sheet().topics.size() == 5u) << "no key reached the map";
    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 1));
    EXPECT_EQ(h.services.clipboard, expected);
}

TEST_F(Dialogs, TheDialogKeepsTheMapShortcutsOff) {
    open_export();
    a.sel.topic = topic(root()).children[0];
    const std::size_t topics = sheet().topics.size();
    press(ImGuiKey_Delete);
    EXPECT_EQ(sheet().topics.size(), topics);
    EXPECT_TRUE(a.dialog.markdown);
    press(ImGuiKey_Escape);
    EXPECT_FALSE(a.dialog.markdown) << "Escape closes the dialog";
    EXPECT_TRUE(a.sel.topic) << "and nothing else";
}

//----- unsaved-changes question

TEST_F(Dialogs, TheQuestionNamesTheDocument) {
    struct Case {
        std::optional<std::filesystem::path> path;
        std::string root_text;
        std::string name;
    };
    // A file path wins over the root text and gives its name without the extension. Without a path
    // the first line of the root text counts, ending before the "\r\n", and a text of white space
    // alone falls back to "Unbenannt".
    const Case cases[] = {
        {std::filesystem::path("/daten/Umzug.mindmap"), "egal", "Umzug"},
        {std::nullopt, "Erste Zeile\r\nzweite", "Erste Zeile"},
        {std::nullopt, "  \n ", "Unbenannt"},
    };
    for (const Case& c : cases) {
        a.file.path = c.path;
        sheet().get_mut(root())->text = c.root_text;
        EXPECT_EQ(a.unsaved_message(), "Möchtest du die Änderungen an „" + c.name + "“ speichern?");
    }
}

TEST_F(Dialogs, TheQuestionAnsweredEachWay) {
    const std::filesystem::path file = h.dir.path / "Plan.mindmap";
    // Saving first gives the document a path, so "Speichern" can later write without asking for
    // one.
    h.frame([&](ui::Frame& f) { ASSERT_TRUE(a.save_to(file, f)); });
    struct Case {
        std::size_t button;
        bool closes;
        bool saved;
    };
    // In order: Abbrechen, Nicht speichern, Speichern. Cancelling neither closes nor saves, the
    // second closes without saving, the third does both.
    const Case cases[] = {{2, false, false}, {1, true, false}, {0, true, true}};
    for (const Case& c : cases) {
        a.quitting = false;
        a.checkpoint();
        // The button number makes the text different in each round, so finding it on disk can only
        // come from the answer just given.
        sheet().get_mut(root())->text = "Geändert " + std::to_string(c.button);
        a.dialog.pending = app::Pending{app::PendingKind::Quit, std::nullopt};
        step();
        step();
        ASSERT_TRUE(window("Ungespeicherte Änderungen"));
        // Map keys are off while the question is up.
        const std::size_t topics = sheet().topics.size();
        // On the map Tab adds a topic, so an unchanged count shows that the key stopped at the
        // question.
        press(ImGuiKey_Tab);
        EXPECT_TRUE(a.dialog.pending);
        EXPECT_EQ(sheet().topics.size(), topics);
        // The helper click() is not used here, because it drops the WindowCommands of its second
        // frame, and the close request is read from exactly that frame.
        h.click(button_in_last_row("Ungespeicherte Änderungen", kQuestionButtons, c.button));
        step();                                                                       // the press
        const ui::WindowCommands& cmd = h.frame([&](ui::Frame& f) { a.update(f); });  // the release answers
        EXPECT_FALSE(a.dialog.pending) << c.button;
        EXPECT_EQ(cmd.close, c.closes) << c.button;
        EXPECT_EQ(a.quitting, c.closes) << c.button;
        const bool on_disk = read_all(file).find("Geändert " + std::to_string(c.button)) != std::string::npos;
        EXPECT_EQ(on_disk, c.saved) << c.button;
    }
}

// Enter gives the default answer "Speichern", Escape the answer "Abbrechen".
TEST_F(Dialogs, TheQuestionAnswersEnterAndEscape) {
    const std::filesystem::path file = h.dir.path / "Plan.mindmap";
    h.frame([&](ui::Frame& f) { ASSERT_TRUE(a.save_to(file, f)); });
    struct Case {
        ImGuiKey key;
        bool closes;
        bool saved;
    };
    const Case cases[] = {{ImGuiKey_Escape, false, false}, {ImGuiKey_Enter, true, true}};
    for (const Case& c : cases) {
        a.quitting = false;
        a.checkpoint();
        const std::string text = "Geändert " + std::to_string(int(c.key));
        sheet().get_mut(root())->text = text;
        a.dialog.pending = app::Pending{app::PendingKind::Quit, std::nullopt};
        step();
        step();
        ASSERT_TRUE(window("Ungespeicherte Änderungen"));
        // A key answers in the frame of its press, while a button waits for the release. The
        // commands of this one frame therefore carry the result.
        h.key(c.key);
        const ui::WindowCommands& cmd = h.frame([&](ui::Frame& f) { a.update(f); });
        EXPECT_FALSE(a.dialog.pending) << c.key;
        EXPECT_EQ(cmd.close, c.closes) << c.key;
        EXPECT_EQ(read_all(file).find(text) != std::string::npos, c.saved) << c.key;
    }
}

// Behind a modal window the map is dimmed and takes no clicks.
TEST_F(Dialogs, ModalWindowsDimTheMapBehindThem) {
    a.dialog.pending = app::Pending{app::PendingKind::New, std::nullopt};
    step();
    step();
    const std::optional<ui::WindowInfo> backdrop = window("##modal_backdrop");
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(backdrop->active);
    const std::optional<ui::WindowInfo> question = window("Ungespeicherte Änderungen");
    ASSERT_TRUE(question);
    const std::vector<ui::WindowInfo> windows = ui::all_windows();
    // The position in all_windows() stands for the stacking: a smaller index lies further back.
    const auto order = [&](const ui::WindowInfo& w) { return std::ranges::find(windows, w) - windows.begin(); };
    EXPECT_LT(order(*backdrop), order(*question)) << "the question lies above the backdrop";
    h.click({20.0f, 400.0f});  // on the dimmed map
    step();
    step();
    // The backdrop is the window under the pointer, so the click ends there and not on the canvas.
    EXPECT_EQ(ui::hovered_window(), backdrop->id);
    a.dialog.pending.reset();
    step();
    // A closed window can still be found after its last frame, so its active flag is what tells
    // that it is gone.
    EXPECT_FALSE(window("##modal_backdrop")->active);
}

//----- shortcut overview

TEST_F(Dialogs, ShortcutsWindowClosesWithItsButton) {
    a.dialog.shortcuts = true;
    step();
    step();
    const std::optional<ui::WindowInfo> w = window("Tastenkürzel");
    ASSERT_TRUE(w);
    EXPECT_GT(w->rect.width(), 700.0f) << "two halves side by side";
    EXPECT_LT(w->rect.width(), 1100.0f);
    EXPECT_LT(w->rect.height(), 860.0f) << "every row fits a 900-point window";
    EXPECT_TRUE(a.dialog.shortcuts);
    click(close_button("Tastenkürzel"));
    EXPECT_FALSE(a.dialog.shortcuts);
}

}  // namespace

// A click that reaches the window together with the pointer's move onto the
// button (a busy machine, a tablet tap) answers as a slower click does, also
// while the new topic's inline editor is open behind the question.
TEST_F(Dialogs, TheQuestionTakesAClickThatArrivesWithItsMove) {
    h.frame([&](ui::Frame& f) { ASSERT_TRUE(a.save_to(h.dir.path / "Plan.mindmap", f)); });
    for (const bool editor_open : {false, true}) {
        // Four rounds in all: the editor shut or open, and the pointer arriving with the click or
        // a frame ahead of it.
        for (const bool moved_before : {false, true}) {
            if (editor_open) {
                press(ImGuiKey_Tab);  // a new main topic, its editor open
            } else {
                a.checkpoint();
                sheet().get_mut(root())->text = "Geändert";
            }
            step();
            // The question is raised by a real close request here, not by setting its state, so
            // each round first needs an unsaved change: the new topic or the edited root text.
            h.request_close();
            step();
            step();
            ASSERT_TRUE(window("Ungespeicherte Änderungen"));
            // Confirms the setup: if the editor were not open behind the question, the later
            // rounds would only repeat the earlier ones.
            ASSERT_EQ(a.edit.topic.has_value(), editor_open);
            const base::Vec2 cancel = button_in_last_row("Ungespeicherte Änderungen", kQuestionButtons, 2);
            // Without this step the click itself brings the pointer onto the button, so move and
            // press reach the window in the same frame.
            if (moved_before) {
                h.move(cancel);
                step();
            }
            h.click(cancel);
            step();
            step();
            EXPECT_FALSE(a.dialog.pending) << "editor " << editor_open << ", moved before " << moved_before;
            // Cleared by hand as well, so that a round that fails does not leave its question up
            // for the next.
            a.dialog.pending.reset();
        }
    }
}

namespace {

// Every modal window, opened the way the editor opens it.
struct ModalCase {
    const char* title;
    std::vector<const char*> buttons;
    std::size_t cancel;
    bool close_button;
    std::function<void(app::App&)> open;
    std::function<bool(const app::App&)> shown;
};

const std::vector<ModalCase>& modal_cases() {
    using app::App;
    static const std::vector<ModalCase> cases = {
        {"Als Markdown exportieren",
         {"Speichern…", "In Zwischenablage kopieren", "Abbrechen"},
         2,
         true,
         [](App& a) { a.actions.push_back(app::Act::make(app::ActKind::ExportMarkdown)); },
         [](const App& a) { return a.dialog.markdown.has_value(); }},
        {"Ungespeicherte Änderungen",
         {"Speichern", "Nicht speichern", "Abbrechen"},
         2,
         false,
         [](App& a) {
             a.dialog.pending = app::Pending{app::PendingKind::New, std::nullopt};
         },
         [](const App& a) { return a.dialog.pending.has_value(); }},
        {"Datei geändert",
         {"Überschreiben", "Speichern unter…", "Abbrechen"},
         2,
         false,
         [](App& a) { a.dialog.save_conflict = true; },
         [](const App& a) { return a.dialog.save_conflict; }},
        {"Als Bild exportieren",
         {"Speichern…", "Abbrechen"},
         1,
         true,
         [](App& a) { a.actions.push_back(app::Act::make(app::ActKind::ExportPng)); },
         [](const App& a) { return a.dialog.picture.has_value(); }},
        {"Als SVG exportieren",
         {"Speichern…", "Abbrechen"},
         1,
         true,
         [](App& a) { a.actions.push_back(app::Act::make(app::ActKind::ExportSvg)); },
         [](const App& a) { return a.dialog.picture.has_value(); }},
        {"Als PDF exportieren",
         {"Speichern…", "Abbrechen"},
         1,
         true,
         [](App& a) { a.actions.push_back(app::Act::make(app::ActKind::ExportPdf)); },
         [](const App& a) { return a.dialog.picture.has_value(); }},
        {"Tastenkürzel",
         {"Schließen"},
         0,
         true,
         [](App& a) { a.actions.push_back(app::Act::make(app::ActKind::ToggleShortcuts)); },
         [](const App& a) { return a.dialog.shortcuts; }},
        {"Diesen Link öffnen?",
         {"Öffnen", "Abbrechen"},
         1,
         false,
         [](App& a) { a.dialog.link = "file:///etc/passwd"; },
         [](const App& a) { return a.dialog.link.has_value(); }},
    };
    return cases;
}

}  // namespace

// Each window lies above the backdrop, so its buttons take the pointer; it
// closes by its cancelling button, by Escape and by its close button, and
// then the map takes clicks and keys again.
TEST_F(Dialogs, EveryModalWindowClosesEachWayAndGivesTheMapBack) {
    enum class Way { Button, Escape, CloseButton };
    for (const ModalCase& c : modal_cases()) {
        for (const Way way : {Way::Button, Way::Escape, Way::CloseButton}) {
            if (way == Way::CloseButton && !c.close_button) continue;
            const std::string what = std::string(c.title) + " / " + std::to_string(static_cast<int>(way));
            c.open(a);
            step();
            step();
            step();  // the first frame of a window takes no clicks
            ASSERT_TRUE(c.shown(a)) << what;
            const std::optional<ui::WindowInfo> w = window(c.title);
            ASSERT_TRUE(w && w->active) << what;
            const base::Vec2 cancel = button_in_last_row(c.title, c.buttons, c.cancel);
            EXPECT_EQ(ui::window_at(cancel), w->id) << what << ": the button is covered";
            EXPECT_EQ(ui::window_at({20.0f, 400.0f}), window(panels::kBackdropName)->id) << what << ": the map is not";
            switch (way) {
                case Way::Button:
                    click(cancel);
                    break;
                case Way::Escape:
                    press(ImGuiKey_Escape);
                    break;
                case Way::CloseButton:
                    click(close_button(c.title));
                    break;
            }
            EXPECT_FALSE(c.shown(a)) << what;
            EXPECT_TRUE(h.services.opened_urls.empty()) << what;
            EXPECT_TRUE(h.services.dialogs.empty()) << what << ": cancelling asks for no file";
            step();
            EXPECT_FALSE(window(panels::kBackdropName)->active) << what;

            // The map is usable again: a click selects, a key adds a topic.
            a.sel.topic.reset();
            const TopicId planning = topic(root()).children[0];
            click(topic_centre(planning));
            EXPECT_EQ(a.sel.topic, planning) << what;
            const std::size_t children = topic(planning).children.size();
            press(ImGuiKey_Tab);
            EXPECT_EQ(topic(planning).children.size(), children + 1) << what;
            a.edit.topic.reset();
            step();
        }
    }
}

// Enter gives each window's default button: the file dialog of an export,
// "Speichern unter…" for a changed file, "Öffnen" for a link.
TEST_F(Dialogs, EnterGivesEachWindowsDefaultButton) {
    struct Case {
        const char* title;
        const char* file_dialog;  // the file dialog Enter opens; none: the window closes
    };
    const Case cases[] = {
        {"Als Markdown exportieren", "Markdown speichern"},
        {"Als Bild exportieren", "Als Bild exportieren"},
        {"Als SVG exportieren", "Als SVG exportieren"},
        {"Als PDF exportieren", "Als PDF exportieren"},
        {"Datei geändert", "Mindmap speichern"},
        {"Tastenkürzel", nullptr},
        {"Diesen Link öffnen?", nullptr},
    };
    for (const Case& c : cases) {
        const auto mc = std::ranges::find_if(modal_cases(), [&](const ModalCase& m) { return std::string_view(m.title) == c.title; });
        ASSERT_NE(mc, modal_cases().end());
        h.services.dialogs.clear();
        mc->open(a);
        step();
        step();
        ASSERT_TRUE(mc->shown(a)) << c.title;
        press(ImGuiKey_Enter);
        if (c.file_dialog) {
            ASSERT_EQ(h.services.dialogs.size(), 1u) << c.title;
            EXPECT_EQ(h.services.dialogs[0].title, c.file_dialog) << c.title;
        }
        if (std::string_view(c.title) != "Datei geändert") {
            // A cancelled file dialog keeps an export window for another try.
            EXPECT_EQ(mc->shown(a), c.file_dialog != nullptr) << c.title;
        }
        a.dialog = app::Dialogs{};
        step();
    }
    EXPECT_EQ(h.services.opened_urls, std::vector<std::string>{"file:///etc/passwd"});
}

// The key that opens a window does not answer it too, and only the window in
// front takes the keys when two are up.
TEST_F(Dialogs, OnlyTheFrontWindowTakesTheKeys) {
    a.dialog.link = "smb://nas/freigabe";
    h.key(ImGuiKey_Enter);
    step();
    EXPECT_TRUE(a.dialog.link) << "the first frame of the window takes no key";
    step();
    a.dialog.shortcuts = true;  // above the question
    step();
    step();
    press(ImGuiKey_Escape);
    EXPECT_FALSE(a.dialog.shortcuts);
    EXPECT_TRUE(a.dialog.link) << "the question behind stays";
    step();
    press(ImGuiKey_Escape);
    EXPECT_FALSE(a.dialog.link);
    EXPECT_TRUE(h.services.opened_urls.empty());
}

// A link of another scheme waits for "Öffnen" and shows whole; a web link
// opens at once; a link a handler could read as an option is refused.
TEST_F(Dialogs, LinksOpenAtOnceAfterTheQuestionOrNever) {
    const auto open = [&](const std::string& link) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            a.open_link(link, f);
        });
        step();
        step();
    };
    open("example.org");
    EXPECT_EQ(h.services.opened_urls, std::vector<std::string>{"https://example.org"});
    EXPECT_FALSE(a.dialog.link);

    h.services.opened_urls.clear();
    open("ssh://-oProxyCommand=touch /tmp/x");
    EXPECT_TRUE(h.services.opened_urls.empty());
    EXPECT_FALSE(a.dialog.link);
    ASSERT_TRUE(a.status);
    EXPECT_EQ(a.status->first, "Link nicht geöffnet: Rechnername oder Pfad beginnt mit „-“");

    const std::string file = "/home/ich/Dokumente/" + std::string(120, 'x') + ".pdf";
    open(file);
    EXPECT_TRUE(h.services.opened_urls.empty()) << "not before the answer";
    ASSERT_EQ(a.dialog.link, "file://" + file);
    const std::optional<ui::WindowInfo> w = window("Diesen Link öffnen?");
    ASSERT_TRUE(w);
    std::filesystem::create_directories(std::filesystem::path(ZM_BINARY_DIR) / "review");
    (void)ui::write_png(h.render(), (std::filesystem::path(ZM_BINARY_DIR) / "review" / "link-question.png").string());
    click(button_in_last_row("Diesen Link öffnen?", {"Öffnen", "Abbrechen"}, 0));
    EXPECT_EQ(h.services.opened_urls, std::vector<std::string>{"file://" + file});
    EXPECT_FALSE(a.dialog.link);

    h.services.open_url_works = false;
    open("smb://nas/freigabe");
    click(button_in_last_row("Diesen Link öffnen?", {"Öffnen", "Abbrechen"}, 0));
    EXPECT_EQ(a.status->first, "Link konnte nicht geöffnet werden");
}

// Files dropped on the window: the first opens here, after the
// unsaved-changes question of "Öffnen…" when there are changes; each further
// one goes to an editor of its own. While a question is up, a drop waits.
TEST_F(Dialogs, DroppedFilesOpenAfterTheQuestion) {
    const std::filesystem::path first = h.dir.path / "Erste.mindmap", second = h.dir.path / "Zweite.md", third = h.dir.path / "Dritte.mm";
    model::Document d = model::Document::make_default();
    d.sheets[0].get_mut(d.sheets[0].root)->text = "Erste";
    ASSERT_TRUE(io::save_doc(d, first));
    const auto root_text = [&] { return sheet().get(root())->text; };
    struct Case {
        bool changed;  // the document has unsaved changes
        int button;    // the question's answer: -1 none asked, 1 "Nicht speichern", 2 "Abbrechen"
        bool opens;
    };
    const Case cases[] = {{false, -1, true}, {true, 2, false}, {true, 1, true}};
    for (const Case& c : cases) {
        a.doc = model::Document::make_default();
        sheet().get_mut(root())->text = "Vorher";
        a.history.dirty = c.changed;
        a.file.path.reset();
        h.services.started_editors.clear();
        h.drop({first, second, third});
        step();
        EXPECT_EQ(h.services.started_editors, (std::vector<std::filesystem::path>{second, third})) << c.button;
        if (c.button >= 0) {
            step();
            ASSERT_TRUE(window("Ungespeicherte Änderungen")) << c.button;
            EXPECT_EQ(a.dialog.pending, (app::Pending{app::PendingKind::Open, first}));
            EXPECT_EQ(root_text(), "Vorher") << "nothing opens before the answer";
            // A second drop while the question is up opens nothing and starts no editor.
            h.services.started_editors.clear();
            h.drop({third});
            step();
            EXPECT_TRUE(h.services.started_editors.empty());
            EXPECT_EQ(a.dialog.pending, (app::Pending{app::PendingKind::Open, first}));
            h.click(button_in_last_row("Ungespeicherte Änderungen", kQuestionButtons, static_cast<std::size_t>(c.button)));
            step();
            step();
            EXPECT_FALSE(a.dialog.pending);
        }
        EXPECT_EQ(root_text(), c.opens ? "Erste" : "Vorher") << c.button;
        EXPECT_EQ(a.file.path == first, c.opens) << c.button;
        ASSERT_TRUE(a.status);
        if (c.opens) {
            EXPECT_EQ(a.status->first, "Geöffnet");
        }
    }
}
