// Broken files of every kind the editor opens, through load_any as the editor
// and the command line open them: each message starts in German with what
// failed and keeps the library's detail after it; no library tag leaks out.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "io/load_any.h"
#include "io/native/native.h"
#include "zip_fixture.h"

namespace {

struct Case {
    const char* file;  // its extension picks the reader
    std::string bytes;
    const char* starts;  // German: what failed
    const char* detail;  // the library's or reader's own words, kept
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.file; }

class ReaderMessage : public testing::TestWithParam<Case> {};

TEST_P(ReaderMessage, SaysWhatFailedFirst) {
    const Case& c = GetParam();
    const std::string path = fixture::scratch_dir(std::string("reader_messages_") + c.file) + "/" + c.file;
    std::ofstream(path, std::ios::binary) << c.bytes;
    const auto doc = io::load_any(path);
    ASSERT_FALSE(doc) << c.file;
    EXPECT_TRUE(doc.error().starts_with(c.starts)) << doc.error();
    EXPECT_NE(doc.error().find(c.detail), std::string::npos) << doc.error();
    EXPECT_EQ(doc.error().find("[json.exception"), std::string::npos) << doc.error();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderMessage,
    testing::Values(
        Case{"syntax.mindmap", "{\n  \"sheets\": [\n    {\"title\" \"x\"}",
             "Die Datei ist kein gültiges JSON (Zeile 3, Spalte 16): ", "syntax error"},
        Case{"overflow.mindmap", "{\"version\": 1e400}", "Die Datei ist kein gültiges JSON", "number overflow"},
        Case{"form.mindmap", "{\"sheets\": 3}", "Die Datei passt nicht zum erwarteten Aufbau: ", "sheets: invalid type"},
        Case{"empty.xmind", "", "Keine gültige XMind-Datei: ", "Not a zip archive"},
        Case{"nothing.xmind", fixture::make_zip({{"metadata.json", "{}"}}), "Keine XMind-Datei: content.json und content.xml fehlen", ""},
        Case{"json.xmind", fixture::make_zip({{"content.json", "[{\"id\": 1e400}]"}}), "content.json ist kein gültiges JSON",
             "number overflow"},
        Case{"broken.xmind", fixture::make_zip({{"content.json", "[{]"}}),
             "content.json ist kein gültiges JSON (Zeile 1, Spalte 3): ", "syntax error"},
        Case{"old.xmind", fixture::make_zip({{"content.xml", "<xmap-content><sheet id=1/></xmap-content>"}}),
             "content.xml ist kein gültiges XML (Byte ", "Error parsing element attribute"},
        Case{"attribute.mm", "<map><node TEXT=a/></map>", "Die Datei ist kein gültiges XML (Byte 17): ", "Error parsing element attribute"},
        Case{"other.mm", "<html/>", "Keine FreeMind-/Freeplane-Datei", "html"},
        Case{"attribute.opml", "<opml><body><outline text=x/></body></opml>", "Die Datei ist kein gültiges XML (Byte ",
             "Error parsing element attribute"},
        Case{"bytes.md", "# Titel\n\xC3\x28", "Kein gültiger UTF-8-Text", "Byte 9"}));

}  // namespace
