// Writes autosave snapshots on a thread of its own, so that saving a large
// map never stalls a frame. A snapshot is an O(1) copy of the document (the
// topic tables share their storage), handed over and written there; a newer
// snapshot replaces one that is still waiting.
//
// A written snapshot is handed back and dropped on the thread that submits
// (collect), never on the writer: the topic tables decide from their storage's
// share count whether the UI thread may change it in place, and that count
// may only fall where the UI thread synchronises with it.
#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "model/document.h"

namespace app {

class AutosaveWriter {
public:
    AutosaveWriter();
    ~AutosaveWriter();
    AutosaveWriter(const AutosaveWriter&) = delete;
    AutosaveWriter& operator=(const AutosaveWriter&) = delete;

    // Queues the snapshot for writing; returns at once.
    void submit(model::Document snapshot, std::filesystem::path target);
    // Blocks until nothing is queued or being written.
    void wait_idle();
    // Drops the snapshots written since the last call; each frame calls it.
    void collect();

private:
    void work();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::pair<model::Document, std::filesystem::path>> job_;
    std::vector<model::Document> written_;  // waiting for collect()
    bool writing_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts after everything it uses exists
};

}  // namespace app
