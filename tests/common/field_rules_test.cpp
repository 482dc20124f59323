// The fields' rules: each field's reader, bound by bound, with the words of
// the surface that shows the refusal (the option on the command line, the
// label in a window), and the quoting of user text every message shares.
#include "common/field_rules.h"
#include "common/quoted_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <variant>

namespace tervane::rules {
namespace {

// What a reader gives for one text: the value, or the whole refusal.
struct Outcome {
    std::optional<double> value;
    std::string refusal;
};

template <typename T>
Outcome Of(const Checked<T>& read) {
    if (const auto* refusal = std::get_if<std::string>(&read))
        return {std::nullopt, *refusal};
    return {static_cast<double>(std::get<T>(read)), {}};
}

struct RuleCase {
    const char* name;
    std::function<Outcome()> read;
    std::optional<double> value;  // accepted value, or
    std::string refusal;          // the whole message
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FieldRuleTest, ReadsOrRefusesInTheSurfacesWords) {
    const RuleCase& c = GetParam();
    const Outcome outcome = c.read();
    if (c.value) {
        ASSERT_TRUE(outcome.value.has_value()) << outcome.refusal;
        EXPECT_EQ(*outcome.value, *c.value);
        EXPECT_TRUE(outcome.refusal.empty());
    } else {
        EXPECT_FALSE(outcome.value.has_value()) << *outcome.value;
        EXPECT_EQ(outcome.refusal, c.refusal);
    }
}

constexpr Surface kCli = Surface::CommandLine;
constexpr Surface kWindow = Surface::Window;

RuleCase Real(const char* name, const RealField& field, std::string text, Surface surface,
              std::optional<double> value, std::string refusal = {}) {
    return {name, [&field, text, surface] { return Of(ReadReal(field, text, surface)); }, value,
            std::move(refusal)};
}

RuleCase Whole(const char* name, const WholeField& field, std::string text,
               std::optional<double> value, std::string refusal = {}) {
    return {name, [&field, text] { return Of(ReadWhole(field, text)); }, value, std::move(refusal)};
}

RuleCase Size(const char* name, const RealField& field, std::string text, Surface surface,
              std::optional<double> value, std::string refusal = {}) {
    return {name, [&field, text, surface] { return Of(ReadToothSize(field, text, surface)); },
            value, std::move(refusal)};
}

RuleCase Angle(const char* name, std::string text, Surface surface, std::optional<double> value,
               std::string refusal = {}) {
    return {name, [text, surface] { return Of(ReadPressureAngle(text, surface)); }, value,
            std::move(refusal)};
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldRuleTest,
    ::testing::Values(
        // The search's target: both bounds are in, a signed zero is a number.
        Real("TargetLowest", kTargetReduction, "1", kCli, 1.0),
        Real("TargetHighest", kTargetReduction, "99000", kCli, 99000.0),
        Real("TargetBlanksAndPlus", kTargetReduction, " +2.5\t", kCli, 2.5),
        Real("TargetJustBelow", kTargetReduction, "0.999", kCli, std::nullopt,
             "--target: expected a number from 1 to 99000, got '0.999'"),
        Real("TargetJustAbove", kTargetReduction, "99000.5", kCli, std::nullopt,
             "--target: expected a number from 1 to 99000, got '99000.5'"),
        Real("TargetMinusZero", kTargetReduction, "-0", kCli, std::nullopt,
             "--target: expected a number from 1 to 99000, got '-0', which is not above 0"),
        Real("TargetZero", kTargetReduction, "0", kCli, std::nullopt,
             "--target: expected a number from 1 to 99000, got '0', which is not above 0"),
        Real("TargetNegative", kTargetReduction, "-3", kCli, std::nullopt,
             "--target: expected a number from 1 to 99000, got '-3', which is not above 0"),
        Real("TargetNotANumber", kTargetReduction, "nan", kCli, std::nullopt,
             "--target: expected a number from 1 to 99000, got 'nan'"),
        Real("TargetOverflows", kTargetReduction, "1e999", kCli, std::nullopt,
             "--target: expected a number from 1 to 99000, got '1e999', which is too large to "
             "hold (it overflows)"),
        // The range takes 0, however it is signed.
        Real("RangeZero", kConvergenceRange, "0", kCli, 0.0),
        Real("RangeMinusZero", kConvergenceRange, "-0", kCli, 0.0),
        Real("RangeHighest", kConvergenceRange, "500", kCli, 500.0),
        Real("RangeNegative", kConvergenceRange, "-0.001", kCli, std::nullopt,
             "--range: expected a number from 0 to 500, got '-0.001'"),
        Real("RangeUnderflows", kConvergenceRange, "1e-400", kCli, std::nullopt,
             "--range: expected a number from 0 to 500, got '1e-400', which is too close to zero "
             "to hold (it underflows); write 0 for zero"),
        // Whole numbers: no decimals, no second sign.
        Whole("MaxLowest", kSearchMaxSolutions, "0", 0.0),
        Whole("MaxHighest", kSearchMaxSolutions, "1000000", 1e6),
        Whole("MaxAbove", kSearchMaxSolutions, "1000001", std::nullopt,
              "--max: expected a whole number from 0 to 1000000, got '1000001'"),
        Whole("MaxDecimal", kSearchMaxSolutions, "2.5", std::nullopt,
              "--max: expected a whole number from 0 to 1000000, got '2.5'"),
        Whole("MaxTwoSigns", kSearchMaxSolutions, "+-5", std::nullopt,
              "--max: expected a whole number from 0 to 1000000, got '+-5'"),
        Whole("TeethMinusZero", kToothCount, "-0", std::nullopt,
              "--teeth: expected a whole number from 1 to 32767, got '-0', which is not above 0"),
        Whole("TeethHighest", kToothCount, "32767", 32767.0),
        Whole("WidthBelow", kDrawWidth, "8", std::nullopt,
              "--width: expected a whole number from 16 to 10000, got '8'"),
        Whole("ThreadsAbove", kSearchThreads, "1025", std::nullopt,
              "--threads: expected a whole number from 1 to 1024, got '1025'"),
        // The shaft radius in both surfaces.
        Real("ShaftHighest", kShaftRadius, "1000", kWindow, 1000.0),
        Real("ShaftAboveInTheWindow", kShaftRadius, "1000.5", kWindow, std::nullopt,
             "The shaft radius must be from 0 to 1000 modules."),
        Real("ShaftWordInTheWindow", kShaftRadius, "wide", kWindow, std::nullopt,
             "The shaft radius is not a number."),
        Real("ShaftAboveOnTheCommandLine", kShaftRadius, "1000.5", kCli, std::nullopt,
             "--shaft-radius: expected a number from 0 to 1000, got '1000.5'"),
        // The tooth size: above 0, then within 1e-6 to 1e6.
        Size("ModuleLowest", kModule, "1e-6", kCli, 1e-6),
        Size("PitchHighest", kDiametralPitch, "1e6", kCli, 1e6),
        Size("ModuleZero", kModule, "0", kCli, std::nullopt,
             "--module: expected a tooth size above 0, got '0'"),
        Size("PitchMinusZero", kDiametralPitch, "-0", kCli, std::nullopt,
             "--pitch: expected a tooth size above 0, got '-0'"),
        Size("ModuleTooLarge", kModule, "2e6", kCli, std::nullopt,
             "--module: expected a tooth size from 1e-06 to 1e+06, got '2e6' (too large: above "
             "1e+06)"),
        Size("SizeTooSmallInTheWindow", kModule, "1e-7", kWindow, std::nullopt,
             "The tooth size must be from 1e-06 to 1e+06 (too small: below 1e-06)."),
        Size("SizeNegativeInTheWindow", kDiametralPitch, "-2", kWindow, std::nullopt,
             "The tooth size must be greater than 0."),
        Size("SizeInfiniteInTheWindow", kModule, "inf", kWindow, std::nullopt,
             "The tooth size is not a number."),
        // The pressure angle: 0 is out, 45 in.
        Angle("AngleHighest", "45", kCli, 45.0),
        Angle("AngleZero", "0", kCli, std::nullopt,
              "--angle: expected a pressure angle above 0 and at most 45 degrees, got '0'"),
        Angle("AngleAboveInTheWindow", "45.5", kWindow, std::nullopt,
              "The pressure angle must be above 0 and at most 45 degrees."),
        Angle("AngleWordInTheWindow", "twenty", kWindow, std::nullopt,
              "The pressure angle is not a number.")),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A window's refusal never names an option, and the command line's always
// starts with it: every field with both names, read from a bad text.
TEST(FieldRules, EachSurfaceNamesTheFieldInItsOwnWords) {
    for (const RealField* field : {&kShaftRadius, &kPressureAngle, &kModule}) {
        for (const char* bad : {"x", "-1", "1e9"}) {
            SCOPED_TRACE(std::string(field->names.option) + " " + bad);
            const Checked<double> window = field == &kModule
                                               ? ReadToothSize(*field, bad, Surface::Window)
                                               : ReadReal(*field, bad, Surface::Window);
            const Checked<double> cli = field == &kModule
                                            ? ReadToothSize(*field, bad, Surface::CommandLine)
                                            : ReadReal(*field, bad, Surface::CommandLine);
            ASSERT_TRUE(std::holds_alternative<std::string>(window));
            ASSERT_TRUE(std::holds_alternative<std::string>(cli));
            const std::string& shown = std::get<std::string>(window);
            EXPECT_EQ(shown.find("--"), std::string::npos) << shown;
            EXPECT_EQ(shown.rfind("The ", 0), 0u) << shown;
            EXPECT_EQ(std::get<std::string>(cli).rfind(std::string(field->names.option) + ": ", 0),
                      0u);
        }
    }
}

// The bounds as help texts and messages write them, from the same numbers.
TEST(FieldRules, RangesAreWrittenFromTheBounds) {
    EXPECT_EQ(RangeText(kListedTrains), "1 to 1000000");
    EXPECT_EQ(RangeText(kTargetReduction), "1 to 99000");
    EXPECT_EQ(RangeText(kConvergenceRange), "0 to 500");
    EXPECT_EQ(RangeText(kModule), "1e-06 to 1e+06");
    EXPECT_EQ(RangeText(kPpm), "0 to 1000000");
    EXPECT_EQ(BoundsPhrase(kPressureAngle), "above 0 and at most 45 degrees");
    EXPECT_EQ(BoundsPhrase(kShaftRadius), "from 0 to 1000 modules");
}

// A value that is no number lies in no field's bounds; a signed zero is 0.
TEST(FieldRules, BoundsRefuseNaNAndTakeASignedZeroAsZero) {
    EXPECT_FALSE(kConvergenceRange.Holds(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(kShaftRadius.Holds(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(kConvergenceRange.Holds(-0.0));
    EXPECT_FALSE(kPressureAngle.Holds(-0.0));
}

struct QuoteCase {
    std::string text;
    std::string quoted;
};

TEST(QuotedText, ShowsUserTextOnOneLineEscapedAndCut) {
    const QuoteCase cases[] = {
        {"20-80/0", "'20-80/0'"},
        {"", "''"},
        {"x\ty\x1b[2J", "'x\\ty\\x1b[2J'"},
        {std::string("12\0"
                     "9\x7f",
                     5),
         "'12\\x009\\x7f'"},
        {"\xff\xc3(\xc2\x9b"
         "31m\xc3\xa9",
         "'\\xff\\xc3(\\u009b31m\xc3\xa9'"},
        {"\xe2\x80\xae"
         "elbuod",
         "'\\u202eelbuod'"},
        {std::string(40, '7'), "'" + std::string(40, '7') + "'"},
        {std::string(41, '7'), "'" + std::string(40, '7') + "'... (41 bytes)"},
    };
    for (const QuoteCase& c : cases)
        EXPECT_EQ(QuoteUserText(c.text), c.quoted) << c.quoted;
    EXPECT_EQ(EscapeForMessage("a\nb", 10), "a\\nb");
    EXPECT_EQ(EscapeForMessage("abcdef", 3), "abc...");
}

}  // namespace
}  // namespace tervane::rules
