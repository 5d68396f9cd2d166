// "Drucken…" (Strg+P): the active sheet goes to the print dialog as a
// picture. Here GTK's own export path (the one behind "Print to File")
// writes the pages to a PDF, and pdfinfo and pdftotext read it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app_fixture.h"

namespace {

// Hands the command to the system shell and collects its standard output until the stream ends.
// popen does not capture standard error, so callers add 2>&1 to get a tool's complaint into the
// text. If the pipe cannot be opened the result is empty; the exit status is dropped.
std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        // The count from fread is passed on to append because the buffer has no terminating zero.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Gives -1 when the output has no "Pages:", for instance because pdfinfo is not installed.
// Otherwise atoi starts six characters on, just behind the colon, and skips the padding: "Pages:
// 3" gives 3.
int pdf_pages(const std::filesystem::path& pdf) {
    const std::string info = shell("pdfinfo '" + pdf.string() + "' 2>&1");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

struct Print : support::AppFixture, ::testing::Test {
    std::filesystem::path pdf = h.dir.path / "Druck.pdf";
    Print() {
        sheet().get_mut(root())->text = "Umzug";
        for (const char* t : {"Kartons packen", "Keller ausmisten", "Nachsendeauftrag", "Schlüssel abgeben"}) add(root(), t);
        h.services.print_to = pdf;
    }
    std::string status() { return a.status ? a.status->first : std::string(); }
};

TEST_F(Print, OnePageOrSpreadOverSeveral) {
    struct Case {
        ui::PrintFit fit;
        int percent;
    };
    // The one-page case leaves 1 here, so 400 % must take at least two pages and 1000 % more than
    // 400 % did.
    int last = 0;
    for (const Case c : {Case{ui::PrintFit::OnePage, 100}, Case{ui::PrintFit::Pages, 400}, Case{ui::PrintFit::Pages, 1000}}) {
        // Without this, a print that wrote nothing would be judged by the PDF of the round before.
        std::filesystem::remove(pdf);
        a.exports.print.fit = c.fit;
        a.exports.print.percent = c.percent;
        run(app::ActKind::Print);
        ASSERT_EQ(status(), "Gedruckt") << c.percent;
        const int pages = pdf_pages(pdf);
        if (c.fit == ui::PrintFit::OnePage) {
            EXPECT_EQ(pages, 1);
            const std::string text = shell("pdftotext '" + pdf.string() + "' - 2>&1");
            for (const char* t : {"Umzug", "Kartons packen", "Schlüssel abgeben"}) EXPECT_NE(text.find(t), std::string::npos) << t << text;
        } else {
            EXPECT_GT(pages, last) << c.percent << " % takes more pages";
        }
        last = pages;
    }
    ASSERT_EQ(h.services.prints.size(), 3u);
    EXPECT_EQ(h.services.prints.back().title, "Umzug");
}

TEST_F(Print, ACancelledDialogSaysSo) {
    // With no target path the headless dialog counts as cancelled; the request is still recorded,
    // hence one entry in prints.
    h.services.print_to.reset();
    h.key(ImGuiKey_P, {.command = true});
    h.frame([&](ui::Frame& f) { a.update(f); });
    EXPECT_EQ(h.services.prints.size(), 1u) << "Strg+P opens the dialog";
    EXPECT_EQ(status(), "Drucken abgebrochen");
}

}  // namespace
