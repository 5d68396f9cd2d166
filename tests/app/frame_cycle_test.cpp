// One frame end to end: the unsaved-changes flows, saving, the recent list,
// the autosave, the close request and the title.
#include <gtest/gtest.h>

#include <fstream>

#include "app_fixture.h"
#include "io/load_any.h"
#include "io/native/native.h"
#include "io/settings.h"

namespace {

using app::Act;
using app::ActKind;

struct FrameCycle : support::AppFixture, ::testing::Test {
    ui::WindowCommands& frame() {
        return h.frame([&](ui::Frame& f) { a.update(f); });
    }
    ui::WindowCommands& act(Act act) {
        a.actions.push_back(std::move(act));
        return frame();
    }
    void answer(app::UnsavedAnswer n) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            a.answer_question(n, f);
        });
    }
    std::filesystem::path autosave_file() { return a.config.folder / "autosave.mindmap"; }
    io::Settings stored() { return io::load_settings(a.config.folder); }
};

TEST_F(FrameCycle, NewAndOpenWaitForTheQuestionWhenDirty) {
    add(root(), "Arbeit");
    a.history.dirty = true;
    act(Act::make(ActKind::NewDocument));
    ASSERT_TRUE(a.dialog.pending);
    EXPECT_EQ(a.dialog.pending->kind, app::PendingKind::New);
    answer(app::UnsavedAnswer::Cancel);
    EXPECT_FALSE(a.dialog.pending);
    EXPECT_EQ(sheet().topics.size(), 2u) << "Abbrechen keeps everything";

    act(Act::make(ActKind::NewDocument));
    h.services.save_answers.push_back(std::nullopt);  // "Speichern", then the dialog is cancelled
    answer(app::UnsavedAnswer::Save);
    EXPECT_FALSE(a.dialog.pending);
    EXPECT_EQ(sheet().topics.size(), 2u);
    EXPECT_TRUE(a.history.dirty);

    act(Act::make(ActKind::NewDocument));
    answer(app::UnsavedAnswer::Discard);
    EXPECT_EQ(sheet().topics.size(), 1u);
    EXPECT_FALSE(a.history.dirty);
    EXPECT_TRUE(a.history.undo.empty());
}

TEST_F(FrameCycle, SavingAddsTheExtensionAndKeepsTheRecentListShort) {
    const auto target = h.dir.path / "Plan";
    h.services.save_answers.push_back(target);
    act(Act::make(ActKind::Save));
    EXPECT_EQ(a.file.path, std::filesystem::path(target.string() + ".mindmap"));
    EXPECT_TRUE(std::filesystem::exists(target.string() + ".mindmap"));
    EXPECT_FALSE(a.history.dirty);
    ASSERT_TRUE(a.status);
    EXPECT_EQ(a.status->first, "Gespeichert");
    ASSERT_EQ(h.services.dialogs.back().proposed_name, "Zentrales Thema.mindmap");
    act(Act::make(ActKind::Save));  // saves to the path without asking
    EXPECT_EQ(h.services.dialogs.size(), 1u);
    EXPECT_EQ(a.config.settings.recent.size(), 1u);

    for (int i = 0; i < 11; ++i) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            EXPECT_TRUE(a.save_to(h.dir.path / ("m" + std::to_string(i) + ".mindmap"), f));
        });
    }
    ASSERT_EQ(a.config.settings.recent.size(), 10u);
    EXPECT_EQ(a.config.settings.recent.front(), h.dir.path / "m10.mindmap");
    EXPECT_EQ(stored().recent, a.config.settings.recent) << "written to the settings file";
}

TEST_F(FrameCycle, SaveFailureKeepsDirtyAndSaysWhy) {
    a.history.dirty = true;
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        EXPECT_FALSE(a.save_to("/nonexistent-folder/x.mindmap", f));
    });
    EXPECT_TRUE(a.history.dirty);
    EXPECT_FALSE(a.file.path);
    ASSERT_TRUE(a.status);
    EXPECT_TRUE(a.status->first.starts_with("Speichern fehlgeschlagen: "));
}

TEST_F(FrameCycle, OpeningAnImportLeavesNoPathAndMarksDirty) {
    const auto md = h.dir.path / "Notizen.md";
    std::ofstream(md) << "# Einkauf\n- Brot\n";
    act(Act::open_path(md));
    EXPECT_EQ(sheet().get(sheet().root)->text, "Einkauf");
    EXPECT_FALSE(a.file.path);
    EXPECT_TRUE(a.history.dirty);
    EXPECT_TRUE(a.config.settings.recent.empty());
    EXPECT_EQ(a.status->first, "Geöffnet");

    act(Act::open_path(h.dir.path / "fehlt.mindmap"));  // dirty now: it waits for the question
    answer(app::UnsavedAnswer::Discard);
    EXPECT_TRUE(a.status->first.starts_with("Öffnen fehlgeschlagen: "));
    EXPECT_EQ(sheet().get(sheet().root)->text, "Einkauf") << "the document stays";
}

