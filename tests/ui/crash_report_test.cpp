// Crash reports: a child process installs the handlers and dies of each
// fatal signal; its report names the signal and the version and holds a
// backtrace, and the child still dies (of the signal, or through the
// sanitizer's own handler, which runs after ours).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/headless.h"
#include "ui/crash_report.h"

namespace {

TEST(CrashReport, EveryFatalSignalLeavesAReportAndStillEndsTheProgram) {
    struct Case {
        int sig;
        const char* name;
    };
    const Case cases[] = {{SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}};
    for (const Case& c : cases) {
        support::TempDir dir;
        const std::filesystem::path folder = dir.path / "state" / "zindrel-mind";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!ui::install_crash_reports(folder, "Zindrel:Mind 9.8.7")) _exit(3);
            // The sanitizer's report of the signal, after ours, is no news here.
            if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) ::dup2(null, STDERR_FILENO);
            ::raise(c.sig);
            _exit(0);  // never reached: the signal ends the child
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)) << c.name;
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), c.sig) << c.name;
        }
        const std::vector<std::filesystem::path> reports = ui::take_new_crash_reports(folder);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        const std::string text = support::read_all(reports.front());
        EXPECT_TRUE(text.starts_with("Zindrel:Mind 9.8.7\n")) << text;
        EXPECT_NE(text.find("Signal " + std::to_string(c.sig) + " " + c.name), std::string::npos) << text;
        EXPECT_NE(text.find("Backtrace:\n"), std::string::npos) << text;
        EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 4) << "a few frames: " << text;
        // Said once: the next start finds nothing new.
        EXPECT_TRUE(ui::take_new_crash_reports(folder).empty()) << c.name;
    }
}

TEST(CrashReport, OnlyReportsWrittenSinceTheLastLookAreNew) {
    support::TempDir dir;
    EXPECT_TRUE(ui::take_new_crash_reports(dir.path / "fehlt").empty());
    const auto write = [&](const char* name, int seconds_ago) {
        std::filesystem::path p = dir.path / name;
        std::ofstream(p) << "Bericht\n";
        std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
        return p;
    };
    const auto older = write("crash-1-10.txt", 20);
    const auto newer = write("crash-2-10.txt", 10);
    write("notes.txt", 5);
    EXPECT_EQ(ui::take_new_crash_reports(dir.path), (std::vector{newer, older}));
    const auto latest = write("crash-3-10.txt", 1);
    EXPECT_EQ(ui::take_new_crash_reports(dir.path), (std::vector{latest}));
    EXPECT_TRUE(ui::take_new_crash_reports(dir.path).empty());
}

}  // namespace
