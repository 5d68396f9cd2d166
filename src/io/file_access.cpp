// POSIX file access: std::fstream cannot tell why it failed, and the atomic
// replace needs fsync.
// FIXME: macOS flushes to the drive only with fcntl(F_FULLFSYNC); Windows
// needs its own branch.

#include "io/file_access.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {

namespace {

std::string system_error_text(int error)
{
    return std::generic_category().message(error);
}

// Closes the descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::expected<void, std::string> write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(system_error_text(errno));
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return {};
}

std::expected<void, std::string> write_to(const std::filesystem::path& path, std::string_view bytes, bool sync)
{
    Fd file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (file.fd < 0)
        return std::unexpected(system_error_text(errno));
    if (auto written = write_all(file.fd, bytes); !written)
        return written;
    if (sync && ::fsync(file.fd) != 0)
        return std::unexpected(system_error_text(errno));
    const int fd = file.fd;
    file.fd = -1;
    // close can report a delayed write error (NFS); that is a failed write.
    if (::close(fd) != 0)
        return std::unexpected(system_error_text(errno));
    return {};
}

} // namespace

std::expected<std::string, std::string> read_file(const std::filesystem::path& path)
{
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return std::unexpected(system_error_text(errno));
    std::string bytes;
    struct stat info {};
    if (::fstat(file.fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(std::size_t(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(system_error_text(errno));
        }
        if (n == 0)
            break;
        bytes.append(buffer, std::size_t(n));
    }
    return bytes;
}

std::expected<void, std::string> write_file(const std::filesystem::path& path, std::string_view bytes)
{
    return write_to(path, bytes, false);
}

std::expected<void, std::string> replace_file(const std::filesystem::path& target, const std::filesystem::path& temp,
                                              std::string_view bytes)
{
    // Without the flush before the rename, a power cut can leave the new name
    // pointing at an empty or partly written file.
    if (auto written = write_to(temp, bytes, true); !written)
        return written;
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return std::unexpected(system_error_text(errno));
    // The rename itself lives in the folder; flush it too. The new file is in
    // place already, so a folder that cannot be flushed (some file systems
    // refuse) is no reason to report a failed save.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        (void)::fsync(dir.fd);
    return {};
}

} // namespace io