TEST_F(FrameCycle, OpeningSaysWhatTheImportLeftBehind) {
    const auto mm = h.dir.path / "Karte.mm";
    std::ofstream(mm) << R"(<map><node TEXT="R"><node TEXT="a"><icon BUILTIN="penguin"/><icon BUILTIN="wizard"/>)"
                         R"(<arrowlink DESTINATION="fehlt"/></node></node></map>)";
    act(Act::open_path(mm));
    EXPECT_EQ(sheet().get(sheet().root)->text, "R");
    EXPECT_EQ(a.status->first, "Geöffnet – nicht übernommen: 2 Symbole, 1 Beziehung");
    EXPECT_FALSE(a.file.path) << "an import";

    const auto opml = h.dir.path / "Liste.opml";
    std::ofstream(opml) << R"(<opml><body><outline text="O"/></body></opml>)";
    a.history.dirty = false;
    act(Act::open_path(opml));
    EXPECT_EQ(a.status->first, "Geöffnet") << "nothing lost, nothing reported";
}

TEST_F(FrameCycle, TitleNamesTheFileOrTheFirstLineOfTheRoot) {
    sheet().get_mut(root())->text = "Erste Zeile\r\nzweite";
    a.history.dirty = true;
    EXPECT_EQ(frame().title, "Erste Zeile • – Zindrel:Mind");
    EXPECT_FALSE(frame().title) << "sent only when it changes";
    sheet().get_mut(root())->text = "  ";
    a.history.dirty = false;
    EXPECT_EQ(frame().title, "Unbenannt – Zindrel:Mind");
    a.file.path = "/x/Umzug.mindmap";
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
    a.file.autosave_writer.wait_idle();
    ASSERT_TRUE(std::filesystem::exists(autosave_file()));
    EXPECT_EQ(a.file.autosaved_revision, a.history.revision);
    frame();
    EXPECT_TRUE(stored().autosave_dirty);
}

// The writer may finish between the frame's look for its outcome and its
// look at whether it is still writing: the outcome must not wait for the
// next input (a failure would go unsaid, a success unrecorded until then).
TEST_F(FrameCycle, AFinishedAutosaveKeepsFramesComingUntilItsOutcomeIsTaken) {
    a.checkpoint();
    h.time = 5.0;
    frame();  // the autosave is handed to the writer
    a.file.autosave_writer.wait_idle();
    EXPECT_TRUE(a.file.autosave_writer.busy()) << "written, its outcome not taken yet";
    frame();  // takes it
    EXPECT_FALSE(a.file.autosave_writer.busy());
    EXPECT_TRUE(stored().autosave_dirty);
}

TEST_F(FrameCycle, AnUnsavedChangeWakesTheLoopWhenItsAutosaveFallsDue) {
    a.checkpoint();
    h.time = 5.0;
    frame();  // autosaved at 5.0
    a.file.autosave_writer.wait_idle();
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
        app::App again(h.text, h.services, std::nullopt, ui::FontDefinitions{});
        EXPECT_EQ(again.sheet().topics.size(), 2u);
        EXPECT_TRUE(again.history.dirty);
        EXPECT_FALSE(again.file.path);
    }

    a.file.path = h.dir.path / "gesichert.mindmap";
    a.add_recent(*a.file.path);
    a.history.dirty = true;
    h.request_close();
    const auto& c = frame();
    EXPECT_TRUE(c.cancel_close);
    ASSERT_TRUE(a.dialog.pending);
    EXPECT_EQ(a.dialog.pending->kind, app::PendingKind::Quit);
    answer(app::UnsavedAnswer::Discard);
    EXPECT_TRUE(a.quitting);
    EXPECT_FALSE(std::filesystem::exists(autosave_file())) << "the thrown-away changes do not come back";
    EXPECT_FALSE(stored().autosave_path);
}

TEST_F(FrameCycle, NoAutosaveInScreenshotMode) {
    a.exports.screenshot_path = h.dir.path / "s.png";
    a.checkpoint();
    h.time = 10.0;
    h.request_close();
    frame();
    EXPECT_FALSE(std::filesystem::exists(autosave_file()));
}

