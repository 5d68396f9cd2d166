// POSIX file access: std::fstream cannot tell why it failed, and the atomic
// replace needs fsync.
// FIXME: macOS flushes to the drive only with fcntl(F_FULLFSYNC); Windows
// needs its own branch.

#include "io/file_access.h"

#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {

namespace {

std::string system_error_text(int error) { return std::generic_category().message(error); }

// Closes the descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::expected<void, std::string> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(system_error_text(errno));
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return {};
}

std::expected<void, std::string> write_in_place(const std::filesystem::path& path, std::string_view bytes) {
    Fd file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (file.fd < 0) return std::unexpected(system_error_text(errno));
    if (auto written = write_all(file.fd, bytes); !written) return written;
    const int fd = file.fd;
    file.fd = -1;
    // close can report a delayed write error (NFS); that is a failed write.
    if (::close(fd) != 0) return std::unexpected(system_error_text(errno));
    return {};
}

}  // namespace

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return std::unexpected(system_error_text(errno));
    std::string bytes;
    struct stat info {};
    if (::fstat(file.fd, &info) == 0 && info.st_size > 0) bytes.reserve(std::size_t(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(system_error_text(errno));
        }
        if (n == 0) break;
        bytes.append(buffer, std::size_t(n));
    }
    return bytes;
}

std::expected<void, std::string> write_file(const std::filesystem::path& path, std::string_view bytes) {
    return write_in_place(path, bytes);
}

namespace {

constexpr std::string_view kTempSuffix = ".tmp~";
constexpr std::size_t kRandomLetters = 6;

std::string random_letters() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string out(kRandomLetters, ' ');
    for (char& c : out) c = letters[pick(generator)];
    return out;
}

// Creates a new temporary file next to the target, as mkstemp does: a name
// nobody can guess in advance, O_EXCL so that nothing already there (a file,
// a planted link) is opened, O_NOFOLLOW for good measure.
std::expected<std::filesystem::path, std::string> create_temp(const std::filesystem::path& target, mode_t mode, Fd& file) {
    const std::filesystem::path folder = target.parent_path();
    const std::string stem = "." + target.filename().string() + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path temp = folder / (stem + random_letters() + std::string(kTempSuffix));
        file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file.fd >= 0) return temp;
        if (errno != EEXIST) return std::unexpected(system_error_text(errno));
    }
    return std::unexpected(system_error_text(EEXIST));
}

}  // namespace

std::expected<void, std::string> replace_file(const std::filesystem::path& target, std::string_view bytes) {
    if (target.filename().empty()) return std::unexpected(system_error_text(EISDIR));
    // A replaced file keeps who may read it; a new one gets the usual 0666
    // less the umask, as with any other program.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    Fd file;
    auto temp = create_temp(target, replacing ? (old.st_mode & 07777) : 0666, file);
    if (!temp) return std::unexpected(temp.error());
    const auto fail = [&](std::string error) -> std::expected<void, std::string> {
        if (file.fd >= 0) {
            ::close(file.fd);
            file.fd = -1;
        }
        ::unlink(temp->c_str());
        return std::unexpected(std::move(error));
    };
    // open applied the umask; the old file's bits are restored exactly.
    if (replacing && ::fchmod(file.fd, old.st_mode & 07777) != 0) return fail(system_error_text(errno));
    if (auto written = write_all(file.fd, bytes); !written) return fail(written.error());
    // Without the flush before the rename, a power cut can leave the new name
    // pointing at an empty or partly written file.
    if (::fsync(file.fd) != 0) return fail(system_error_text(errno));
    const int fd = file.fd;
    file.fd = -1;
    // close can report a delayed write error (NFS); that is a failed write.
    if (::close(fd) != 0) return fail(system_error_text(errno));
    if (::rename(temp->c_str(), target.c_str()) != 0) return fail(system_error_text(errno));
    // The rename itself lives in the folder; flush it too. The new file is in
    // place already, so a folder that cannot be flushed (some file systems
    // refuse) is no reason to report a failed save.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) (void)::fsync(dir.fd);
    return {};
}

std::optional<FileStamp> stamp_file(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto bytes = read_file(path);
    if (!bytes) return std::nullopt;
    return FileStamp{bytes->size(), std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, content_hash(*bytes)};
}

std::uint64_t content_hash(std::string_view bytes) {
    // FNV-1a: stable across runs and library versions, unlike std::hash.
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace io
