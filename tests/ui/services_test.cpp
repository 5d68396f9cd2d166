// The platform services that work without a desktop: the per-user folders
// from an environment, and the links the system handler is never given.
#include <gtest/gtest.h>

#include "ui/services.h"

namespace {

TEST(UserFolders, ResolvedByTheXdgRules) {
    struct Case {
        const char* name;
        ui::Environment env;
        ui::UserFolders expected;
    };
    const Case cases[] = {
        {"XDG variables win", {"/h", "/acct", "/x/cfg", "/x/data", "/x/state", "/t"}, {"/x/cfg", "/x/data", "/x/state", "/h", "/t"}},
        {"relative XDG variables are ignored",
         {"/h", "", "relativ", "auch", "st", "tmp"},
         {"/h/.config", "/h/.local/share", "/h/.local/state", "/h", "/tmp"}},
        {"unset: below HOME", {"/h", "", "", "", "", ""}, {"/h/.config", "/h/.local/share", "/h/.local/state", "/h", "/tmp"}},
        {"no HOME: the account's folder",
         {"", "/acct", "", "", "", ""},
         {"/acct/.config", "/acct/.local/share", "/acct/.local/state", "/acct", "/tmp"}},
        {"no home at all: the temporary folder", {"", "", "", "", "", "/t"}, {"/t", "", "", "", "/t"}},
    };
    for (const Case& c : cases) {
        const ui::UserFolders got = ui::resolve_folders(c.env);
        EXPECT_EQ(got.config, c.expected.config) << c.name;
        EXPECT_EQ(got.data, c.expected.data) << c.name;
        EXPECT_EQ(got.state, c.expected.state) << c.name;
        EXPECT_EQ(got.home, c.expected.home) << c.name;
        EXPECT_EQ(got.temp, c.expected.temp) << c.name;
    }
}

TEST(OpenUrl, OptionsAndOversizedLinksAreRefused) {
    ui::SystemServices services;
    for (const char* url : {"-x://y", "--help://x", "-", ""}) {
        EXPECT_FALSE(ui::safe_to_hand_over(url)) << url;
        EXPECT_FALSE(services.open_url(url)) << url;
    }
    EXPECT_TRUE(ui::safe_to_hand_over("https://-x://y"));
    // One argument past the kernel's limit: exec fails with E2BIG, which is
    // reported instead of passing as opened.
    EXPECT_FALSE(services.open_url("https://example.org/" + std::string(std::size_t{200} * 1024, 'a')));
}

// What the window system is given of a long text: titles a line, proposed
// file names no longer than a file name may be, with their extension.
TEST(WindowSystemTexts, TitlesAndProposedNamesAreCut) {
    const std::string root(20u << 20, 'A');
    const std::string title = ui::window_system_title(root + " – Zindrel:Mind");
    EXPECT_EQ(title.size(), ui::kMaxTitleBytes);
    EXPECT_TRUE(title.ends_with("…"));
    EXPECT_EQ(ui::window_system_title("Plan\nzweite Zeile"), "Plan");

    struct Name {
        std::string in;
        std::string out;
    };
    const Name names[] = {
        {"Plan.mindmap", "Plan.mindmap"},
        {std::string(300, 'x') + ".mindmap", std::string(244, 'x') + "….mindmap"},
        {std::string(100, 'x') + "ä" + std::string(200, 'x') + ".md", std::string(100, 'x') + "ä" + std::string(147, 'x') + "….md"},
        {std::string(300, 'x'), std::string(252, 'x') + "…"},
    };
    for (const Name& n : names) {
        const std::string got = ui::proposed_file_name(n.in);
        EXPECT_EQ(got, n.out) << n.in.size();
        EXPECT_LE(got.size(), 255u);
    }
}

}  // namespace
