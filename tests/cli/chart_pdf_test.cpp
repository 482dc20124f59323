// tervane-cli chart --output FILE.pdf: the chart printed on A4 pages, read
// back by poppler's pdfinfo and pdftotext; the refusals and the write
// failures.
#include "cli_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tervane::cli {
namespace {

using ::testing::HasSubstr;

const char* const kMiniLatheSet = "20x2,21,30,35,40x2,45,50,55,57,60,65,80x2";
// 60 threads: ISO metric coarse, the TPI list and five more metric pitches.
const char* const kSixtyThreads = "iso-coarse,tpi,0.9mm,1.1mm,1.4mm,2.25mm,2.75mm";

std::vector<std::string> ChartArgs(const std::vector<std::string>& tail = {}) {
    std::vector<std::string> args = {
        "chart",       "--set",   kMiniLatheSet, "--leadscrew", "1.5mm", "--thread",
        kSixtyThreads, "--shape", "compound",    "--module",    "1"};
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
}

// Runs a shell command; its stdout, and whether it exited 0.
bool Capture(const std::string& command, std::string& out) {
    out.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return ::pclose(pipe) == 0;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// "a b c" holds "a" then "c", in that order, word by word.
bool HoldsInOrder(const std::vector<std::string>& words, const std::vector<std::string>& wanted) {
    auto at = words.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, words.end(), w);
        if (at == words.end())
            return false;
        ++at;
    }
    return true;
}

bool IsLoaded(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

class ChartPdf : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervane-chart-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        ::setenv("SOURCE_DATE_EPOCH", "1798761600", 1);  // 2027-01-01T00:00:00Z
    }
    void TearDown() override {
        ::unsetenv("SOURCE_DATE_EPOCH");
        std::filesystem::remove_all(m_dir);
    }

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

// The 60-row chart on A4: as many pages as its last line says, each
// numbered, each with the headings; every row of the lines is on the
// pages with its gears and its pitch, in the lines' order.
TEST_F(ChartPdf, PrintsEveryRowOnNumberedA4Pages) {
    const std::string file = PathOf("chart.pdf");
    const CliRun run = RunTool(ChartArgs({"--output", file}));
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    EXPECT_EQ(run.out, "") << "with --output nothing goes to stdout";
    EXPECT_THAT(run.err, HasSubstr("Wrote " + file));
    EXPECT_THAT(run.err, HasSubstr("60 threads charted"));

    std::string info;
    if (!Capture("pdfinfo '" + file + "'", info))
        GTEST_SKIP() << "pdfinfo (poppler-utils) cannot read the file here";
    EXPECT_THAT(info, HasSubstr("595.276 x 841.89 pts (A4)"));
    EXPECT_THAT(info, HasSubstr("Title:           Thread chart: 20x2,21,30,35,40x2,45-55/5,57,60,"
                                "65,80x2 on a 1.5mm leadscrew"));
    EXPECT_THAT(info, HasSubstr("CreationDate:    Fri Jan  1 00:00:00 2027"));
    const std::size_t pagesAt = info.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos) << info;
    const int pages = std::atoi(info.c_str() + pagesAt + 6);
    EXPECT_GE(pages, 2) << "60 rows at a readable size do not fit one page";

    const CliRun lines = RunTool(ChartArgs());
    ASSERT_EQ(lines.OutLines().size(), 60U);
    std::vector<std::string> textLines;
    for (int page = 1; page <= pages; ++page) {
        std::string text;
        ASSERT_TRUE(Capture("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + file + "' -",
                            text));
        EXPECT_THAT(text,
                    HasSubstr("page " + std::to_string(page) + " of " + std::to_string(pages)));
        EXPECT_THAT(text, HasSubstr("Thread chart: 20x2,21,30,35,40x2,45-55/5,57,60,65,80x2 on a "
                                    "1.5mm leadscrew"));
        EXPECT_THAT(text,
                    HasSubstr("2027-01-01; compound; within 2000 ppm; module 1, fit checked"));
        bool headings = false;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            headings = headings || HoldsInOrder(Words(line), {"Thread", "A", "B", "C", "D", "Cuts",
                                                              "Error", "ppm", "Fit"});
            textLines.push_back(line);
        }
        EXPECT_TRUE(headings) << "page " << page << ":\n" << text;
    }

    // Each row of the lines ("1.25mm  A  20  B  21 ... cuts 1.25mm  0 ppm  fits")
    // is a line of the pages with the same thread, gears, pitch and error.
    auto at = textLines.begin();
    for (const std::string& row : lines.OutLines()) {
        const std::vector<std::string> words = Words(row);
        std::vector<std::string> wanted = {words[0]};
        for (std::size_t k = 0; k + 1 < words.size(); ++k) {
            const bool gear = words[k].size() == 1 && words[k][0] >= 'A' && words[k][0] <= 'D';
            if (gear || words[k] == "cuts")
                wanted.push_back(words[k + 1]);  // the gear's teeth, the pitch cut
            if (words[k + 1] == "ppm")
                wanted.push_back(words[k]);  // the error in ppm
        }
        const bool nearest = row.find("no train within the accuracy") != std::string::npos;
        if (nearest)
            wanted.insert(wanted.begin(), "*");
        at = std::find_if(at, textLines.end(), [&](const std::string& line) {
            const std::vector<std::string> got = Words(line);
            return !got.empty() && got[0] == wanted[0] && HoldsInOrder(got, wanted);
        });
        ASSERT_NE(at, textLines.end()) << "not on the pages, in order: " << row;
        ++at;
    }
}

