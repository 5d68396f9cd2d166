// The most recent file at start-up is whatever the user left there: a named
// pipe, a device or a folder in its place must not hold the editor before its
// first frame; it starts with the sample map and says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/app.h"
#include "io/settings.h"
#include "support/headless.h"

namespace {

TEST(StartUpFiles, ARecentPipeDeviceOrFolderIsRefusedWithoutWaiting) {
    support::Headless h;
    const std::filesystem::path folder = io::app_folder(h.services.user_folders.config);
    const std::filesystem::path pipe = h.dir.path / "Karte.mindmap";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path subfolder = h.dir.path / "Ordner.md";
    std::filesystem::create_directories(subfolder);
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {pipe, "eine benannte Pipe (FIFO)"}, {"/dev/zero", "ein Gerät"}, {subfolder, "ein Ordner"}};
    for (const auto& [recent, says] : cases) {
        io::Settings s;
        s.recent = {recent};
        ASSERT_TRUE(io::save_settings(folder, s, {}));
        const app::App a(h.text, h.services, std::nullopt, ui::FontDefinitions{});
        EXPECT_FALSE(a.file.path) << recent;
        ASSERT_TRUE(a.status) << recent;
        EXPECT_EQ(a.status->first, std::string("Öffnen fehlgeschlagen: Keine gewöhnliche Datei, sondern ") + says);
    }
}

}  // namespace
