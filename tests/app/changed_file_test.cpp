// The open file changed on disk by another program: reloaded at once and
// undoable without unsaved changes, the bar's question with them; our own
// saves pass unnoticed. The watch is the real one (inotify on the test's
// folder), so the tests wait, polling frames, until its thread has seen it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app_fixture.h"
#include "io/load_any.h"
#include "io/native/native.h"

namespace {

struct ChangedFile : ::testing::Test {
    support::AppFixture f;
    std::filesystem::path map = f.h.dir.path / "Plan.mindmap";

    ChangedFile() {
        EXPECT_TRUE(io::save_doc(named("Plan"), map));
        frame([&](ui::Frame& fr) { f.a.set_status(f.a.show_loaded(map, *io::load_reported(map)), fr); });
        frame();  // the watch follows the open file from this frame on
    }
    static model::Document named(const std::string& root) {
        model::Document d;
        d.sheets[0].get_mut(1)->text = root;
        return d;
    }
    std::string root_text() { return f.topic(f.root()).text; }
    void frame() {
        f.h.frame([&](ui::Frame& fr) { f.a.update(fr); });
    }
    template <class Inside>
    void frame(Inside inside) {
        f.h.frame([&](ui::Frame& fr) {
            ui::begin_gui(fr);
            inside(fr);
        });
    }
    // Frames until `done` holds; false after ten seconds (a sanitizer build on a busy machine).
    template <class Done>
    bool frames_until(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Another program writes the file: in place, or a new file renamed over it (git, most editors).
    void write_outside(const std::string& root, bool by_rename) {
        const std::filesystem::path written = by_rename ? f.h.dir.path / ".Plan.neu" : map;
        ASSERT_TRUE(io::save_doc(named(root), written));
        if (by_rename) std::filesystem::rename(written, map);
    }
    std::string status() { return f.a.status ? f.a.status->first : std::string(); }
};

TEST_F(ChangedFile, WithoutUnsavedChangesTheFileIsReloadedAndStrgZGoesBack) {
    for (const bool by_rename : {false, true}) {
        const std::string outside = by_rename ? "Umbenannt" : "Überschrieben";
        write_outside(outside, by_rename);
        ASSERT_TRUE(frames_until([&] { return root_text() == outside; })) << outside;
        EXPECT_EQ(status(), "Die Datei wurde außerhalb geändert und neu geladen.");
        EXPECT_FALSE(f.a.history.dirty);
        EXPECT_FALSE(f.a.file.changed_on_disk);
        const std::string before = by_rename ? "Überschrieben" : "Plan";
        f.run(app::ActKind::Undo);
        EXPECT_EQ(root_text(), before) << "Strg+Z returns to the state before the reload";
        f.run(app::ActKind::Redo);
        EXPECT_EQ(root_text(), outside);
        // The reloaded version is the file's: a save asks nothing.
        f.a.history.dirty = false;
    }
    f.run(app::ActKind::Save);
    EXPECT_FALSE(f.a.dialog.save_conflict);
}

TEST_F(ChangedFile, OurOwnSaveIsNoChange) {
    f.a.change_document([](model::Sheet& s) { s.get_mut(s.root)->text = "Eigene Fassung"; });
    f.run(app::ActKind::Save);
    ASSERT_EQ(status(), "Gespeichert");
    // Unsaved again: a change mistaken for someone else's would show the bar.
    f.a.change_document([](model::Sheet& s) { s.get_mut(s.root)->text = "Weiter"; });
    // A watch of our own sees the save's rename; the editor's got it at the same moment.
    ui::FileWatch witness;
    witness.watch(map);
    f.run(app::ActKind::Save);
    f.a.change_document([](model::Sheet& s) { s.get_mut(s.root)->text = "Noch weiter"; });
    ASSERT_TRUE(frames_until([&] { return witness.take_change(); }));
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FALSE(f.a.file.changed_on_disk);
    EXPECT_EQ(root_text(), "Noch weiter");
    EXPECT_EQ(status(), "Gespeichert");
}

TEST_F(ChangedFile, WithUnsavedChangesTheBarAsks) {
    struct Case {
        app::ChangedFileAnswer answer;
        std::string root_after;
    };
    const Case cases[] = {{app::ChangedFileAnswer::Reload, "Von außen"}, {app::ChangedFileAnswer::Keep, "Meine Änderung"}};
    for (const Case& c : cases) {
        f.a.change_document([](model::Sheet& s) { s.get_mut(s.root)->text = "Meine Änderung"; });
        write_outside("Von außen", true);
        ASSERT_TRUE(frames_until([&] { return f.a.file.changed_on_disk; }));
        EXPECT_EQ(root_text(), "Meine Änderung") << "nothing changes before the answer";
        frame();
        ASSERT_TRUE(ui::find_window("##changed_file_bar").has_value() && ui::find_window("##changed_file_bar")->active);
        frame([&](ui::Frame& fr) { f.a.answer_changed_file(c.answer, fr); });
        EXPECT_FALSE(f.a.file.changed_on_disk);
        EXPECT_EQ(root_text(), c.root_after);
        frame();
        EXPECT_FALSE(ui::find_window("##changed_file_bar").has_value() && ui::find_window("##changed_file_bar")->active);
        if (c.answer == app::ChangedFileAnswer::Reload) {
            EXPECT_FALSE(f.a.history.dirty);
            f.run(app::ActKind::Undo);
            EXPECT_EQ(root_text(), "Meine Änderung") << "the unsaved changes come back with Strg+Z";
        } else {
            // Kept: the save writes this version without the question.
            f.run(app::ActKind::Save);
            EXPECT_FALSE(f.a.dialog.save_conflict);
            const auto saved = io::load_any(map);
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->sheets[0].get(saved->sheets[0].root)->text, "Meine Änderung");
        }
        ASSERT_TRUE(io::save_doc(named("Plan"), map));
        frame([&](ui::Frame& fr) { f.a.set_status(f.a.show_loaded(map, *io::load_reported(map)), fr); });
        frame();
    }
}

TEST_F(ChangedFile, AFileThatDoesNotReadKeepsTheDocument) {
    std::ofstream(map) << "{ kaputt";
    ASSERT_TRUE(frames_until([&] { return status().starts_with("Die Datei wurde außerhalb geändert, lässt sich aber nicht lesen: "); }));
    EXPECT_EQ(root_text(), "Plan");
    // Its stamp stays the old one: a save asks before overwriting.
    f.run(app::ActKind::Save);
    EXPECT_TRUE(f.a.dialog.save_conflict);
}

// Opened and saved maps reach the desktop's recent list after the frame.
TEST(DesktopRecent, OpenedAndSavedMapsAreShared) {
    support::AppFixture f;
    const std::filesystem::path opened = f.h.dir.path / "Offen.mindmap";
    const std::filesystem::path saved = f.h.dir.path / "Neu.mindmap";
    ASSERT_TRUE(io::save_doc(model::Document::make_default(), opened));
    f.h.services.open_answers.push_back(opened);
    f.h.services.save_answers.push_back(saved);
    f.a.actions.push_back(app::Act::make(app::ActKind::Open));
    f.h.frame([&](ui::Frame& fr) { f.a.update(fr); });
    f.a.actions.push_back(app::Act::make(app::ActKind::SaveAs));
    f.h.frame([&](ui::Frame& fr) { f.a.update(fr); });
    EXPECT_TRUE(f.h.services.desktop_recent.empty()) << "not before the window shows the map";
    f.h.frame([&](ui::Frame& fr) { f.a.update(fr); });
    EXPECT_EQ(f.h.services.desktop_recent, (std::vector{opened, saved}));
}

// A crash report left by the last run is named at the next start, once.
TEST(CrashReportAtStart, TheStatusLineSaysWhereItIs) {
    support::Headless h;
    const std::filesystem::path folder = h.services.user_folders.state / app::kStateFolderName;
    std::filesystem::create_directories(folder);
    const std::filesystem::path report = folder / "crash-1767000000-42.txt";
    std::ofstream(report) << "Zindrel:Mind\nSignal 11 SIGSEGV\n";
    {
        app::App a(h.text, h.services, std::nullopt, ui::FontDefinitions{});
        ASSERT_TRUE(a.status);
        EXPECT_NE(a.status->first.find("Zindrel:Mind ist zuletzt abgestürzt, Bericht: " + report.string()), std::string::npos)
            << a.status->first;
    }
    app::App again(h.text, h.services, std::nullopt, ui::FontDefinitions{});
    EXPECT_TRUE(!again.status || again.status->first.find("abgestürzt") == std::string::npos);
}

}  // namespace
