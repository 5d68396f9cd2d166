// The three windows above the map through whole frames: the Markdown export
// dialog, the unsaved-changes question and the shortcut overview.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "imgui.h"
#include "io/markdown_write.h"
#include "io/settings.h"
#include "ui/imgui_ext.h"

namespace {

using model::TopicId;

[[nodiscard]] std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Dialogs : support::AppFixture, ::testing::Test {
    Dialogs() {
        const TopicId m = add(root(), "Planung");
        sheet().get_mut(add(m, "Budget"))->note = "grob";
        add(add(m, "Termine"), "Umzugstag");
        step();
    }
    void step() {
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
    [[nodiscard]] static std::optional<ui::WindowInfo> window(const char* title) { return ui::find_window(title); }

    // Where the widgets of a dialog sit after the last frame. Buttons form
    // the last row of each window, left to right; labels size them.
    [[nodiscard]] base::Vec2 button_in_last_row(const char* title, std::initializer_list<const char*> labels, std::size_t index) const {
        const std::optional<ui::WindowInfo> w = window(title);
        const ImGuiStyle& st = ImGui::GetStyle();
        float x = w->content_start.x;
        std::size_t i = 0;
        for (const char* label : labels) {
            const float width = ImGui::CalcTextSize(label).x + st.FramePadding.x * 2.0f;
            if (i++ == index) return {x + width * 0.5f, w->content_max.y - ImGui::GetFrameHeight() * 0.5f};
            x += width + st.ItemSpacing.x;
        }
        return {};
    }
    [[nodiscard]] base::Vec2 close_button(const char* title) const {
        const std::optional<ui::WindowInfo> w = window(title);
        const base::Rect bar = w->title_bar;
        const float size = ImGui::GetFontSize();
        return {bar.max.x - ImGui::GetStyle().FramePadding.x - size * 0.5f, bar.min.y + ImGui::GetStyle().FramePadding.y + size * 0.5f};
    }
    // The n-th check box of the option row (the row below the slider).
    [[nodiscard]] base::Vec2 option_box(std::size_t n) const {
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
    a.dialog.markdown->with_notes = false;
    step();
    EXPECT_NE(a.dialog.md_preview.text.find("# Ohne Revision"), std::string::npos) << "an option changed";

    for (int i = 0; i < 3000; ++i) add(root(), "Thema " + std::to_string(i));
    ++a.history.revision;
    step();
    EXPECT_NE(a.dialog.md_preview.text.find("Thema 2999"), std::string::npos) << "the document changed";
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
    h.services.save_answers.push_back(std::nullopt);
    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 0));
    EXPECT_TRUE(a.dialog.markdown);
    EXPECT_FALSE(a.status) << "a cancelled choice is silent";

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
    click(option_box(5));
    EXPECT_FALSE(a.dialog.markdown->all_maps) << "one sheet: there is no sixth box";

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
    for (const auto& [stored, shown] : {std::pair{0u, 1u}, std::pair{9u, 6u}}) {
        a.dialog.markdown->heading_levels = stored;
        step();
        EXPECT_EQ(a.dialog.markdown->heading_levels, shown) << stored;
    }
}

TEST_F(Dialogs, TypingIntoThePreviewChangesNothing) {
    open_export();
    const std::string expected = io::doc_to_markdown(a.doc, *a.dialog.markdown);
    const std::optional<ui::WindowInfo> w = window("Als Markdown exportieren");
    // The preview lies below the option row, the separator and "Vorschau".
    const float y = w->content_start.y + ImGui::GetFrameHeight() * 2.0f + ImGui::GetTextLineHeight() + 60.0f;
    click({w->content_start.x + 100.0f, y});
    EXPECT_TRUE(a.focused.text) << "the preview field holds the keyboard";
    h.type("xyz");
    step();
    press(ImGuiKey_Backspace);
    press(ImGuiKey_Delete);
    EXPECT_TRUE(sheet().topics.size() == 5u) << "no key reached the map";
    click(button_in_last_row("Als Markdown exportieren", kExportButtons, 1));
    EXPECT_EQ(h.services.clipboard, expected);
}

TEST_F(Dialogs, TheDialogKeepsTheMapShortcutsOff) {
    open_export();
    a.sel.topic = topic(root()).children[0];
    const std::size_t topics = sheet().topics.size();
    press(ImGuiKey_Delete);
    press(ImGuiKey_Escape);
    EXPECT_EQ(sheet().topics.size(), topics);
    EXPECT_TRUE(a.sel.topic) << "Escape is off while the dialog is shown";
    EXPECT_TRUE(a.dialog.markdown);
}

//----- unsaved-changes question

TEST_F(Dialogs, TheQuestionNamesTheDocument) {
    struct Case {
        std::optional<std::filesystem::path> path;
        std::string root_text;
        std::string name;
    };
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
    h.frame([&](ui::Frame& f) { ASSERT_TRUE(a.save_to(file, f)); });
    struct Case {
        std::size_t button;
        bool closes;
        bool saved;
    };
    const Case cases[] = {{2, false, false}, {1, true, false}, {0, true, true}};
    for (const Case& c : cases) {
        a.quitting = false;
        a.checkpoint();
        sheet().get_mut(root())->text = "Geändert " + std::to_string(c.button);
        a.dialog.pending = app::Pending{app::PendingKind::Quit, std::nullopt};
        step();
        step();
        ASSERT_TRUE(window("Ungespeicherte Änderungen"));
        // Map keys are off while the question is up.
        const std::size_t topics = sheet().topics.size();
        press(ImGuiKey_Tab);
        EXPECT_TRUE(a.dialog.pending);
        EXPECT_EQ(sheet().topics.size(), topics);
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
    const auto order = [&](const ui::WindowInfo& w) { return std::ranges::find(windows, w) - windows.begin(); };
    EXPECT_LT(order(*backdrop), order(*question)) << "the question lies above the backdrop";
    h.click({20.0f, 400.0f});  // on the dimmed map
    step();
    step();
    EXPECT_EQ(ui::hovered_window(), backdrop->id);
    a.dialog.pending.reset();
    step();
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
        for (const bool moved_before : {false, true}) {
            if (editor_open) {
                press(ImGuiKey_Tab);  // a new main topic, its editor open
            } else {
                a.checkpoint();
                sheet().get_mut(root())->text = "Geändert";
            }
            step();
            h.request_close();
            step();
            step();
            ASSERT_TRUE(window("Ungespeicherte Änderungen"));
            ASSERT_EQ(a.edit.topic.has_value(), editor_open);
            const base::Vec2 cancel = button_in_last_row("Ungespeicherte Änderungen", kQuestionButtons, 2);
            if (moved_before) {
                h.move(cancel);
                step();
            }
            h.click(cancel);
            step();
            step();
            EXPECT_FALSE(a.dialog.pending) << "editor " << editor_open << ", moved before " << moved_before;
            a.dialog.pending.reset();
        }
    }
}
