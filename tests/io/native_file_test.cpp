// io::save_doc and io::load_any: file framing, recognition by extension,
// repair on load and the failure cases.

#include <fstream>

#include <csignal>
#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "io/load_any.h"
#include "io/native/native.h"
#include "temp_dir.h"

using namespace model;

namespace {

// A file that cannot be opened reads as an empty string, not as an error. A check that some text
// is absent would then pass, so tests confirm the save first.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary: it truncates an existing file and closes at the end of the statement,
// so the bytes are on file before the next line runs. A failed write goes unreported.
void write_text(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// GoogleTest builds a new fixture for every test, so each one calls make_test_dir() itself.
// Several tests count the entries of `dir` and therefore need it to start empty.
struct NativeFile : ::testing::Test {
    std::filesystem::path dir = make_test_dir();
};

}  // namespace

TEST_F(NativeFile, SaveAndLoadGiveAnEqualDocument) {
    Document doc = Document::sample(Date{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}});
    Sheet& sheet = doc.sheets[0];
    // Topic 11 has to exist in the sample, since the pointer is used unchecked. It gets a fill of
    // NO_COLOR and text with two-, three- and four-byte UTF-8 sequences, all of which must survive
    // the round trip.
    sheet.get_mut(11)->fill = NO_COLOR;
    sheet.get_mut(11)->text = "Behörden 🏛️ 😀";
    sheet.rainbow = false;
    const auto path = dir / "Umzug.mindmap";
    ASSERT_TRUE(io::save_doc(doc, path).has_value());
    const auto back = io::load_any(path);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, doc);
    // The `{}` is a default-constructed directory_iterator, which is the end iterator. The one
    // entry counted is the saved map itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";

    const std::string text = read_text(path);
    // Pins the layout byte for byte: two spaces per level, `format` and `version` before the
    // sheets, `active` last and no newline after the closing brace.
    EXPECT_TRUE(text.starts_with("{\n  \"format\": \"mindmap\",\n  \"version\": 1,\n  \"sheets\": [\n"));
    EXPECT_TRUE(text.ends_with("\n  \"active\": 0\n}"));
    EXPECT_NE(text.find("Behörden 🏛️ 😀"), std::string::npos);
}

TEST_F(NativeFile, SaveReplacesAnExistingFile) {
    const auto path = dir / "Karte.mindmap";
    // "alt" is no JSON, so the load below can only succeed if the old content is gone completely.
    write_text(path, "alt");
    Document doc;
    doc.sheets[0].title = "neu";
    ASSERT_TRUE(io::save_doc(doc, path).has_value());
    EXPECT_EQ(io::load_any(path)->sheets[0].title, "neu");
}

TEST_F(NativeFile, PlantedLinkAtAGuessableNameIsNeverWrittenThrough) {
    // Links at every name an attacker could guess; the save must go through
    // a fresh temporary file and leave their target alone.
    write_text(dir / "geheim", "unberührt");
    for (const char* name : {"Karte.tmp~", ".Karte.mindmap.tmp~", "Karte.mindmap.tmp~"})
        std::filesystem::create_symlink(dir / "geheim", dir / name);
    // Refusing to save would not be enough: with all three names taken, the save still has to
    // succeed and leave a loadable map.
    ASSERT_TRUE(io::save_doc(Document{}, dir / "Karte.mindmap").has_value());
    EXPECT_EQ(read_text(dir / "geheim"), "unberührt");
    EXPECT_TRUE(io::load_any(dir / "Karte.mindmap").has_value());
}

