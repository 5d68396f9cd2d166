#include "ui/work_crew.h"

#include <algorithm>
#include <chrono>

namespace ui {

WorkCrew::WorkCrew(std::size_t threads) {
    if (threads == 0) threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MAX_THREADS);
    workers_.reserve(threads - 1);
    for (std::size_t i = 1; i < threads; ++i) workers_.emplace_back([this] { loop(); });
}

WorkCrew::~WorkCrew() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    workers_.clear();  // joins
}

WorkCrew& WorkCrew::shared() {
    static WorkCrew crew;
    return crew;
}

namespace {

// Waits until ready() or until `watch` has passed, pausing the core between looks.
template <class Ready>
bool watch_for(Ready&& ready, std::chrono::microseconds watch) {
    const auto until = std::chrono::steady_clock::now() + watch;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return true;
}

}  // namespace

// Hands out pieces until none is left; called with the lock released.
void WorkCrew::take_pieces() {
    std::unique_lock lock(mutex_);
    while (next_ < pieces_) {
        const std::size_t i = next_++;
        void* work = work_;
        const Call call = call_;
        lock.unlock();
        call(work, i);
        lock.lock();
        if (unfinished_.fetch_sub(1, std::memory_order_release) == 1) done_.notify_all();
    }
}

void WorkCrew::loop() {
    std::size_t seen = 0;
    for (;;) {
        // A frame asks for a few runs in quick succession: watch for the
        // next one a moment before going to sleep, since waking a sleeping
        // thread takes tens of microseconds.
        (void)watch_for([&] { return job_.load(std::memory_order_acquire) != seen; }, WATCH);
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || job_.load(std::memory_order_relaxed) != seen; });
            if (stopping_) return;
            seen = job_.load(std::memory_order_relaxed);
        }
        take_pieces();
    }
}

void WorkCrew::run_erased(std::size_t pieces, void* work, Call call) {
    if (pieces == 0) return;
    // A run asked for from inside a piece, or from a second thread while
    // one is in flight, is done by its caller alone rather than waiting on
    // a crew that is busy.
    if (workers_.empty() || pieces == 1 || busy_.exchange(true, std::memory_order_acquire)) {
        for (std::size_t i = 0; i < pieces; ++i) call(work, i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        pieces_ = pieces;
        next_ = 0;
        unfinished_ = pieces;
        work_ = work;
        call_ = call;
        job_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    take_pieces();
    // The last pieces are mostly only moments from done: waking up from
    // sleep would take longer.
    (void)watch_for([&] { return unfinished_.load(std::memory_order_acquire) == 0; }, WATCH);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return unfinished_.load(std::memory_order_relaxed) == 0; });
    work_ = nullptr;
    call_ = nullptr;
    busy_.store(false, std::memory_order_release);
}

}  // namespace ui