// cairo is opened by the chart printed, not by the chart's lines.
TEST_F(ChartPdf, OpensCairoOnlyToPrint) {
    if (IsLoaded("libcairo.so.2"))
        GTEST_SKIP() << "cairo was loaded before this test (another test in this process drew)";
    ASSERT_EQ(RunTool(ChartArgs()).status, kExitSolutions);
    EXPECT_FALSE(IsLoaded("libcairo.so.2"));
    ASSERT_EQ(RunTool(ChartArgs({"--output", PathOf("chart.pdf")})).status, kExitSolutions);
    EXPECT_TRUE(IsLoaded("libcairo.so.2"));
}

// The same chart and date make the same bytes; the date is the subtitle's.
TEST_F(ChartPdf, SourceDateEpochMakesTheSameFile) {
    const std::string first = PathOf("first.pdf");
    const std::string second = PathOf("second.pdf");
    ASSERT_EQ(RunTool(ChartArgs({"--output", first})).status, kExitSolutions);
    ::setenv("SOURCE_DATE_EPOCH", "1798761600", 1);
    ASSERT_EQ(RunTool(ChartArgs({"--output", second})).status, kExitSolutions);
    const std::string bytes = Read(first);
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(bytes, Read(second));

    ::setenv("SOURCE_DATE_EPOCH", "1830297600", 1);  // 2028-01-01
    const std::string later = PathOf("later.pdf");
    ASSERT_EQ(RunTool(ChartArgs({"--output", later})).status, kExitSolutions);
    EXPECT_NE(Read(later), bytes);
    std::string text;
    if (!Capture("pdftotext -f 1 -l 1 '" + later + "' -", text))
        GTEST_SKIP() << "pdftotext (poppler-utils) cannot read the file here";
    EXPECT_THAT(text, HasSubstr("2028-01-01; compound"));
}

// Refused before anything is charted: one line, exit 2, no file made.
TEST_F(ChartPdf, RefusesAnOutputNotAPdfAndABadDate) {
    const struct {
        std::string name;
        std::vector<std::string> args;
        const char* epoch;
        std::string says;
    } cases[] = {
        {"text",
         {"--output", PathOf("chart.txt")},
         "0",
         "--output: expected a file name ending in .pdf"},
        {"no suffix",
         {"--output", PathOf("pdf")},
         "0",
         "--output: expected a file name ending in .pdf"},
        {"words", {"--output", PathOf("chart.pdf")}, "yesterday", "SOURCE_DATE_EPOCH: expected"},
        {"negative", {"--output", PathOf("chart.pdf")}, "-5", "SOURCE_DATE_EPOCH: expected"},
        {"past 9999",
         {"--output", PathOf("chart.pdf")},
         "99999999999999",
         "SOURCE_DATE_EPOCH: expected"},
    };
    for (const auto& c : cases) {
        ::setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        const CliRun run = RunTool(ChartArgs(c.args));
        EXPECT_EQ(run.status, kExitRefused) << c.name;
        EXPECT_THAT(run.err, HasSubstr(c.says)) << c.name;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(m_dir)) << c.name;
    }
    // The upper-case suffix is a PDF too.
    ::setenv("SOURCE_DATE_EPOCH", "0", 1);
    const CliRun upper = RunTool(ChartArgs({"--output", PathOf("CHART.PDF")}));
    EXPECT_EQ(upper.status, kExitSolutions) << upper.err;
    EXPECT_EQ(Read(PathOf("CHART.PDF")).substr(0, 5), "%PDF-");
}

// A file that cannot be written: one line, exit 3, nothing on stdout.
TEST_F(ChartPdf, AWriteFailureIsOneLineAndExitThree) {
    std::filesystem::create_directories(m_dir / "folder.pdf");
    const struct {
        std::string path;
        std::string mentions;
    } cases[] = {
        {PathOf("missing/chart.pdf"), "No such file or directory"},
        {"/dev/null/chart.pdf", "Not a directory"},
        {PathOf("folder.pdf"), "not a regular file"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunTool(ChartArgs({"--output", c.path}));
        EXPECT_EQ(run.status, kExitOutputLost) << c.path;
        EXPECT_EQ(run.out, "");
        // The path quoted as every message quotes user text (cut when long).
        EXPECT_THAT(run.err, HasSubstr("--output: cannot write '" + c.path.substr(0, 20)));
        EXPECT_THAT(run.err, HasSubstr(": " + c.mentions + "\n"));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "folder.pdf"));
}

// On a full disk (an 8 KB tmpfs, where the test may mount one) the old
// chart's bytes stay and nothing is left beside it.
TEST_F(ChartPdf, OnAFullDiskTheOldChartStays) {
    const std::filesystem::path disk = m_dir / "disk";
    std::filesystem::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here; the atomic writer's own test injects "
                        "the short write";
    const std::string old = "%PDF- the chart that was there";
    const std::string target = (disk / "chart.pdf").string();
    Write(target, old);
    const CliRun run = RunTool(ChartArgs({"--output", target}));
    const std::string kept = Read(target);
    const auto left = std::distance(std::filesystem::directory_iterator(disk),
                                    std::filesystem::directory_iterator());
    ::umount(disk.c_str());
    EXPECT_EQ(run.status, kExitOutputLost);
    EXPECT_THAT(run.err, HasSubstr("No space left on device"));
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(kept, old);
    EXPECT_EQ(left, 1) << "no temporary file is left beside the target";
}

}  // namespace
}  // namespace tervane::cli
