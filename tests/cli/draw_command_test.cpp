#include "cli_run.h"
#include "drawing/cairo_output.h"
#include "drawing/train_drawing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace tervane::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each test in a folder of its own (made by mkdtemp: no test name, which
// may hold '/', goes into the path), removed after it.
class DrawCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervane-draw-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path m_dir;
};

std::string FileOf(const TrainCheck& train, DrawingFormat format, int width = 1200) {
    const DrawingResolution resolution = format == DrawingFormat::Png
                                             ? ResolutionForPixels(train, std::max(width, 4000))
                                             : ResolutionForPrint(train.unit);
    RasterSize size;
    size.width = width;
    return RenderTrainDrawingFile(BuildTrainDrawing(train, resolution), format, size).bytes;
}

TEST_F(DrawCommand, WritesTheTrainsDrawingAsSvgAndListsItsMeshes) {
    const std::string file = PathOf("train.svg");
    const CliRun run =
        RunTool({"draw", "--teeth", "23", "48", "19", "40", "--module", "2", "--output", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const TrainCheck train = CheckTrain(GearTrainConfig::DoubleReduction, {23, 48, 19, 40, 20, 20},
                                        2.0, ToothSizeUnit::Module, 20.0);
    // cairo numbers its surfaces within a process: the same drawing but
    // for that.
    const std::regex surface("surface[0-9]+");
    EXPECT_EQ(std::regex_replace(Read(file), surface, "surface"),
              std::regex_replace(FileOf(train, DrawingFormat::Svg), surface, "surface"));
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], StartsWith("N1-N2: centre distance 71 mm, contact ratio 1.669554488"));
    EXPECT_THAT(lines[0],
                HasSubstr("undercut none, interference none, hunting, shaft clearance ok, ok"));
    EXPECT_THAT(lines[1], StartsWith("N3-N4: centre distance 59 mm"));
    EXPECT_THAT(run.err, HasSubstr("Wrote " + file));
}

