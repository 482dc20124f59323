#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tervane {

namespace {

RegularFileRead Refusal(RegularFileRead::Outcome outcome, std::string reason) {
    RegularFileRead read;
    read.outcome = outcome;
    read.reason = std::move(reason);
    return read;
}

RegularFileRead NotRegular(mode_t mode) {
    return Refusal(RegularFileRead::Outcome::NotRegular,
                   "it is " + KindOfFile(mode) + ", not a regular file");
}

RegularFileRead TooLarge(std::size_t maxBytes) {
    return Refusal(RegularFileRead::Outcome::TooLarge, "it is larger than " + SizeText(maxBytes));
}

RegularFileRead Failed(int error) {
    return Refusal(RegularFileRead::Outcome::Failed, std::strerror(error));
}

}  // namespace

std::string KindOfFile(unsigned mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0)
        return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0)
        return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (text.substr(0, kMark.size()) == kMark)
        text.remove_prefix(kMark.size());
    return text;
}

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    // stat first: a device is never opened (opening one can act: a tape
    // rewinds); fstat after: the path may have changed in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Failed(errno);
    if (!S_ISREG(info.st_mode))
        return NotRegular(info.st_mode);
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return TooLarge(maxBytes);

    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Failed(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &info) != 0)
        return Failed(errno);
    if (!S_ISREG(info.st_mode))
        return NotRegular(info.st_mode);
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return TooLarge(maxBytes);

    // Read to the end, never past the limit: a file can grow meanwhile, and
    // some (under /proc) say they are empty and are not.
    RegularFileRead read;
    read.bytes.resize(maxBytes + 1 <= 65536 ? maxBytes + 1 : 65536);
    std::size_t used = 0;
    for (;;) {
        if (used == read.bytes.size()) {
            if (used > maxBytes)
                return TooLarge(maxBytes);
            read.bytes.resize(std::min(used * 2, maxBytes + 1));
        }
        const ssize_t got = ::read(fd, read.bytes.data() + used, read.bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Failed(errno);
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes)
        return TooLarge(maxBytes);
    read.bytes.resize(used);
    read.outcome = RegularFileRead::Outcome::Read;
    return read;
}

}  // namespace tervane
