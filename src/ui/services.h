// Platform services behind one interface, so tests can replace them: file
// dialogs, clipboard, opening links, starting another editor, the per-user
// folders, today's date and the clock.
#pragma once
#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/print.h"

namespace ui {

class X11Clipboard;

struct FileFilter {
    std::string name;                     // e.g. "Zindrel:Mind"
    std::vector<std::string> extensions;  // without dot, e.g. {"mindmap"}
};

struct DialogRequest {
    std::string title;
    std::vector<FileFilter> filters;
    std::string proposed_name;  // save dialogs only
};

// One copy in the forms the clipboard offers it: a paste takes the richest
// form it understands (an office program the HTML, an image editor the PNG).
struct ClipboardOffer {
    std::string text;  // plain text; empty: not offered
    std::string html;  // text/html; empty: not offered
    std::string png;   // image/png bytes; empty: not offered
};

struct ClipboardImage {
    std::string bytes;
    std::string media_type;  // "image/png" or "image/jpeg"
};

struct UserFolders {
    std::filesystem::path config;  // per-user configuration folder; never empty (falls back to home, then temp)
    std::filesystem::path data;    // per-user data folder; empty when there is no home folder
    std::filesystem::path state;   // per-user state folder (logs, crash reports); empty when there is no home folder
    std::filesystem::path home;
    std::filesystem::path temp;
};

// What the per-user folders are resolved from: the environment variables
// (empty when unset) and the home folder of the user database.
struct Environment {
    std::string home;             // HOME
    std::string account_home;     // the passwd entry's home folder
    std::string xdg_config_home;  // XDG_CONFIG_HOME
    std::string xdg_data_home;    // XDG_DATA_HOME
    std::string xdg_state_home;   // XDG_STATE_HOME
    std::string tmpdir;           // TMPDIR
};

class Services {
public:
    virtual ~Services() = default;
    // Cancelled dialogs answer none.
    [[nodiscard]] virtual std::optional<std::filesystem::path> open_dialog(const DialogRequest& request) = 0;
    [[nodiscard]] virtual std::optional<std::filesystem::path> save_dialog(const DialogRequest& request) = 0;
    [[nodiscard]] virtual std::string clipboard_text() = 0;
    // A picture on the system clipboard (PNG first, then JPEG) as its file's
    // bytes; none when it holds no picture.
    [[nodiscard]] virtual std::optional<ClipboardImage> clipboard_image() = 0;
    // Fails, saying why in German, for a text the window system cannot take.
    [[nodiscard]] virtual std::expected<void, std::string> set_clipboard_text(const std::string& text) = 0;
    // The same with every form of the offer; fails, saying why, for a form too large for the window system.
    [[nodiscard]] virtual std::expected<void, std::string> set_clipboard(const ClipboardOffer& offer) = 0;
    // Hands a URL or a path to the system's default handler; false when it
    // could not be started or was refused (a link that reads as an option).
    virtual bool open_url(const std::string& url) = 0;
    // Starts another editor of this program on `file`, on its own from this
    // one; false when it could not be started.
    virtual bool start_editor(const std::filesystem::path& file) = 0;
    // Adds a map file to the desktop's list of recently used files, which
    // file managers and other programs show; failures are silent.
    virtual void add_desktop_recent(const std::filesystem::path& file) = 0;
    // Prints the picture through the system's print dialog (print_picture);
    // the request comes back with the choices made in it.
    [[nodiscard]] virtual std::expected<PrintResult, std::string> print(const Picture& picture, const PictureOptions& options,
                                                                        PrintRequest& request) = 0;
    [[nodiscard]] virtual UserFolders folders() = 0;
    [[nodiscard]] virtual std::chrono::year_month_day today() = 0;
    // Seconds on the clock of FrameInput::time, read now: a message set after
    // a dialog that blocked for a while is stamped with the time it was set.
    [[nodiscard]] virtual double now() = 0;
    // The demonstration switch the editor starts with (the environment's
    // MINDMAP_DEMO, e.g. "layout=down,tab=map"); none when it is not set.
    [[nodiscard]] virtual std::optional<std::string> demo_switch() = 0;
};

// The real services of a desktop session (GTK file dialogs, SDL clipboard,
// xdg-open started without a shell, GTK's recent files, XDG folders, the
// local calendar date).
class SystemServices final : public Services {
public:
    std::optional<std::filesystem::path> open_dialog(const DialogRequest& request) override;
    std::optional<std::filesystem::path> save_dialog(const DialogRequest& request) override;
    std::string clipboard_text() override;
    std::optional<ClipboardImage> clipboard_image() override;
    std::expected<void, std::string> set_clipboard_text(const std::string& text) override;
    std::expected<void, std::string> set_clipboard(const ClipboardOffer& offer) override;
    bool open_url(const std::string& url) override;
    bool start_editor(const std::filesystem::path& file) override;
    void add_desktop_recent(const std::filesystem::path& file) override;
    std::expected<PrintResult, std::string> print(const Picture& picture, const PictureOptions& options, PrintRequest& request) override;
    UserFolders folders() override;
    std::chrono::year_month_day today() override;
    double now() override;
    std::optional<std::string> demo_switch() override;

    // The window's own clipboard with several forms (X11); none: SDL's text clipboard.
    void use_clipboard(X11Clipboard* clipboard) { x11_clipboard_ = clipboard; }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    X11Clipboard* x11_clipboard_ = nullptr;  // owned by the window
};

// The per-user folders by the XDG rules (a relative XDG variable is ignored),
// HOME else the account's home folder, TMPDIR else "/tmp"; on macOS the
// configuration lives in ~/Library/Application Support. Without a home
// folder the configuration falls back to the temporary folder.
[[nodiscard]] UserFolders resolve_folders(const Environment& env);
[[nodiscard]] Environment read_environment();
// What SystemServices::start_editor does, for the command line before any window.
bool start_editor_process(const std::filesystem::path& file);
// Whether the system's handler may be given `url` as one argument: never a
// text that starts with "-" (it would read as an option).
[[nodiscard]] bool safe_to_hand_over(const std::string& url);

// Whether the standard error output is a terminal (progress may then be
// rewritten in place) rather than a file or a pipe.
[[nodiscard]] bool stderr_is_terminal();

// What the window system is given of a text, however long the text is: X
// refuses a property of more than a few megabytes with an error that ends
// the program, and no title bar shows more than a line.
inline constexpr std::size_t kMaxTitleBytes = 512;
// The clipboard's text goes to the X server in one request, which may not
// exceed 16 MB; a larger one ends the program with an X error.
inline constexpr std::size_t kMaxClipboardBytes = std::size_t{8} << 20;
// Why `text` cannot go to the clipboard; empty when it can.
[[nodiscard]] std::string clipboard_refusal(std::string_view text);
// The same for every form of an offer.
[[nodiscard]] std::string clipboard_refusal(const ClipboardOffer& offer);
// A window or dialog title: the first line of `text`, cut with "…".
[[nodiscard]] std::string window_system_title(std::string_view text);
// A file name proposed to a save dialog: at most the 255 bytes a file name
// may have, the extension kept and the name before it cut with "…".
[[nodiscard]] std::string proposed_file_name(std::string_view name);

}  // namespace ui
