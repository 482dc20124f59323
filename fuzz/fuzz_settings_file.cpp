// The settings file the program reads at start-up: the input is the file's
// bytes, read as start-up reads it (the recent-file list). Checked beyond
// crashes: a regular file is always usable; the list holds at most its
// four entries, none empty, none twice; and the list written back and read
// again is the same list.
#include "app/settings_file.h"
#include "scratch_folder.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace tervane;

namespace {

constexpr int kRecentFileCount = 4;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_settings_file: %s\n", what);
        std::abort();
    }
}

// The harness's own folder, removed when the process ends.
std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = tervane::fuzz::MakeScratchFolder("fuzz-settings");
    Check(!g_folder.empty(), "no temporary folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string read = g_folder + "/read.conf";
    const std::string written = g_folder + "/written.conf";
    {
        std::ofstream file(read, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::filesystem::remove(written);
    const QString readPath = QString::fromStdString(read);
    Check(!SettingsFileProblem(readPath), "a regular file was refused");

    RecentFileList files(kRecentFileCount);
    ReadRecentFiles(readPath, files);
    Check(files.Files().size() <= kRecentFileCount, "more entries than the list holds");
    for (qsizetype i = 0; i < files.Files().size(); ++i) {
        Check(!files.Files()[i].isEmpty(), "an empty entry");
        Check(files.Files().indexOf(files.Files()[i]) == i, "an entry twice");
    }

    WriteRecentFiles(QString::fromStdString(written), files);
    RecentFileList again(kRecentFileCount);
    ReadRecentFiles(QString::fromStdString(written), again);
    Check(again.Files() == files.Files(), "the list written back reads differently");
    return 0;
}
