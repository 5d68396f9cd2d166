// A picture export on a thread of its own, so that the editor keeps drawing
// while a large map is rendered: the picture is recorded on the UI thread
// and handed over whole; the frame polls for the end, shows the progress and
// may cancel. Like the autosave writer, nothing is shared but the hand-off.
#pragma once
#include <atomic>
#include <expected>
#include <filesystem>
#include <string>
#include <thread>

#include "ui/cairo_export.h"

namespace app {

class PictureJob {
public:
    PictureJob(ui::Picture picture, ui::PictureFormat format, ui::PictureOptions options, std::filesystem::path path, double started);
    // Cancels a running export and waits for its thread (the jthread's own
    // stop and join): no partial file stays.
    ~PictureJob() = default;
    PictureJob(const PictureJob&) = delete;
    PictureJob& operator=(const PictureJob&) = delete;

    [[nodiscard]] bool finished() const { return finished_.load(std::memory_order_acquire); }
    [[nodiscard]] float done() const { return progress_.done.load(std::memory_order_relaxed); }
    void cancel() { thread_.request_stop(); }
    [[nodiscard]] bool cancelling() const { return thread_.get_stop_token().stop_requested(); }
    // Only once finished() is true.
    [[nodiscard]] const std::expected<void, std::string>& result() const { return result_; }

    const ui::PictureFormat format;
    const std::filesystem::path path;
    const double started;  // input time the export began, seconds

private:
    ui::PictureProgress progress_;
    std::expected<void, std::string> result_;
    std::atomic<bool> finished_{false};
    std::jthread thread_;  // last: starts after everything it uses exists, stops and joins before it goes
};

}  // namespace app
