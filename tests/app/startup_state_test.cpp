// Where the editor starts: autosave, else the first recent file, else the
// sample map; the side panel rule; the demonstration switch.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "io/native_file.h"
#include "io/settings.h"
#include "support/headless.h"

namespace {

struct StartUp : ::testing::Test {
    support::Headless h;
    // The folder the app itself uses for settings and autosave. It is derived from `h`, which
    // therefore has to be declared first.
    std::filesystem::path dir = io::app_folder(h.services.user_folders.config);
    // The app is built directly in the caller's variable, without a move. Its constructor reads
    // the files, so each test writes them before calling this. No fonts are given, because only
    // the state is looked at.
    app::App start() { return app::App(h.text, h.services, std::nullopt, ui::FontDefinitions{}); }
    static model::Document named(const std::string& root_text) {
        model::Document d;
        // In a new document the first sheet's root topic has the id 1; `root_text` below reads it
        // back through the sheet's `root`.
        d.sheets[0].get_mut(1)->text = root_text;
        return d;
    }
    static std::string root_text(const app::App& a) { return a.sheet().get(a.sheet().root)->text; }
    static std::string root_text_of_sample() {
        const model::Document d =
            model::Document::sample(model::Date{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}});
        return d.sheets[0].get(d.sheets[0].root)->text;
    }
};

TEST_F(StartUp, FirstStartShowsTheSampleWithThePanelOpen) {
    app::App a = start();
    EXPECT_EQ(root_text(a), root_text_of_sample());
    EXPECT_FALSE(a.file.path);
    EXPECT_FALSE(a.history.dirty);
    EXPECT_TRUE(a.panes.panel);
}

TEST_F(StartUp, AutosaveWinsWithItsPathAndDirtyFlag) {
    ASSERT_TRUE(io::save_doc(named("Autosave"), dir / "autosave.mindmap"));
    io::Settings s;
    // No such file exists. The path is taken over from the settings as it stands, because the
    // content comes from the autosave.
    s.autosave_path = "/irgendwo/karte.mindmap";
    s.autosave_dirty = true;
    s.recent = {"/irgendwo/karte.mindmap"};
    ASSERT_TRUE(io::save_settings(dir, s, {}));
    app::App a = start();
    EXPECT_EQ(root_text(a), "Autosave");
    EXPECT_EQ(a.file.path, std::filesystem::path("/irgendwo/karte.mindmap"));
    EXPECT_TRUE(a.history.dirty);
    EXPECT_FALSE(a.panes.panel) << "show_panel off and a recent list: the panel stays closed";
}

TEST_F(StartUp, BrokenAutosaveFallsThroughToTheRecentFileThenToTheSample) {
    { std::ofstream(dir / "autosave.mindmap") << "{ kaputt"; }
    const std::filesystem::path recent = h.dir.path / "zuletzt.mindmap";
    ASSERT_TRUE(io::save_doc(named("Zuletzt"), recent));
    io::Settings s;
    // Only the first entry is a real file; the second was never written and matters once the first
    // is gone.
    s.recent = {recent, h.dir.path / "anderes.mindmap"};
    ASSERT_TRUE(io::save_settings(dir, s, {}));
    app::App a = start();
    EXPECT_EQ(root_text(a), "Zuletzt");
    EXPECT_EQ(a.file.path, recent);
    EXPECT_FALSE(a.history.dirty);
    EXPECT_FALSE(a.status) << "passed over silently";

    // The settings still name both files, but now neither exists. The second start ends at the
    // sample and keeps no path.
    std::filesystem::remove(recent);
    app::App b = start();
    EXPECT_EQ(root_text(b), root_text_of_sample());
    EXPECT_FALSE(b.file.path);
}

// A recent file that is there but is refused says why in the status line.
TEST_F(StartUp, ARefusedRecentFileSaysWhy) {
    const std::filesystem::path refused = h.dir.path / "kaputt.mindmap";
    { std::ofstream(refused) << "{ kaputt"; }
    io::Settings s;
    s.recent = {refused};
    ASSERT_TRUE(io::save_settings(dir, s, {}));
    app::App c = start();
    EXPECT_EQ(root_text(c), root_text_of_sample());
    ASSERT_TRUE(c.status);
    // Only the beginning is compared; the reason after the colon comes from the reader of the
    // file.
    EXPECT_TRUE(c.status->first.starts_with("Öffnen fehlgeschlagen: ")) << c.status->first;
}

TEST_F(StartUp, DemoSwitch) {
    struct Case {
        const char* value;
        model::LayoutKind layout;
        bool panel;
        app::PanelTab tab;
    };
    // A part without a value, an empty part and an unknown key are passed over, and the parts
    // after them still count. Values must match exactly: "RIGHT" in capitals and the unknown tab
    // "x" leave the defaults, Mindmap and Style.
    const Case cases[] = {
        {"", model::LayoutKind::Mindmap, true, app::PanelTab::Style},
        {"layout=down,tab=map", model::LayoutKind::Down, true, app::PanelTab::Map},
        {"layout,tab=markers", model::LayoutKind::Mindmap, true, app::PanelTab::Markers},
        {"layout=tree,,bogus=1,tab=details", model::LayoutKind::Tree, true, app::PanelTab::Details},
        {"layout=RIGHT,tab=x", model::LayoutKind::Mindmap, true, app::PanelTab::Style},
    };
    // A valid autosave lies ready for all the cases, yet each must show the sample: the
    // demonstration switch comes before it.
    ASSERT_TRUE(io::save_doc(named("Autosave"), dir / "autosave.mindmap"));
    for (const Case& c : cases) {
        // The app looks at the switch while it is being built, so it is set before `start`.
        h.services.demo = c.value;
        app::App a = start();
        EXPECT_EQ(root_text(a), root_text_of_sample()) << c.value;
        EXPECT_EQ(a.sheet().layout, c.layout) << c.value;
        EXPECT_EQ(a.panes.panel, c.panel) << c.value;
        EXPECT_EQ(a.panes.tab, c.tab) << c.value;
    }
}

TEST_F(StartUp, DemoSelectNoteThemeOutlineAndRelation) {
    h.services.demo = "select=Packen,note=Planung,theme=Ozean,outline,relation";
    app::App a = start();
    const model::Sheet& s = a.sheet();
    auto id_of = [&](const char* text) {
        for (const auto& [id, t] : s.topics)
            if (t.text == text) return id;
        // 0 stands for "not found"; a misspelt text then makes the comparisons below fail instead
        // of matching some topic.
        return model::TopicId{0};
    };
    EXPECT_EQ(a.sel.topic, id_of("Packen"));
    EXPECT_EQ(a.note.topic, id_of("Planung"));
    EXPECT_EQ(s.theme, "Ozean");
    EXPECT_TRUE(a.panes.outline);
    ASSERT_FALSE(s.relations.empty());
    // The last relation is the one that was added, whether or not the sample brings relations of
    // its own.
    EXPECT_EQ(s.relations.back().from, id_of("Budget festlegen"));
    EXPECT_EQ(s.relations.back().to, id_of("Keller ausmisten"));
    EXPECT_FALSE(s.get(id_of("Budget festlegen"))->boundary);
    EXPECT_TRUE(s.get(id_of("Packen"))->boundary);
}

}  // namespace
