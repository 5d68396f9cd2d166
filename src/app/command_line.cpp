/*
 * Works out from the arguments what the program is to do and runs everything but the editor.
 * `run_command_line` drops the program name, lets `parse_command_line` pick the command and hands
 * the words after it to that command's own parser. A value in the result means that the editor
 * should start; an exit code, even 0, travels as the error and means that the work is over.
 * Complaints and notes go to stderr, the usage and version that were asked for to stdout.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cstdio>

#include "app/convert.h"
#include "app/merge_command.h"
#include "io/import_report.h"

#ifndef ZM_VERSION
#error "ZM_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace app {

namespace {

// Gives 0 to 15, or −1 for any other character, which `file_argument` takes as a broken escape.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A file manager may hand over "file:///home/a/Karte%20neu.mindmap" (and
// "file://localhost/…"); everything else is a path as it stands. A URI whose
// escapes are broken is taken as a path too, so that opening it says why.
std::filesystem::path file_argument(std::string_view arg) {
    constexpr std::string_view scheme = "file://";
    if (!arg.starts_with(scheme)) return std::filesystem::path(arg);
    std::string_view rest = arg.substr(scheme.size());
    // Only the host's name goes; the slash after it stays as the start of the absolute path.
    if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/')) return std::filesystem::path(arg);
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text: in "/a%4" `i` is 2 and `i + 2` equals the size, 4,
        // so the escape counts as broken.
        const int high = i + 2 < rest.size() ? hex_digit(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? hex_digit(rest[i + 2]) : -1;
        if (high < 0 || low < 0) return std::filesystem::path(arg);
        // "%20" gives 2 · 16 + 0 = 32, a space. Decoding goes byte by byte, so "%C3%A4" becomes
        // the two UTF-8 bytes of "ä".
        path += static_cast<char>(high * 16 + low);
        // Moves to the second digit; the loop's own step then leaves the escape.
        i += 2;
    }
    return std::filesystem::path(path);
}

void print_usage(std::FILE* to) { std::fwrite(usage().data(), 1, usage().size(), to); }

// The result converts to `run_command_line`'s return type, so a caller can report and leave in one
// statement.
std::unexpected<int> wrong_line(const std::string& why) {
    std::fprintf(stderr, "zindrel-mind: %s\n", why.c_str());
    print_usage(stderr);
    return std::unexpected(2);
}

}  // namespace

// The compiler joins the two literals, so ZM_VERSION has to be a string literal, and the view
// stays valid for the whole run.
std::string_view version_text() { return "Zindrel:Mind " ZM_VERSION; }

std::expected<CommandLine, std::string> parse_command_line(std::span<const std::string_view> args) {
    CommandLine line;
    // Without a "--" this is the end and every argument is searched. With one, "-- --help" opens a
    // file called "--help".
    const auto options_end = std::ranges::find(args, std::string_view("--"));
    const std::span<const std::string_view> options(args.begin(), options_end);
    const auto has = [&](std::string_view flag) { return std::ranges::find(options, flag) != options.end(); };
    // Tested before the commands, so "--convert --help" prints the usage and does not reach
    // `parse_convert`. Help also wins over the version.
    if (has("--help") || has("-h")) {
        line.command = Command::Help;
        return line;
    }
    if (has("--version")) {
        line.command = Command::Version;
        return line;
    }
    for (const auto& [flag, command] :
         {std::pair{"--convert", Command::Convert}, std::pair{"--merge", Command::Merge}, std::pair{"--diff", Command::Diff}}) {
        // The test for empty has to come first: `front()` of an empty span is undefined.
        if (!args.empty() && args.front() == flag) {
            line.command = command;
            return line;
        }
    }
    bool files_only = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (files_only || arg == "-" || !arg.starts_with('-')) {
            line.files.push_back(file_argument(arg));
        } else if (arg == "--") {
            files_only = true;
        } else if (arg == "--screenshot") {
            if (i + 1 >= args.size()) return std::unexpected("--screenshot braucht eine Datei");
            // Takes the file name along, so the loop does not read it as a file to open. If the
            // option is repeated, the last one counts.
            line.screenshot = std::filesystem::path(args[++i]);
        } else if (arg == "--convert" || arg == "--merge" || arg == "--diff") {
            // The loop above has already returned when one of these came first.
            return std::unexpected(std::string(arg) + " muss das erste Argument sein");
        } else {
            return std::unexpected("unbekannte Option " + std::string(arg));
        }
    }
    // One picture of one window: further files would leave editors behind.
    if (line.screenshot && line.files.size() > 1) return std::unexpected("--screenshot nimmt höchstens eine Datei");
    return line;
}

std::expected<CommandLine, int> run_command_line(int argc, const char* const* argv) {
    // `min` keeps the range valid when `argc` is 0 and there is no program name to skip.
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    const auto line = parse_command_line(args);
    if (!line) return wrong_line(line.error());
    switch (line->command) {
        case Command::Editor:
            return *line;
        case Command::Help:
            print_usage(stdout);
            return std::unexpected(0);
        case Command::Version:
            std::printf("%.*s\n", static_cast<int>(version_text().size()), version_text().data());
            return std::unexpected(0);
        case Command::Merge: {
            // Cuts off the command word, which is known to be there because `parse_command_line`
            // matched it at the front.
            const auto request = parse_merge(std::span(args).subspan(1));
            if (!request) return wrong_line(request.error());
            return std::unexpected(run_merge(*request));
        }
        case Command::Diff: {
            const auto files = parse_diff(std::span(args).subspan(1));
            if (!files) return wrong_line(files.error());
            return std::unexpected(run_diff(*files));
        }
        case Command::Convert:
            break;
    }
    const auto request = parse_convert(std::span(args).subspan(1));
    if (!request) return wrong_line(request.error());
    const auto done = convert(*request);
    if (!done) {
        std::fprintf(stderr, "zindrel-mind: %s\n", done.error().c_str());
        return std::unexpected(1);
    }
    // Content that could not be carried over is a note, not a failure: the exit code is still 0.
    if (const std::string lost = io::report_text(done->report); !lost.empty()) std::fprintf(stderr, "Nicht übernommen: %s\n", lost.c_str());
    if (done->sheets_left_out > 0) {
        const bool all_maps = request->kind == OutputKind::Markdown || request->kind == OutputKind::Opml;
        std::fprintf(stderr, "%s (eine andere mit --sheet K%s)\n", only_active_map_text(done->sheets_left_out).c_str(),
                     all_maps ? ", alle mit --all-maps" : "");
    }
    return std::unexpected(0);
}

}  // namespace app
