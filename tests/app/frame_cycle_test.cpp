// One frame end to end: the unsaved-changes flows, saving, the recent list,
// the autosave, the close request and the title.
#include <gtest/gtest.h>

#include <fstream>

#include "app_fixture.h"
#include "io/app_dir.h"
#include "io/native_file.h"

namespace {

using app::Act;
using app::ActKind;

struct FrameCycle : support::AppFixture, ::testing::Test {
    ui::WindowCommands& frame() { return h.frame([&](ui::Frame& f) { a.update(f); }); }
    ui::WindowCommands& act(Act act) {
        a.actions.push_back(std::move(act));
        return frame();
    }
    void answer(int n) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            a.answer_question(n, f);
        });
    }
    std::filesystem::path autosave_file() { return io::app_dir() / "autosave.mindmap"; }
};

TEST_F(FrameCycle, NewAndOpenWaitForTheQuestionWhenDirty) {
    add(root(), "Arbeit");
    a.dirty = true;
    act(Act::make(ActKind::NewDocument));
    ASSERT_TRUE(a.pending);
    EXPECT_EQ(a.pending->kind, app::PendingKind::New);
    answer(2);
    EXPECT_FALSE(a.pending);
    EXPECT_EQ(sheet().topics.size(), 2u) << "Abbrechen keeps everything";

    act(Act::make(ActKind::NewDocument));
    h.services.save_answers.push_back(std::nullopt);  // "Speichern", then the dialog is cancelled
    answer(0);
    EXPECT_FALSE(a.pending);
    EXPECT_EQ(sheet().topics.size(), 2u);
    EXPECT_TRUE(a.dirty);

    act(Act::make(ActKind::NewDocument));
    answer(1);
    EXPECT_EQ(sheet().topics.size(), 1u);
    EXPECT_FALSE(a.dirty);
    EXPECT_TRUE(a.undo.empty());
}

TEST_F(FrameCycle, SavingAddsTheExtensionAndKeepsTheRecentListShort) {
    const auto target = h.dir.path / "Plan";
    h.services.save_answers.push_back(target);
    act(Act::make(ActKind::Save));
    EXPECT_EQ(a.path, std::filesystem::path(target.string() + ".mindmap"));
    EXPECT_TRUE(std::filesystem::exists(target.string() + ".mindmap"));
    EXPECT_FALSE(a.dirty);
    ASSERT_TRUE(a.status);
    EXPECT_EQ(a.status->first, "Gespeichert");
    ASSERT_EQ(h.services.dialogs.back().proposed_name, "Zentrales Thema.mindmap");
    act(Act::make(ActKind::Save));  // saves to the path without asking
    EXPECT_EQ(h.services.dialogs.size(), 1u);
    EXPECT_EQ(a.settings.recent.size(), 1u);

    for (int i = 0; i < 11; ++i) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            EXPECT_TRUE(a.save_to(h.dir.path / ("m" + std::to_string(i) + ".mindmap"), f));
        });
    }
    ASSERT_EQ(a.settings.recent.size(), 10u);
    EXPECT_EQ(a.settings.recent.front(), h.dir.path / "m10.mindmap");
    EXPECT_EQ(io::load_settings().recent, a.settings.recent) << "written to the settings file";
}

TEST_F(FrameCycle, SaveFailureKeepsDirtyAndSaysWhy) {
    a.dirty = true;
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        EXPECT_FALSE(a.save_to("/nonexistent-folder/x.mindmap", f));
    });
    EXPECT_TRUE(a.dirty);
    EXPECT_FALSE(a.path);
    ASSERT_TRUE(a.status);
    EXPECT_TRUE(a.status->first.starts_with("Speichern fehlgeschlagen: "));
}

