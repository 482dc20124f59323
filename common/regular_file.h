// Reading a small file that a user names (a gear set, a job) without being
// led astray by what stands at the path: only a regular file is read, a
// FIFO is never waited on, a device never read from, and a file larger
// than the caller's limit is refused before a byte is read. Plain C++ and
// POSIX, no Qt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tervane {

struct RegularFileRead {
    enum class Outcome {
        Read,        // bytes holds the whole file
        NotRegular,  // a FIFO, a folder, a device, a socket
        TooLarge,    // more bytes than the limit
        Failed,      // it could not be opened or read (it is not there, say)
    };
    Outcome outcome = Outcome::Failed;
    std::string bytes;
    // Why not, to follow "cannot read FILE: ": "it is a FIFO, not a regular
    // file", "it is larger than 1 MiB", "No such file or directory".
    std::string reason;
};

// Reads the file at path whole when it is a regular file of at most
// maxBytes bytes. What stands at the path is checked before it is opened
// (open(2) never blocks: O_NONBLOCK) and once more on what was opened, so
// a FIFO put in its place meanwhile is refused too.
RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes);

// What a path holds that is not a regular file, as "a FIFO", "a folder";
// empty for a regular file. mode: a stat(2) st_mode.
std::string KindOfFile(unsigned mode);

// A size as a user reads it: "1 MiB", "64 KiB", "100 bytes".
std::string SizeText(std::size_t bytes);

// The text without a UTF-8 byte-order mark at its start.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace tervane
