#include "common/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace tervane {

namespace {

// A named temporary is "." + the target's name (cut to fit) + this marker
// + the owner's process id + "-" + six random letters or digits.
constexpr std::string_view kMarker = ".part-";
constexpr std::size_t kRandomLetters = 6;
// The longest "." + marker + process id + "-" + letters.
constexpr std::size_t kNameOverhead = 1 + kMarker.size() + 10 + 1 + kRandomLetters;

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Reason(int error) {
    return std::strerror(error);
}

// What every named temporary of target starts with, in its folder.
std::string TemporaryPrefix(const std::string& target) {
    std::string base = BaseName(target);
    if (base.size() + kNameOverhead > NAME_MAX)
        base.resize(NAME_MAX - kNameOverhead);
    return "." + base + std::string(kMarker);
}

bool IsRandomLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The owner's process id when name (in the target's folder) is one of its
// named temporaries, else 0.
pid_t OwnerOf(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return 0;
    std::string_view rest = name.substr(prefix.size());
    long long pid = 0;
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
        pid = pid * 10 + (rest[digits++] - '0');
    if (digits == 0 || pid <= 0 || pid > INT_MAX)
        return 0;
    rest.remove_prefix(digits);
    if (rest.size() != 1 + kRandomLetters || rest[0] != '-')
        return 0;
    for (const char c : rest.substr(1)) {
        if (!IsRandomLetter(c))
            return 0;
    }
    return static_cast<pid_t>(pid);
}

bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kRandomLetters] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Without the kernel's randomness the address and the time differ
        // enough; O_EXCL decides in the end.
        unsigned long long mix = reinterpret_cast<std::uintptr_t>(&random) ^
                                 static_cast<unsigned long long>(::getpid()) ^
                                 static_cast<unsigned long long>(::time(nullptr));
        for (unsigned char& r : random) {
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
            r = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string letters;
    for (const unsigned char r : random)
        letters.push_back(kLetters[r % (sizeof kLetters - 1)]);
    return letters;
}

std::string NewTemporaryName(const std::string& target) {
    return Folder(target) + "/" + TemporaryPrefix(target) + std::to_string(::getpid()) + "-" +
           RandomLetters();
}

// A symbolic link's chain followed to the name it ends at (which may not
// exist yet); the path itself when it is no link.
std::string ResolveLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t size = ::readlink(path.c_str(), link.data(), PATH_MAX);
        if (size < 0)
            return path;
        std::string next(link.data(), static_cast<std::size_t>(size));
        if (next.front() == '/') {
            path = std::move(next);
        } else {
            path = Folder(path);
            path += '/';
            path += next;
        }
    }
    return path;
}

// Why the path cannot be written over, or empty.
std::string TargetProblem(const std::string& path) {
    if (path.empty() || path.back() == '/')
        return "not a file name";
    // Only a regular file (or a link, which is replaced, never written
    // through) is replaced: a device, a FIFO or a folder at the path stays
    // what it is.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
        !S_ISLNK(existing.st_mode))
        return std::string(kNotARegularFile);
    return {};
}