TEST_F(FrameCycle, OpeningAnImportLeavesNoPathAndMarksDirty) {
    const auto md = h.dir.path / "Notizen.md";
    std::ofstream(md) << "# Einkauf\n- Brot\n";
    act(Act::open_path(md));
    EXPECT_EQ(sheet().get(sheet().root)->text, "Einkauf");
    EXPECT_FALSE(a.path);
    EXPECT_TRUE(a.dirty);
    EXPECT_TRUE(a.settings.recent.empty());
    EXPECT_EQ(a.status->first, "Geöffnet");

    act(Act::open_path(h.dir.path / "fehlt.mindmap"));  // dirty now: it waits for the question
    answer(1);
    EXPECT_TRUE(a.status->first.starts_with("Öffnen fehlgeschlagen: "));
    EXPECT_EQ(sheet().get(sheet().root)->text, "Einkauf") << "the document stays";
}

TEST_F(FrameCycle, TitleNamesTheFileOrTheFirstLineOfTheRoot) {
    sheet().get_mut(root())->text = "Erste Zeile\r\nzweite";
    a.dirty = true;
    EXPECT_EQ(frame().title, "Erste Zeile • – Zindrel:Mind");
    EXPECT_FALSE(frame().title) << "sent only when it changes";
    sheet().get_mut(root())->text = "  ";
    a.dirty = false;
    EXPECT_EQ(frame().title, "Unbenannt – Zindrel:Mind");
    a.path = "/x/Umzug.mindmap";
    EXPECT_EQ(frame().title, "Umzug – Zindrel:Mind");
}

TEST_F(FrameCycle, AutosaveRunsAtMostEveryTwoSecondsWhileChanging) {
    frame();
    a.checkpoint();
    h.time = 1.0;
    frame();
    EXPECT_FALSE(std::filesystem::exists(autosave_file())) << "not within 2 s of the last one";
    h.time = 2.5;
    frame();
    a.autosave_writer.wait_idle();
    ASSERT_TRUE(std::filesystem::exists(autosave_file()));
    EXPECT_EQ(a.autosaved_revision, a.revision);
    EXPECT_TRUE(io::load_settings().autosave_dirty);
}

TEST_F(FrameCycle, AnUnsavedChangeWakesTheLoopWhenItsAutosaveFallsDue) {
    a.checkpoint();
    h.time = 5.0;
    frame();  // autosaved at 5.0
    a.checkpoint();
    h.time = 5.5;
    const auto& c = frame();
    ASSERT_TRUE(c.repaint_after);
    EXPECT_NEAR(*c.repaint_after, 1.55, 1e-6) << "two seconds after the last autosave, without further input";
}

TEST_F(FrameCycle, ClosingUnsavedWorkKeepsItAndASavedMapAsks) {
    add(root(), "Ungesichert");
    a.checkpoint();
    h.request_close();
    EXPECT_TRUE(frame().close) << "never saved: closes without a question";
    ASSERT_TRUE(std::filesystem::exists(autosave_file()));
    {
        app::App again(h.text, std::nullopt, ui::FontDefinitions{});
        EXPECT_EQ(again.sheet().topics.size(), 2u);
        EXPECT_TRUE(again.dirty);
        EXPECT_FALSE(again.path);
    }

    a.path = h.dir.path / "gesichert.mindmap";
    a.add_recent(*a.path);
    a.dirty = true;
    h.request_close();
    const auto& c = frame();
    EXPECT_TRUE(c.cancel_close);
    ASSERT_TRUE(a.pending);
    EXPECT_EQ(a.pending->kind, app::PendingKind::Quit);
    answer(1);
    EXPECT_TRUE(a.quitting);
    EXPECT_FALSE(std::filesystem::exists(autosave_file())) << "the thrown-away changes do not come back";
    EXPECT_FALSE(io::load_settings().autosave_path);
}

TEST_F(FrameCycle, NoAutosaveInScreenshotMode) {
    a.screenshot_path = h.dir.path / "s.png";
    a.checkpoint();
    h.time = 10.0;
    h.request_close();
    frame();
    EXPECT_FALSE(std::filesystem::exists(autosave_file()));
}

}  // namespace