TEST_F(NativeFile, ReplacedFileKeepsItsPermissions) {
    const auto path = dir / "Karte.mindmap";
    write_text(path, "alt");
    ::chmod(path.c_str(), 0640);
    // The content arrives through a new temporary file, which has a mode of its own. The save has
    // to carry the old file's mode over, or 0640 would be lost with each replacement.
    ASSERT_TRUE(io::save_doc(Document{}, path).has_value());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permissions along with the
    // setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The disk filling up mid-write, as a file size limit: the write fails with
// EFBIG, like ENOSPC, after part of the bytes went out.
TEST_F(NativeFile, FullDiskLeavesTheTargetAndNoTemporaryFile) {
    const auto path = dir / "Karte.mindmap";
    write_text(path, "alt");
    Document big;
    // The topic texts alone come to 2000 × 24 = 48,000 bytes, far beyond the limit of 4096 set
    // below, so the write is cut off partway.
    for (int i = 0; i < 2000; ++i) big.sheets[0].add_child(1, "ein Thema mit etwas Text");
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Only when it is ignored does the write return EFBIG for
    // save_doc to report.
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. A lowered hard limit could not be raised again without
    // privileges, and the rest of the test program would be stuck with it.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is only stored here and checked after the limit and the signal handler are
    // restored, because a failing ASSERT returns at once and would leave both in place for later
    // tests.
    const auto result = io::save_doc(big, path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, old_handler);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Datei zu groß (File too large)");
    EXPECT_EQ(read_text(path), "alt");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
}

TEST_F(NativeFile, FileKindByExtensionInAnyCase) {
    struct Case {
        const char* name;
        io::FileKind kind;
    };
    // Only the path counts here, as none of these files exist. The extension is taken from the
    // last component ("x.md/Karte" has none), and a bare ".xmind" counts as an extension, unlike
    // in std::filesystem::path::extension(). Unknown, empty and missing extensions all give
    // Native.
    for (const Case& c :
         {Case{"Karte.mindmap", io::FileKind::Native}, Case{"Karte.MINDMAP", io::FileKind::Native},
          Case{"Karte.json", io::FileKind::Native}, Case{"Karte", io::FileKind::Native}, Case{"Karte.", io::FileKind::Native},
          Case{"Karte.XMind", io::FileKind::XMind}, Case{".xmind", io::FileKind::XMind}, Case{"Notizen.TXT", io::FileKind::Markdown},
          Case{"a.md", io::FileKind::Markdown}, Case{"a.Markdown", io::FileKind::Markdown}, Case{"x.md/Karte", io::FileKind::Native},
          Case{"Karte.mdx", io::FileKind::Native}, Case{"Karte.MM", io::FileKind::FreeMind}, Case{"Liste.Opml", io::FileKind::Opml}})
        EXPECT_EQ(io::classify_path(dir / c.name), c.kind) << c.name;
}

TEST_F(NativeFile, NativeFilesOfAnyNameAreRead) {
    for (const char* name : {"Karte.MINDMAP", "Karte.json", "Karte"}) {
        // A title is the only member given; whatever else a sheet has must be filled in by the
        // reader.
        write_text(dir / name, R"({"sheets":[{"title":"gelesen"}]})");
        const auto doc = io::load_any(dir / name);
        ASSERT_TRUE(doc.has_value()) << name << ": " << doc.error();
        EXPECT_EQ(doc->sheets[0].title, "gelesen");
    }
}

TEST_F(NativeFile, OtherFormatsGoToTheirOwnReaders) {
    // Markdown text under an XMind name is no ZIP archive; the text names load as Markdown.
    write_text(dir / "Karte.XMind", "# Titel\n");
    // The extension decides which reader runs, and there is no second attempt as Markdown when
    // that reader fails.
    EXPECT_FALSE(io::load_any(dir / "Karte.XMind").has_value());
    for (const char* name : {"Notizen.TXT", "a.md"}) {
        write_text(dir / name, "# Titel\n");
        auto doc = io::load_any(dir / name);
        ASSERT_TRUE(doc.has_value()) << name;
        EXPECT_EQ(doc->sheets[0].get(doc->sheets[0].root)->text, "Titel");
    }
}

// What failed comes first, in German; the reader's detail after it.
TEST_F(NativeFile, UnreadableContentIsReportedWithThePrefix) {
    struct Case {
        const char* text;
        const char* starts;
        const char* contains;
    };
    // Lines and columns count from 1, and a premature end is reported one past the last character:
    // `{"sheets":[` has 11 characters, so column 12. The overflowing number is checked without a
    // position. The layout case is valid JSON of the wrong structure, so it has a different prefix
    // and names the member's path. In the last case \xc3 opens a two-byte sequence that \x28
    // cannot continue.
    for (const Case& c : {Case{"", "Die Datei ist kein gültiges JSON (Zeile 1, Spalte 1): ", "unexpected end of input"},
                          Case{"{\"sheets\":[", "Die Datei ist kein gültiges JSON (Zeile 1, Spalte 12): ", "unexpected end of input"},
                          Case{"{\n\"a\": 1e999}", "Die Datei ist kein gültiges JSON", "number overflow"},
                          Case{"{\"sheets\":[{\"layout\":\"Quer\"}]}",
                               "Die Datei passt nicht zum erwarteten Aufbau: ", "sheets[0].layout: unknown variant"},
                          Case{"{\"a\":\"\xc3\x28\"}", "Die Datei ist kein gültiges JSON (Zeile 1, Spalte ", "ill-formed UTF-8"}}) {
        write_text(dir / "kaputt.mindmap", c.text);
        const auto doc = io::load_any(dir / "kaputt.mindmap");
        ASSERT_FALSE(doc.has_value()) << c.text;
        EXPECT_TRUE(doc.error().starts_with(c.starts)) << doc.error();
        EXPECT_NE(doc.error().find(c.contains), std::string::npos) << doc.error();
        // The JSON library puts a tag of this form in front of its messages; it must be cut off
        // before the text reaches the user.
        EXPECT_EQ(doc.error().find("[json.exception"), std::string::npos) << doc.error();
    }
}

TEST_F(NativeFile, InconsistentFilesAreRepairedOnLoad) {
    write_text(dir / "leer.mindmap", "{}");
    // Comparing the result directly with a Document is also false when the load failed, so no
    // separate has_value() check is needed.
    EXPECT_EQ(io::load_any(dir / "leer.mindmap"), Document{});
    // Each value breaks one rule: `active` points past the single sheet, root 7 names no topic,
    // the line width is zero, topic 1 lists itself and a missing topic 9 as children, and topic 2
    // carries an id that differs from its key.
    write_text(dir / "schief.mindmap", R"({"active":5,"sheets":[{"root":7,"line_width":0,
        "topics":{"1":{"children":[1,2,9]},"2":{"id":9,"parent":1}},"relations":[{"id":40,"from":1,"to":2}]}]})");
    const auto doc = io::load_any(dir / "schief.mindmap");
    ASSERT_TRUE(doc.has_value()) << doc.error();
    const Sheet& sheet = doc->sheets[0];
    EXPECT_EQ(doc->active, 0u);
    EXPECT_EQ(sheet.root, 3u);  // first free id at or above the file's next_id 2
    EXPECT_EQ(sheet.get(3)->text, "Zentrales Thema");
    // Of the children 1, 2 and 9 only 2 stays: a topic cannot be its own child, and 9 does not
    // exist.
    EXPECT_EQ(sheet.get(1)->children, std::vector<TopicId>{2});
    // The key in `topics` wins over the `id` member, which said 9.
    EXPECT_EQ(sheet.get(2)->id, 2u);
    // Relations draw on the same ids as topics, so relation 40 pushes the next free id to 41,
    // although the highest topic is 3.
    EXPECT_EQ(sheet.next_id, 41u);
    EXPECT_EQ(sheet.line_width, 1.0f);
}

