// Writing a whole file so that a failure never costs what was there, and a
// writer killed part way leaves nothing behind. Plain C++ and POSIX, no Qt;
// framework/safe_file.h adapts it to Qt's strings and devices.
//
//   WriteFileAtomically(path, bytes)
//     -> CleanUpAbandoned        named temporaries of dead writers of path
//     -> UnnamedFile (O_TMPFILE) or NamedTemporary (fallback)
//     -> write, fsync, then linkat / rename onto path, fsync the folder
//
// The bytes go to an unnamed file in the target's folder (O_TMPFILE), which
// is given a name only once it is whole and synced: killed before then, the
// writer leaves nothing. Where the file system has no unnamed files, they go
// to a named temporary beside the target whose name carries the writer's
// process id and which it holds locked; the next write of the same target
// removes such a file once its owner is gone. Either way the target is
// replaced by one rename, so it is the old file or the new one, never a mix.
//
// The error value of every writer is the reason as a short phrase ("No
// space left on device"), empty when the file now holds the bytes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tervane {

// What a write(2) does: tests inject a short or failing write here.
using WriteCall = std::function<long(int fd, const void* data, std::size_t size)>;

// The reason given when the path holds something that is not replaced: a
// device such as /dev/full, a FIFO or a folder.
inline constexpr std::string_view kNotARegularFile = "not a regular file";

// The points of a write a test can stop at (to kill the writer there).
enum class WriteStage {
    BytesSynced,  // every byte is in the file and synced; the target is untouched
    NameLinked,   // the unnamed file got its temporary name; the rename comes next
};

struct AtomicWriteOptions {
    // The new file's permission bits; by default the old file's, or 0666
    // less the umask for a new file.
    std::optional<mode_t> mode;
    // A symbolic link at the path: replaced by the new file (false), or
    // kept, the file it points at being replaced (true; what editors do
    // for a document). Either way nothing is written through the link into
    // the old file.
    bool keepLink = false;
    // Tests only: the write(2) to use, whether unnamed files may be used,
    // and a call at each stage.
    WriteCall write;
    bool unnamed = true;
    std::function<void(WriteStage)> atStage;
};

// Hands the file's bytes to the writer, in pieces; false when the write
// failed (the writer keeps the reason, and the producer should stop).
using ByteSink = std::function<bool(std::string_view bytes)>;
// Produces the file's bytes into the sink; empty, or why they could not be
// produced (then nothing is written).
using ByteProducer = std::function<std::string(const ByteSink& sink)>;

// Empty when the file at path now holds exactly the bytes; otherwise why
// not, and the target is as it was. A path that holds something other than
// a regular file or a link is refused with kNotARegularFile.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes,
                                const AtomicWriteOptions& options = {});
std::string WriteFileAtomically(const std::string& path, const ByteProducer& produce,
                                const AtomicWriteOptions& options = {});

// For a writer that must open the file by name itself (a printer): a named
// temporary beside the target, created empty, named and locked as above,
// put in place by Commit. Removed by the destructor unless committed.
class NamedTemporaryFile {
public:
    explicit NamedTemporaryFile(const std::string& target, const AtomicWriteOptions& options = {});
    ~NamedTemporaryFile();
    NamedTemporaryFile(const NamedTemporaryFile&) = delete;
    NamedTemporaryFile& operator=(const NamedTemporaryFile&) = delete;

    // Empty when the temporary file is ready; else why not (the target
    // cannot be replaced, the folder cannot be written).
    const std::string& Error() const { return m_error; }
    // Where the writer writes.
    const std::string& Path() const { return m_path; }
    // Syncs what was written at Path() and renames it over the target;
    // empty, or why not (the temporary file is then removed).
    std::string Commit();

private:
    std::string m_target;
    std::string m_path;
    std::string m_error;
    int m_fd = -1;
    AtomicWriteOptions m_options;
};

// Removes the named temporaries of earlier writers of target that are gone
// (their process has ended and holds no lock); every write does this first.
// How many were removed.
int CleanUpAbandoned(const std::string& target);

}  // namespace tervane
