// POSIX file access: std::fstream cannot tell why it failed, cannot refuse a
// pipe before it blocks, and the atomic replace needs fsync and flock.
// FIXME: macOS flushes to the drive only with fcntl(F_FULLFSYNC); Windows
// needs its own branch.
//
//----- [SECTION] Error texts
//----- [SECTION] Opening and reading
//----- [SECTION] Temporary names
//----- [SECTION] Stale temporary files
//----- [SECTION] Replacing a file
//----- [SECTION] Stamps

#include "io/file_access.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xxhash.h>

namespace io {

//----- [SECTION] Error texts

namespace {

// The errors a file can meet in this program, in the words a German desktop
// uses; the system's text follows, so nothing is lost for a bug report.
const char* german_error(int error) {
    switch (error) {
        case ENOENT:
            return "Datei oder Ordner nicht gefunden";
        case EACCES:
            return "Zugriff verweigert";
        case EPERM:
            return "Vorgang nicht erlaubt";
        case ENOSPC:
            return "Kein Platz mehr auf dem Datenträger";
        case EDQUOT:
            return "Speicherkontingent auf dem Datenträger erschöpft";
        case EFBIG:
            return "Datei zu groß";
        case ENAMETOOLONG:
            return "Dateiname zu lang";
        case EISDIR:
            return "Ist ein Ordner";
        case ENOTDIR:
            return "Ein Teil des Pfads ist kein Ordner";
        case EROFS:
            return "Datenträger ist schreibgeschützt";
        case ELOOP:
            return "Zu viele symbolische Verknüpfungen hintereinander";
        case EEXIST:
            return "Datei existiert bereits";
        case ENOTEMPTY:
            return "Ordner ist nicht leer";
        case EIO:
            return "Ein- oder Ausgabefehler des Datenträgers";
        case ENOMEM:
            return "Nicht genug Arbeitsspeicher";
        case EMFILE:
        case ENFILE:
            return "Zu viele offene Dateien";
        case EBUSY:
            return "Datei oder Gerät ist belegt";
        case ETXTBSY:
            return "Datei wird gerade ausgeführt";
        case EXDEV:
            return "Verschieben zwischen Datenträgern nicht möglich";
        case EINVAL:
            return "Ungültiger Vorgang für diese Datei";
        case ESTALE:
            return "Verbindung zur Netzwerkdatei verloren";
        case ENXIO:
        case ENODEV:
            return "Gerät nicht vorhanden";
        case EAGAIN:
            return "Vorübergehend nicht verfügbar";
        case EINTR:
            return "Vorgang unterbrochen";
        case ETIMEDOUT:
            return "Zeitüberschreitung";
        case EOPNOTSUPP:
            return "Vom Dateisystem nicht unterstützt";
        case EOVERFLOW:
            return "Datei zu groß für diesen Vorgang";
        case ENOLCK:
            return "Keine Dateisperre verfügbar";
        case EBADF:
            return "Ungültiger Dateizugriff";
        default:
            return nullptr;
    }
}

}  // namespace

std::string system_error_text(int error) {
    const std::string system = std::generic_category().message(error);
    const char* german = german_error(error);
    if (german == nullptr) return "Systemfehler " + std::to_string(error) + " (" + system + ")";
    return std::string(german) + " (" + system + ")";
}

//----- [SECTION] Opening and reading

namespace {

// Closes the descriptor on every path out.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // Hands the descriptor over for a close whose result counts.
    int release() { return std::exchange(fd, -1); }
};

std::string errno_text() { return system_error_text(errno); }

// What a file that is not a regular one is, for the message that refuses it.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "ein Ordner";
    if (S_ISFIFO(mode)) return "eine benannte Pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "ein Gerät";
    if (S_ISSOCK(mode)) return "ein Socket";
    return "eine Datei besonderer Art";
}

// Megabytes as the messages show them, rounded up: a file one byte over the
// bound never reads as being at it.
std::string megabytes(std::uintmax_t bytes) { return std::to_string((bytes + (std::uintmax_t(1) << 20) - 1) >> 20) + " MB"; }

std::string too_large(std::uintmax_t size, const ReadLimit& limit) {
    return "Datei zu groß: " + megabytes(size) + "; " + std::string(limit.files) + " werden bis " + megabytes(limit.bytes) + " geöffnet";
}

