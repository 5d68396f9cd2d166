// io::read_file, io::replace_file and io::stamp_file against the files a user
// can point them at: pipes, devices, folders, huge files, links, names at the
// file system's length limit, and the temporary files a killed writer leaves.

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "io/file_access.h"
#include "io/load_any.h"
#include "temp_dir.h"

namespace {

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that dies at the end of the statement, so the bytes are flushed and
// the file closed before the caller goes on. An existing file is truncated first; a failed write
// goes unreported.
void write_text(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> names_in(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Runs `read` on a thread and gives its result, or an error when it has not
// returned within ten seconds: a read blocked on the pipe is then released
// by opening the pipe's other end, so that the test fails instead of hanging.
template <typename Read>
auto without_blocking(const std::filesystem::path& fifo, Read read) -> decltype(read()) {
    auto pending = std::async(std::launch::async, read);
    if (pending.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return pending.get();
    // On Linux a pipe opened for reading and writing needs no partner, so this cannot block
    // itself. It gives a reader stuck in open() its writer, and the close leaves the pipe without
    // one, so a read that follows ends. The get() below must come after this, since it waits for
    // the thread.
    const int other_end = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    if (other_end >= 0) ::close(other_end);
    (void)pending.get();
    ADD_FAILURE() << "reading " << fifo << " blocked";
    return {};
}

struct FileAccess : ::testing::Test {
    std::filesystem::path dir = make_test_dir();

    std::filesystem::path make_fifo(const char* name) const {
        std::filesystem::path path = dir / name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    // A file of `size` bytes that takes no room on the disk.
    std::filesystem::path sparse(const char* name, std::uintmax_t size) const {
        std::filesystem::path path = dir / name;
        // truncate() works on an existing file only, so an empty one is created first and then
        // stretched; the added range reads as zeros.
        write_text(path, "");
        EXPECT_EQ(::truncate(path.c_str(), off_t(size)), 0);
        return path;
    }
};

//----- Error texts

TEST_F(FileAccess, SystemErrorsSayInGermanWhatFailedAndKeepTheSystemText) {
    // Each text is a German phrase followed by glibc's message in brackets, which has to be
    // untranslated for the comparison to hold. 12345 shows the fallback for an unknown code, which
    // names the number itself.
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "Kein Platz mehr auf dem Datenträger (No space left on device)"},
        {ENAMETOOLONG, "Dateiname zu lang (File name too long)"},
        {EACCES, "Zugriff verweigert (Permission denied)"},
        {ENOENT, "Datei oder Ordner nicht gefunden (No such file or directory)"},
        {EROFS, "Datenträger ist schreibgeschützt (Read-only file system)"},
        {EDQUOT, "Speicherkontingent auf dem Datenträger erschöpft (Disk quota exceeded)"},
        {12345, "Systemfehler 12345 (Unknown error 12345)"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(io::system_error_text(error), text) << error;
}

//----- Files that are no regular files, or too large

TEST_F(FileAccess, OnlyRegularFilesAreReadAndNothingBlocks) {
    // One pipe has a known extension and one has none, because loading picks the kind by extension
    // or else by the first bytes. Peeking at those bytes must not block on a pipe either.
    const std::filesystem::path fifo = make_fifo("Pipe.md");
    const std::filesystem::path unnamed_fifo = make_fifo("Pipe");
    struct Case {
        std::filesystem::path path;
        const char* says;
    };
    // /dev/zero never ends and /dev/null ends at once, so without a check on the file type one
    // would be read up to the bound and the other would pass as an empty file.
    for (const Case& c : {Case{fifo, "eine benannte Pipe (FIFO)"}, Case{unnamed_fifo, "eine benannte Pipe (FIFO)"},
                          Case{"/dev/zero", "ein Gerät"}, Case{"/dev/null", "ein Gerät"}, Case{dir, "ein Ordner"}}) {
        const std::string expected = std::string("Keine gewöhnliche Datei, sondern ") + c.says;
        // The lambdas may capture `c` by reference: without_blocking calls get() on both of its
        // paths, so the thread is finished before the loop moves on.
        const auto bytes = without_blocking(c.path, [&] { return io::read_file(c.path); });
        ASSERT_FALSE(bytes.has_value()) << c.path;
        EXPECT_EQ(bytes.error(), expected);
        const auto start = without_blocking(c.path, [&] { return io::read_file_start(c.path, 16); });
        ASSERT_FALSE(start.has_value()) << c.path;
        EXPECT_EQ(start.error(), expected);
        const auto loaded = without_blocking(c.path, [&] { return io::load_reported(c.path); });
        ASSERT_FALSE(loaded.has_value()) << c.path;
        EXPECT_EQ(loaded.error(), expected);
        EXPECT_FALSE(without_blocking(c.path, [&] { return io::stamp_file(c.path); })) << c.path;
    }
}

TEST_F(FileAccess, FilesAboveTheBoundOfTheirKindAreRefusedBeforeTheyAreRead) {
    struct Case {
        const char* name;
        io::FileKind kind;
        const char* says;
    };
    for (const Case& c : {Case{"Karte.mindmap", io::FileKind::Native, "Karten im eigenen Format werden bis 512 MB geöffnet"},
                          Case{"Karte.xmind", io::FileKind::XMind, "XMind-Dateien werden bis 512 MB geöffnet"},
                          Case{"Karte.mm", io::FileKind::FreeMind, "FreeMind-Dateien werden bis 256 MB geöffnet"},
                          Case{"Liste.opml", io::FileKind::Opml, "OPML-Dateien werden bis 256 MB geöffnet"},
                          Case{"Notizen.md", io::FileKind::Markdown, "Markdown- und Textdateien werden bis 256 MB geöffnet"}}) {
        const std::uintmax_t bound = io::read_limit(c.kind).bytes;
        EXPECT_GT(bound, std::uintmax_t(100) << 20) << "a file of 100 MB opens";
        const auto loaded = io::load_reported(sparse(c.name, bound + 1));
        ASSERT_FALSE(loaded.has_value()) << c.name;
        // The size is rounded up to whole MB: 512 MB plus one byte is reported as 513 MB, so the
        // message does not show a size equal to the bound it exceeds.
        EXPECT_EQ(loaded.error(), "Datei zu groß: " + std::to_string((bound >> 20) + 1) + " MB; " + c.says);
    }
    // Without a known extension the first bytes tell the kind, and its bound holds.
    for (const Case& c : {Case{"Sicherung", io::FileKind::XMind, "XMind-Dateien werden bis 512 MB geöffnet"},
                          Case{"Karte.backup", io::FileKind::FreeMind, "FreeMind-Dateien werden bis 256 MB geöffnet"}}) {
        const std::filesystem::path path = sparse(c.name, io::read_limit(c.kind).bytes + 1);
        {
            // Opening with in and out keeps the content; out alone would truncate the file to
            // nothing and lose its size. Only the first bytes are overwritten, and the enclosing
            // block closes the stream so that they are in the file before load_reported looks.
            std::fstream head(path, std::ios::in | std::ios::out | std::ios::binary);
            head << (c.kind == io::FileKind::XMind ? "PK\x03\x04" : "<map version=\"1.0.1\">");
        }
        const auto loaded = io::load_reported(path);
        ASSERT_FALSE(loaded.has_value()) << c.name;
        EXPECT_TRUE(loaded.error().ends_with(c.says)) << loaded.error();
    }
}

TEST_F(FileAccess, TheBoundHoldsForFilesThatGrowOrReportNoSize) {
    write_text(dir / "zehn", "0123456789");
    // The bound is inclusive: ten bytes are read, eleven are refused. Sizes in the message are
    // rounded up to whole MB, so both the 11 bytes and the bound of 10 appear as 1 MB.
    const io::ReadLimit ten{10, "Testdateien"};
    EXPECT_EQ(io::read_file(dir / "zehn", ten).value_or("?"), "0123456789");
    write_text(dir / "elf", "0123456789a");
    EXPECT_EQ(io::read_file(dir / "elf", ten).error(), "Datei zu groß: 1 MB; Testdateien werden bis 1 MB geöffnet");
    // Files under /proc say they are empty and still have bytes.
    const auto status = io::read_file("/proc/self/status", ten);
    ASSERT_FALSE(status.has_value());
    EXPECT_TRUE(status.error().starts_with("Datei zu groß")) << status.error();
    // Without a limit argument the same file is read, although its reported size is 0; a reader
    // that went by that size would return nothing.
    EXPECT_NE(io::read_file("/proc/self/status").value_or("").find("Name:"), std::string::npos);
    EXPECT_EQ(io::read_file_start(dir / "elf", 4).value_or("?"), "0123");
}

TEST_F(FileAccess, StampsFollowTheBytesWithoutHoldingThem) {
    const std::filesystem::path path = dir / "Karte.mindmap";
    write_text(path, "eins");
    const auto first = io::stamp_file(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 4u);
    EXPECT_EQ(io::stamp_file(path), first);
    // Same length as "eins", so the size cannot tell the two apart and the hash has to.
    write_text(path, "zwei");
    const auto second = io::stamp_file(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second->hash, first->hash);
    // A file just written is stamped without reading it back, and the same:
    // the changed-file check before the next save must find it unchanged.
    EXPECT_EQ(io::stamp_written(path, 4, io::content_hash("zwei")), second);
    EXPECT_FALSE(io::stamp_written(path, 5, io::content_hash("zwei"))) << "another size: changed meanwhile";
    // A file far larger than any map is stamped from the disk, not from memory.
    const auto huge = io::stamp_file(sparse("gross", std::uintmax_t(600) << 20));
    ASSERT_TRUE(huge);
    // 600 MB lies above the 512 MB up to which the largest kinds are opened, so the read bounds
    // must not apply to stamping.
    EXPECT_EQ(huge->size, std::uintmax_t(600) << 20);
}

//----- Symbolic and hard links

TEST_F(FileAccess, SavingOntoALinkWritesThroughToTheFileItNames) {
    std::filesystem::create_directories(dir / "echt" / "tief");
    const std::filesystem::path real = dir / "echt" / "tief" / "Karte.md";
    write_text(real, "alt");
    ::chmod(real.c_str(), 0640);
    struct Case {
        const char* what;
        std::vector<std::pair<std::filesystem::path, std::filesystem::path>> links;  // (link, what it says), first is written
    };
    // A relative link is resolved from the folder it lies in, not from the working directory or
    // the first link: in the chain, echt/Mitte.md says tief/Karte.md, which means
    // echt/tief/Karte.md.
    for (const Case& c :
         {Case{"a relative link", {{dir / "Verweis.md", "echt/tief/Karte.md"}}}, Case{"an absolute link", {{dir / "Verweis.md", real}}},
          Case{"a chain of links across folders", {{dir / "Verweis.md", "echt/Mitte.md"}, {dir / "echt" / "Mitte.md", "tief/Karte.md"}}}}) {
        for (const auto& [link, says] : c.links) std::filesystem::create_symlink(says, link);
        const std::string bytes = std::string("neu über ") + c.what;
        ASSERT_TRUE(io::replace_file(c.links.front().first, bytes)) << c.what;
        EXPECT_EQ(read_text(real), bytes) << c.what;
        for (const auto& [link, says] : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.what << ": " << link << " is still a link";
            EXPECT_EQ(std::filesystem::read_symlink(link), says) << c.what;
        }
        struct stat info {};
        ASSERT_EQ(::stat(real.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << c.what;
        EXPECT_EQ(names_in(dir / "echt" / "tief"), std::set<std::string>{"Karte.md"}) << c.what << ": no temporary file stays";
        // remove() deletes the link, not its target. The next case creates Verweis.md again, and
        // create_symlink would throw if it still existed.
        for (const auto& [link, says] : c.links) std::filesystem::remove(link);
    }
}

TEST_F(FileAccess, ADanglingLinkCreatesItsFileAndALoopIsRefused) {
    std::filesystem::create_directories(dir / "ziel");
    std::filesystem::create_symlink("ziel/Neu.md", dir / "Verweis.md");
    ASSERT_TRUE(io::replace_file(dir / "Verweis.md", "angelegt"));
    EXPECT_EQ(read_text(dir / "ziel" / "Neu.md"), "angelegt");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Verweis.md"));

    // A says B and B says A, so following them never reaches a file. The write must fail with
    // ELOOP and not replace one of the links by a regular file.
    std::filesystem::create_symlink("B", dir / "A");
    std::filesystem::create_symlink("A", dir / "B");
    const auto looped = io::replace_file(dir / "A", "nie");
    ASSERT_FALSE(looped);
    EXPECT_EQ(looped.error(), io::system_error_text(ELOOP));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "A"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "B"));
}

// The atomic replace gives the written name a new file: the file's other
// names keep what they had, as the README says.
TEST_F(FileAccess, AHardLinkKeepsTheOldContent) {
    write_text(dir / "Karte.md", "alt");
    std::filesystem::create_hard_link(dir / "Karte.md", dir / "Zweitname.md");
    ASSERT_TRUE(io::replace_file(dir / "Karte.md", "neu"));
    EXPECT_EQ(read_text(dir / "Karte.md"), "neu");
    EXPECT_EQ(read_text(dir / "Zweitname.md"), "alt");
}

//----- Long names

TEST_F(FileAccess, EveryNameTheFileSystemTakesCanBeSaved) {
    const long name_max = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    ASSERT_GE(name_max, 255) << "the folder's file system takes shorter names than these cases need";
    // Builds a name of exactly `bytes` bytes: whole units while three bytes remain for ".md", then
    // x as filler, so no character is cut. For 242 bytes of the four-byte emoji that is 59 units
    // (236 bytes), three x and ".md".
    const auto name_of = [](std::size_t bytes, const std::string& unit) {
        std::string name;
        while (name.size() + unit.size() + 3 <= bytes) name += unit;
        name += std::string(bytes - 3 - name.size(), 'x');
        return name + ".md";
    };
    // A temporary name adds 13 bytes to its target's: a leading dot, a dot with six characters,
    // and ".tmp~". So 242 is the longest name whose full temporary name fits into 255 bytes, and
    // from 243 on a shortened one is needed.
    for (const std::size_t bytes : {242, 243, 250, 254, 255}) {
        for (const std::string unit : {"a", "ä", "😀"}) {
            const std::string name = name_of(bytes, unit);
            ASSERT_EQ(name.size(), bytes);
            const auto saved = io::replace_file(dir / name, "lang");
            ASSERT_TRUE(saved) << bytes << " bytes of " << unit << ": " << saved.error();
            EXPECT_EQ(read_text(dir / name), "lang");
            EXPECT_EQ(names_in(dir), std::set<std::string>{name}) << "no temporary file stays";
            std::filesystem::remove(dir / name);
        }
    }
    const auto too_long = io::replace_file(dir / name_of(256, "a"), "nie");
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error(), "Dateiname zu lang (File name too long)");
}

TEST_F(FileAccess, TemporaryNamesFitTheFolderAndTellWhoseTheyAre) {
    for (const std::size_t length : {1, 100, 242, 243, 250, 255}) {
        const std::string name(length, 'k');
        const std::string temp = io::temporary_name(name, "Ab3dE9", 255);
        EXPECT_LE(temp.size(), 255u) << length;
        EXPECT_TRUE(io::is_temporary_name(temp, name)) << temp;
        EXPECT_TRUE(io::is_temporary_name(temp)) << temp;
        // A shortened name no longer contains the whole target, yet it must not match a different
        // target, even one that begins with the same bytes, or the cleanup during a save would
        // delete another file's temporary.
        EXPECT_FALSE(io::is_temporary_name(temp, std::string(length, 'j'))) << "another target's: " << temp;
        EXPECT_FALSE(io::is_temporary_name(temp, name + "k")) << "a longer target's: " << temp;
    }
    EXPECT_EQ(io::temporary_name("Karte.mindmap", "Ab3dE9", 255), ".Karte.mindmap.Ab3dE9.tmp~");
    // Cut between characters: the short form stays valid UTF-8.
    const std::string umlauts = std::string(240, 'a') + "äääääääää";
    const std::string temp = io::temporary_name(umlauts, "Ab3dE9", 255);
    // 0xC3 is the first of the two bytes of ä. Right before the tilde that ends the kept part it
    // would mean that the character was cut in half.
    EXPECT_NE(static_cast<unsigned char>(temp[temp.find('~') - 1]), 0xC3) << temp;
}

//----- Stale temporary files

TEST_F(FileAccess, WritingATargetAgainRemovesItsStaleTemporaryFilesOnly) {
    const std::string long_name = std::string(250, 'L') + ".md";
    const std::string other_long = std::string(250, 'L') + ".mm";  // same prefix, another target
    const std::set<std::string> stale = {".Karte.mindmap.Ab3dE9.tmp~", ".Karte.mindmap.000000.tmp~",
                                         io::temporary_name(long_name, "Zz9yY8", 255)};
    // Each name misses the pattern of the two targets: five characters instead of six, a dash
    // among them, no final tilde, no leading dot, another target, no random part, or something
    // after the tilde. These may be a user's own files and have to stay.
    const std::set<std::string> kept = {".Karte.mindmap.Ab3dE.tmp~",
                                        ".Karte.mindmap.Ab-dE9.tmp~",
                                        ".Karte.mindmap.Ab3dE9.tmp",
                                        "Karte.mindmap.Ab3dE9.tmp~",
                                        ".Andere.mindmap.Ab3dE9.tmp~",
                                        ".Karte.mindmap.tmp~",
                                        "Karte.tmp~",
                                        ".Karte.mindmap.Ab3dE9.tmp~x",
                                        ".Karte.mindmap.Ab3dE9.tmp~.png",
                                        io::temporary_name(other_long, "Zz9yY8", 255)};
    for (const std::string& name : stale) write_text(dir / name, "halb");
    for (const std::string& name : kept) write_text(dir / name, "fremd");
    ASSERT_TRUE(io::replace_file(dir / "Karte.mindmap", "neu"));
    ASSERT_TRUE(io::replace_file(dir / long_name, "neu"));
    std::set<std::string> expected = kept;
    expected.insert("Karte.mindmap");
    expected.insert(long_name);
    EXPECT_EQ(names_in(dir), expected);
}

TEST_F(FileAccess, TheCleanerSparesLiveWritersLinksAndFoldersOfOurName) {
    std::filesystem::create_directories(dir / "alt");
    write_text(dir / "geheim", "unberührt");
    const std::filesystem::path live = dir / ".autosave.mindmap.Live00.tmp~";
    write_text(live, "wird geschrieben");
    // A live writer holds the lock on its temporary file; the kernel
    // checks it per open file, so a second open of our own contends like
    // another process would.
    const int writer = ::open(live.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    // A link and a folder whose names fit the pattern. Neither is a file a writer left, and
    // following the link would touch `geheim`.
    std::filesystem::create_symlink(dir / "geheim", dir / ".geheim.Link00.tmp~");
    std::filesystem::create_directories(dir / ".ordner.Dir000.tmp~");
    write_text(dir / ".settings.json.Stale0.tmp~", "{");
    write_text(dir / ".Bild.png.Stale1.tmp~", "PNG");
    // Mode 0200, set next, permits writing but no reading; the file still has to go, so the
    // cleaner cannot depend on opening it for reading.
    write_text(dir / ".lesbar-nicht.md.Stale2.tmp~", "x");
    ::chmod((dir / ".lesbar-nicht.md.Stale2.tmp~").c_str(), 0200);
    write_text(dir / "settings.json", "{}");

    // The three are the leftovers of settings.json, Bild.png and lesbar-nicht.md, so this cleaner
    // is not tied to one target or to map files.
    EXPECT_EQ(io::remove_stale_temporaries(dir), 3u);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"alt", "geheim", ".autosave.mindmap.Live00.tmp~", ".geheim.Link00.tmp~",
                                                    ".ordner.Dir000.tmp~", "settings.json"}));
    EXPECT_EQ(read_text(dir / "geheim"), "unberührt");
    // autosave.mindmap is the live file's own target, so the name check passes and the lock alone
    // keeps the file from being removed.
    ASSERT_TRUE(io::replace_file(dir / "autosave.mindmap", "neu")) << "writing the same target leaves the live one too";
    EXPECT_TRUE(std::filesystem::exists(live));
    ::close(writer);  // the writer died
    // Closing the last descriptor released the lock, so the same file now counts as stale and is
    // the one removed.
    EXPECT_EQ(io::remove_stale_temporaries(dir), 1u);
    EXPECT_FALSE(std::filesystem::exists(live));
    EXPECT_EQ(io::remove_stale_temporaries(dir / "fehlt"), 0u);
}

}  // namespace