TEST_F(DrawCommand, WritesAPngOfTheAskedWidthWithWarningsOnTheMeshLines) {
    const std::string file = PathOf("train.PNG");
    const CliRun run = RunTool({"draw", "--teeth", "12", "40", "--pitch", "10", "--angle", "14.5",
                                "--width", "300", "--output", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = Read(file);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    const auto at = [&](std::size_t i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    EXPECT_EQ((at(16) << 24) | (at(17) << 16) | (at(18) << 8) | at(19), 300);
    const TrainCheck train = CheckTrain(GearTrainConfig::SingleReduction, {12, 40, 20, 20, 20, 20},
                                        10.0, ToothSizeUnit::DiametralPitch, 14.5);
    EXPECT_EQ(bytes, FileOf(train, DrawingFormat::Png, 300));
    EXPECT_THAT(run.out, HasSubstr("in, contact ratio"));
    EXPECT_THAT(run.out, HasSubstr("undercut N1, interference N2, not hunting"));
    EXPECT_THAT(run.out, HasSubstr(", warning"));
}

TEST_F(DrawCommand, APdfIsTheDrawingAtTrueSize) {
    const std::string file = PathOf("train.pdf");
    const CliRun run = RunTool({"draw", "--teeth", "23", "48", "--module", "2", "--output", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string pdf = Read(file);
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    const TrainDrawing drawing =
        BuildTrainDrawing(CheckTrain(GearTrainConfig::SingleReduction, {23, 48, 20, 20, 20, 20},
                                     2.0, ToothSizeUnit::Module, 20.0),
                          ResolutionForPrint(ToothSizeUnit::Module));
    const std::size_t box = pdf.find("/MediaBox");
    ASSERT_NE(box, std::string::npos);
    std::istringstream in(pdf.substr(pdf.find('[', box) + 1));
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    in >> x0 >> y0 >> x1 >> y1;
    EXPECT_NEAR(x1 - x0, drawing.extent.Width() * 72 / 25.4, 0.01);
    EXPECT_NEAR(y1 - y0, drawing.extent.Height() * 72 / 25.4, 0.01);
}

// The folded layout keeps the 20 clear of the 40 that hides it on a line,
// and the clearance check names the gear that reaches a shaft.
TEST_F(DrawCommand, FoldAndShaftClearance) {
    const std::vector<std::string> args{"draw", "--teeth", "25",       "20",
                                        "40",   "127",     "--module", "1"};
    std::vector<std::string> line = args;
    line.insert(line.end(), {"--output", PathOf("line.svg")});
    const CliRun straight = RunTool(line);
    ASSERT_EQ(straight.status, 0) << straight.err;
    EXPECT_THAT(straight.OutLines().at(1), testing::EndsWith("shaft clearance ok, ok"));
    std::vector<std::string> fold = args;
    fold.insert(fold.end(), {"--layout", "fold", "--output", PathOf("fold.svg")});
    const CliRun folded = RunTool(fold);
    ASSERT_EQ(folded.status, 0) << folded.err;
    EXPECT_EQ(folded.OutLines(), straight.OutLines()) << "the same meshes, laid out otherwise";
    EXPECT_NE(Read(PathOf("fold.svg")), Read(PathOf("line.svg")));

    // A thick shaft: N3 (21 mm outer radius) reaches shaft 1, 22.5 mm away.
    std::vector<std::string> thick = args;
    thick.insert(thick.end(), {"--shaft-radius", "3", "--output", PathOf("thick.svg")});
    const CliRun clash = RunTool(thick);
    ASSERT_EQ(clash.status, 0) << clash.err;
    EXPECT_THAT(clash.OutLines().at(1),
                HasSubstr("shaft clearance N3 reaches shaft 1 (24 mm needed, 22.5 mm there)"));
    EXPECT_THAT(clash.OutLines().at(1), testing::EndsWith(", error"));
}

TEST_F(DrawCommand, CycloidalClockTeethReportLeavesAndDepthInsteadOfUndercut) {
    const CliRun run = RunTool({"draw", "--teeth", "64", "8", "--module", "0.5", "--form",
                                "cycloidal", "--output", PathOf("clock.svg")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("pinion leaves 8 (at least 6)"));
    EXPECT_THAT(run.out, HasSubstr("depth of engagement"));
    EXPECT_THAT(run.out, HasSubstr("the wheel drives"));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("undercut")));
}

struct DrawRefusal {
    std::string name;
    std::vector<std::string> args;  // after "draw"; "{dir}" stands for a writable folder
    std::string mentions;
};

void PrintTo(const DrawRefusal& c, std::ostream* os) {
    PrintCase(*os, c.name, c.args);
}

class DrawRefused : public DrawCommand, public ::testing::WithParamInterface<DrawRefusal> {};

TEST_P(DrawRefused, ExitsTwoNamingTheOptionAndWritesNothing) {
    std::vector<std::string> args{"draw"};
    for (std::string arg : GetParam().args) {
        if (const std::size_t at = arg.find("{dir}"); at != std::string::npos)
            arg.replace(at, 5, m_dir.string());
        args.push_back(arg);
    }
    const CliRun run = RunTool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(GetParam().mentions));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir)) << "a refused drawing writes no file";
}

const std::vector<std::string> kGood{"--teeth", "23", "48", "--module", "2"};

std::vector<std::string> With(std::vector<std::string> extra,
                              std::vector<std::string> base = kGood) {
    base.insert(base.end(), extra.begin(), extra.end());
    return base;
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, DrawRefused,
    ::testing::Values(
        DrawRefusal{"ModuleZero",
                    {"--teeth", "23", "48", "--module", "0", "--output", "{dir}/a.svg"},
                    "--module: expected a tooth size above 0, got '0'"},
        DrawRefusal{"ModuleNegative",
                    {"--teeth", "23", "48", "--module", "-2", "--output", "{dir}/a.svg"},
                    "--module: expected a tooth size above 0"},
        DrawRefusal{"PitchZero",
                    {"--teeth", "23", "48", "--pitch", "0", "--output", "{dir}/a.svg"},
                    "--pitch: expected a tooth size above 0"},
        DrawRefusal{"PitchNotANumber",
                    {"--teeth", "23", "48", "--pitch", "ten", "--output", "{dir}/a.svg"},
                    "--pitch"},
        DrawRefusal{"BothSizes", With({"--pitch", "10", "--output", "{dir}/a.svg"}),
                    "--pitch, --module: give the tooth size one way"},
        DrawRefusal{"NoSize",
                    {"--teeth", "23", "48", "--output", "{dir}/a.svg"},
                    "the tooth size is required"},
        DrawRefusal{"AngleZero", With({"--angle", "0", "--output", "{dir}/a.svg"}),
                    "--angle: expected a pressure angle above 0 and at most 45 degrees, got '0'"},
        DrawRefusal{"AngleNegative", With({"--angle", "-20", "--output", "{dir}/a.svg"}),
                    "--angle"},
        DrawRefusal{"AngleAbove45", With({"--angle", "45.01", "--output", "{dir}/a.svg"}),
                    "--angle"},
        DrawRefusal{"UnknownExtension", With({"--output", "{dir}/a.jpg"}),
                    "--output: expected a file name ending in .svg, .png, .pdf or .dxf"},
        DrawRefusal{"NoExtension", With({"--output", "{dir}/svg"}), "--output"},
        DrawRefusal{"ModuleTooLarge",
                    {"--teeth", "20", "20", "--module", "5e306", "--output", "{dir}/x.png"},
                    "--module: expected a tooth size from 1e-06 to 1e+06, got '5e306' (too "
                    "large: above 1e+06)"},
        DrawRefusal{"ModuleTooSmall",
                    {"--teeth", "20", "40", "--module", "1e-320", "--output", "{dir}/x.png"},
                    "(too small: below 1e-06)"},
        DrawRefusal{"PitchTooSmall",
                    {"--teeth", "20", "40", "--pitch", "7e-308", "--angle", "0.0007", "--output",
                     "{dir}/x.svg"},
                    "--pitch: expected a tooth size from 1e-06 to 1e+06"},
        DrawRefusal{"ModuleWithEscape",
                    {"--teeth", "20", "40", "--module", "1\x1b[2J\nX", "--output", "{dir}/x.svg"},
                    "got '1\\x1b[2J\\nX'"},
        DrawRefusal{"OutputWithNewline", With({"--output", "{dir}/a\nb.jpg"}), "\\n"},
        DrawRefusal{"LayoutUnknown", With({"--layout", "zigzag", "--output", "{dir}/a.svg"}),
                    "--layout"},
        DrawRefusal{"FormUnknown", With({"--form", "helical", "--output", "{dir}/a.svg"}),
                    "--form"},
        DrawRefusal{"NoOutput", kGood, "--output"},
        DrawRefusal{"OddToothCount",
                    {"--teeth", "23", "48", "19", "--module", "2", "--output", "{dir}/a.svg"},
                    "--teeth: expected 2, 4 or 6 tooth counts"},
        DrawRefusal{"ToothZero",
                    {"--teeth", "0", "48", "--module", "2", "--output", "{dir}/a.svg"},
                    "--teeth: expected a whole number from 1 to 32767"},
        DrawRefusal{"WidthTooSmall", With({"--width", "8", "--output", "{dir}/a.png"}), "--width"}),
    [](const ::testing::TestParamInfo<DrawRefusal>& info) { return info.param.name; });

// A long hostile value is cut in the message, as the search's options are.
TEST_F(DrawCommand, ARefusalQuotesAtMostFortyCharactersOfTheValue) {
    const std::string value(100'000, 'x');
    const CliRun run =
        RunTool({"draw", "--teeth", "20", "40", "--module", value, "--output", PathOf("a.svg")});
    EXPECT_EQ(run.status, 2);
    EXPECT_LT(run.err.size(), 200u);
    EXPECT_THAT(run.err, HasSubstr("... (100000 bytes)"));
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
}

// A file that cannot be written: one line, exit 3, and what was there stays.
TEST_F(DrawCommand, AWriteFailureKeepsTheOldFileAndExitsThree) {
    const struct {
        std::string path;
        std::string mentions;
    } cases[] = {
        {PathOf("missing/a.svg"), "No such file or directory"},
        {"/dev/null/a.svg", "Not a directory"},
    };
    for (const auto& c : cases) {
        const CliRun run =
            RunTool({"draw", "--teeth", "23", "48", "--module", "2", "--output", c.path});
        EXPECT_EQ(run.status, 3) << c.path;
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr("--output: cannot write '" + c.path + "': " + c.mentions));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    }
}

// A full disk (a 16 KB tmpfs, where the test may mount one): the old file's
// bytes stay, no temporary file is left, the failure is one line and exit 3.
TEST_F(DrawCommand, OnAFullDiskTheOldDrawingStays) {
    const std::filesystem::path disk = m_dir / "disk";
    std::filesystem::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the atomic writer's own test injects "
                        "the short write";
    const std::string old = "<svg>the drawing that was there</svg>";
    const std::string target = (disk / "train.svg").string();
    Write(target, old);
    const CliRun run = RunTool({"draw", "--teeth", "100", "100", "100", "100", "100", "100",
                                "--module", "1", "--output", target});
    const std::string kept = Read(target);
    const auto left = std::distance(std::filesystem::directory_iterator(disk),
                                    std::filesystem::directory_iterator());
    ::umount(disk.c_str());
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, HasSubstr("No space left on device"));
    EXPECT_EQ(kept, old);
    EXPECT_EQ(left, 1) << "no temporary file is left beside the target";
}

TEST(DrawCommandHelp, ListsTheOptions) {
    const CliRun run = RunTool({"draw", "--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--teeth", "--module", "--pitch", "--angle", "--width", "--layout",
                               "--form", "--shaft-radius", "--output"})
        EXPECT_THAT(run.out, HasSubstr(option));
}

}  // namespace
}  // namespace tervane::cli
