// The command line under bad input: what each refusal says, and what every
// refusal shares (status 2, nothing on stdout, one line naming the problem,
// no raw control characters, bounded length).
#include "cli_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervane::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The first line of stderr: the message itself.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

struct BadInput {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the whole first line of stderr
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, IsRefusedWithItsOwnOneLineMessage) {
    const BadInput& c = GetParam();
    const CliRun run = RunTool(c.args);
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FirstLine(run.err), c.message);
}

const std::string kConfigs =
    "single, double, double-n1-n3, double-n2-n4, double-both, triple, triple-equal, or 0 to 6";

INSTANTIATE_TEST_SUITE_P(
    Cli, BadInputTest,
    ::testing::Values(
        BadInput{"NoCommand",
                 {},
                 "tervane-cli: a command is required: search, pair, draw, gears, chart or clock"},
        BadInput{"UnknownCommand",
                 {"frobnicate", "--max", "1"},
                 "tervane-cli: unknown command 'frobnicate'; the commands are search, pair, draw, "
                 "gears, chart and clock"},
        BadInput{"EmptyCommand",
                 {""},
                 "tervane-cli: unknown command ''; the commands are search, pair, draw, gears, "
                 "chart and clock"},
        BadInput{"CommandInOtherCase",
                 {"Search"},
                 "tervane-cli: unknown command 'Search'; the commands are search, pair, draw, "
                 "gears, chart and clock"},
        BadInput{"UnexpectedArgumentsInTheOrderGiven",
                 {"search", "a", "b", "c"},
                 "tervane-cli: unexpected arguments 'a' 'b' 'c'"},
        BadInput{"ManyUnexpectedArgumentsAreCounted",
                 {"search", "a", "b", "c", "d", "e", "f"},
                 "tervane-cli: unexpected arguments 'a' 'b' 'c' 'd' and 2 more"},
        BadInput{"UnknownOptionBeforeTheCommand",
                 {"--bogus", "pair", "--teeth", "1", "2", "--pitch", "1"},
                 "tervane-cli: unexpected argument '--bogus'"},
        BadInput{"UnexpectedArgumentEscaped",
                 {"pair", "x\ty\x1b[2J"},
                 "tervane-cli: unexpected argument 'x\\ty\\x1b[2J'"},
        BadInput{"RangeUnderflows",
                 {"search", "--range", "1e-400"},
                 "tervane-cli search: --range: expected a number from 0 to 500, got '1e-400', "
                 "which is too close to zero to hold (it underflows); write 0 for zero"},
        BadInput{"RangeUnderflowsWrittenLong",
                 {"search", "--range",
                  "0.0000000000000000000000000000000000000000000000000000000"
                  "1e-300"},
                 "tervane-cli search: --range: expected a number from 0 to 500, got "
                 "'0.00000000000000000000000000000000000000'... (63 bytes), which is too close to "
                 "zero to hold (it underflows); write 0 for zero"},
        BadInput{"TargetOverflows",
                 {"search", "--target", "-1e999"},
                 "tervane-cli search: --target: expected a number from 1 to 99000, got '-1e999', "
                 "which is too large to hold (it overflows)"},
        BadInput{"PitchUnderflows",
                 {"pair", "--teeth", "20", "40", "--pitch", "-4e-330"},
                 "tervane-cli pair: --pitch: expected a number, got '-4e-330', which is too close "
                 "to zero to hold (it underflows); write 0 for zero"},
        BadInput{"AngleOverflows",
                 {"pair", "--teeth", "20", "40", "--pitch", "1", "--angle", "1e309"},
                 "tervane-cli pair: --angle: expected a number, got '1e309', which is too large "
                 "to hold (it overflows)"},
        BadInput{"LineBreakInsideANumber",
                 {"search", "--target", "2\n.5"},
                 "tervane-cli search: --target: expected a number from 1 to 99000, got '2\\n.5'"},
        BadInput{"LongValueIsCut",
                 {"search", "--n1", std::string(131072, '7')},
                 "tervane-cli search: --n1: expected MIN-MAX or N, whole numbers of teeth from 1 "
                 "to 32767, got '7777777777777777777777777777777777777777'... (131072 bytes)"},
        BadInput{"EscapedValueIsCutByWhatItShows",
                 {"search", "--max", std::string(50, '\x01')},
                 "tervane-cli search: --max: expected a whole number from 0 to 1000000, got '" +
                     [] {
                         std::string shown;
                         for (int i = 0; i < 10; ++i)
                             shown += "\\x01";
                         return shown;
                     }() +
                     "'... (50 bytes)"},
        BadInput{"EscapeSequenceIsShownEscaped",
                 {"search", "--n1",
                  "\x1b]0;owned\x07"
                  "20-30"},
                 "tervane-cli search: --n1: expected MIN-MAX or N, whole numbers of teeth from 1 "
                 "to 32767, got '\\x1b]0;owned\\x0720-30'"},
        BadInput{"NulAndDeleteAreEscaped",
                 {"search", "--max",
                  std::string("12\0"
                              "9\x7f",
                              5)},
                 "tervane-cli search: --max: expected a whole number from 0 to 1000000, got "
                 "'12\\x009\\x7f'"},
        BadInput{"BytesThatAreNoUtf8AndC1ControlsAreEscaped",
                 {"search", "--target",
                  "\xff\xc3(\xc2\x9b"
                  "31m\xc3\xa9"},
                 "tervane-cli search: --target: expected a number from 1 to 99000, got "
                 "'\\xff\\xc3(\\u009b31m\xc3\xa9'"},
        BadInput{
            "BidiOverrideIsEscaped",
            {"search", "--config",
             "\xe2\x80\xae"
             "elbuod"},
            "tervane-cli search: --config: expected one of " + kConfigs + ", got '\\u202eelbuod'"},
        BadInput{"SearchFormatInCapitals",
                 {"search", "--format", "JSON"},
                 "tervane-cli search: --format: expected lines, csv or json, got 'JSON'"},
        BadInput{"PairFormatInCapitals",
                 {"pair", "--teeth", "20", "40", "--pitch", "10", "--format", "JSON"},
                 "tervane-cli pair: --format: expected text or json, got 'JSON'"},
        BadInput{"PairFormatOfSearch",
                 {"pair", "--teeth", "20", "40", "--pitch", "10", "--format", "csv"},
                 "tervane-cli pair: --format: expected text or json, got 'csv'"},
        BadInput{"ConfigMinusZero",
                 {"search", "--config", "-0"},
                 "tervane-cli search: --config: expected one of " + kConfigs + ", got '-0'"},
        BadInput{"TargetMinusZeroIsANumberNotAboveZero",
                 {"search", "--target", "-0"},
                 "tervane-cli search: --target: expected a number from 1 to 99000, got '-0', "
                 "which is not above 0"},
        BadInput{"GearsTargetMinusZeroIsNotAboveZero",
                 {"gears", "--set", "20-80/5", "--target", "-0"},
                 "tervane-cli gears: --target: the reduction must be above 0"},
        BadInput{"DrawTeethMinusZeroIsNotAboveZero",
                 {"draw", "--teeth", "-0", "40", "--module", "1", "--output", "a.svg"},
                 "tervane-cli draw: --teeth: expected a whole number from 1 to 32767, got '-0', "
                 "which is not above 0"},
        BadInput{"GearsDistanceNamesTheOptions",
                 {"gears", "--set", "20-80/5", "--target", "2", "--min-distance", "80"},
                 "tervane-cli gears: --min-distance: --min-distance needs the tooth size: give "
                 "--module or --pitch"},
        BadInput{"ConfigPlusOne",
                 {"search", "--config", "+1"},
                 "tervane-cli search: --config: expected one of " + kConfigs + ", got '+1'"},
        BadInput{"ConfigNameWithBlanks",
                 {"search", "--config", " double"},
                 "tervane-cli search: --config: expected one of " + kConfigs + ", got ' double'"},
        BadInput{
            "TwoSigns",
            {"search", "--max", "+-5"},
            "tervane-cli search: --max: expected a whole number from 0 to 1000000, got '+-5'"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Blanks, tabs and line breaks around a number are all allowed, the same way.
TEST(CliNumbers, AnyWhiteSpaceAroundANumberReadsAsTheNumber) {
    const CliRun plain = RunTool({"search", "--config", "double", "--target", "2.5", "--range",
                                  "0.01", "--max", "3", "--n1", "20-30"});
    ASSERT_EQ(plain.status, kExitSolutions) << plain.err;
    for (const char* around : {" ", "\t", "\n", "\r\n", " \t\v\f"}) {
        const std::string a(around);
        const CliRun run =
            RunTool({"search", "--config", a + "1" + a, "--target", a + "2.5" + a, "--range",
                     a + "0.01", "--max", "3" + a, "--n1", a + "20" + a + "-" + a + "30" + a});
        EXPECT_EQ(run.status, kExitSolutions) << run.err;
        EXPECT_EQ(run.out, plain.out);
    }
    const CliRun pair = RunTool({"pair", "--teeth", "\t20\n", "40\n", "--pitch", "\n10\t"});
    EXPECT_EQ(pair.status, 0) << pair.err;
    EXPECT_THAT(pair.out, HasSubstr("pitchDiameter1 = 2 in\n"));
}

// The smallest doubles are numbers, not underflows; so is a long zero.
TEST(CliNumbers, SubnormalsAndWrittenZerosAreValues) {
    for (const char* tiny : {"4.9e-324", "1e-310", "0e-999", "0.000000000000000000000", "-0"})
        EXPECT_NE(RunTool({"search", "--range", tiny}).status, kExitRefused) << tiny;
    EXPECT_EQ(RunTool({"search", "--range", "2e-324"}).status, kExitRefused);  // rounds to 0
}

TEST(CliNumbers, FormatNamesAreTheSameInBothCommands) {
    EXPECT_EQ(RunTool({"search", "--format", "json"}).status, kExitSolutions);
    EXPECT_EQ(RunTool({"pair", "--teeth", "20", "40", "--pitch", "10", "--format", "json"}).status,
              0);
    for (const char* name : {"Json", "JSON", " json", "json "}) {
        EXPECT_EQ(RunTool({"search", "--format", name}).status, kExitRefused) << name;
        EXPECT_EQ(
            RunTool({"pair", "--teeth", "20", "40", "--pitch", "10", "--format", name}).status,
            kExitRefused)
            << name;
    }
}

// Every refusal, whatever the input: status 2, nothing on stdout, one
// message line (and the hint to the usage), no raw control character, and
// short even when the argument is long.
TEST(CliRefusals, AreOneShortLineWithoutControlCharacters) {
    const std::string huge(131072, 'x');
    const std::string escape = "\x1b[31m\x1b]0;t\x07\r\b";
    std::vector<std::vector<std::string>> inputs;
    for (const std::string& value : {huge, escape, std::string("\n"), std::string("1e-400"),
                                     std::string("1e400"), std::string(""), std::string("-")}) {
        for (const char* option :
             {"--config", "--target", "--range", "--max", "--n1", "--n2", "--format"})
            inputs.push_back({"search", option, value});
        inputs.push_back({"search", value});
        inputs.push_back({value, "search"});
        inputs.push_back({"pair", "--teeth", value, "20", "--pitch", "1"});
        inputs.push_back({"pair", "--teeth", "20", "40", "--module", value});
        inputs.push_back({"pair", "--teeth", "20", "40", "--pitch", "1", "--angle", value});
        inputs.push_back({"pair", "--teeth", "20", "40", "--pitch", "1", "--format", value});
        inputs.push_back({"pair", "--teeth", "20", "40", "--pitch", "1", value});
    }
    std::vector<std::string> manyExtras{"pair"};
    for (int i = 0; i < 200; ++i)
        manyExtras.push_back(i % 2 ? huge : std::string(64, '\xff'));
    inputs.push_back(manyExtras);
    inputs.push_back({"search", "--target"});
    inputs.push_back({"search", "--target", "2", "--target", "3"});
    inputs.push_back({"search", "--" + huge});
    inputs.push_back({"search", "--" + escape});
    inputs.push_back({"pair", "--teeth", "1", "2", "--teeth", "3", "4", "--pitch", "1"});
    for (const std::vector<std::string>& args : inputs) {
        const CliRun run = RunTool(args);
        std::string shown;
        for (const std::string& arg : args)
            shown += "[" + arg.substr(0, 20) + "] ";
        EXPECT_EQ(run.status, kExitRefused) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_THAT(run.err, StartsWith("tervane-cli")) << shown;
        EXPECT_LT(run.err.size(), 400u) << shown;
        const std::string first = FirstLine(run.err);
        EXPECT_TRUE(run.err == first + "\n" ||
                    run.err == first + "\nRun 'tervane-cli --help' for the usage.\n")
            << shown << run.err;
        for (unsigned char c : first)
            EXPECT_TRUE(c >= 0x20 && c != 0x7f) << shown << "control character " << int(c);
    }
}

}  // namespace
}  // namespace tervane::cli
