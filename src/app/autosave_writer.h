// Writes autosave snapshots on a thread of its own, so that saving a large
// map never stalls a frame. A snapshot is an O(1) copy of the document (the
// topic tables share their storage), handed over and written there; a newer
// snapshot replaces one that is still waiting. The outcome of each write
// comes back to the frame, which records the autosave only once it is on disk.
//
// A written snapshot is handed back and dropped on the thread that submits
// (collect), never on the writer: the topic tables decide from their storage's
// share count whether the UI thread may change it in place, and that count
// may only fall where the UI thread synchronises with it.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/document.h"

namespace app {

// What an autosave covers besides the document: the settings record it
// leaves once written.
struct AutosaveTag {
    std::uint64_t revision = 0;                 // document revision of the snapshot
    std::optional<std::filesystem::path> path;  // the document's own file then
    bool dirty = false;                         // it had unsaved changes then
    std::optional<std::uint64_t> base_hash;     // that file's content as the session knew it then
};

struct AutosaveOutcome {
    AutosaveTag tag;
    std::expected<void, std::string> written;  // the writer's error text on failure
};

class AutosaveWriter {
public:
    AutosaveWriter();
    ~AutosaveWriter();
    AutosaveWriter(const AutosaveWriter&) = delete;
    AutosaveWriter& operator=(const AutosaveWriter&) = delete;

    // Queues the snapshot for writing; returns at once.
    void submit(model::Document snapshot, std::filesystem::path target, AutosaveTag tag);
    // Blocks until nothing is queued or being written.
    void wait_idle();
    // The outcome of the last finished write not taken yet.
    [[nodiscard]] std::optional<AutosaveOutcome> take_outcome();
    // A write is queued or under way, or the outcome of one waits to be
    // taken: the frames must go on until a frame has taken it.
    [[nodiscard]] bool busy();
    // Drops the snapshots written since the last call; each frame calls it.
    void collect();

private:
    struct Job {
        model::Document doc;
        std::filesystem::path target;
        AutosaveTag tag;
    };
    void work();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> job_;
    std::optional<AutosaveOutcome> outcome_;
    std::vector<model::Document> written_;  // waiting for collect()
    bool writing_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts after everything it uses exists
};

}  // namespace app
