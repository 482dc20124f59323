// cairo (and with it X11, xcb, fontconfig, FreeType, ...) is opened at the
// first drawing: the commands that draw nothing run without it.
#include "cli_run.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tervane::cli {
namespace {

bool IsLoaded(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// A search, a pair and a draw, in that order, in this process; what went
// otherwise than "cairo and libpng came with the draw", or "".
std::string WhatLoadedCairoWrongly() {
    if (IsLoaded("libcairo.so.2") || IsLoaded("libpng16.so.16"))
        return "cairo or libpng was loaded before any command ran: the tests link it";
    std::string pattern = (std::filesystem::temp_directory_path() / "tervane-lazy-XXXXXX");
    if (!::mkdtemp(pattern.data()))
        return "no folder for the drawing";
    const std::string png = pattern + "/train.png";
    const struct {
        std::vector<std::string> args;
        bool draws;
    } steps[] = {
        {{"search", "--config", "single", "--n1", "20", "--n2", "40", "--target", "2"}, false},
        {{"pair", "--teeth", "20", "40", "--module", "2"}, false},
        {{"draw", "--teeth", "20", "40", "--module", "2", "--width", "200", "--output", png}, true},
    };
    std::string wrong;
    for (const auto& step : steps) {
        const CliRun run = RunTool(step.args);
        const bool loaded = IsLoaded("libcairo.so.2") && IsLoaded("libpng16.so.16");
        if (run.status != 0)
            wrong = step.args[0] + " failed: " + run.err;
        else if (loaded != step.draws)
            wrong = step.args[0] + (loaded ? " loaded cairo" : " did not load cairo");
        if (!wrong.empty())
            break;
    }
    if (wrong.empty()) {
        std::ifstream in(png, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        const auto at = [&](std::size_t i) {
            return static_cast<unsigned char>(bytes[i]);
        };
        if (bytes.size() < 33 || bytes.substr(0, 8) != std::string("\x89PNG\r\n\x1a\n", 8) ||
            bytes.substr(12, 4) != "IHDR" ||
            ((at(16) << 24) | (at(17) << 16) | (at(18) << 8) | at(19)) != 200)
            wrong = "the draw wrote no PNG 200 pixels wide";
    }
    std::filesystem::remove_all(pattern);
    return wrong;
}

// In a process of its own (the test program started afresh), as another
// test in this one may have drawn already.
TEST(LazyCairo, OnlyTheDrawLoadsCairo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = WhatLoadedCairoWrongly();
            std::fputs((wrong.empty() ? "cairo came with the draw" : wrong).c_str(), stderr);
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "cairo came with the draw");
}

}  // namespace
}  // namespace tervane::cli
