// The command line of the converter: numbers are read strictly, options that
// do not apply to the output's kind are refused, and the progress of a long
// picture export is reported sparsely on stderr.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/convert.h"
#include "app/merge_command.h"
#include "app/picture_convert.h"

namespace {

// Cuts at every single space, so two spaces in a row would give an empty word, while one trailing
// space adds none and an empty line gives an empty list. The words are views into the text passed
// in, which must outlive them; the tests pass string literals, which do.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        out.push_back(line.substr(0, space));
        // For the last word find gives npos, and substr has already taken the rest of the line.
        // The loop must stop here: npos + 1 wraps to 0, so remove_prefix would drop nothing and
        // the last word would be added forever.
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return out;
}

struct Case {
    const char* args;   // after "--convert"
    const char* error;  // the start of the error text; empty: accepted
};

class ConvertArgs : public testing::TestWithParam<Case> {};

// Runs once per row of the table below. An empty error text means the line has to parse; otherwise
// the parse has to fail with a message that begins with the given text, so a row can state as much
// or as little of the message as it needs.
TEST_P(ConvertArgs, AcceptedOrRefusedWithReason) {
    const std::vector<std::string_view> args = split(GetParam().args);
    const auto request = app::parse_convert(args);
    const std::string_view error = GetParam().error;
    if (error.empty()) {
        EXPECT_TRUE(request) << GetParam().args << ": " << (request ? "" : request.error());
    } else {
        // An ASSERT, as it leaves the test on failure: error() on the next line may only be read
        // when the parse was refused.
        ASSERT_FALSE(request) << GetParam().args;
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(request.error().rfind(error, 0), 0u) << GetParam().args << ": " << request.error();
    }
}

// The accepted rows mark the limits next to the refused ones: map number 1000000000 passes but one
// too large for 64 bits does not, "150%" passes but a bare "%" does not, and "03" passes as a
// level although "3.0" fails. The .mindmap and .mm rows with --sheet are accepted too.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvertArgs,
    testing::Values(Case{"a.mindmap b.md", ""}, Case{"a.mindmap b.md --levels 6", ""}, Case{"a.mindmap b.md --all-maps", ""},
                    Case{"a.mindmap b.opml --all-maps", ""}, Case{"a.mindmap b.png --scale 150", ""},
                    Case{"a.mindmap b.png --scale 150%", ""}, Case{"a.mindmap b.svg --sheet 2", ""},
                    Case{"a.mindmap b.pdf --sheet 1000000000 --scale 1", ""},
                    // Numbers: whole and decimal, in range, nothing after them.
                    Case{"a.mindmap b.png --sheet 1e300", "--sheet erwartet die Nummer einer Map als ganze Zahl ab 1, nicht \"1e300\""},
                    Case{"a.mindmap b.png --sheet 0", "--sheet erwartet"}, Case{"a.mindmap b.png --sheet -1", "--sheet erwartet"},
                    Case{"a.mindmap b.png --sheet +2", "--sheet erwartet"}, Case{"a.mindmap b.png --sheet 2.0", "--sheet erwartet"},
                    Case{"a.mindmap b.png --sheet 2x", "--sheet erwartet"}, Case{"a.mindmap b.png --sheet 0x10", "--sheet erwartet"},
                    Case{"a.mindmap b.png --sheet 99999999999999999999999", "--sheet erwartet"},
                    Case{"a.mindmap b.png --sheet", "--sheet braucht eine Zahl"},
                    Case{"a.mindmap b.png --scale 1e3", "--scale erwartet Prozent als ganze Zahl von 1 bis 1000"},
                    Case{"a.mindmap b.png --scale 150.5", "--scale erwartet"}, Case{"a.mindmap b.png --scale 1001", "--scale erwartet"},
                    Case{"a.mindmap b.png --scale 0", "--scale erwartet"}, Case{"a.mindmap b.png --scale nan", "--scale erwartet"},
                    Case{"a.mindmap b.png --scale %", "--scale erwartet"}, Case{"a.mindmap b.md --levels 7", "--levels erwartet"},
                    Case{"a.mindmap b.md --levels 3.0", "--levels erwartet"}, Case{"a.mindmap b.md --levels 03", ""},
                    // Options the output's kind ignores.
                    Case{"a.mindmap b.md --scale 200", "--scale gilt nur für .png, .svg und .pdf, nicht für b.md"},
                    Case{"a.mindmap b.mindmap --sheet 2", ""}, Case{"a.mindmap b.mm --sheet 2", ""},
                    Case{"a.mindmap b.md --sheet 2 --all-maps", "--sheet und --all-maps schließen einander aus"},
                    Case{"a.mindmap b.xmind --scale 200", "--scale gilt nur für"},
                    Case{"a.mindmap b.png --levels 2", "--levels gilt nur für .md"},
                    Case{"a.mindmap b.mm --all-maps", "--all-maps gilt nur für .md und .opml, nicht für b.mm"},
                    Case{"a.mindmap b.svg --all-maps", "--all-maps gilt nur für"},
                    // The rest of the line.
                    Case{"a.mindmap b.png --scale 100 --scale 200", "--scale steht zweimal da"},
                    Case{"a.mindmap b.png --size 2", "unbekannte Option --size"}, Case{"a.mindmap", "--convert braucht genau"},
                    Case{"a.mindmap b.doc", "unbekannte Ausgabe-Endung: b.doc"}));

