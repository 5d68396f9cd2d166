// A small crew of threads for work that splits into independent pieces
// within one frame (painting a large map). The calling thread takes a piece
// too and returns when every piece is done, so a caller sees the work as one
// ordinary call. Nothing is allocated per call. No thread watches for work
// longer than WATCH before it sleeps: an idle or panning editor must not
// burn cores waiting.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace ui {

class WorkCrew {
public:
    // `threads` counts the caller too; 0 picks one per core, at most MAX_THREADS.
    explicit WorkCrew(std::size_t threads = 0);
    ~WorkCrew();
    WorkCrew(const WorkCrew&) = delete;
    WorkCrew& operator=(const WorkCrew&) = delete;

    // Painting a fully visible large map still gains up to about a dozen
    // threads; past that, memory is what it waits for.
    static constexpr std::size_t MAX_THREADS = 12;
    // How long a thread looks for the next run (or the caller for the last
    // pieces) before it sleeps on a condition variable.
    static constexpr std::chrono::microseconds WATCH{50};

    // Threads that take pieces, the caller included.
    [[nodiscard]] std::size_t size() const { return workers_.size() + 1; }

    // Runs work(i) for every i in [0, pieces) and waits for all of them.
    // Pieces beyond size() wait for a free thread. While a run is in
    // flight, another (from a piece, or from another thread) runs on its
    // caller alone.
    template <class F>
    void run(std::size_t pieces, F&& work) {
        run_erased(pieces, &work, [](void* f, std::size_t i) { (*static_cast<F*>(f))(i); });
    }

    // The crew shared by the whole program, started on first use.
    [[nodiscard]] static WorkCrew& shared();

private:
    using Call = void (*)(void*, std::size_t);
    void run_erased(std::size_t pieces, void* work, Call call);
    void take_pieces();
    void loop();

    std::vector<std::jthread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // The job in flight, guarded by mutex_.
    std::atomic<std::size_t> job_ = 0;  // bumped for every run, so waiting threads see a new one
    std::size_t pieces_ = 0;
    std::size_t next_ = 0;                     // next piece to hand out
    std::atomic<std::size_t> unfinished_ = 0;  // pieces handed out or waiting that have not finished; changed under the lock
    void* work_ = nullptr;
    Call call_ = nullptr;
    bool stopping_ = false;
    std::atomic<bool> busy_ = false;  // a run is in flight
};

}  // namespace ui