// Opens a regular file for reading. O_NONBLOCK keeps the open of a pipe
// without a writer (or of a device that waits for a carrier) from blocking;
// what was opened is checked on the descriptor itself, so a file swapped
// for a pipe after any earlier look is still refused. O_NOCTTY keeps a
// terminal from becoming ours.
std::expected<std::uintmax_t, std::string> open_regular(const std::filesystem::path& path, Fd& file) {
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) return std::unexpected(errno_text());
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return std::unexpected(errno_text());
    if (!S_ISREG(info.st_mode)) return std::unexpected(std::string("Keine gewöhnliche Datei, sondern ") + kind_of(info.st_mode));
    // Reads of a regular file never wait anyway; clear the flag so that a
    // file system that honours it (some network ones) gives no EAGAIN.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::uintmax_t(info.st_size);
}

// Reads until the end or until more than `most` bytes came: files in /proc
// report size 0, and a file can grow while it is read.
std::expected<void, std::string> read_up_to(int fd, std::uintmax_t most, std::string& bytes) {
    char buffer[1 << 16];
    for (;;) {
        const std::uintmax_t room = most + 1 - bytes.size();
        const ssize_t n = ::read(fd, buffer, std::size_t(std::min<std::uintmax_t>(sizeof buffer, room)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno_text());
        }
        if (n == 0) return {};
        bytes.append(buffer, std::size_t(n));
        if (bytes.size() > most) return {};
    }
}

}  // namespace

std::expected<std::string, std::string> read_file(const std::filesystem::path& path, const ReadLimit& limit) {
    Fd file;
    const auto size = open_regular(path, file);
    if (!size) return std::unexpected(size.error());
    if (*size > limit.bytes) return std::unexpected(too_large(*size, limit));
    std::string bytes;
    bytes.reserve(std::size_t(*size) + READ_PADDING);
    // Straight into the buffer while the file is as large as it said; what
    // it grew by since goes through read_up_to and its limit.
    bytes.resize_and_overwrite(std::size_t(*size), [&](char* at, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(file.fd, at + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += std::size_t(n);
        }
        return done;
    });
    if (auto read = read_up_to(file.fd, limit.bytes, bytes); !read) return std::unexpected(read.error());
    if (bytes.size() > limit.bytes) return std::unexpected(too_large(bytes.size(), limit));
    return bytes;
}

std::expected<std::string, std::string> read_file_start(const std::filesystem::path& path, std::size_t count) {
    Fd file;
    if (const auto size = open_regular(path, file); !size) return std::unexpected(size.error());
    std::string bytes;
    if (count == 0) return bytes;
    if (auto read = read_up_to(file.fd, count - 1, bytes); !read) return std::unexpected(read.error());
    return bytes;
}

//----- [SECTION] Temporary names
// ".NAME.XXXXXX.tmp~": hidden, next to its target, with the target's name
// first so that a person sees whose it is, and six random letters. When the
// target's name is so long that this would pass the folder's name length,
// the form is ".PREFIX~HASH.XXXXXX.tmp~": as much of the name as fits, cut
// at a character boundary, and a hash of the whole name, so that the
// cleaner still finds the temporary files of exactly this target.

namespace {

constexpr std::string_view kTempSuffix = ".tmp~";
constexpr std::size_t kRandomLetters = 6;
constexpr std::size_t kHashDigits = 16;
// "." + "." + letters + suffix around the name in the long form.
constexpr std::size_t kLongFormExtra = 2 + kRandomLetters + kTempSuffix.size();
// "." + "~" + hash + "." + letters + suffix around the prefix in the short form.
constexpr std::size_t kShortFormExtra = 3 + kHashDigits + kRandomLetters + kTempSuffix.size();

bool is_letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// FNV-1a: stable across runs and library versions, unlike std::hash.
struct Fnv {
    std::uint64_t hash = 1469598103934665603ull;
    void add(std::string_view bytes) {
        for (const unsigned char c : bytes) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    }
};

std::string hash_digits(std::string_view name) {
    Fnv fnv;
    fnv.add(name);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(kHashDigits, '0');
    for (std::size_t i = 0; i < kHashDigits; ++i) out[kHashDigits - 1 - i] = digits[(fnv.hash >> (4 * i)) & 0xf];
    return out;
}

// The longest start of `name` of at most `most` bytes that ends between two
// UTF-8 characters.
std::string_view utf8_prefix(std::string_view name, std::size_t most) {
    if (name.size() <= most) return name;
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

std::string short_stem(std::string_view target_name, std::size_t prefix_bytes) {
    return "." + std::string(utf8_prefix(target_name, prefix_bytes)) + "~" + hash_digits(target_name) + ".";
}

std::size_t name_max_of(const std::filesystem::path& folder) {
    const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return most > 0 ? std::size_t(most) : std::size_t(NAME_MAX);
}

std::string random_letters() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string out(kRandomLetters, ' ');
    for (char& c : out) c = letters[pick(generator)];
    return out;
}

}  // namespace

