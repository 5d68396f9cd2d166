#include "ui/services.h"

#include <SDL.h>
#include <gtk/gtk.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "ui/clipboard_x11.h"
#include "ui/gtk_session.h"

// POSIX leaves this declaration to the program; open_url passes it on so that the opener inherits
// the session's variables.
extern char** environ;

namespace ui {

// gtk_init_check returns false where gtk_init would end the process, for example without a
// display. The first answer is kept, so a failure is not retried. The flags are unsynchronised:
// call from one thread.
bool gtk_ready() {
    static bool tried = false, ok = false;  // GTK is initialised once per process
    if (!tried) {
        tried = true;
        ok = gtk_init_check(nullptr, nullptr);
    }
    return ok;
}

void flush_gtk() {
    // Let GTK finish its pending work so the dialog window really disappears.
    while (gtk_events_pending()) gtk_main_iteration();
}

namespace {

std::optional<std::filesystem::path> run_dialog(const DialogRequest& req, bool save) {
    if (!gtk_ready()) return std::nullopt;
    GtkFileChooserNative* dlg = gtk_file_chooser_native_new(window_system_title(req.title).c_str(), nullptr,
                                                            save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
                                                            save ? "_Speichern" : "_Öffnen", "_Abbrechen");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dlg);
    for (const FileFilter& f : req.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        for (const std::string& ext : f.extensions) {
            // Case-insensitive pattern, e.g. *.[mM][dD]
            std::string pattern = "*.";
            for (char c : ext) {
                const char lo = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (lo != up) {
                    pattern += '[';
                    pattern += lo;
                    pattern += up;
                    pattern += ']';
                } else
                    pattern += c;
            }
            gtk_file_filter_add_pattern(filter, pattern.c_str());
        }
        gtk_file_chooser_add_filter(chooser, filter);
    }
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!req.proposed_name.empty()) gtk_file_chooser_set_current_name(chooser, proposed_file_name(req.proposed_name).c_str());
    }
    std::optional<std::filesystem::path> result;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dlg)) == GTK_RESPONSE_ACCEPT) {
        if (char* name = gtk_file_chooser_get_filename(chooser)) {
            result = std::filesystem::path(name);
            g_free(name);
        }
    }
    g_object_unref(dlg);
    flush_gtk();
    return result;
}

}  // namespace

UserFolders resolve_folders(const Environment& env) {
    const auto absolute = [](const std::string& p) {
        return !p.empty() && p.front() == '/' ? std::filesystem::path(p) : std::filesystem::path();
    };
    UserFolders f;
    f.home = !env.home.empty() ? std::filesystem::path(env.home) : std::filesystem::path(env.account_home);
    f.temp = absolute(env.tmpdir);
    if (f.temp.empty()) f.temp = "/tmp";
#if defined(__APPLE__)
    if (!f.home.empty()) f.config = f.home / "Library" / "Application Support";
    if (!f.home.empty()) f.data = f.config;
#else
    f.config = absolute(env.xdg_config_home);
    if (f.config.empty() && !f.home.empty()) f.config = f.home / ".config";
    f.data = absolute(env.xdg_data_home);
    if (f.data.empty() && !f.home.empty()) f.data = f.home / ".local" / "share";
    f.state = absolute(env.xdg_state_home);
    if (f.state.empty() && !f.home.empty()) f.state = f.home / ".local" / "state";
#endif
    if (f.config.empty()) f.config = f.temp;
    return f;
}

Environment read_environment() {
    const auto var = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    Environment env{var("HOME"), {}, var("XDG_CONFIG_HOME"), var("XDG_DATA_HOME"), var("XDG_STATE_HOME"), var("TMPDIR")};
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) env.account_home = user->pw_dir;
    return env;
}

// The opener would read a leading dash as an option instead of a link.
bool safe_to_hand_over(const std::string& url) { return !url.empty() && url.front() != '-'; }

std::string window_system_title(std::string_view text) { return base::first_line_cut(text, kMaxTitleBytes); }

std::string proposed_file_name(std::string_view name) {
    constexpr std::size_t kMaxFileName = 255;
    std::string line = base::first_line_cut(name, std::string_view::npos);
    if (line.size() <= kMaxFileName) return line;
    // The extension after the last dot, when it is short enough to be one.
    const std::size_t dot = line.rfind('.');
    const std::string_view ext = dot != std::string::npos && line.size() - dot <= 16 ? std::string_view(line).substr(dot) : "";
    return base::first_line_cut(std::string_view(line).substr(0, line.size() - ext.size()), kMaxFileName - ext.size()) + std::string(ext);
}

std::optional<std::filesystem::path> SystemServices::open_dialog(const DialogRequest& request) { return run_dialog(request, false); }
std::optional<std::filesystem::path> SystemServices::save_dialog(const DialogRequest& request) { return run_dialog(request, true); }

std::string SystemServices::clipboard_text() {
    // Our own copy comes from memory: SDL would ask the server, which asks us,
    // and we answer only between frames.
    if (x11_clipboard_)
        if (std::optional<std::string> own = x11_clipboard_->own_text()) return std::move(*own);
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
}

