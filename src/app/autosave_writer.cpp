#include "app/autosave_writer.h"

#include "io/native/native.h"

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

void AutosaveWriter::submit(model::Document snapshot, std::filesystem::path target, AutosaveTag tag) {
    collect();
    // A snapshot still waiting is replaced, and dropped here, outside the lock.
    std::optional<Job> replaced;
    {
        std::lock_guard lock(mutex_);
        replaced = std::move(job_);
        job_.emplace(Job{std::move(snapshot), std::move(target), std::move(tag)});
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

std::optional<AutosaveOutcome> AutosaveWriter::take_outcome() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
}

bool AutosaveWriter::busy() {
    std::lock_guard lock(mutex_);
    return job_.has_value() || writing_ || outcome_.has_value();
}

void AutosaveWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || job_; });
        if (!job_) return;  // stopping with nothing left to write
        Job job = std::move(*job_);
        job_.reset();
        writing_ = true;
        lock.unlock();
        auto written = io::save_doc(job.doc, job.target);
        lock.lock();
        // A newer outcome replaces an untaken older one: the frame only
        // needs the state of the latest write.
        outcome_ = AutosaveOutcome{std::move(job.tag), std::move(written)};
        written_.push_back(std::move(job.doc));
        writing_ = false;
        idle_.notify_all();
    }
}

}  // namespace app
