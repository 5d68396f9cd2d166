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
        {"XDG variables win", {"/h", "/acct", "/x/cfg", "/x/data", "/t"}, {"/x/cfg", "/x/data", "/h", "/t"}},
        {"relative XDG variables are ignored", {"/h", "", "relativ", "auch", "tmp"}, {"/h/.config", "/h/.local/share", "/h", "/tmp"}},
        {"unset: below HOME", {"/h", "", "", "", ""}, {"/h/.config", "/h/.local/share", "/h", "/tmp"}},
        {"no HOME: the account's folder", {"", "/acct", "", "", ""}, {"/acct/.config", "/acct/.local/share", "/acct", "/tmp"}},
        {"no home at all: the temporary folder", {"", "", "", "", "/t"}, {"/t", "", "", "/t"}},
    };
    for (const Case& c : cases) {
        const ui::UserFolders got = ui::resolve_folders(c.env);
        EXPECT_EQ(got.config, c.expected.config) << c.name;
        EXPECT_EQ(got.data, c.expected.data) << c.name;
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

}  // namespace