TEST_F(NativeFile, SystemErrorsAreReported) {
    const auto missing = io::load_any(dir / "fehlt.mindmap");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "Datei oder Ordner nicht gefunden (No such file or directory)");
    EXPECT_FALSE(io::load_any(dir).has_value());

    // The save reports the missing parent folder and does not create it.
    const auto nowhere = io::save_doc(Document{}, dir / "gibt_es_nicht" / "Karte.mindmap");
    ASSERT_FALSE(nowhere.has_value());
    EXPECT_EQ(nowhere.error(), "Datei oder Ordner nicht gefunden (No such file or directory)");
    EXPECT_FALSE(std::filesystem::exists(dir / "gibt_es_nicht"));

    Document bad;
    // JSON has no notation for infinity, so this document cannot be written. The failure must show
    // before the existing file is replaced.
    bad.sheets[0].line_width = std::numeric_limits<float>::infinity();
    const auto path = dir / "bleibt.mindmap";
    write_text(path, "alt");
    EXPECT_FALSE(io::save_doc(bad, path).has_value());
    EXPECT_EQ(read_text(path), "alt");
}

TEST_F(NativeFile, FailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
    // A folder in the target's place makes the rename fail after the
    // temporary file is written.
    const auto target = dir / "Ordner.mindmap";
    std::filesystem::create_directories(target / "inhalt");
    const auto result = io::save_doc(Document{}, target);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(target / "inhalt"));
    // The single entry is the folder `Ordner.mindmap` itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
}

TEST_F(NativeFile, WriteFailureLeavesTheTargetUnchanged) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const auto locked = dir / "gesperrt";
    std::filesystem::create_directories(locked);
    write_text(locked / "Karte.mindmap", "alt");
    ::chmod(locked.c_str(), 0500);
    // Mode 0500 lets the folder be read and entered, but no entry can be created in it, so not
    // even a temporary file can be made. Write permission returns before the first ASSERT, which
    // could otherwise leave a locked folder behind.
    const auto result = io::save_doc(Document{}, locked / "Karte.mindmap");
    ::chmod(locked.c_str(), 0700);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Zugriff verweigert (Permission denied)");
    EXPECT_EQ(read_text(locked / "Karte.mindmap"), "alt");
}