TEST(ConvertArgs, NumbersReachTheRequest) {
    const std::vector<std::string_view> args = split("a.mindmap b.pdf --sheet 3 --scale 250%");
    const auto request = app::parse_convert(args);
    ASSERT_TRUE(request);
    // Maps are counted from 1 on the command line and from 0 in the request, so --sheet 3 arrives
    // as 2.
    EXPECT_EQ(request->sheet, 2u);
    // The scale is optional in the request. The fallback 0 differs from 2.5, so a scale that got
    // lost fails here; 250% becomes the factor 2.5.
    EXPECT_FLOAT_EQ(request->scale.value_or(0.0f), 2.5f);
    EXPECT_EQ(request->kind, app::OutputKind::Pdf);
}

// Quiet for the first second; then a terminal gets one line rewritten at each
// whole per cent, a log a line at each tenth.
TEST(ProgressLine, SparseOnLogsInPlaceOnTerminals) {
    app::ProgressLine log{false};
    // Half done after half a second still prints nothing, and it does not count as reported: the
    // lower 5% at 1.5 seconds gets its line.
    EXPECT_EQ(log.update(0.5f, 0.5), "");
    EXPECT_EQ(log.update(0.05f, 1.5), "Bild wird geschrieben: 0 %\n");
    EXPECT_EQ(log.update(0.09f, 1.6), "");
    // A log rounds down to the tenth, so 37% reads as 30, and the skipped 10 and 20 get no lines
    // of their own.
    EXPECT_EQ(log.update(0.37f, 1.7), "Bild wird geschrieben: 30 %\n");
    EXPECT_EQ(log.update(1.0f, 1.8), "Bild wird geschrieben: 100 %\n");
    // Each log line already ended with its own newline, so nothing is left to close.
    EXPECT_EQ(log.finish(), "");

    app::ProgressLine tty{true};
    // Nothing has been drawn yet, so there is no open line to end.
    EXPECT_EQ(tty.finish(), "");
    EXPECT_EQ(tty.update(0.37f, 2.0), "\rBild wird geschrieben:  37 %");
    // 37.5% is still the whole per cent 37 already on screen, so the line is not rewritten.
    EXPECT_EQ(tty.update(0.375f, 2.1), "");
    EXPECT_EQ(tty.update(0.38f, 2.2), "\rBild wird geschrieben:  38 %");
    // The terminal line is redrawn with a carriage return and stays open; finish ends it so that
    // later output starts on a fresh line.
    EXPECT_EQ(tty.finish(), "\n");
}

}  // namespace

// The merge's and the change list's arguments: three files and -o, one,
// two or git's seven for the change list.
TEST(MergeArgs, AcceptedOrRefusedWithReason) {
    struct Line {
        const char* args;
        const char* error;  // the start of the error text; empty: accepted
    };
    // The accepted rows name the same files with -o before or after them, or in its long form, so
    // one set of expected paths fits them all.
    for (const Line c : {Line{"b o t -o out", ""}, Line{"-o out b o t", ""}, Line{"b o t --output out", ""},
                         Line{"b o -o out", "--merge braucht BASIS, UNSERE und IHRE Fassung"}, Line{"b o t", "--merge braucht"},
                         Line{"b o t -o", "-o braucht eine Datei"}, Line{"b o t -o x -o y", "-o steht zweimal da"},
                         Line{"b o t -o x --quiet", "unbekannte Option --quiet"}}) {
        const auto request = app::parse_merge(split(c.args));
        if (std::string_view(c.error).empty()) {
            // The streamed message is evaluated only when the assertion fails, so error() is not
            // read from an accepted request.
            ASSERT_TRUE(request) << c.args << ": " << request.error();
            EXPECT_EQ(request->out, "out");
            EXPECT_EQ(request->base, "b");
            EXPECT_EQ(request->theirs, "t");
        } else {
            ASSERT_FALSE(request) << c.args;
            EXPECT_TRUE(request.error().starts_with(c.error)) << c.args << ": " << request.error();
        }
    }
    using Paths = std::vector<std::filesystem::path>;
    EXPECT_EQ(app::parse_diff(split("a")), Paths{"a"});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(app::parse_diff(split("a b")), (Paths{"a", "b"}));
    EXPECT_EQ(app::parse_diff(split("karte.mindmap /tmp/alt 1234 100644 karte.mindmap 5678 100644")), (Paths{"/tmp/alt", "karte.mindmap"}))
        << "git's external diff: old file second, new file fifth";
    EXPECT_FALSE(app::parse_diff(split("a b c")));
    // Two words would be a valid count, but one that starts with dashes is not taken as a file.
    EXPECT_FALSE(app::parse_diff(split("--stat a")));
}
