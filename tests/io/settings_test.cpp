// Settings file and application folder. Every test points XDG_CONFIG_HOME and
// HOME at its own folder: the user's real configuration is never touched.

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "io/app_dir.h"
#include "io/settings.h"
#include "temp_dir.h"

namespace {

struct SettingsFile : ::testing::Test {
    std::filesystem::path dir = make_test_dir();
    std::filesystem::path config = dir / "config";

    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("HOME", (dir / "home").c_str(), 1);
    }
    void write_settings(const std::string& text)
    {
        std::filesystem::create_directories(config / "Mindmap");
        std::ofstream(config / "Mindmap" / "settings.json", std::ios::binary) << text;
    }
    std::string read_settings()
    {
        std::ifstream in(config / "Mindmap" / "settings.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static io::Settings start_defaults()
    {
        io::Settings settings;
        settings.show_panel = true;
        return settings;
    }
};

} // namespace

TEST_F(SettingsFile, AppDirFollowsXdgThenHomeAndIsCreated)
{
    EXPECT_EQ(io::app_dir(), config / "Mindmap");
    EXPECT_TRUE(std::filesystem::is_directory(config / "Mindmap"));
    ::setenv("XDG_CONFIG_HOME", "relativ", 1); // ignored, as the XDG rules say
    EXPECT_EQ(io::app_dir(), dir / "home" / ".config" / "Mindmap");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(io::app_dir(), dir / "home" / ".config" / "Mindmap");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home" / ".config" / "Mindmap"));
}

TEST_F(SettingsFile, AppDirIsReturnedEvenIfItCannotBeCreated)
{
    std::ofstream(dir / "datei") << "x";
    ::setenv("XDG_CONFIG_HOME", (dir / "datei").c_str(), 1);
    EXPECT_EQ(io::app_dir(), dir / "datei" / "Mindmap");
    EXPECT_EQ(io::load_settings(), start_defaults());
    io::save_settings(io::Settings{}); // fails silently
}

TEST_F(SettingsFile, MissingOrBrokenFilesGiveTheStartDefaults)
{
    EXPECT_EQ(io::load_settings(), start_defaults());
    for (const char* text : {"", "{", "[]", R"({"md":{}})", R"({"recent":["a"],"md":{}})", R"({"show_panel":"ja"})",
                             R"({"recent":[null]})"}) {
        write_settings(text);
        EXPECT_EQ(io::load_settings(), start_defaults()) << text;
    }
}

TEST_F(SettingsFile, EmptyObjectHidesThePanel)
{
    write_settings("{}");
    const io::Settings settings = io::load_settings();
    EXPECT_FALSE(settings.show_panel);
    EXPECT_TRUE(settings.recent.empty());
    EXPECT_EQ(settings, io::Settings{});
}

TEST_F(SettingsFile, SavedSettingsLoadBackAndUnknownMembersDisappear)
{
    write_settings(R"({"md":{"heading_levels":5},"zukunft":{"x":1},"recent":["/a/b.mindmap"]})");
    io::Settings settings = io::load_settings();
    ASSERT_TRUE(settings.md.has_value());
    EXPECT_EQ(settings.md->heading_levels, 5u);
    EXPECT_EQ(settings.recent, std::vector<std::filesystem::path>{"/a/b.mindmap"});
    settings.autosave_path = "/a/b.mindmap";
    settings.autosave_dirty = true;
    settings.panel_tab = "Map";
    io::save_settings(settings);
    EXPECT_EQ(read_settings().find("zukunft"), std::string::npos);
    EXPECT_FALSE(read_settings().ends_with("\n"));
    EXPECT_EQ(io::load_settings(), settings);
}

TEST_F(SettingsFile, UnwritablePathsLeaveThePreviousFile)
{
    write_settings("{}");
    io::Settings settings;
    settings.recent = {std::filesystem::path("/tmp/\xff")};
    io::save_settings(settings);
    EXPECT_EQ(read_settings(), "{}");
}