TEST_F(NativeFile, ChainOfAHundredThousandTopicsLoads) {
    // Written compactly by hand: the pretty form would be 70 MB, slow under
    // the sanitizers, and the reader does not follow the tree anyway.
    constexpr TopicId count = 100000;
    std::string text = R"({"sheets":[{"topics":{)";
    // Topic 1 becomes `"1":{"children":[2]},` and topic 2 `"2":{"parent":1,"children":[3]},`. The
    // last topic has an empty child list and no comma after it.
    for (TopicId id = 1; id <= count; ++id) {
        text += "\"" + std::to_string(id) + "\":{";
        if (id > 1) text += "\"parent\":" + std::to_string(id - 1) + ",";
        text += "\"children\":[" + (id < count ? std::to_string(id + 1) : "") + "]}";
        text += id < count ? "," : "";
    }
    text += "}}]}";
    write_text(dir / "Kette.mindmap", text);
    const auto doc = io::load_any(dir / "Kette.mindmap");
    ASSERT_TRUE(doc.has_value()) << doc.error();
    const Sheet& sheet = doc->sheets[0];
    // The root is level 0 and every topic lies one below its predecessor, so topic 100,000 is at
    // level 99,999.
    EXPECT_EQ(sheet.level(count), count - 1);
    EXPECT_EQ(sheet.next_id, count + 1);
    // Copying, comparing or destroying the document with one call per tree level could exhaust the
    // stack at this depth.
    const Document copy = *doc;  // NOLINT(performance-unnecessary-copy-initialization): the copy is what is tested
    EXPECT_EQ(copy, *doc);
}

TEST_F(NativeFile, UnknownExtensionsAreRecognisedByTheirFirstBytes) {
    struct Case {
        const char* bytes;
        io::FileKind kind;
    };
    // "PK\x03\x04" is how a ZIP entry starts. For XML the root element decides: a byte order mark,
    // declaration, comment, doctype or leading blanks may precede it, and its name must match in
    // full, so `<mapping/>` is not `<map>`. A comment that never closes must end the search and
    // give Native, as does empty input.
    for (const Case& c :
         {Case{"PK\x03\x04rest", io::FileKind::XMind}, Case{"<map version=\"1.0.1\">", io::FileKind::FreeMind},
          Case{"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a <map> -->\n<!DOCTYPE x>\n<map>", io::FileKind::FreeMind},
          Case{"  <opml version=\"2.0\">", io::FileKind::Opml}, Case{"<mapping/>", io::FileKind::Native},
          Case{"{\"sheets\": []}", io::FileKind::Native}, Case{"", io::FileKind::Native}, Case{"<!-- never closed", io::FileKind::Native}})
        EXPECT_EQ(io::sniff_kind(c.bytes), c.kind) << c.bytes;

    // By extension alone both names would count as Native; load_any has to look at the content to
    // find the right reader.
    write_text(dir / "Karte.backup", "<map><node TEXT=\"aus FreeMind\"/></map>");
    write_text(dir / "Liste", "<opml><body><outline text=\"aus OPML\"/></body></opml>");
    EXPECT_EQ(io::load_any(dir / "Karte.backup")->sheets[0].get(1)->text, "aus FreeMind");
    EXPECT_EQ(io::load_any(dir / "Liste")->sheets[0].get(1)->text, "aus OPML");
    // A known extension is trusted: an outline named .mindmap is no native map.
    write_text(dir / "falsch.mindmap", "<opml/>");
    EXPECT_FALSE(io::load_any(dir / "falsch.mindmap").has_value());
}

TEST_F(NativeFile, UnknownMarkersAreWrittenOnlyWhenThereAreSome) {
    Document doc = Document::sample(Date{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}});
    ASSERT_TRUE(io::save_doc(doc, dir / "ohne.mindmap").has_value());
    EXPECT_EQ(read_text(dir / "ohne.mindmap").find("unknown_markers"), std::string::npos);
    // In a topic `unknown_markers` comes after `boundary_label`, so a comma behind the label would
    // mean that the list was written even though it is empty.
    EXPECT_EQ(read_text(dir / "ohne.mindmap").find("\"boundary_label\": \"\","), std::string::npos)
        << "the last member of a topic still ends without a comma";
    doc.sheets[0].get_mut(1)->unknown_markers = {"people-red", "c_simbol-x"};
    ASSERT_TRUE(io::save_doc(doc, dir / "mit.mindmap").has_value());
    EXPECT_NE(read_text(dir / "mit.mindmap").find("\"unknown_markers\": [\n"), std::string::npos);
    EXPECT_EQ(io::load_any(dir / "mit.mindmap"), doc);
}

