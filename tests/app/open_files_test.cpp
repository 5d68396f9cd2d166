// Files from the command line at the start: what shows, where this editor
// autosaves, and that the session it replaces keeps its unsaved work.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "io/load_any.h"
#include "io/native/native.h"
#include "io/settings.h"
#include "support/headless.h"

namespace {

struct OpenAtStart : ::testing::Test {
    support::Headless h;
    std::filesystem::path dir = io::app_folder(h.services.user_folders.config);
    std::filesystem::path map = h.dir.path / "Umzug.mindmap";

    OpenAtStart() { EXPECT_TRUE(io::save_doc(named("Umzug"), map)); }
    app::App start(const std::optional<std::filesystem::path>& file) {
        return app::App(h.text, h.services, std::nullopt, ui::FontDefinitions{}, file);
    }
    static model::Document named(const std::string& root_text) {
        model::Document d;
        d.sheets[0].get_mut(1)->text = root_text;
        return d;
    }
    static std::string root_text(const app::App& a) { return a.sheet().get(a.sheet().root)->text; }
    // The session a start restores: an autosave with or without unsaved work.
    void leave_session(const std::string& root, bool unsaved) {
        ASSERT_TRUE(io::save_doc(named(root), dir / "autosave.mindmap"));
        io::Settings s;
        s.autosave_path = h.dir.path / "Sitzung.mindmap";
        s.autosave_dirty = unsaved;
        ASSERT_TRUE(io::save_settings(dir, s, {}));
    }
    void autosave_now(app::App& a) {
        h.frame([&](ui::Frame& f) { a.autosave(true, f); });
    }
    std::string autosaved_root(const std::filesystem::path& file) {
        const auto d = io::load_any(file);
        return d ? d->sheets[0].get(d->sheets[0].root)->text : std::string("(keine)");
    }
};

// Every kind of file opens as "Öffnen…" opens it: a map of our own is the
// open file and the first recent one; an import is unsaved, and the status
// line says what it left behind.
TEST_F(OpenAtStart, EveryKindOpensWithItsReport) {
    const std::filesystem::path freemind = h.dir.path / "Alt.mm";
    std::ofstream(freemind) << R"(<map version="1.0.1"><node TEXT="Alt"><icon BUILTIN="gibtsnicht"/><node TEXT="Kind"/></node></map>)";
    const std::filesystem::path markdown = h.dir.path / "Notizen.md";
    std::ofstream(markdown) << "# Notizen\n\n- Punkt\n";
    struct Case {
        std::filesystem::path file;
        std::string root;
        bool own;
        std::string status_start;
    };
    const Case cases[] = {
        {map, "Umzug", true, "Geöffnet"},
        {freemind, "Alt", false, "Geöffnet – nicht übernommen: "},
        {markdown, "Notizen", false, "Geöffnet"},
    };
    for (const Case& c : cases) {
        // Each case's autosave is an unsaved import the next would keep aside.
        std::filesystem::remove_all(dir);
        app::App a = start(c.file);
        EXPECT_EQ(root_text(a), c.root) << c.file;
        EXPECT_EQ(a.file.path.has_value(), c.own) << c.file;
        EXPECT_EQ(a.history.dirty, !c.own) << c.file;
        ASSERT_TRUE(a.status) << c.file;
        EXPECT_TRUE(a.status->first.starts_with(c.status_start)) << a.status->first;
        EXPECT_EQ(a.config.instance.slot, 1) << "no session with unsaved work: the usual slot";
        EXPECT_TRUE(a.view.fit);
        if (c.own) {
            EXPECT_EQ(a.file.path, c.file);
            ASSERT_FALSE(a.config.settings.recent.empty());
            EXPECT_EQ(a.config.settings.recent.front(), c.file);
        }
        // The next autosave holds what shows, and the settings it writes the recent file.
        autosave_now(a);
        EXPECT_EQ(autosaved_root(dir / "autosave.mindmap"), c.root) << c.file;
        if (c.own) {
            const io::Settings stored = io::load_settings(dir);
            ASSERT_FALSE(stored.recent.empty());
            EXPECT_EQ(stored.recent.front(), c.file);
        }
    }
}

// A relative name is the file in the folder the program was started in.
TEST_F(OpenAtStart, ARelativeNameIsTakenFromTheWorkingFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(h.dir.path);
    app::App a = start(std::filesystem::path("Umzug.mindmap"));
    std::filesystem::current_path(before);
    EXPECT_EQ(a.file.path, map);
}

// A session without unsaved work gives way; one with unsaved work stays in
// its autosave, this editor autosaves into a slot of its own, and the next
// start without a file brings the work back.
TEST_F(OpenAtStart, UnsavedWorkOfTheSessionStaysForTheNextStart) {
    for (const bool unsaved : {false, true}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        leave_session("Ungespeichert", unsaved);
        const std::string session = support::read_all(dir / "autosave.mindmap");
        {
            app::App a = start(map);
            EXPECT_EQ(root_text(a), "Umzug");
            EXPECT_EQ(a.config.instance.slot, unsaved ? 2 : 1) << unsaved;
            ASSERT_TRUE(a.status);
            EXPECT_EQ(a.status->first.find("autosave.mindmap") != std::string::npos, unsaved) << a.status->first;
            EXPECT_TRUE(a.status->first.starts_with("Geöffnet")) << a.status->first;
            a.checkpoint();
            a.sheet().get_mut(a.sheet().root)->text = "Umzug geändert";
            autosave_now(a);
            if (unsaved) {
                EXPECT_EQ(support::read_all(dir / "autosave.mindmap"), session) << "the session's autosave is untouched";
                EXPECT_EQ(autosaved_root(dir / "autosave-2.mindmap"), "Umzug geändert");
            } else {
                EXPECT_EQ(autosaved_root(dir / "autosave.mindmap"), "Umzug geändert");
            }
        }
        app::App next = start(std::nullopt);
        EXPECT_EQ(next.config.instance.slot, 1);
        EXPECT_EQ(root_text(next), unsaved ? "Ungespeichert" : "Umzug geändert") << unsaved;
        EXPECT_TRUE(next.history.dirty);
        EXPECT_EQ(next.file.path, unsaved ? h.dir.path / "Sitzung.mindmap" : map);
    }
}

// Two editors started with files while a session waits: neither takes the
// session's slot, nor one whose autosave holds another editor's unsaved work.
TEST_F(OpenAtStart, AFurtherEditorPassesOverEverySlotWithUnsavedWork) {
    leave_session("Ungespeichert", true);
    ASSERT_TRUE(io::save_doc(named("Auch ungespeichert"), dir / "autosave-2.mindmap"));
    io::Settings record;
    record.autosave_dirty = true;
    ASSERT_TRUE(io::replace_file(io::autosave_record_file(dir, 2), io::write_settings_json(record).value()));
    app::App a = start(map);
    EXPECT_EQ(a.config.instance.slot, 3);
    app::App b = start(map);
    EXPECT_EQ(b.config.instance.slot, 4) << "slot 1 is free again, but its session waits";
    EXPECT_EQ(autosaved_root(dir / "autosave.mindmap"), "Ungespeichert");
    EXPECT_EQ(autosaved_root(dir / "autosave-2.mindmap"), "Auch ungespeichert");
}

// With every other slot held by an editor, the session's autosave moves to
// a name of its own, and the status line says where.
TEST_F(OpenAtStart, WithoutAFreeSlotTheSessionIsKeptUnderItsOwnName) {
    leave_session("Ungespeichert", true);
    const std::string session = support::read_all(dir / "autosave.mindmap");
    // No further slot can be had: the lock files after the first are links,
    // which are never trusted, more of them in a row than the search passes over.
    for (int slot = 2; slot <= 40; ++slot)
        std::filesystem::create_symlink("/nonexistent", dir / ("instance-" + std::to_string(slot) + ".lock"));
    app::App a = start(map);
    EXPECT_EQ(a.config.instance.slot, 1);
    EXPECT_EQ(root_text(a), "Umzug");
    const std::filesystem::path kept = dir / "autosave-kept-1.mindmap";
    ASSERT_TRUE(a.status);
    EXPECT_NE(a.status->first.find(kept.string()), std::string::npos) << a.status->first;
    EXPECT_EQ(support::read_all(kept), session);
    autosave_now(a);
    EXPECT_EQ(autosaved_root(dir / "autosave.mindmap"), "Umzug");
    EXPECT_EQ(support::read_all(kept), session);
}

// A file that does not open leaves the usual start, and says why.
TEST_F(OpenAtStart, AFileThatDoesNotOpenLeavesTheSession) {
    leave_session("Ungespeichert", true);
    for (const std::filesystem::path& bad : {h.dir.path / "fehlt.mindmap", h.dir.path}) {
        app::App a = start(bad);
        EXPECT_EQ(root_text(a), "Ungespeichert") << bad;
        EXPECT_TRUE(a.history.dirty);
        EXPECT_EQ(a.config.instance.slot, 1);
        ASSERT_TRUE(a.status);
        EXPECT_TRUE(a.status->first.starts_with("Öffnen fehlgeschlagen: ")) << a.status->first;
    }
}

}  // namespace
