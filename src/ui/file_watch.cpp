#include "ui/file_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace ui {

struct FileWatch::Impl {
    int inotify = -1;
    int stop = -1;  // an eventfd: written once to end the thread
    std::mutex mutex;
    int descriptor = -1;  // the folder's watch; -1: none
    std::string name;     // the watched file's name in that folder
    std::atomic<bool> changed{false};
    std::thread thread;

    void run();
};

namespace {

// Whatever makes the name hold other bytes, or no file at all.
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

}  // namespace

void FileWatch::Impl::run() {
    alignas(inotify_event) char buf[16 * 1024];
    pollfd fds[2] = {{inotify, POLLIN, 0}, {stop, POLLIN, 0}};
    while (true) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        const ssize_t n = ::read(inotify, buf, sizeof buf);
        if (n <= 0) continue;
        bool hit = false;
        {
            std::lock_guard lock(mutex);
            for (ssize_t at = 0; at < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
                // A created file is reported once its writer closes it; a
                // CREATE alone only matters as "the name exists again".
                if (ev->wd == descriptor && ev->len > 0 && name == ev->name && (ev->mask & kEvents) != 0) hit = true;
                if ((ev->mask & IN_Q_OVERFLOW) != 0) hit = true;  // events were lost: ours may be among them
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            }
        }
        if (hit) {
            changed.store(true, std::memory_order_release);
            wake_window();
        }
    }
}

FileWatch::FileWatch() : impl_(std::make_unique<Impl>()) {
    impl_->inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    impl_->stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without inotify (a kernel without it, no descriptors left) nothing is
    // watched: the question before overwriting still guards every save.
    if (impl_->inotify < 0 || impl_->stop < 0) return;
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

FileWatch::~FileWatch() {
    if (impl_->thread.joinable()) {
        const std::uint64_t one = 1;
        (void)!::write(impl_->stop, &one, sizeof one);
        impl_->thread.join();
    }
    if (impl_->inotify >= 0) ::close(impl_->inotify);
    if (impl_->stop >= 0) ::close(impl_->stop);
}

void FileWatch::watch(const std::optional<std::filesystem::path>& path) {
    path_ = path;
    if (impl_->inotify < 0) return;
    std::lock_guard lock(impl_->mutex);
    if (impl_->descriptor >= 0) ::inotify_rm_watch(impl_->inotify, impl_->descriptor);
    impl_->descriptor = -1;
    impl_->name.clear();
    if (path) {
        // A link is written through (io::replace_file): the file it names is the one that changes.
        std::error_code ec;
        std::filesystem::path real = std::filesystem::weakly_canonical(*path, ec);
        if (ec || real.empty()) real = *path;
        const std::filesystem::path folder = real.has_parent_path() ? real.parent_path() : std::filesystem::path(".");
        impl_->descriptor = ::inotify_add_watch(impl_->inotify, folder.c_str(), kEvents | IN_ONLYDIR);
        impl_->name = real.filename().string();
    }
    impl_->changed.store(false, std::memory_order_relaxed);
}

bool FileWatch::take_change() { return impl_->changed.exchange(false, std::memory_order_acq_rel); }

}  // namespace ui