// Gives fd the permissions the new file should have.
void SetMode(int fd, const std::string& target, const AtomicWriteOptions& options) {
    if (options.mode) {
        ::fchmod(fd, *options.mode & 07777);
        return;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    // Else the file keeps what open(2) gave it: 0666 less the umask.
}

// Creates a new named temporary beside target, locked; -1 and errno when
// it cannot be made.
int CreateNamedTemporary(const std::string& target, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NewTemporaryName(target);
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return -1;
}

bool ProcFileDescriptors() {
    static const bool available = ::access("/proc/self/fd", F_OK) == 0;
    return available;
}

// An unnamed file in target's folder, locked; -1 where the file system
// has none (or the process cannot name one later).
int CreateUnnamed(const std::string& target) {
    if (!ProcFileDescriptors())
        return -1;
    const int fd = ::open(Folder(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::flock(fd, LOCK_EX);
    return fd;
}

// Gives the unnamed file fd the name `name`; errno when it cannot.
int LinkUnnamed(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
}

void SyncFolder(const std::string& target) {
    // The new name is made durable by syncing the folder; a folder that
    // cannot be opened or synced leaves the file written all the same.
    const int folder = ::open(Folder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// The file being written: an unnamed one, or a named temporary.
class PendingFile {
public:
    PendingFile(const std::string& target, const AtomicWriteOptions& options)
        : m_target(target), m_options(options) {
        if (options.unnamed)
            m_fd = CreateUnnamed(target);
        if (m_fd < 0)
            m_fd = CreateNamedTemporary(target, m_name);
        m_error = m_fd < 0 ? errno : 0;
        if (m_fd >= 0)
            SetMode(m_fd, target, options);
    }
    ~PendingFile() {
        Close();
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int Error() const { return m_error; }

    // Writes all of bytes; false with the reason kept when it cannot.
    bool Write(std::string_view bytes) {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const long written =
                m_options.write ? m_options.write(m_fd, data, left) : ::write(m_fd, data, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                m_reason = Reason(errno);
                return false;
            }
            if (written == 0) {
                m_reason = Reason(ENOSPC);  // no progress: the device takes no more
                return false;
            }
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        return true;
    }
    const std::string& WriteReason() const { return m_reason; }

    // Syncs the bytes and puts the file at the target; empty, or why not.
    std::string Place() {
        if (::fsync(m_fd) != 0)
            return Reason(errno);
        Stage(WriteStage::BytesSynced);
        if (m_name.empty()) {
            // No file there yet: the unnamed file takes the target's name at
            // once. Otherwise it gets a temporary name first, as rename
            // needs one.
            struct stat existing {};
            if (::lstat(m_target.c_str(), &existing) != 0 && errno == ENOENT) {
                const int error = LinkUnnamed(m_fd, m_target);
                if (error == 0)
                    return Finish(false);
                if (error != EEXIST)
                    return Reason(error);
            }
            if (const int error = NameUnnamed(); error != 0)
                return Reason(error);
            Stage(WriteStage::NameLinked);
        }
        if (const int error = Close(); error != 0)
            return Reason(error);
        if (::rename(m_name.c_str(), m_target.c_str()) != 0)
            return Reason(errno);
        m_name.clear();
        return Finish(true);
    }

private:
    void Stage(WriteStage stage) const {
        if (m_options.atStage)
            m_options.atStage(stage);
    }
    int NameUnnamed() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = NewTemporaryName(m_target);
            const int error = LinkUnnamed(m_fd, m_name);
            if (error != EEXIST) {
                if (error != 0)
                    m_name.clear();
                return error;
            }
        }
        m_name.clear();
        return EEXIST;
    }
    // Closes; the close's own error counts (NFS reports late failures here).
    int Close() {
        if (m_fd < 0)
            return 0;
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    std::string Finish(bool closed) {
        if (!closed) {
            if (const int error = Close(); error != 0) {
                ::unlink(m_target.c_str());
                return Reason(error);
            }
        }
        SyncFolder(m_target);
        return {};
    }

    std::string m_target;
    const AtomicWriteOptions& m_options;
    int m_fd = -1;
    int m_error = 0;
    std::string m_name;  // the temporary name, while the file has one
    std::string m_reason;
};

std::string TargetOf(const std::string& path, const AtomicWriteOptions& options) {
    return options.keepLink ? ResolveLinks(path) : path;
}

}  // namespace

int CleanUpAbandoned(const std::string& target) {
    const std::string folder = Folder(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return 0;
    const int folderFd = ::dirfd(listing);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        const pid_t owner = OwnerOf(name, prefix);
        // An owner that still runs may be writing (even without its lock
        // yet, just after creating the file); this process's own are its
        // threads' files.
        if (owner == 0 || owner == ::getpid() || !ProcessIsGone(owner))
            continue;
        const int fd =
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // The lock is free only when no process holds the file open to
        // write it (a process id can be another namespace's).
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            S_ISREG(opened.st_mode) &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev &&
            ::unlinkat(folderFd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

std::string WriteFileAtomically(const std::string& path, const ByteProducer& produce,
                                const AtomicWriteOptions& options) {
    const std::string target = TargetOf(path, options);
    if (std::string problem = TargetProblem(target); !problem.empty())
        return problem;
    CleanUpAbandoned(target);
    PendingFile file(target, options);
    if (file.Error() != 0)
        return Reason(file.Error());
    bool written = true;
    const std::string produced = produce([&](std::string_view bytes) {
        written = written && file.Write(bytes);
        return written;
    });
    if (!written)
        return file.WriteReason();
    if (!produced.empty())
        return produced;
    return file.Place();
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes,
                                const AtomicWriteOptions& options) {
    return WriteFileAtomically(
        path,
        [bytes](const ByteSink& sink) {
            sink(bytes);
            return std::string();
        },
        options);
}

NamedTemporaryFile::NamedTemporaryFile(const std::string& target, const AtomicWriteOptions& options)
    : m_target(TargetOf(target, options)), m_options(options) {
    m_error = TargetProblem(m_target);
    if (!m_error.empty())
        return;
    CleanUpAbandoned(m_target);
    m_fd = CreateNamedTemporary(m_target, m_path);
    if (m_fd < 0) {
        m_error = Reason(errno);
        return;
    }
    SetMode(m_fd, m_target, options);
}

NamedTemporaryFile::~NamedTemporaryFile() {
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string NamedTemporaryFile::Commit() {
    if (!m_error.empty())
        return m_error;
    const auto fail = [this](int error) {
        ::unlink(m_path.c_str());
        m_path.clear();
        return Reason(error);
    };
    // The writer opened the file by name: sync what the name holds now.
    const int written = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (written < 0)
        return fail(errno);
    const int synced = ::fsync(written) == 0 ? 0 : errno;
    ::close(written);
    if (synced != 0)
        return fail(synced);
    if (m_options.atStage)
        m_options.atStage(WriteStage::BytesSynced);
    if (::rename(m_path.c_str(), m_target.c_str()) != 0)
        return fail(errno);
    m_path.clear();
    SyncFolder(m_target);
    return {};
}

}  // namespace tervane
