// The one folder a fuzz target keeps its scratch in: made under $TMPDIR
// (else /tmp) when the target starts, removed when it ends. exit() removes
// it; a run that ends without exit()'s handlers (a finding aborts, a
// timeout or a sanitizer report _exit()s, a kill) leaves it to a watcher:
// a child process that waits on a pipe for the target's end and then
// removes the folder.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tervane::fuzz {

namespace scratch_detail {

inline std::string& Folder() {
    static std::string folder;
    return folder;
}

inline void Remove() {
    std::error_code ignored;
    if (!Folder().empty())
        std::filesystem::remove_all(Folder(), ignored);
}

// Forks the watcher. It holds only the pipe's reading end: when the target
// ends, every writing end is closed (it is close-on-exec, so no program the
// target starts keeps it) and the read returns.
inline void Watch(const std::string& folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        // Only async-signal-safe calls from here: the target may have threads.
        const int quiet = ::open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            ::dup2(quiet, 0);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
        }
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != ends[0])
                ::close(fd);
        }
        char byte;
        while (::read(ends[0], &byte, 1) != 0) {
        }
        ::execl("/bin/rm", "rm", "-rf", "--", folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(1);
    }
    ::close(ends[0]);
    if (watcher < 0)
        ::close(ends[1]);
    // ends[1] stays open for the life of the target.
}

}  // namespace scratch_detail

// Makes the folder (once; later calls give the same) named after the
// target; its path, or empty when none could be made.
inline const std::string& MakeScratchFolder(const char* target) {
    std::string& folder = scratch_detail::Folder();
    if (!folder.empty())
        return folder;
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base && *base ? base : "/tmp") + "/tervane-" + target + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        return folder;
    folder = name.data();
    scratch_detail::Watch(folder);
    std::atexit(scratch_detail::Remove);
    return folder;
}

}  // namespace tervane::fuzz
