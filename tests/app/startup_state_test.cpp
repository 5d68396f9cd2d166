// Where the editor starts: autosave, else the first recent file, else the
// sample map; the side panel rule; the demonstration switch.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "io/file_access.h"
#include "io/load_any.h"
#include "io/native/native.h"
#include "io/settings.h"
#include "support/headless.h"

namespace {

// Each test first lays out files in dir and only then calls start(), since the App constructor is
// what reads them. h must stay declared before dir, which is computed from it, and it outlives
// every App a test makes from its text and services.
struct StartUp : ::testing::Test {
    support::Headless h;
    std::filesystem::path dir = io::app_folder(h.services.user_folders.config);
    app::App start() { return app::App(h.text, h.services, std::nullopt, ui::FontDefinitions{}); }
    // Relies on a fresh Document having a first sheet whose topic 1 is the root; root_text_of
    // reads the same topic back through the sheet's root id.
    static model::Document named(const std::string& root_text) {
        model::Document d;
        d.sheets[0].get_mut(1)->text = root_text;
        return d;
    }
    static std::string root_text(const app::App& a) { return a.sheet().get(a.sheet().root)->text; }
    // A file that cannot be loaded yields its error in parentheses, so a failed comparison prints
    // the reason instead of dereferencing an empty result.
    static std::string root_text_of(const std::filesystem::path& file) {
        const auto d = io::load_any(file);
        return d ? d->sheets[0].get(d->sheets[0].root)->text : "(" + d.error() + ")";
    }
    // Binary mode keeps the bytes unchanged for exact comparison. A missing file reads as an empty
    // string, which fails against the non-empty texts expected by the tests.
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Tests recognise the sample by its root text alone; the rest of its content is not compared.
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
    // The autosave file supplies the content, while the document's path and dirty flag come from
    // the settings. Both must be on disk before start().
    ASSERT_TRUE(io::save_doc(named("Autosave"), dir / "autosave.mindmap"));
    io::Settings s;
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

// A broken autosave is neither passed over in silence nor overwritten by the
// next autosave: it stays beside as autosave.mindmap.defekt, and the start
// goes on with the recent file, else the sample map.
TEST_F(StartUp, BrokenAutosaveIsKeptAsideAndFallsThroughToTheRecentFileThenToTheSample) {
    { std::ofstream(dir / "autosave.mindmap") << "{ kaputt"; }
    const std::filesystem::path recent = h.dir.path / "zuletzt.mindmap";
    ASSERT_TRUE(io::save_doc(named("Zuletzt"), recent));
    io::Settings s;
    s.recent = {recent, h.dir.path / "anderes.mindmap"};
    // This record describes the broken autosave. Its dirty flag must not pass to the recent file
    // opened instead, which is why the history is expected clean although true is stored here.
    s.autosave_path = recent;
    s.autosave_dirty = true;
    ASSERT_TRUE(io::save_settings(dir, s, {}));
    app::App a = start();
    EXPECT_EQ(root_text(a), "Zuletzt");
    EXPECT_EQ(a.file.path, recent);
    EXPECT_FALSE(a.history.dirty);
    ASSERT_TRUE(a.status);
    EXPECT_TRUE(a.status->first.starts_with("Autosicherung unlesbar, aufbewahrt als autosave.mindmap.defekt (")) << a.status->first;
    EXPECT_EQ(read(dir / "autosave.mindmap.defekt"), "{ kaputt");
    EXPECT_FALSE(a.config.settings.autosave_path) << "the record of the kept file is void";

    // The broken autosave has already been moved aside, and anderes.mindmap was never written, so
    // with this file gone nothing on the recent list can be opened.
    std::filesystem::remove(recent);
    app::App b = start();
    EXPECT_EQ(root_text(b), root_text_of_sample());
    EXPECT_FALSE(b.file.path);
}

// A second editor's broken autosave goes aside with its record.
TEST_F(StartUp, ASecondEditorsBrokenAutosaveIsKeptAsideWithItsRecord) {
    // Holding this lock for the whole test pushes the App to slot 2, whose files carry the suffix
    // -2. Were it released before start(), the first slot would be free and the files below would
    // not be the App's own.
    io::InstanceLock first = io::lock_instance(dir);
    { std::ofstream(dir / "autosave-2.mindmap") << "[]"; }
    { std::ofstream(dir / "autosave-2.json") << R"({"autosave_path": "/a/b.mindmap", "autosave_dirty": true})"; }
    app::App a = start();
    EXPECT_EQ(a.config.instance.slot, 2);
    ASSERT_TRUE(a.status);
    EXPECT_TRUE(a.status->first.starts_with("Autosicherung unlesbar, aufbewahrt als autosave-2.mindmap.defekt (")) << a.status->first;
    EXPECT_EQ(read(dir / "autosave-2.mindmap.defekt"), "[]");
    // The record has to leave together with its document; left in place, it would still name a
    // path and a dirty flag for an autosave that is no longer there.
    EXPECT_TRUE(std::filesystem::exists(dir / "autosave-2.json.defekt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "autosave-2.json"));
}

// Garbage or a folder in place of settings.json: the start says so, the file
// stays beside as settings.json.defekt, and the first settings write of this
// run leaves it alone.
TEST_F(StartUp, BrokenSettingsAreSaidAndKept) {
    const std::string garbage = "{\"recent\": [\"/home/x/Plan.mindmap\"], kaputt";
    for (const bool folder : {false, true}) {
        // Clears the settings.json.defekt of the previous round, so that the folder round cannot
        // pass or fail on what the garbage round left behind.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (folder)
            std::filesystem::create_directories(dir / "settings.json");
        else
            std::ofstream(dir / "settings.json") << garbage;
        app::App a = start();
        ASSERT_TRUE(a.status) << folder;
        EXPECT_TRUE(
            a.status->first.starts_with("Einstellungen unlesbar, aufbewahrt als settings.json.defekt, es gelten die Grundeinstellungen ("))
            << a.status->first;
        EXPECT_EQ(root_text(a), root_text_of_sample());
        // Adding a recent file triggers the settings write. Afterwards settings.json must be a
        // regular file, even where a folder stood, and the copy set aside must still hold its old
        // content.
        a.add_recent(h.dir.path / "neu.mindmap");
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / "settings.json")) << folder;
        if (folder)
            EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.json.defekt"));
        else
            EXPECT_EQ(read(dir / "settings.json.defekt"), garbage);
    }
}

// A planted link in place of the first lock file: this editor neither opens
// the first editor's unsaved work nor writes into its autosave, and says why.
TEST_F(StartUp, ALinkedLockFileGivesAPrivateSlot) {
    ASSERT_TRUE(io::save_doc(named("Arbeit des ersten"), dir / "autosave.mindmap"));
    io::Settings s;
    // Marks the first editor's autosave as unsaved work, so an App that took the first slot would
    // have a reason to restore it. Seeing the sample instead shows it was left alone.
    s.autosave_dirty = true;
    ASSERT_TRUE(io::save_settings(dir, s, {}));
    // The link's target does not exist. Opening the lock file for creation through the link would
    // create it, and the last check of this test looks for exactly that.
    std::filesystem::create_symlink(h.dir.path / "woanders.lock", dir / "instance.lock");
    app::App a = start();
    EXPECT_EQ(root_text(a), root_text_of_sample());
    EXPECT_EQ(a.autosave_target(), dir / "autosave-2.mindmap");
    ASSERT_TRUE(a.status);
    EXPECT_EQ(a.status->first,
              "instance.lock ist eine symbolische Verknüpfung und wird nicht benutzt: diese Sitzung sichert automatisch in "
              "autosave-2.mindmap");
    EXPECT_FALSE(std::filesystem::exists(h.dir.path / "woanders.lock"));
}

// After a crash the autosave comes back only when it is not older than its
// document's file, judged by the file's content: the record carries the
// content hash of the file version it derives from, and of a version whose
// save had begun. A restored session that finds the file changed by someone
// else asks before its first save overwrites it.
TEST_F(StartUp, AnAutosaveComesBackOnlyOverTheFileItDerivesFrom) {
    const std::filesystem::path map = h.dir.path / "karte.mindmap";
    ASSERT_TRUE(io::save_doc(named("Datei"), map));
    const std::uint64_t file_hash = io::stamp_file(map)->hash;
    // Flipping the lowest bit gives a value that is certain to differ from the real hash, so it
    // can stand for some other version of the file.
    const std::uint64_t other_hash = file_hash ^ 1;
    // dirty, base and saving go into the record: base is the hash of the version the autosave
    // derives from, saving that of a version whose save had begun. file_there says whether the
    // document's file exists at start. The last three are the expected root text, dirty flag and
    // whether the first save asks.
    struct Case {
        const char* name;
        bool dirty;
        std::optional<std::uint64_t> base, saving;
        bool file_there;
        const char* shown;
        bool shown_dirty, first_save_asks;
    };
    // With F as the file's hash: in the first row saving is F, so the save did reach the disk and
    // the file is shown clean, despite the dirty flag. In the fourth, base is F and saving is not,
    // so the file is still the old one and the autosave comes back. In the fifth neither matches:
    // the unsaved work is shown, but saving asks first. Without hashes there is nothing to
    // compare, so nothing is asked. With the file gone, the autosave is shown as unsaved even
    // though its record says clean.
    const Case cases[] = {
        {"saved after the autosave, killed before the record", true, other_hash, file_hash, true, "Datei", false, false},
        {"saved and recorded", false, file_hash, std::nullopt, true, "Datei", false, false},
        {"unsaved work on this version", true, file_hash, std::nullopt, true, "Autosave", true, false},
        {"a save begun, killed before the file", true, file_hash, other_hash, true, "Autosave", true, false},
        {"unsaved work, file changed by another program", true, other_hash, std::nullopt, true, "Autosave", true, true},
        {"nothing unsaved, file changed since", false, other_hash, std::nullopt, true, "Datei", false, false},
        {"a record without hashes", true, std::nullopt, std::nullopt, true, "Autosave", true, false},
        {"its file gone", false, file_hash, std::nullopt, false, "Autosave", true, false},
    };
    for (const Case& c : cases) {
        // The previous round may have saved over this file. Writing the same document again brings
        // back the content that file_hash was taken from; the autosave and the settings are
        // renewed for the same reason.
        std::filesystem::remove(map);
        if (c.file_there) {
            ASSERT_TRUE(io::save_doc(named("Datei"), map));
        }
        ASSERT_TRUE(io::save_doc(named("Autosave"), dir / "autosave.mindmap"));
        io::Settings s;
        s.recent = {map};
        io::set_record(s, {map, c.dirty, c.base, c.saving});
        ASSERT_TRUE(io::save_settings(dir, s, {}));
        app::App a = start();
        EXPECT_EQ(root_text(a), c.shown) << c.name;
        EXPECT_EQ(a.file.path, map) << c.name;
        EXPECT_EQ(a.history.dirty, c.shown_dirty) << c.name;
        // With no file on disk there is nothing to overwrite, so the save checks below are left
        // out and first_save_asks has no effect in that row.
        if (!c.file_there) continue;
        // The return value is ignored on purpose: the outcome is read from the conflict flag and
        // from what the file then holds.
        h.frame([&](ui::Frame& f) { (void)a.save(false, f); });
        EXPECT_EQ(a.dialog.save_conflict, c.first_save_asks) << c.name;
        // While the question is open the file must keep the other program's content; without a
        // question it holds whatever the session showed.
        EXPECT_EQ(root_text_of(map), c.first_save_asks ? "Datei" : c.shown) << c.name;
    }
}

// A recent file that is there but is refused says why in the status line.
TEST_F(StartUp, ARefusedRecentFileSaysWhy) {
    const std::filesystem::path refused = h.dir.path / "kaputt.mindmap";
    { std::ofstream(refused) << "{ kaputt"; }
    io::Settings s;
    // No autosave is laid out here, so the start gets as far as the recent list. The refused entry
    // then leads on to the sample, with the error in the status.
    s.recent = {refused};
    ASSERT_TRUE(io::save_settings(dir, s, {}));
    app::App c = start();
    EXPECT_EQ(root_text(c), root_text_of_sample());
    ASSERT_TRUE(c.status);
    EXPECT_TRUE(c.status->first.starts_with("Öffnen fehlgeschlagen: ")) << c.status->first;
}

TEST_F(StartUp, DemoSwitch) {
    struct Case {
        const char* value;
        model::LayoutKind layout;
        bool panel;
        app::PanelTab tab;
    };
    // Items are separated by commas, and a bad one does not stop those after it: in
    // "layout=tree,,bogus=1,tab=details" the empty item and the unknown key are passed over and
    // the tab still applies. A layout without a value, or in capitals as RIGHT, leaves Mindmap in
    // place, and an unknown tab leaves Style.
    const Case cases[] = {
        {"", model::LayoutKind::Mindmap, true, app::PanelTab::Style},
        {"layout=down,tab=map", model::LayoutKind::Down, true, app::PanelTab::Map},
        {"layout,tab=markers", model::LayoutKind::Mindmap, true, app::PanelTab::Markers},
        {"layout=tree,,bogus=1,tab=details", model::LayoutKind::Tree, true, app::PanelTab::Details},
        {"layout=RIGHT,tab=x", model::LayoutKind::Mindmap, true, app::PanelTab::Style},
    };
    // An autosave lies ready in every round, so finding the sample's root text shows that the
    // switch takes precedence over it.
    ASSERT_TRUE(io::save_doc(named("Autosave"), dir / "autosave.mindmap"));
    for (const Case& c : cases) {
        // Must be set before start(), as a new App is built for each value.
        h.services.demo = c.value;
        app::App a = start();
        EXPECT_EQ(root_text(a), root_text_of_sample()) << c.value;
        EXPECT_EQ(a.sheet().layout, c.layout) << c.value;
        EXPECT_EQ(a.panes.panel, c.panel) << c.value;
        EXPECT_EQ(a.panes.tab, c.tab) << c.value;
    }
}

// Here select and note name topics by their text, while outline and relation are bare words
// without a value.
TEST_F(StartUp, DemoSelectNoteThemeOutlineAndRelation) {
    h.services.demo = "select=Packen,note=Planung,theme=Ozean,outline,relation";
    app::App a = start();
    const model::Sheet& s = a.sheet();
    // Looks a topic up by its exact text and returns the first match, or id 0 if there is none.
    // Both returns must have the type TopicId for the lambda's return type to be deduced.
    auto id_of = [&](const char* text) {
        for (const auto& [id, t] : s.topics)
            if (t.text == text) return id;
        return model::TopicId{0};
    };
    EXPECT_EQ(a.sel.topic, id_of("Packen"));
    EXPECT_EQ(a.note.topic, id_of("Planung"));
    EXPECT_EQ(s.theme, "Ozean");
    EXPECT_TRUE(a.panes.outline);
    // Has to be an ASSERT: calling back() on an empty list in the next lines would be undefined
    // behaviour.
    ASSERT_FALSE(s.relations.empty());
    EXPECT_EQ(s.relations.back().from, id_of("Budget festlegen"));
    EXPECT_EQ(s.relations.back().to, id_of("Keller ausmisten"));
    EXPECT_FALSE(s.get(id_of("Budget festlegen"))->boundary);
    EXPECT_TRUE(s.get(id_of("Packen"))->boundary);
}

}  // namespace
