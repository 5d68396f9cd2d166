// Runs frames without a window: a Dear ImGui context with real fonts, scripted
// input events, fake services and a temporary application folder. UI
// behaviour is tested through it: press Tab, check the document.
#pragma once
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/image.h"
#include "ui/input.h"
#include "ui/services.h"
#include "ui/text.h"
#include "ui/window.h"

#include "ui/fonts.h"

namespace support {

// The toolkit's default fonts, looked up and read once per test process.
[[nodiscard]] const ui::FontDefinitions& default_fonts();
// The same with the bold family "Standard-b" (Noto Sans Bold and its italic),
// as the program sets it up, for pictures that show bold topics.
[[nodiscard]] const ui::FontDefinitions& fonts_with_bold();

// A file's bytes; empty when it cannot be read.
[[nodiscard]] std::string read_all(const std::filesystem::path& p);

// A folder under the build tree that is removed again with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

class FakeServices final : public ui::Services {
public:
    std::deque<std::optional<std::filesystem::path>> open_answers;  // answers for the next open dialogs (none = cancel)
    std::deque<std::optional<std::filesystem::path>> save_answers;
    std::vector<ui::DialogRequest> dialogs;  // every dialog shown
    std::string clipboard;                   // the clipboard's text
    std::string clipboard_html;              // and its other forms; empty: not offered
    std::string clipboard_png;
    std::optional<ui::ClipboardImage> clipboard_picture;  // what clipboard_image() answers
    std::vector<std::string> opened_urls;
    std::vector<std::filesystem::path> started_editors;  // files handed to editors of their own
    std::vector<std::filesystem::path> desktop_recent;   // files added to the desktop's recent list, in order
    std::vector<ui::PrintRequest> prints;                // every print asked for, as asked
    std::optional<std::filesystem::path> print_to;       // prints go to this PDF through GTK's own export; none: cancelled
    ui::UserFolders user_folders;
    std::chrono::year_month_day fixed_today{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};
    double clock = 0.0;               // now(); the driver sets it to the input time at each frame's start
    double dialog_seconds = 0.0;      // how long each dialog keeps the user (advances the clock)
    bool open_url_works = true;       // what open_url answers
    std::optional<std::string> demo;  // what demo_switch() answers

    std::optional<std::filesystem::path> open_dialog(const ui::DialogRequest& r) override { return answer(open_answers, r); }
    std::optional<std::filesystem::path> save_dialog(const ui::DialogRequest& r) override { return answer(save_answers, r); }
    std::string clipboard_text() override { return clipboard; }
    std::optional<ui::ClipboardImage> clipboard_image() override { return clipboard_picture; }
    std::expected<void, std::string> set_clipboard_text(const std::string& text) override {
        // The real clipboard's limit, so the editor's answer to it is tested.
        if (std::string refused = ui::clipboard_refusal(text); !refused.empty()) return std::unexpected(std::move(refused));
        clipboard = text;
        clipboard_html.clear();
        clipboard_png.clear();
        return {};
    }
    std::expected<void, std::string> set_clipboard(const ui::ClipboardOffer& offer) override {
        if (std::string refused = ui::clipboard_refusal(offer); !refused.empty()) return std::unexpected(std::move(refused));
        clipboard = offer.text;
        clipboard_html = offer.html;
        clipboard_png = offer.png;
        return {};
    }
    bool open_url(const std::string& url) override {
        opened_urls.push_back(url);
        return open_url_works;
    }
    bool start_editor(const std::filesystem::path& file) override {
        started_editors.push_back(file);
        return true;
    }
    void add_desktop_recent(const std::filesystem::path& file) override { desktop_recent.push_back(file); }
    std::expected<ui::PrintResult, std::string> print(const ui::Picture& picture, const ui::PictureOptions& options,
                                                      ui::PrintRequest& request) override {
        prints.push_back(request);
        if (!print_to) return ui::PrintResult::Cancelled;
        ui::PrintRequest to_file = request;
        to_file.pdf_file = print_to;
        return ui::print_picture(picture, options, to_file);
    }
    ui::UserFolders folders() override { return user_folders; }
    std::chrono::year_month_day today() override { return fixed_today; }
    double now() override { return clock; }
    std::optional<std::string> demo_switch() override { return demo; }

private:
    std::optional<std::filesystem::path> answer(std::deque<std::optional<std::filesystem::path>>& q, const ui::DialogRequest& r) {
        dialogs.push_back(r);
        clock += dialog_seconds;
        if (q.empty()) return std::nullopt;
        auto a = q.front();
        q.pop_front();
        return a;
    }
};

class Headless {
public:
    explicit Headless(base::Vec2 screen = ui::kWindowSize);
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // Installs the toolkit's default fonts (for tests that do not build an App).
    void install_default_fonts();

    // Runs one frame: `build(ui::Frame&)` is what the window would call
    // App::update with. Queued events are delivered in this frame.
    template <class Build>
    ui::WindowCommands& frame(Build&& build) {
        prepare();
        ui::Frame f{input, commands, text, services, nullptr, false};
        build(f);
        finish(f);
        return commands;
    }

    //----- scripted input for the next frame
    void key(ImGuiKey key, ui::Modifiers mods = {});
    void type(std::string text, ui::Modifiers mods = {});
    // Any event as the window would hand it over (a key press translated from a layout).
    void event(ui::InputEvent e) { queued_.push_back(std::move(e)); }
    void paste(std::string text);
    void move(base::Vec2 pos);
    // `mods`: the modifiers held with the button (Strg+click, Umschalt+drag).
    void click(base::Vec2 pos, int button = 0, int clicks = 1, ui::Modifiers mods = {});
    void wheel(base::Vec2 delta);
    // A button going down or up alone, for drags over several frames.
    void press(base::Vec2 pos, int button = 0, int clicks = 1, ui::Modifiers mods = {});
    void release(base::Vec2 pos, int button = 0);
    // A zoom factor as from Ctrl+wheel or a pinch, with the pointer at `pos`.
    void zoom(float factor, base::Vec2 pos);
    void request_close() { close_next_ = true; }
    // Files dropped on the window, delivered with the next frame.
    void drop(std::vector<std::filesystem::path> files) { drop_next_ = std::move(files); }
    void deliver_screenshot(ui::Image image) { screenshot_next_ = std::move(image); }

    // The last frame, rasterised on the CPU.
    [[nodiscard]] ui::Image render(base::Rgba clear = ui::kPanelFill) const;

    TempDir dir;  // the fake services' home, XDG folders and application folder live in here
    ui::TextSystem text;
    FakeServices services;
    ui::FrameInput input;         // the frame being built
    ui::WindowCommands commands;  // what the last frame asked for
    double time = 0.0;            // input time, advanced 1/60 s a frame (and past the time a dialog took)

private:
    void prepare();
    void finish(ui::Frame& f);
    std::vector<ui::InputEvent> queued_;
    bool close_next_ = false;
    std::vector<std::filesystem::path> drop_next_;
    std::optional<ui::Image> screenshot_next_;
    struct ImGuiContext* ctx_ = nullptr;
};

}  // namespace support
