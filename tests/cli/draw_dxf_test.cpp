// `tervane-cli draw --output NAME.dxf`: the DXF of the train (what it holds
// is read back by ezdxf in dxf_read_back_test.py), the same bytes as the
// drawing's own DXF writer, whatever the case of the extension; a failure
// (a full disk, a train too large for the file) leaves the old file as it
// was, says why and exits 3.
#include "cli_run.h"
#include "drawing/dxf_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tervane::cli {
namespace {

using ::testing::HasSubstr;

class DrawDxf : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervane-dxf-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::size_t Entries(const std::filesystem::path& folder) {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    std::filesystem::path m_dir;
};

TEST_F(DrawDxf, WritesTheDxfWriterBytesForEitherCaseOfTheExtension) {
    TrainOptions options;
    options.form = ToothFormKind::Cycloidal;
    const std::string expected =
        RenderTrainDrawingDxf(
            BuildDxfDrawing(CheckTrain(GearTrainConfig::SingleReduction, {48, 8, 20, 20, 20, 20},
                                       1.0, ToothSizeUnit::Module, 20.0, options)))
            .bytes;
    ASSERT_THAT(expected, HasSubstr("N1_48"));
    for (const char* name : {"clock.dxf", "CLOCK.DXF"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path target = m_dir / name;
        const CliRun run = RunTool({"draw", "--teeth", "48", "8", "--module", "1", "--form",
                                    "cycloidal", "--output", target.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("N1-N2: centre distance 28 mm"));
        EXPECT_EQ(Read(target), expected);
    }
}

TEST_F(DrawDxf, AnOtherExtensionIsRefusedNamingDxf) {
    const CliRun run = RunTool({"draw", "--teeth", "20", "40", "--module", "1", "--output",
                                (m_dir / "train.dwg").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("expected a file name ending in .svg, .png, .pdf or .dxf"));
    EXPECT_EQ(Entries(m_dir), 0u);
}

// More outline points than a DXF holds: refused with the reason, the old
// file kept.
TEST_F(DrawDxf, ATrainTooLargeForTheFileKeepsTheOldFile) {
    const std::filesystem::path target = m_dir / "wheel.dxf";
    const std::string old = "the DXF that was there";
    Write(target, old);
    const CliRun run = RunTool(
        {"draw", "--teeth", "32767", "32767", "--module", "1", "--output", target.string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, HasSubstr("N1: its 32767 teeth need more outline points than a DXF"));
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Entries(m_dir), 1u);
}

// A full disk (a 16 KB tmpfs, where the test may mount one).
TEST_F(DrawDxf, OnAFullDiskTheOldFileStays) {
    const std::filesystem::path disk = m_dir / "disk";
    std::filesystem::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the atomic writer's own test injects "
                        "the short write";
    const std::string old = "the DXF that was there";
    const std::filesystem::path target = disk / "train.dxf";
    Write(target, old);
    const CliRun run =
        RunTool({"draw", "--teeth", "60", "20", "--module", "1", "--output", target.string()});
    const std::string kept = Read(target);
    const std::size_t left = Entries(disk);
    ::umount(disk.c_str());
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, HasSubstr("No space left on device"));
    EXPECT_EQ(kept, old);
    EXPECT_EQ(left, 1u) << "no temporary file is left beside the target";
}

}  // namespace
}  // namespace tervane::cli