std::string temporary_name(std::string_view target_name, std::string_view letters, std::size_t name_max) {
    const std::string tail = std::string(letters) + std::string(kTempSuffix);
    if (target_name.size() + kLongFormExtra <= name_max) return "." + std::string(target_name) + "." + tail;
    const std::size_t prefix = name_max > kShortFormExtra ? name_max - kShortFormExtra : 0;
    return short_stem(target_name, prefix) + tail;
}

bool is_temporary_name(std::string_view name, std::string_view target_name) {
    const std::size_t tail = 1 + kRandomLetters + kTempSuffix.size();  // ".XXXXXX.tmp~"
    if (name.size() < 1 + 1 + tail || name[0] != '.' || !name.ends_with(kTempSuffix)) return false;
    const std::string_view letters = name.substr(name.size() - kTempSuffix.size() - kRandomLetters, kRandomLetters);
    for (const char c : letters) {
        if (!is_letter_or_digit(c)) return false;
    }
    if (name[name.size() - tail] != '.') return false;
    const std::string_view middle = name.substr(1, name.size() - 1 - tail);  // NAME, or PREFIX~HASH
    if (target_name.empty()) return true;
    if (middle == target_name) return true;
    // The short form: a start of the name, "~", the whole name's hash.
    if (middle.size() < 1 + kHashDigits || middle[middle.size() - kHashDigits - 1] != '~') return false;
    const std::string_view prefix = middle.substr(0, middle.size() - kHashDigits - 1);
    return middle.substr(middle.size() - kHashDigits) == hash_digits(target_name) && target_name.starts_with(prefix);
}

//----- [SECTION] Stale temporary files
// A writer holds an flock on its temporary file from right after creating it
// until it has been renamed over the target; the kernel drops the lock when
// the writer dies. So a temporary file whose lock can be taken belongs to
// nobody any more. The lock is taken on a descriptor of our own and the name
// is checked to still be that very file before it is unlinked: the file may
// have been renamed over its target (the rename keeps the inode, whose lock
// we would then hold) or removed by another cleaner in between. A writer that
// finds its fresh file locked or already unlinked by a cleaner (the moment
// between its open and its flock) starts again under a new name. On a file
// system without flock neither side can lock, and nothing is removed there.
// On NFS, Linux emulates flock with POSIX locks, which belong to the whole
// process: a cleaner there cannot see a writer on another thread of its own
// process. That is safe because a cleaner only looks at the temporary files
// of the target it is about to write itself (nothing writes one target from
// two threads at once), and the sweep of the application folder runs at
// start-up before any writer thread exists.

namespace {

// Removes `name` in the folder open as `dir` if nobody writes it; true when it went.
bool remove_if_stale(int dir, const char* name) {
    Fd file{::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    // A temporary file keeps its target's permission bits, which may deny reading.
    if (file.fd < 0) file.fd = ::openat(dir, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0) return false;
    struct stat held {};
    if (::fstat(file.fd, &held) != 0 || !S_ISREG(held.st_mode)) return false;
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) return false;
    struct stat now {};
    if (::fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino) return false;
    return ::unlinkat(dir, name, 0) == 0;
}

// Removes the stale temporary files in `folder` whose names pass `ours`.
template <typename Ours>
std::size_t remove_stale(const std::filesystem::path& folder, const Ours& ours) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) return 0;
    std::size_t removed = 0;
    const int dir = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (ours(std::string_view(entry->d_name)) && remove_if_stale(dir, entry->d_name)) ++removed;
    }
    ::closedir(listing);
    return removed;
}

}  // namespace

std::size_t remove_stale_temporaries(const std::filesystem::path& folder) {
    return remove_stale(folder, [](std::string_view name) { return is_temporary_name(name); });
}

//----- [SECTION] Replacing a file

namespace {

std::expected<void, std::string> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno_text());
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return {};
}

constexpr int kMaxLinks = 40;  // as many links in a row as the kernel follows (ELOOP)