std::optional<ClipboardImage> SystemServices::clipboard_image() {
    if (!gtk_ready()) return std::nullopt;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // The offered kinds first: asking for a kind nobody offers waits for nothing.
    GdkAtom* targets = nullptr;
    gint count = 0;
    if (!gtk_clipboard_wait_for_targets(clipboard, &targets, &count)) return std::nullopt;
    std::optional<ClipboardImage> out;
    for (const char* kind : {"image/png", "image/jpeg"}) {
        const GdkAtom atom = gdk_atom_intern_static_string(kind);
        if (std::find(targets, targets + count, atom) == targets + count) continue;
        GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, atom);
        if (!data) continue;
        gint length = 0;
        const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
        if (bytes && length > 0) out = ClipboardImage{std::string(reinterpret_cast<const char*>(bytes), std::size_t(length)), kind};
        gtk_selection_data_free(data);
        if (out) break;
    }
    g_free(targets);
    flush_gtk();
    return out;
}

std::string clipboard_refusal(std::string_view text) {
    if (text.size() <= kMaxClipboardBytes) return {};
    const auto mb = [](std::size_t bytes) { return std::to_string((bytes + (1u << 19)) >> 20); };
    return "Zu groß für die Zwischenablage (" + mb(text.size()) + " MB, höchstens " + mb(kMaxClipboardBytes) + " MB)";
}

std::string clipboard_refusal(const ClipboardOffer& offer) {
    for (const std::string* form : {&offer.text, &offer.html, &offer.png})
        if (std::string refused = clipboard_refusal(*form); !refused.empty()) return refused;
    return {};
}

std::expected<void, std::string> SystemServices::set_clipboard_text(const std::string& text) { return set_clipboard({text, {}, {}}); }

std::expected<void, std::string> SystemServices::set_clipboard(const ClipboardOffer& offer) {
    if (std::string refused = clipboard_refusal(offer); !refused.empty()) return std::unexpected(std::move(refused));
    if (x11_clipboard_ && x11_clipboard_->offer(offer)) return {};
    SDL_SetClipboardText(offer.text.c_str());
    return {};
}

namespace {

// Starts `argv[0]` (looked up on PATH when `search` is set) with these
// arguments, directly and never through a shell, so nothing in an argument
// can become a command. The intermediate child exits at once, so the
// program is adopted by init and leaves no zombie behind; false when it
// could not be started.
bool spawn_detached(const std::vector<std::string>& args, bool search) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setsid();
        pid_t grandchild = 0;
        const int rc = search ? posix_spawnp(&grandchild, argv[0], nullptr, nullptr, argv.data(), environ)
                              : posix_spawn(&grandchild, argv[0], nullptr, nullptr, argv.data(), environ);
        _exit(rc == 0 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool SystemServices::open_url(const std::string& url) {
    if (!safe_to_hand_over(url)) return false;
#ifdef __APPLE__
    return spawn_detached({"open", url}, true);
#else
    return spawn_detached({"xdg-open", url}, true);
#endif
}

bool start_editor_process(const std::filesystem::path& file) {
    // This very program, wherever it was started from; when that cannot be
    // read, the one on PATH. "--" keeps a file named like an option a file.
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    // A program replaced on disk while it runs (an upgrade) is named so; the
    // new one under the same name is the one to start.
    constexpr std::string_view replaced = " (deleted)";
    if (self.ends_with(replaced)) self.resize(self.size() - replaced.size());
    if (ec || self.empty()) return spawn_detached({"zindrel-mind", "--", file.string()}, true);
    return spawn_detached({self, "--", file.string()}, false);
}

bool SystemServices::start_editor(const std::filesystem::path& file) { return start_editor_process(file); }

void SystemServices::add_desktop_recent(const std::filesystem::path& file) {
    // The manager reads its limits from the display's GTK settings.
    if (!gtk_ready()) return;
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    if (!uri) return;
    GtkRecentManager* manager = gtk_recent_manager_get_default();
    // The full form: the plain one asks the file system for the MIME type
    // asynchronously and adds the entry only when GLib's main loop runs,
    // which this program never does.
    GtkRecentData data{};
    data.mime_type = const_cast<gchar*>("application/x-zindrel-mindmap");
    data.app_name = const_cast<gchar*>("Zindrel:Mind");
    data.app_exec = const_cast<gchar*>("zindrel-mind %f");
    if (gtk_recent_manager_add_full(manager, uri, &data)) {
        // The manager writes its file in its "changed" handler, otherwise
        // only from a timeout of the main loop: emitted here, the entry is on
        // disk before this returns.
        g_signal_emit_by_name(manager, "changed");
    }
    g_free(uri);
}

std::expected<PrintResult, std::string> SystemServices::print(const Picture& picture, const PictureOptions& options,
                                                              PrintRequest& request) {
    return print_picture(picture, options, request);
}

UserFolders SystemServices::folders() { return resolve_folders(read_environment()); }

std::chrono::year_month_day SystemServices::today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0: 124, 2, 5 is 5 March 2024.
    return std::chrono::year_month_day{std::chrono::year{tm.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
}

// Unset gives nullopt, while set but empty gives an empty string, so callers can tell them apart.
std::optional<std::string> SystemServices::demo_switch() {
    const char* v = std::getenv("MINDMAP_DEMO");
    if (!v) return std::nullopt;
    return std::string(v);
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

// Seconds since start_, on a clock that does not jump when the system time is changed.
double SystemServices::now() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

}  // namespace ui
