#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tervane {
namespace {

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "tervane-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_dir),
                                                      std::filesystem::directory_iterator()));
    }

    std::filesystem::path m_dir;
};

TEST_F(AtomicFile, WritesTheWholeFileAndReplacesTheOldOne) {
    const std::filesystem::path target = m_dir / "a.svg";
    std::ofstream(target) << "old";
    EXPECT_EQ(WriteFileAtomically(target, "new bytes"), "");
    EXPECT_EQ(Read(target), "new bytes");
    EXPECT_EQ(Entries(), 1u);
}

// Every way a write can fail part way: the old file stays byte for byte,
// nothing else is left in the folder, and the reason is given.
TEST_F(AtomicFile, AFailedWriteLeavesTheOldFileAndNoPartialFile) {
    const std::string data(100'000, 'x');
    const struct {
        const char* name;
        WriteCall write;
        const char* reason;
    } cases[] = {
        {"short write, then a full disk",
         [calls = 0](int fd, const void* p, std::size_t n) mutable -> long {
             if (calls++ == 0)
                 return ::write(fd, p, n / 3);
             errno = ENOSPC;
             return -1;
         },
         "No space left on device"},
        {"a write that makes no progress", [](int, const void*, std::size_t) -> long { return 0; },
         "No space left on device"},
        {"an I/O error",
         [](int, const void*, std::size_t) -> long {
             errno = EIO;
             return -1;
         },
         "Input/output error"},
    };
    const std::filesystem::path target = m_dir / "train.png";
    for (const auto& c : cases) {
        std::ofstream(target, std::ios::trunc) << "the old drawing";
        AtomicWriteOptions options;
        options.write = c.write;
        EXPECT_EQ(WriteFileAtomically(target, data, options), c.reason) << c.name;
        EXPECT_EQ(Read(target), "the old drawing") << c.name;
        EXPECT_EQ(Entries(), 1u) << c.name;
    }
    // A folder that is not there; something that is no regular file (a
    // FIFO, a folder) is never replaced.
    EXPECT_EQ(WriteFileAtomically((m_dir / "missing" / "a.png").string(), data),
              "No such file or directory");
    const std::filesystem::path fifo = m_dir / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(WriteFileAtomically(fifo.string(), data), "not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    std::filesystem::create_directories(m_dir / "folder.png");
    EXPECT_EQ(WriteFileAtomically((m_dir / "folder.png").string(), data), "not a regular file");
}

// A real full disk: a 16 KB tmpfs (where the test may mount one).
TEST_F(AtomicFile, OnAFullDiskTheOldFileStays) {
    const std::filesystem::path disk = m_dir / "disk";
    std::filesystem::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the injected writes above cover it";
    const std::filesystem::path target = disk / "a.pdf";
    std::ofstream(target) << "old";
    const std::string reason = WriteFileAtomically(target, std::string(1 << 20, 'y'));
    const std::string kept = Read(target);
    const auto left = std::distance(std::filesystem::directory_iterator(disk),
                                    std::filesystem::directory_iterator());
    ::umount(disk.c_str());
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_EQ(kept, "old");
    EXPECT_EQ(left, 1);
}

}  // namespace
}  // namespace tervane