// The file a path finally names when its last component is a symbolic link,
// followed link by link: the rename must happen in the folder of the file
// itself, or it would replace the link. A link whose file does not exist
// gives that file's path, so that the save creates it.
std::expected<std::filesystem::path, std::string> follow_links(std::filesystem::path path) {
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec) return std::unexpected(system_error_text(ec.value()));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::unexpected(system_error_text(ELOOP));
}

// Takes the writer's lock on a just created temporary file; false when a
// cleaner got there first (the file is locked by it, or already gone).
bool lock_fresh(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;  // no flock here: nobody can clean
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

// Creates a new temporary file next to the target, as mkstemp does: a name
// nobody can guess in advance, O_EXCL so that nothing already there (a file,
// a planted link) is opened, O_NOFOLLOW for good measure.
std::expected<std::filesystem::path, std::string> create_temp(const std::filesystem::path& target, mode_t mode, Fd& file) {
    const std::filesystem::path folder = target.parent_path();
    const std::string name = target.filename().string();
    std::size_t name_max = name_max_of(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path temp = folder / temporary_name(name, random_letters(), name_max);
        file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file.fd >= 0) {
            if (lock_fresh(file.fd)) return temp;
            file.reset();
            continue;
        }
        // Some file systems take shorter names than they report (eCryptfs):
        // fall back on the shortest form, the hash without any of the name.
        if (errno == ENAMETOOLONG && name_max > kShortFormExtra) {
            name_max = kShortFormExtra;
            continue;
        }
        if (errno != EEXIST) return std::unexpected(errno_text());
    }
    return std::unexpected(system_error_text(EEXIST));
}

}  // namespace

std::expected<void, std::string> replace_file(const std::filesystem::path& link_or_target, std::string_view bytes) {
    if (link_or_target.filename().empty()) return std::unexpected(system_error_text(EISDIR));
    const auto followed = follow_links(link_or_target);
    if (!followed) return std::unexpected(followed.error());
    const std::filesystem::path& target = *followed;
    if (target.filename().empty()) return std::unexpected(system_error_text(EISDIR));
    const std::string name = target.filename().string();
    remove_stale(target.parent_path(), [&](std::string_view entry) { return is_temporary_name(entry, name); });
    // A replaced file keeps who may read it; a new one gets the usual 0666
    // less the umask, as with any other program.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    Fd file;
    auto temp = create_temp(target, replacing ? (old.st_mode & 07777) : 0666, file);
    if (!temp) return std::unexpected(temp.error());
    // The lock lives on the open file; this second descriptor keeps it held
    // after the writing one is closed, until the rename is done.
    Fd lock{::dup(file.fd)};
    const auto fail = [&](std::string error) -> std::expected<void, std::string> {
        file.reset();
        ::unlink(temp->c_str());
        return std::unexpected(std::move(error));
    };
    // open applied the umask; the old file's bits are restored exactly.
    if (replacing && ::fchmod(file.fd, old.st_mode & 07777) != 0) return fail(errno_text());
    if (auto written = write_all(file.fd, bytes); !written) return fail(written.error());
    // Without the flush before the rename, a power cut can leave the new name
    // pointing at an empty or partly written file.
    if (::fsync(file.fd) != 0) return fail(errno_text());
    // close can report a delayed write error (NFS); that is a failed write.
    if (::close(file.release()) != 0) return fail(errno_text());
    if (::rename(temp->c_str(), target.c_str()) != 0) return fail(errno_text());
    lock.reset();
    // The rename itself lives in the folder; flush it too. The new file is in
    // place already, so a folder that cannot be flushed (some file systems
    // refuse) is no reason to report a failed save.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) (void)::fsync(dir.fd);
    return {};
}

//----- [SECTION] Stamps

std::optional<FileStamp> stamp_file(const std::filesystem::path& path) {
    Fd file;
    if (!open_regular(path, file)) return std::nullopt;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return std::nullopt;
    const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
    if (!state) return std::nullopt;
    (void)XXH3_64bits_reset(state.get());
    std::uintmax_t size = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        (void)XXH3_64bits_update(state.get(), buffer, std::size_t(n));
        size += std::size_t(n);
    }
    return FileStamp{size, std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, XXH3_64bits_digest(state.get())};
}

std::optional<FileStamp> stamp_written(const std::filesystem::path& path, std::uintmax_t size, std::uint64_t hash) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || std::uintmax_t(info.st_size) != size) return std::nullopt;
    return FileStamp{size, std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, hash};
}

std::uint64_t content_hash(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

}  // namespace io
