// Settings file, application folder, the merge of two editors' settings and
// the instance lock. Every test works in a folder of its own: the user's real
// configuration is never touched.

#include <csignal>
#include <fstream>
#include <functional>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "io/settings.h"
#include "temp_dir.h"

namespace {

// Members are initialised in the order of declaration: folder is built from dir and has to stay
// below it. The folder exists before the test body runs, so tests can write into it straight away.
struct SettingsFile : ::testing::Test {
    std::filesystem::path dir = make_test_dir();
    std::filesystem::path folder = io::app_folder(dir / "config");

    // Bypasses io::save_settings, so a test can put down content that the writer would never
    // produce.
    void write_settings(const std::string& text) { std::ofstream(folder / "settings.json", std::ios::binary) << text; }
    std::string read_settings() {
        std::ifstream in(folder / "settings.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // What loading gives when there is no readable file. It differs from a plain io::Settings only
    // in the visible panel; a readable "{}" gives the plain one instead.
    static io::Settings start_defaults() {
        io::Settings settings;
        settings.show_panel = true;
        return settings;
    }
    io::Settings load() { return io::load_settings(folder); }
    // Written as by an editor that read `base` before.
    bool save(const io::Settings& settings, const io::Settings& base = {}) { return io::save_settings(folder, settings, base).has_value(); }
};

}  // namespace

TEST_F(SettingsFile, AppFolderIsCreatedAndReturnedEvenIfItCannotBe) {
    EXPECT_EQ(folder, dir / "config" / "Mindmap");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // "datei" is a regular file, so no folder can be created below it. The path is returned all
    // the same, loading from it gives the start defaults, and only saving reports the failure.
    std::ofstream(dir / "datei") << "x";
    const auto blocked = io::app_folder(dir / "datei");
    EXPECT_EQ(blocked, dir / "datei" / "Mindmap");
    EXPECT_EQ(io::load_settings(blocked), start_defaults());
    EXPECT_FALSE(io::save_settings(blocked, io::Settings{}, {}).has_value());
}

TEST_F(SettingsFile, MissingOrBrokenFilesGiveTheStartDefaults) {
    EXPECT_EQ(load(), start_defaults());
    // One bad member discards the whole file: with "md" lacking its heading_levels, the valid
    // recent list beside it is lost too. Wrong types and a null among the paths count as broken as
    // well.
    for (const char* text :
         {"", "{", "[]", R"({"md":{}})", R"({"recent":["a"],"md":{}})", R"({"show_panel":"ja"})", R"({"recent":[null]})"}) {
        write_settings(text);
        EXPECT_EQ(load(), start_defaults()) << text;
    }
}

TEST_F(SettingsFile, EmptyObjectHidesThePanel) {
    write_settings("{}");
    const io::Settings settings = load();
    EXPECT_FALSE(settings.show_panel);
    EXPECT_TRUE(settings.recent.empty());
    EXPECT_EQ(settings, io::Settings{});
}

TEST_F(SettingsFile, SavedSettingsLoadBackAndUnknownMembersDisappear) {
    // "zukunft" stands for a member this reader does not know. It must not make the file
    // unreadable, but the next save drops it.
    write_settings(R"({"md":{"heading_levels":5},"zukunft":{"x":1},"recent":["/a/b.mindmap"]})");
    io::Settings settings = load();
    ASSERT_TRUE(settings.md.has_value());
    EXPECT_EQ(settings.md->heading_levels, 5u);
    EXPECT_EQ(settings.recent, std::vector<std::filesystem::path>{"/a/b.mindmap"});
    settings.autosave_path = "/a/b.mindmap";
    settings.autosave_dirty = true;
    settings.panel_tab = "Map";
    // The base is the file's present state, so the merge sees no change by another editor and
    // writes the settings as they are.
    EXPECT_TRUE(save(settings, load()));
    EXPECT_EQ(read_settings().find("zukunft"), std::string::npos);
    EXPECT_FALSE(read_settings().ends_with("\n"));
    EXPECT_EQ(load(), settings);
}

TEST_F(SettingsFile, UnwritablePathsLeaveThePreviousFile) {
    write_settings("{}");
    io::Settings settings;
    // The byte FF occurs nowhere in valid UTF-8, so this path cannot be stored as JSON text. The
    // save has to notice that before it touches the file.
    settings.recent = {std::filesystem::path("/tmp/\xff")};
    EXPECT_FALSE(save(settings));
    EXPECT_EQ(read_settings(), "{}");
}

// A full disk while writing: the file keeps its previous contents (it used
// to be truncated to nothing) and no temporary file stays behind.
TEST_F(SettingsFile, FailedWriteKeepsThePreviousFile) {
    io::Settings settings;
    settings.recent = {"/a/alt.mindmap"};
    ASSERT_TRUE(save(settings));
    const std::string before = read_settings();
    // Each path has 3 + 400 + 8 = 411 characters, so the nine add up to 3699 bytes, well over the
    // 512 allowed below. Together with the first entry the list holds ten, the most that a merge
    // keeps.
    for (int i = 0; i < 9; ++i) settings.recent.insert(settings.recent.begin(), "/a/" + std::string(400, char('a' + i)) + ".mindmap");
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Without this the signal for exceeding the file size limit would end the test program before
    // the write could return its error.
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 512;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Kept in a variable so that limit and handler are restored before a check can fail.
    const auto result = io::save_settings(folder, settings, {});
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(read_settings(), before);
    // Looks for the temporary file's suffix instead of counting entries, since settings.json
    // itself remains in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp~")) << entry.path();
}

// Two editors on one folder: each writes what it changed since it last read
// the file, and keeps what the other one wrote in between.
TEST_F(SettingsFile, WritesMergeWhatAnotherEditorWroteMeanwhile) {
    io::Settings start;
    start.recent = {"/a/1.mindmap", "/a/2.mindmap"};
    start.show_panel = true;
    ASSERT_TRUE(save(start));
    // Both editors start from the same state, recent 1, 2. Each passes its own base when saving,
    // and the difference to it tells the merge what that editor changed.
    const io::Settings base_a = load();
    const io::Settings base_b = load();

    io::Settings b = base_b;  // B opens 3, then exports with depth 4
    b.recent.insert(b.recent.begin(), "/b/3.mindmap");
    b.md = io::MdSettings{4};
    ASSERT_TRUE(save(b, base_b));

    io::Settings a = base_a;  // A, unaware of B, moves 2 up, adds 4, autosaves
    a.recent = {"/a/4.mindmap", "/a/2.mindmap", "/a/1.mindmap"};
    a.autosave_path = "/a/4.mindmap";
    a.autosave_dirty = true;
    const auto merged = io::save_settings(folder, a, base_a);
    ASSERT_TRUE(merged.has_value());
    // The save returns the merged state, not the settings passed in, so the caller learns what the
    // other editor wrote.
    EXPECT_EQ(*merged, load());
    // After B's save the file lists 3, 1, 2. A's additions and moves, 4 and 2, go to the front,
    // and the rest follows in the file's order, 3 before 1. B's entry survives, and 2 is not
    // listed twice.
    const std::vector<std::filesystem::path> expected{"/a/4.mindmap", "/a/2.mindmap", "/b/3.mindmap", "/a/1.mindmap"};
    EXPECT_EQ(merged->recent, expected);
    ASSERT_TRUE(merged->md);
    // A never changed md, which is still unset as in its base, so the value on disk wins over A's
    // empty one.
    EXPECT_EQ(merged->md->heading_levels, 4u) << "B's export depth survives A's write";
    EXPECT_EQ(merged->autosave_path, std::filesystem::path("/a/4.mindmap"));
    EXPECT_TRUE(merged->autosave_dirty);
    EXPECT_TRUE(merged->show_panel);
}

TEST_F(SettingsFile, MergeKeepsTheRecentListShort) {
    io::Settings disk;
    for (int i = 0; i < 10; ++i) disk.recent.push_back("/d/" + std::to_string(i));
    io::Settings ours;
    ours.recent = {"/o/neu"};
    // Works on values alone, without a file. Ten entries on disk and one of ours make eleven; the
    // list is cut to ten, so "/o/neu" and "/d/0" to "/d/8" stay and "/d/9" falls off the end.
    const io::Settings merged = io::merge_settings(disk, ours, {});
    ASSERT_EQ(merged.recent.size(), 10u);
    EXPECT_EQ(merged.recent.front(), "/o/neu");
    EXPECT_EQ(merged.recent.back(), "/d/8");
}

TEST_F(SettingsFile, InstanceSlotsFollowTheLocks) {
    io::InstanceLock first = io::lock_instance(folder);
    EXPECT_EQ(first.slot, 1);
    EXPECT_TRUE(io::slot_in_use(folder, 1));
    EXPECT_FALSE(io::slot_in_use(folder, 2));
    {
        // Both locks are held by the same process here, so a lock has to exclude a second holder
        // within one process too. Classic fcntl record locks would not do that.
        io::InstanceLock second = io::lock_instance(folder);
        EXPECT_EQ(second.slot, 2);
        EXPECT_EQ(io::autosave_file(folder, second.slot), folder / "autosave-2.mindmap");
    }
    // The inner block has ended, and destroying the second lock released it without a call to
    // io::release.
    EXPECT_FALSE(io::slot_in_use(folder, 2)) << "a gone editor frees its slot";
    io::release(first);
    // Releasing gives up the lock but leaves the number in the object, so the slot field alone
    // does not tell whether the lock is still held.
    EXPECT_EQ(first.slot, 1);
    EXPECT_FALSE(io::slot_in_use(folder, 1));
    // The lowest free slot is handed out again. Slot 1 uses the autosave name without a number,
    // unlike slot 2 above.
    EXPECT_EQ(io::lock_instance(folder).slot, 1);
    EXPECT_EQ(io::autosave_file(folder, 1), folder / "autosave.mindmap");
}

// No last slot: a tenth, eleventh, twelfth editor each get a slot and an
// autosave of their own instead of falling back to the first one's.
TEST_F(SettingsFile, AnyNumberOfEditorsKeepSeparateAutosaves) {
    std::vector<io::InstanceLock> editors;
    std::set<std::filesystem::path> autosaves;
    for (int n = 1; n <= 12; ++n) {
        editors.push_back(io::lock_instance(folder));
        EXPECT_EQ(editors.back().slot, n);
        EXPECT_FALSE(editors.back().untrusted);
        autosaves.insert(io::autosave_file(folder, editors.back().slot));
    }
    EXPECT_EQ(autosaves.size(), 12u);
    editors[4] = io::InstanceLock{};  // the fifth one ends
    EXPECT_EQ(io::lock_instance(folder).slot, 5) << "the lowest free slot is taken again";
    EXPECT_EQ(io::autosave_file(folder, 0), std::filesystem::path()) << "no slot, no autosave file";
}

// A lock file that is a link or not a regular file tells nothing about who
// holds the slot: it is passed over (never locked, followed or changed), the
// editor takes the next slot and hears why.
TEST_F(SettingsFile, LockFilesThatAreNoPlainFilesArePassedOver) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        io::LockTrouble trouble;
    };
    const std::filesystem::path elsewhere = dir / "fremd.txt";
    const Case cases[] = {
        {"link to a file", [&](const auto& p) { std::filesystem::create_symlink(elsewhere, p); }, io::LockTrouble::Link},
        {"dangling link", [&](const auto& p) { std::filesystem::create_symlink(dir / "nirgends", p); }, io::LockTrouble::Link},
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, io::LockTrouble::NotAFile},
        {"pipe", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, io::LockTrouble::NotAFile},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(elsewhere) << "nicht anfassen";
        c.plant(folder / "instance.lock");
        io::InstanceLock lock = io::lock_instance(folder);
        EXPECT_EQ(lock.slot, 2) << c.name;
        ASSERT_TRUE(lock.untrusted) << c.name;
        EXPECT_EQ(lock.untrusted->trouble, c.trouble) << c.name;
        EXPECT_EQ(lock.untrusted->file, folder / "instance.lock") << c.name;
        EXPECT_TRUE(io::slot_in_use(folder, 1)) << c.name << ": its autosave is nobody's to adopt";
        EXPECT_FALSE(std::filesystem::exists(dir / "nirgends")) << c.name << ": nothing created through the link";
        std::ifstream in(elsewhere);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "nicht anfassen") << c.name;
        EXPECT_NE(io::lock_instance(folder).slot, 1) << c.name;
    }
    // A folder where no lock file can be made at all: no slot, and why.
    const io::InstanceLock none = io::lock_instance(dir / "fehlt");
    EXPECT_EQ(none.slot, 0);
    ASSERT_TRUE(none.untrusted);
    EXPECT_EQ(none.untrusted->trouble, io::LockTrouble::Unopenable);
    EXPECT_FALSE(none.untrusted->detail.empty());
}

