#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Whether the test's folder can hold unnamed files (O_TMPFILE).
    bool HasUnnamedFiles() const {
        const int fd = ::open(m_dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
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

// A process that has ended: its id names no process (until reused).
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A child that lives until the returned pipe's write end is closed.
struct LiveChild {
    pid_t pid = -1;
    int release = -1;
    LiveChild() {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ends[1]);
            char c;
            while (::read(ends[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ends[0]);
        release = ends[1];
    }
    ~LiveChild() {
        ::close(release);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

// A writer killed at each point between its write and its rename: the old
// file (or no file) is all there is at once, or after the next write of the
// same target, which removes what the dead writer left.
TEST_F(AtomicFile, AWriterKilledBeforeTheRenameLeavesOnlyTheTarget) {
    const struct {
        const char* name;
        bool unnamed;  // whether the writer may use an unnamed file
        WriteStage killedAt;
        bool oldFile;      // whether a file is there before
        bool leavesAFile;  // whether something is left until the next write
    } cases[] = {
        {"unnamed file, written and synced", true, WriteStage::BytesSynced, true, false},
        {"unnamed file, no old file", true, WriteStage::BytesSynced, false, false},
        {"unnamed file, linked to its temporary name", true, WriteStage::NameLinked, true, true},
        {"named temporary, written and synced", false, WriteStage::BytesSynced, true, true},
        {"named temporary, no old file", false, WriteStage::BytesSynced, false, true},
    };
    const std::filesystem::path target = m_dir / "train.svg";
    const bool unnamedFiles = HasUnnamedFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unnamed && !unnamedFiles)
            continue;  // the named cases below stand for this file system
        std::filesystem::remove(target);
        if (c.oldFile)
            std::ofstream(target) << "the old drawing";
        ASSERT_EQ(Entries(), c.oldFile ? 1u : 0u);

        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            AtomicWriteOptions options;
            options.unnamed = c.unnamed;
            options.atStage = [&](WriteStage stage) {
                if (stage == c.killedAt)
                    ::raise(SIGKILL);
            };
            WriteFileAtomically(target.string(), std::string(100'000, 'n'), options);
            ::_exit(0);  // not killed: the stage never came
        }
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        if (c.oldFile) {
            EXPECT_EQ(Read(target), "the old drawing");
        }
        EXPECT_EQ(Entries(), (c.oldFile ? 1u : 0u) + (c.leavesAFile ? 1u : 0u));

        EXPECT_EQ(WriteFileAtomically(target.string(), "the next drawing"), "");
        EXPECT_EQ(Read(target), "the next drawing");
        EXPECT_EQ(Names(), std::set<std::string>{"train.svg"});
    }
}

// Only what a writer that is gone left for this target is removed: never a
// file of a live writer (locked, or with a live process's id), of another
// target, or one that does not have the temporary's name.
TEST_F(AtomicFile, TheNextWriteRemovesOnlyWhatAnEndedWriterOfTheTargetLeft) {
    const std::string gone = std::to_string(EndedProcess());
    LiveChild live;
    ASSERT_GT(live.pid, 0);
    const std::string alive = std::to_string(live.pid);
    const struct {
        std::string name;
        bool locked;  // held open and locked by a writer (of another namespace, say)
        bool removed;
    } cases[] = {
        {".a.svg.part-" + gone + "-Ab3xYz", false, true},
        {".a.svg.part-" + gone + "-qqqqqq", true, false},
        {".a.svg.part-" + alive + "-Ab3xYz", false, false},
        {".b.svg.part-" + gone + "-Ab3xYz", false, false},
        {".a.svg.part-" + gone + "-Ab3", false, false},
        {".a.svg.part-" + gone + "-Ab3xY!", false, false},
        {".a.svg.part-x" + gone + "-Ab3xYz", false, false},
        {"a.svg.part-" + gone + "-Ab3xYz", false, false},
    };
    std::vector<int> locks;
    for (const auto& c : cases) {
        std::ofstream(m_dir / c.name) << "left over";
        if (c.locked) {
            const int fd = ::open((m_dir / c.name).c_str(), O_RDONLY);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            locks.push_back(fd);
        }
    }
    EXPECT_EQ(WriteFileAtomically((m_dir / "a.svg").string(), "drawing"), "");
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(m_dir / c.name), !c.removed) << c.name;
    for (const int fd : locks)
        ::close(fd);
    EXPECT_EQ(Read(m_dir / "a.svg"), "drawing");
}

// The named temporary of a printer: in place only once committed, gone when
// abandoned, and while its writer lives no other write removes it.
TEST_F(AtomicFile, ANamedTemporaryIsPutInPlaceOnlyWhenCommitted) {
    const std::filesystem::path target = m_dir / "form.pdf";
    std::ofstream(target) << "old";
    {
        NamedTemporaryFile abandoned(target.string());
        ASSERT_EQ(abandoned.Error(), "");
        std::ofstream(abandoned.Path()) << "half a printout";
        EXPECT_EQ(Entries(), 2u);
        // Another writer of the same target leaves a live one alone.
        EXPECT_EQ(WriteFileAtomically(target.string(), "older"), "");
        EXPECT_TRUE(std::filesystem::exists(abandoned.Path()));
    }
    EXPECT_EQ(Names(), std::set<std::string>{"form.pdf"});
    EXPECT_EQ(Read(target), "older");

    NamedTemporaryFile printed(target.string());
    ASSERT_EQ(printed.Error(), "");
    EXPECT_EQ(printed.Path().rfind((m_dir / ".form.pdf.part-").string(), 0), 0u) << printed.Path();
    std::ofstream(printed.Path()) << "the printout";
    EXPECT_EQ(printed.Commit(), "");
    EXPECT_EQ(Read(target), "the printout");
    EXPECT_EQ(Names(), std::set<std::string>{"form.pdf"});

    const std::filesystem::path fifo = m_dir / "fifo.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    NamedTemporaryFile onFifo(fifo.string());
    EXPECT_EQ(onFifo.Error(), kNotARegularFile);
    EXPECT_EQ(onFifo.Commit(), kNotARegularFile);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A symbolic link at the path: replaced by the file (the default), or kept
// with the file it points at replaced; the old file is never written into.
TEST_F(AtomicFile, ALinkIsReplacedOrKeptButNeverWrittenThrough) {
    const std::filesystem::path victim = m_dir / "victim";
    const std::filesystem::path link = m_dir / "link.svg";
    for (const bool keepLink : {false, true}) {
        SCOPED_TRACE(keepLink ? "link kept" : "link replaced");
        std::filesystem::remove(link);
        std::filesystem::remove(victim);
        std::ofstream(victim) << "precious";
        // A relative link, as users make them.
        std::filesystem::create_symlink("victim", link);
        // A reader that holds the old file open sees the old bytes: the file
        // is replaced, not written into.
        std::ifstream reader(victim);
        AtomicWriteOptions options;
        options.keepLink = keepLink;
        EXPECT_EQ(WriteFileAtomically(link.string(), "new", options), "");
        EXPECT_EQ(std::filesystem::is_symlink(link), keepLink);
        EXPECT_EQ(Read(link), "new");
        EXPECT_EQ(Read(victim), keepLink ? "new" : "precious");
        std::string seen;
        std::getline(reader, seen);
        EXPECT_EQ(seen, "precious");
        EXPECT_EQ(Names(), (std::set<std::string>{"link.svg", "victim"}));
    }
    // A dangling link that is kept: the file it names is made.
    std::filesystem::remove(link);
    std::filesystem::remove(victim);
    std::filesystem::create_symlink("victim", link);
    AtomicWriteOptions keep;
    keep.keepLink = true;
    EXPECT_EQ(WriteFileAtomically(link.string(), "made", keep), "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(victim), "made");
}

// The new file's permissions: the old file's, the umask's for a new one, or
// the ones asked for.
TEST_F(AtomicFile, TheNewFileHasTheOldFilesPermissionsOrTheAskedOnes) {
    const std::filesystem::path target = m_dir / "entry.desktop";
    const auto mode = [&] {
        struct stat info {};
        ::stat(target.c_str(), &info);
        return info.st_mode & 07777;
    };
    const mode_t mask = ::umask(022);
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        AtomicWriteOptions options;
        options.unnamed = unnamed;
        std::filesystem::remove(target);
        EXPECT_EQ(WriteFileAtomically(target.string(), "a", options), "");
        EXPECT_EQ(mode(), 0644u);
        ::chmod(target.c_str(), 0640);
        EXPECT_EQ(WriteFileAtomically(target.string(), "b", options), "");
        EXPECT_EQ(mode(), 0640u);
        options.mode = 0604;
        EXPECT_EQ(WriteFileAtomically(target.string(), "c", options), "");
        EXPECT_EQ(mode(), 0604u);
    }
    ::umask(mask);
}

// Bytes produced piece by piece; a producer that fails writes nothing.
TEST_F(AtomicFile, AProducerWritesItsPiecesOrNothing) {
    const std::filesystem::path target = m_dir / "train.png";
    std::ofstream(target) << "old";
    EXPECT_EQ(WriteFileAtomically(target.string(),
                                  [](const ByteSink& sink) {
                                      for (int piece = 0; piece < 3; ++piece)
                                          sink(std::string(70'000, char('a' + piece)));
                                      return std::string();
                                  }),
              "");
    EXPECT_EQ(Read(target),
              std::string(70'000, 'a') + std::string(70'000, 'b') + std::string(70'000, 'c'));

    EXPECT_EQ(WriteFileAtomically(target.string(),
                                  [](const ByteSink& sink) {
                                      sink("the first half");
                                      return std::string("the encoder failed");
                                  }),
              "the encoder failed");
    AtomicWriteOptions full;
    full.write = [](int, const void*, std::size_t) -> long {
        errno = ENOSPC;
        return -1;
    };
    int piecesAfterTheFailure = 0;
    EXPECT_EQ(WriteFileAtomically(
                  target.string(),
                  [&](const ByteSink& sink) {
                      if (!sink("one"))
                          piecesAfterTheFailure += sink("two") ? 10 : 1;
                      return std::string();
                  },
                  full),
              "No space left on device");
    EXPECT_EQ(piecesAfterTheFailure, 1) << "the sink keeps refusing once a write failed";
    EXPECT_EQ(Read(target),
              std::string(70'000, 'a') + std::string(70'000, 'b') + std::string(70'000, 'c'));
    EXPECT_EQ(Entries(), 1u);
}

}  // namespace
}  // namespace tervane
