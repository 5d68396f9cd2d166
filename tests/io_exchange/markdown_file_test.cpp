// The Markdown branch of io::load_any: title from the file name, the text
// checks, and a document that is not repaired.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "io/load_any.h"
#include "io/markdown/markdown.h"
#include "io/native/native.h"
#include "zip_fixture.h"

namespace {

// Checks how a path becomes a title and how io::load_any handles text files. The first test calls
// markdown_title on bare paths; the second writes bytes to a scratch directory, loads them and
// compares the sheet or the error message.
TEST(MarkdownFile, TitleFromTheFileName) {
    // Just the last extension is cut, and a path without a usable name gives "Import". Each
    // invalid byte in the last row turns into one replacement character.
    const std::pair<const char*, const char*> cases[] = {
        {"/x/Reise.md", "Reise"},
        {"/x/Reise.2025.markdown", "Reise.2025"},
        {"notes.TXT", "notes"},
        {"/x/.md", "Import"},
        {"/x/", "Import"},
        {"ohne", "ohne"},
        {"/x/Gr\xFC\xDF.md", "Gr\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(io::markdown_title(path), title) << path;
}

TEST(MarkdownFile, LoadAny) {
    const std::filesystem::path dir = fixture::scratch_dir("markdown_file");
    const auto write = [&](const char* name, const std::string& bytes) {
        // Binary mode stores the bytes unchanged, and the temporary stream closes before the path
        // is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };

    const auto plain = io::load_any(write("Liste.txt", "Eins\n  - a\n"));
    ASSERT_TRUE(plain) << plain.error();
    ASSERT_EQ(plain->sheets.size(), 1u);
    EXPECT_EQ(plain->sheets[0].title, "Liste");
    EXPECT_EQ(plain->sheets[0].get(1)->text, "Liste");
    EXPECT_EQ(plain->sheets[0].get(1)->note, "Eins");
    // Not repaired: next_id stays what the reader left, the topic count as read.
    EXPECT_EQ(plain->sheets[0].topics.size(), 2u);

    const auto bom = io::load_any(write("bom.MD", "\xEF\xBB\xBF# Titel\n- a\n"));
    ASSERT_TRUE(bom);
    EXPECT_EQ(bom->sheets[0].title, "Titel");

    // "# Gr" fills bytes 1 to 4, so the error names byte 5. The literal is split because "e" would
    // otherwise extend the \xDF escape.
    const auto latin1 = io::load_any(write("alt.md",
                                           "# Gr\xFC\xDF"
                                           "e\n"));
    ASSERT_FALSE(latin1);
    EXPECT_EQ(latin1.error(), "Kein gültiger UTF-8-Text (Byte 5)");

    const auto missing = io::load_any(dir / "fehlt.markdown");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Datei oder Ordner nicht gefunden (No such file or directory)");
}

}  // namespace
