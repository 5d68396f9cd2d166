#include "app/autosave_writer.h"

#include "io/native_file.h"

namespace app {

AutosaveWriter::AutosaveWriter() : thread_([this] { work(); }) {}

AutosaveWriter::~AutosaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void AutosaveWriter::submit(model::Document snapshot, std::filesystem::path target) {
    collect();
    // A snapshot still waiting is replaced, and dropped here, outside the lock.
    std::optional<std::pair<model::Document, std::filesystem::path>> replaced;
    {
        std::lock_guard lock(mutex_);
        replaced = std::move(job_);
        job_.emplace(std::move(snapshot), std::move(target));
    }
    wake_.notify_one();
}

void AutosaveWriter::wait_idle() {
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !job_ && !writing_; });
    }
    collect();
}

void AutosaveWriter::collect() {
    std::vector<model::Document> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(written_);
    }
    // `done` goes out of scope here, after the lock: the writer's last use
    // of these snapshots happens before this thread drops them.
}

void AutosaveWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || job_; });
        if (!job_) return;  // stopping with nothing left to write
        auto job = std::move(*job_);
        job_.reset();
        writing_ = true;
        lock.unlock();
        // Errors are ignored: the next change tries again.
        (void)io::save_doc(job.first, job.second);
        lock.lock();
        written_.push_back(std::move(job.first));
        writing_ = false;
        idle_.notify_all();
    }
}

}  // namespace app
