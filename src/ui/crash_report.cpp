#include "ui/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <string>

namespace ui {

namespace {

static_assert(SIGSEGV == 11 && SIGABRT == 6 && SIGBUS == 7 && SIGFPE == 8 && SIGILL == 4);

// A signal handler can reach nothing but globals: everything it needs is
// prepared here when the handlers are installed, in fixed buffers.
constexpr std::size_t kSignalCount = std::size(kCrashSignals);
char g_prefix[4096];  // "FOLDER/crash-"
char g_version[256];  // the report's first line, with its line feed
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_reporting{false};     // a second fault while reporting goes straight on
alignas(16) char g_alt_stack[64 * 1024];  // a stack overflow leaves no stack to report on

const char* signal_name(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (Speicherzugriffsfehler)";
        case SIGABRT:
            return "SIGABRT (abgebrochen)";
        case SIGBUS:
            return "SIGBUS (Busfehler)";
        case SIGFPE:
            return "SIGFPE (Rechenfehler)";
        case SIGILL:
            return "SIGILL (ungültiger Befehl)";
        default:
            return "unbekannt";
    }
}

// Async-signal-safe pieces: no allocation, no stdio, no locale.
void put(int fd, const char* text) { (void)!::write(fd, text, std::strlen(text)); }
char* append(char* at, const char* end, const char* text) {
    while (*text && at < end) *at++ = *text++;
    return at;
}
char* append_number(char* at, const char* end, unsigned long long v) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 24);
    while (n > 0 && at < end) *at++ = digits[--n];
    return at;
}

void write_report(int sig) {
    char path[sizeof g_prefix + 64];
    const char* end = path + sizeof path - 1;
    char* at = append(path, end, g_prefix);
    at = append_number(at, end, static_cast<unsigned long long>(::time(nullptr)));
    at = append(at, end, "-");
    at = append_number(at, end, static_cast<unsigned long long>(::getpid()));
    at = append(at, end, ".txt");
    *at = '\0';
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    put(fd, g_version);
    char line[96];
    char* l = append(line, line + sizeof line - 1, "Signal ");
    l = append_number(l, line + sizeof line - 1, static_cast<unsigned long long>(sig));
    l = append(l, line + sizeof line - 1, " ");
    *l = '\0';
    put(fd, line);
    put(fd, signal_name(sig));
    put(fd, "\nBacktrace:\n");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    ::fsync(fd);
    ::close(fd);
}

void on_fatal_signal(int sig, siginfo_t* info, void* context) {
    if (!g_reporting.exchange(true)) write_report(sig);
    std::size_t i = 0;
    while (i < kSignalCount && kCrashSignals[i] != sig) ++i;
    if (i < kSignalCount) {
        const struct sigaction& before = g_previous[i];
        // What was there before goes on: it reports in its own way and ends the program.
        if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction) {
            before.sa_sigaction(sig, info, context);
        } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler) {
            before.sa_handler(sig);
        }
    }
    // The system's default: the program dies of the signal (a fault happens
    // again when the handler returns; a raised one is delivered then).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

}  // namespace

bool install_crash_reports(const std::filesystem::path& folder, std::string_view version) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    const std::string prefix = (folder / "crash-").string();
    if (prefix.size() >= sizeof g_prefix) return false;
    std::memcpy(g_prefix, prefix.c_str(), prefix.size() + 1);
    const std::size_t v = std::min(version.size(), sizeof g_version - 2);
    std::memcpy(g_version, version.data(), v);
    g_version[v] = '\n';
    g_version[v + 1] = '\0';
    // The first backtrace loads the unwinder, which allocates: done here, not in the handler.
    void* warm[4];
    (void)::backtrace(warm, 4);
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t alt{};
        alt.ss_sp = g_alt_stack;
        alt.ss_size = sizeof g_alt_stack;
        (void)::sigaltstack(&alt, nullptr);
    }
    bool ok = true;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction sa {};
        sa.sa_sigaction = on_fatal_signal;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        ok = ::sigaction(kCrashSignals[i], &sa, &g_previous[i]) == 0 && ok;
    }
    return ok;
}

std::vector<std::filesystem::path> take_new_crash_reports(const std::filesystem::path& folder) {
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    std::error_code ec;
    const std::filesystem::path said = folder / "crash-reports-said";
    const auto since = std::filesystem::last_write_time(said, ec);
    const bool all = static_cast<bool>(ec);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with("crash-") || !name.ends_with(".txt") || !it->is_regular_file(ec)) continue;
        const auto written = it->last_write_time(ec);
        if (ec) continue;
        if (all || written > since) found.emplace_back(written, it->path());
    }
    if (found.empty()) return {};
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The mark is the file's time: a report written after this moment is new at the next start.
    if (const int fd = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    std::filesystem::last_write_time(said, found.front().first, ec);
    std::vector<std::filesystem::path> paths;
    paths.reserve(found.size());
    for (auto& [time, path] : found) paths.push_back(std::move(path));
    return paths;
}

}  // namespace ui