TEST_F(SettingsFile, AutosaveSlotsAreFoundByTheirExactNames) {
    for (const char* name : {"autosave.mindmap", "autosave-2.mindmap", "autosave-11.mindmap", "autosave-02.mindmap", "autosave-x.mindmap",
                             "autosave-3.mindmap.defekt", "autosave-4.json", "autosave-1.mindmap", "autosave-.mindmap"})
        std::ofstream(folder / name) << "{}";
    EXPECT_EQ(io::autosave_slots(folder), (std::vector<int>{2, 11}));
}

// Garbage or a folder where the settings belong: the start says so, the
// broken file stays beside under a name of its own, and an older broken copy
// is never overwritten by a newer one.
TEST_F(SettingsFile, BrokenSettingsAreKeptAsideUnderFreshNames) {
    EXPECT_FALSE(io::load_settings_at_start(folder).broken) << "no file yet: a first start, nothing broken";
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* kept_as;
        std::vector<std::filesystem::path> recent;  // what survives of the recent list
    };
    const Case cases[] = {
        {"garbage", [&] { write_settings("{\"recent\": [\"/a/1.mindmap\""); }, "settings.json.defekt", {}},
        {"a folder", [&] { std::filesystem::create_directories(folder / "settings.json" / "innen"); }, "settings.json.defekt-2", {}},
        {"recent of the wrong type", [&] { write_settings(R"({"recent":"/a/2.mindmap"})"); }, "settings.json.defekt-3", {}},
        {"another member wrong",
         [&] { write_settings(R"({"recent":["/a/3.mindmap", 4, "/a/5.mindmap"],"md":{}})"); },
         "settings.json.defekt-4",
         {"/a/3.mindmap", "/a/5.mindmap"}},
    };
    for (const Case& c : cases) {
        c.plant();
        const io::LoadedSettings loaded = io::load_settings_at_start(folder);
        io::Settings expected = start_defaults();
        expected.recent = c.recent;
        EXPECT_EQ(loaded.settings, expected) << c.name;
        ASSERT_TRUE(loaded.broken) << c.name;
        EXPECT_FALSE(loaded.broken->reason.empty()) << c.name;
        ASSERT_TRUE(loaded.broken->kept) << c.name;
        EXPECT_EQ(*loaded.broken->kept, folder / c.kept_as) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder / "settings.json")) << c.name << ": moved, so the next write cannot replace it";
    }
    std::ifstream first(folder / "settings.json.defekt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "{\"recent\": [\"/a/1.mindmap\"");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "settings.json.defekt-2" / "innen"));

    // Broken while an editor ran: its next write keeps the broken file too.
    write_settings("kaputt");
    ASSERT_TRUE(save(start_defaults()));
    std::ifstream fifth(folder / "settings.json.defekt-5");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(fifth), {}), "kaputt");
    EXPECT_EQ(load(), start_defaults());
}