// A full disk (here: a folder where the autosave goes) must not pass as
// saved: the settings keep naming the last good autosave, and the user hears
// of it once per streak of failures.
TEST_F(FrameCycle, FailedAutosaveSaysSoOnceAndIsNotRecorded) {
    const auto autosave_round = [&](double at) {
        a.checkpoint();
        h.time = at;
        frame();
        a.file.autosave_writer.wait_idle();
        frame();
    };
    std::filesystem::create_directories(autosave_file() / "blockiert");
    a.file.path = h.dir.path / "karte.mindmap";
    autosave_round(3.0);
    ASSERT_TRUE(a.status);
    EXPECT_TRUE(a.status->first.starts_with("Autosicherung fehlgeschlagen: ")) << a.status->first;
    EXPECT_FALSE(stored().autosave_path) << "no record of a file that was never written";
    EXPECT_NE(a.file.autosaved_revision, a.history.revision) << "tried again later";
    a.status.reset();
    autosave_round(6.0);
    EXPECT_FALSE(a.status) << "once per streak";

    std::filesystem::remove_all(autosave_file());
    autosave_round(9.0);
    EXPECT_FALSE(a.status);
    EXPECT_EQ(stored().autosave_path, a.file.path);
    EXPECT_TRUE(stored().autosave_dirty);
    std::filesystem::remove(autosave_file());
    std::filesystem::create_directories(autosave_file());  // a folder in its place again: the next write fails
    autosave_round(12.0);
    ASSERT_TRUE(a.status) << "a new streak speaks again";
    EXPECT_TRUE(a.status->first.starts_with("Autosicherung fehlgeschlagen: "));
}

// A message set after a dialog that kept the frame waiting is stamped with
// the time it was set: it stays for its four seconds after the dialog.
TEST_F(FrameCycle, MessagesAfterASlowDialogAreStampedWhenSet) {
    std::ofstream(h.dir.path / "kaputt.mindmap") << "{ kaputt";
    h.services.dialog_seconds = 6.0;
    h.services.open_answers.push_back(h.dir.path / "kaputt.mindmap");
    const double before = h.time;
    act(Act::make(ActKind::Open));
    ASSERT_TRUE(a.status);
    EXPECT_TRUE(a.status->first.starts_with("Öffnen fehlgeschlagen: "));
    EXPECT_GE(a.status->second, before + 6.0);
    frame();
    EXPECT_LT(h.time - a.status->second, 4.0) << "still shown in the next frame";
}

// Strg+S over a file someone else changed since we read or wrote it asks
// first; each answer does what it says.
TEST_F(FrameCycle, SavingOverAFileChangedOnDiskAsksFirst) {
    struct Case {
        int answer;            // 0 "Überschreiben", 1 "Speichern unter…", 2 "Abbrechen"
        bool overwritten;      // the changed file is replaced by ours
        bool saved_elsewhere;  // the save dialog was used
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        const auto target = h.dir.path / ("geteilt" + std::to_string(c.answer) + ".mindmap");
        const auto other = h.dir.path / ("anders" + std::to_string(c.answer) + ".mindmap");
        h.services.save_answers.push_back(target);
        act(Act::make(ActKind::SaveAs));
        ASSERT_EQ(a.file.path, target);
        act(Act::make(ActKind::Save));
        EXPECT_FALSE(a.dialog.save_conflict) << "our own last write is no conflict";

        std::ofstream(target, std::ios::trunc) << "{\"sheets\": []}";  // a sync tool brings another version
        a.history.dirty = true;
        const std::size_t dialogs = h.services.dialogs.size();
        act(Act::make(ActKind::Save));
        ASSERT_TRUE(a.dialog.save_conflict) << c.answer;
        EXPECT_EQ(*io::read_file(target), "{\"sheets\": []}") << "nothing written before the answer";
        h.services.save_answers.push_back(other);
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            a.answer_save_conflict(static_cast<app::ConflictAnswer>(c.answer), f);  // 0 is the first button
        });
        EXPECT_FALSE(a.dialog.save_conflict);
        EXPECT_EQ(*io::read_file(target) != "{\"sheets\": []}", c.overwritten) << c.answer;
        EXPECT_EQ(h.services.dialogs.size() > dialogs, c.saved_elsewhere) << c.answer;
        EXPECT_EQ(std::filesystem::exists(other), c.saved_elsewhere) << c.answer;
        if (!c.saved_elsewhere) h.services.save_answers.clear();
    }
}

