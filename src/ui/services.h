// Platform services behind one interface, so tests can replace them: file
// dialogs, clipboard, opening links, the per-user folders and today's date.
#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct FileFilter {
    std::string name;                     // e.g. "Zindrel:Mind"
    std::vector<std::string> extensions;  // without dot, e.g. {"mindmap"}
};

struct DialogRequest {
    std::string title;
    std::vector<FileFilter> filters;
    std::string proposed_name;  // save dialogs only
};

struct UserFolders {
    std::filesystem::path config;  // per-user configuration folder
    std::filesystem::path data;    // per-user data folder
    std::filesystem::path home;
    std::filesystem::path temp;
};

class Services {
public:
    virtual ~Services() = default;
    // Cancelled dialogs answer none.
    [[nodiscard]] virtual std::optional<std::filesystem::path> open_dialog(const DialogRequest& request) = 0;
    [[nodiscard]] virtual std::optional<std::filesystem::path> save_dialog(const DialogRequest& request) = 0;
    [[nodiscard]] virtual std::string clipboard_text() = 0;
    virtual void set_clipboard_text(const std::string& text) = 0;
    // Hands a URL or a path to the system's default handler; false when it could not be started.
    virtual bool open_url(const std::string& url) = 0;
    [[nodiscard]] virtual UserFolders folders() = 0;
    [[nodiscard]] virtual std::chrono::year_month_day today() = 0;
};

// The real services of a desktop session (GTK file dialogs, SDL clipboard,
// xdg-open started without a shell, XDG folders, the local calendar date).
class SystemServices final : public Services {
public:
    std::optional<std::filesystem::path> open_dialog(const DialogRequest& request) override;
    std::optional<std::filesystem::path> save_dialog(const DialogRequest& request) override;
    std::string clipboard_text() override;
    void set_clipboard_text(const std::string& text) override;
    bool open_url(const std::string& url) override;
    UserFolders folders() override;
    std::chrono::year_month_day today() override;
};

// Folders as the environment names them (XDG variables, HOME, TMPDIR), with
// the usual defaults; shared by the real services and the headless tests.
[[nodiscard]] UserFolders folders_from_environment();
[[nodiscard]] std::chrono::year_month_day local_today();

}  // namespace ui
