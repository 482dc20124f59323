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

// For a target that works inside its scratch folder (its files written
// relative to the working directory): makes the folder and enters it, the
// command line's relative paths made absolute first, and libFuzzer's
// findings (crash-*, timeout-*) kept where the run was started, not in the
// folder that goes at the end. Call from LLVMFuzzerInitialize, which runs
// before libFuzzer reads its arguments. False when there is no folder.
inline bool EnterScratchFolder(int* argc, char*** argv, const char* target) {
    const std::string& folder = MakeScratchFolder(target);
    std::error_code error;
    const std::string started = std::filesystem::current_path(error).string();
    if (folder.empty() || error)
        return false;
    const auto absolute = [&](const std::string& path) {
        return path.empty() || path.front() == '/' ? path : started + "/" + path;
    };
    static std::vector<std::string> arguments;
    bool artifacts = false;
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        if (i == 0 || argument.empty() || argument.front() != '-') {
            argument = absolute(argument);
        } else {
            for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
                const std::string name = flag;
                if (argument.rfind(name, 0) == 0) {
                    argument = name + absolute(argument.substr(name.size()));
                    artifacts = true;
                }
            }
        }
        arguments.push_back(argument);
    }
    if (!artifacts)
        arguments.push_back("-artifact_prefix=" + started + "/");
    static std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
    return ::chdir(folder.c_str()) == 0;
}

}  // namespace tervane::fuzz