namespace {

// A document with one picture shown by two topics and one no topic shows.
Document doc_with_pictures() {
    Document doc;
    Sheet& s = doc.sheets[0];
    const TopicId a = s.add_child(s.root, "Foto");
    const TopicId b = s.add_child(s.root, "Noch einmal");
    // Both lengths are given explicitly because the second literal begins with a NUL, at which a
    // string built from the bare pointer would end. The data thus covers NUL, control and
    // non-UTF-8 bytes.
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\x01\xff\x7f bytes of every kind", 24);
    // The hash is a made-up string, not computed from the bytes. Topics refer to a picture by it
    // through `image`.
    doc.resources.push_back({"0123456789abcdef", "image/png", 640, 480, model::Blob::of(bytes)});
    // The unused picture has to stay last: the round-trip test removes it from the expected
    // document with pop_back().
    doc.resources.push_back({"fedcba9876543210", "image/jpeg", 10, 10, model::Blob::of("unused")});
    for (TopicId id : {a, b}) {
        Topic& t = *s.get_mut(id);
        t.image = "0123456789abcdef";
        t.image_name = "urlaub.png";
        t.image_width = 240.0f;
        t.image_height = 180.0f;
    }
    // Only the second topic sets this, so both values of the flag pass through the file.
    s.get_mut(b)->image_left = true;
    return doc;
}

}  // namespace

TEST_F(NativeFile, MapsWithoutPicturesKeepTheirExactText) {
    const Document doc = Document::sample(Date{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}});
    const auto text = io::write_doc_json(doc);
    ASSERT_TRUE(text);
    // The opening quote in `"\"image"` limits the search to strings that begin with "image"; the
    // bare word inside a topic's text would not count.
    for (const char* member : {"resources", "\"image", "image_width", "image_left"})
        EXPECT_EQ(text->find(member), std::string::npos) << member << " is written only when a topic has a picture";
    const auto read = io::read_doc_json(*text);
    ASSERT_TRUE(read);
    // Writing what was read must reproduce the text, which catches changes in member order or
    // number format that comparing documents would miss.
    EXPECT_EQ(io::write_doc_json(*read), text) << "read and written again, byte for byte";
}

TEST_F(NativeFile, PicturesTravelInTheFileOnceAndComeBackByteForByte) {
    const Document doc = doc_with_pictures();
    ASSERT_TRUE(io::save_doc(doc, dir / "bilder.mindmap").has_value());
    const std::string text = read_text(dir / "bilder.mindmap");
    EXPECT_NE(text.find("\"resources\": [\n"), std::string::npos);
    // The hash must not occur anywhere in the text, neither in the resource list nor in a topic.
    EXPECT_EQ(text.find("fedcba9876543210"), std::string::npos) << "a picture no topic shows is not saved";
    auto loaded = io::load_any(dir / "bilder.mindmap");
    ASSERT_TRUE(loaded) << loaded.error();
    Document expected = doc;
    expected.resources.pop_back();
    EXPECT_EQ(*loaded, expected);
    // Compares the raw bytes themselves, including the NUL, apart from the document comparison
    // above.
    EXPECT_EQ(loaded->resources.at(0).data.view(), doc.resources[0].data.view());
}

TEST_F(NativeFile, DamagedResourcesFailWithTheirPlace) {
    struct Case {
        const char* resources;
        const char* says;
    };
    // A bad value is reported with the index of its entry, and a missing member by name. The last
    // two cases have the wrong shape: an object where the list belongs, and a number where an
    // entry belongs.
    for (const Case& c : {Case{R"([{"hash": "a", "data": "не base64"}])", "resources[0].data: invalid value"},
                          Case{R"([{"hash": "a"}])", "missing member \"data\""}, Case{R"([{"data": "AAAA"}])", "missing member \"hash\""},
                          Case{R"({"hash": "a"})", "resources"}, Case{R"([7])", "resources"}}) {
        // The empty sheet is valid by itself, so a failure can only come from the resources.
        const std::string text = std::string(R"({"sheets": [{}], "resources": )") + c.resources + "}";
        const auto read = io::read_doc_json(text);
        ASSERT_FALSE(read) << c.resources;
        EXPECT_NE(read.error().find(c.says), std::string::npos) << read.error();
    }
}
