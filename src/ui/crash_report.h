// A short report when the program dies of a fatal signal (a crash, an
// abort): the signal, the version and a backtrace, written to a file of the
// per-user state folder, so the next start can say where it is.
//
// The handler does only what a signal handler may: it writes with write(2)
// into a name prepared beforehand, the backtrace through
// backtrace_symbols_fd, then hands the signal on, to a handler that was there
// before (AddressSanitizer installs its own and still reports) or to the
// system's default, so the program still dies of it with a core as before.
#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

namespace ui {

// The signals that get a report.
inline constexpr int kCrashSignals[] = {11 /*SIGSEGV*/, 6 /*SIGABRT*/, 7 /*SIGBUS*/, 8 /*SIGFPE*/, 4 /*SIGILL*/};

// Installs the handlers, with reports going to `folder` (created when
// missing) as crash-SECONDS-PID.txt; `version` heads each report. Once per
// process; false when the folder cannot be made or the handlers not set.
bool install_crash_reports(const std::filesystem::path& folder, std::string_view version);

// Reports in `folder` written since the last call (or ever, at the first),
// newest first; the call marks them as said.
[[nodiscard]] std::vector<std::filesystem::path> take_new_crash_reports(const std::filesystem::path& folder);

}  // namespace ui