// A second editor on the same application folder neither restores nor
// overwrites the first one's autosave: it keeps its own, says so once, and an
// autosave left by a second editor that died comes back at the next start.
TEST_F(FrameCycle, ASecondEditorKeepsAnAutosaveOfItsOwn) {
    const auto root_text = [](const app::App& x) { return x.sheet().get(x.sheet().root)->text; };
    const auto autosaved_root = [](const std::filesystem::path& file) {
        const auto d = io::load_any(file);
        return d ? d->sheets[0].get(d->sheets[0].root)->text : std::string("(keine)");
    };
    sheet().get_mut(root())->text = "Erstes";
    a.checkpoint();
    h.frame([&](ui::Frame& f) { a.autosave(true, f); });
    ASSERT_EQ(a.config.instance.slot, 1);
    const auto second_file = a.config.folder / "autosave-2.mindmap";
    {
        app::App b(h.text, h.services, std::nullopt, ui::FontDefinitions{});
        EXPECT_EQ(b.config.instance.slot, 2);
        EXPECT_NE(root_text(b), "Erstes") << "the first editor's autosave stays its own";
        ASSERT_TRUE(b.status);
        EXPECT_NE(b.status->first.find("autosave-2.mindmap"), std::string::npos) << b.status->first;
        b.sheet().get_mut(b.sheet().root)->text = "Zweites";
        b.checkpoint();
        h.frame([&](ui::Frame& f) { b.autosave(true, f); });
        EXPECT_EQ(autosaved_root(second_file), "Zweites");
        EXPECT_EQ(autosaved_root(autosave_file()), "Erstes");

        // Both add to the recent list; neither drops the other's entry.
        a.add_recent(h.dir.path / "von-a.mindmap");
        b.add_recent(h.dir.path / "von-b.mindmap");
        a.add_recent(h.dir.path / "noch-von-a.mindmap");
        const std::vector<std::filesystem::path> expected{h.dir.path / "noch-von-a.mindmap", h.dir.path / "von-b.mindmap",
                                                          h.dir.path / "von-a.mindmap"};
        EXPECT_EQ(stored().recent, expected);
        // b ends without closing (killed): its lock goes with it.
    }
    {
        app::App c(h.text, h.services, std::nullopt, ui::FontDefinitions{});
        EXPECT_EQ(c.config.instance.slot, 2);
        EXPECT_EQ(root_text(c), "Zweites") << "the next second editor continues where the dead one stopped";
        EXPECT_TRUE(c.history.dirty);
    }
    // The first editor quits without keeping its work; a new start adopts the orphan.
    std::filesystem::remove(autosave_file());
    io::release(a.config.instance);
    app::App d(h.text, h.services, std::nullopt, ui::FontDefinitions{});
    EXPECT_EQ(d.config.instance.slot, 1);
    EXPECT_EQ(root_text(d), "Zweites");
    EXPECT_TRUE(std::filesystem::exists(autosave_file()));
    EXPECT_FALSE(std::filesystem::exists(second_file));
    ASSERT_TRUE(d.status);
    EXPECT_EQ(d.status->first, "Autosicherung einer beendeten Sitzung wiederhergestellt");
}

}  // namespace

namespace {

// Strg+S makes the autosave current in the same step: an editor that dies
// right after "Gespeichert", before its next autosave, comes back with the
// saved file, clean, not with the older autosave over it. An autosave still
// being written when the save comes lands first and cannot record itself
// over the save.
TEST_F(FrameCycle, ASaveSupersedesTheAutosaveAtOnce) {
    const auto target = h.dir.path / "Plan.mindmap";
    h.services.save_answers.push_back(target);
    act(Act::make(ActKind::SaveAs));
    for (const bool under_way : {false, true}) {
        add(root(), under_way ? "zweite Runde" : "erste Runde");
        a.checkpoint();
        h.time += 3.0;
        frame();  // the autosave of the unsaved change goes to the writer
        if (!under_way) {
            a.file.autosave_writer.wait_idle();
            frame();  // and is recorded
            EXPECT_TRUE(stored().autosave_dirty);
        }
        add(root(), under_way ? "nach der zweiten" : "nach der ersten");
        a.checkpoint();
        run(ActKind::Save);  // within two seconds: no autosave of this state yet
        EXPECT_EQ(a.status->first, "Gespeichert");
        const io::AutosaveRecord record = io::record_of(stored());
        EXPECT_EQ(record.path, target) << under_way;
        EXPECT_FALSE(record.dirty) << under_way;
        EXPECT_EQ(record.base_hash, io::stamp_file(target)->hash) << under_way;
        EXPECT_FALSE(record.saving_hash) << under_way;
    }
    // Killed now: the next start shows the file as saved.
    const std::size_t topics = sheet().topics.size();
    io::release(a.config.instance);
    app::App again(h.text, h.services, std::nullopt, ui::FontDefinitions{});
    EXPECT_EQ(again.config.instance.slot, 1);
    EXPECT_EQ(again.sheet().topics.size(), topics);
    EXPECT_FALSE(again.history.dirty);
    EXPECT_EQ(again.file.path, target);
}

}  // namespace
