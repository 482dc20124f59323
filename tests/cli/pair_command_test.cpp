#include "cli_run.h"
#include "common/number_text.h"
#include "tests/geometry/worked_examples.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tervane::cli {
namespace {

using geometry_examples::kWorkedExamples;
using geometry_examples::ShowsAs;
using geometry_examples::WorkedExample;
using ::testing::HasSubstr;

// "name = value unit" lines as name -> {value, unit}.
std::map<std::string, std::pair<std::string, std::string>> Fields(const CliRun& run) {
    std::map<std::string, std::pair<std::string, std::string>> fields;
    for (const std::string& line : run.OutLines()) {
        std::istringstream words(line);
        std::string name, equals, value, unit;
        words >> name >> equals >> value;
        std::getline(words >> std::ws, unit);
        EXPECT_EQ(equals, "=") << line;
        fields[name] = {value, unit};
    }
    return fields;
}

CliRun RunPair(std::vector<std::string> args) {
    args.insert(args.begin(), "pair");
    return RunTool(args);
}

std::string Arg(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::vector<std::string> ArgsOf(const WorkedExample& e) {
    return {"--teeth",
            std::to_string(e.teeth1),
            std::to_string(e.teeth2),
            e.unit == ToothSizeUnit::Module ? "--module" : "--pitch",
            Arg(e.toothSize),
            "--angle",
            Arg(e.angle)};
}

class PairWorkedExampleTest : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(PairWorkedExampleTest, TextNamesEveryFieldWithItsUnit) {
    const WorkedExample& e = GetParam();
    const CliRun run = RunPair(ArgsOf(e));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto fields = Fields(run);
    const std::string lengthUnit = e.unit == ToothSizeUnit::Module ? "mm" : "in";
    for (std::size_t i = 0; i < kGearPairFields.size(); ++i) {
        const GearPairField& field = kGearPairFields[i];
        const auto it = fields.find(std::string(field.name));
        ASSERT_NE(it, fields.end()) << field.name;
        EXPECT_TRUE(ShowsAs(field.name, it->second.first, e.shown[i]));
        EXPECT_EQ(it->second.second, field.isLength ? lengthUnit : "") << field.name;
    }
    EXPECT_EQ(fields.at("unit").first, e.unit == ToothSizeUnit::Module ? "millimetres" : "inches");
    EXPECT_EQ(fields.at("teeth1").first, std::to_string(e.teeth1));
    EXPECT_EQ(fields.at("teeth2").first, std::to_string(e.teeth2));
}

TEST_P(PairWorkedExampleTest, JsonCarriesInputsUnitAndFields) {
    const WorkedExample& e = GetParam();
    std::vector<std::string> args = ArgsOf(e);
    args.insert(args.end(), {"--format", "json"});
    const CliRun run = RunPair(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    const bool module = e.unit == ToothSizeUnit::Module;
    EXPECT_EQ(doc.at("teeth1"), e.teeth1);
    EXPECT_EQ(doc.at("teeth2"), e.teeth2);
    EXPECT_EQ(doc.at(module ? "module" : "diametralPitch"), e.toothSize);
    EXPECT_FALSE(doc.contains(module ? "diametralPitch" : "module"));
    EXPECT_EQ(doc.at("pressureAngle"), e.angle);
    EXPECT_EQ(doc.at("unit"), module ? "millimetres" : "inches");
    // JSON carries the full double; it must be the value the text shows.
    for (std::size_t i = 0; i < kGearPairFields.size(); ++i) {
        const GearPairField& field = kGearPairFields[i];
        const nlohmann::json& value = doc.at(std::string(field.name));
        ASSERT_TRUE(value.is_number()) << field.name;
        EXPECT_TRUE(ShowsAs(field.name, FormatGeneral(value.get<double>()), e.shown[i]));
        const GearPairGeometry g =
            ComputeGearPair(e.teeth1, e.teeth2, e.toothSize, e.unit, e.angle);
        EXPECT_EQ(value.get<double>(), g.*field.member) << field.name;
    }
}

INSTANTIATE_TEST_SUITE_P(PairCommand, PairWorkedExampleTest, ::testing::ValuesIn(kWorkedExamples),
                         [](const ::testing::TestParamInfo<WorkedExample>& info) {
                             return std::string(info.param.name);
                         });

TEST(PairCommand, AngleDefaultsTo20AndTheLinesComeInFieldOrder) {
    const CliRun run = RunPair({"--teeth", "20", "20", "--pitch", "48"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "teeth1 = 20\n"
              "teeth2 = 20\n"
              "diametralPitch = 48 per in\n"
              "pressureAngle = 20 deg\n"
              "unit = inches\n"
              "pitchDiameter1 = 0.416666666666667 in\n"
              "pitchDiameter2 = 0.416666666666667 in\n"
              "pitchRadius1 = 0.208333333333333 in\n"
              "pitchRadius2 = 0.208333333333333 in\n"
              "outerRadius1 = 0.229166666666667 in\n"
              "outerRadius2 = 0.229166666666667 in\n"
              "baseRadius1 = 0.195769295997775 in\n"
              "baseRadius2 = 0.195769295997775 in\n"
              "circularPitch = 0.0654498469479167 in\n"
              "centerDistance = 0.416666666666667 in\n"
              "contactRatio = 1.55683830343953\n");
}

struct DegenerateCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> shown;  // field -> text
};

void PrintTo(const DegenerateCase& c, std::ostream* os) {
    *os << c.name;
}

class PairDegenerateTest : public ::testing::TestWithParam<DegenerateCase> {};

// Nothing is range-checked; the non-finite results read as inf, -inf, nan
// in the text and as those strings in JSON.
TEST_P(PairDegenerateTest, NonFiniteValuesShowAsInfOrNan) {
    const DegenerateCase& c = GetParam();
    const CliRun text = RunPair(c.args);
    ASSERT_EQ(text.status, 0) << text.err;
    const auto fields = Fields(text);
    std::vector<std::string> jsonArgs = c.args;
    jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
    const CliRun json = RunPair(jsonArgs);
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    for (const auto& [name, shown] : c.shown) {
        EXPECT_EQ(fields.at(name).first, shown) << name;
        if (shown == "inf" || shown == "-inf" || shown == "nan")
            EXPECT_EQ(doc.at(name), shown) << name;
        else
            EXPECT_EQ(FormatGeneral(doc.at(name).get<double>()), shown) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PairCommand, PairDegenerateTest,
    ::testing::Values(
        DegenerateCase{"NoTeeth",
                       {"--teeth", "0", "20", "--pitch", "48"},
                       {{"pitchDiameter1", "0"},
                        {"baseRadius1", "0"},
                        {"outerRadius1", "nan"},
                        {"outerRadius2", "0.229166666666667"},
                        {"contactRatio", "nan"}}},
        DegenerateCase{"ZeroPitch",
                       {"--teeth", "20", "40", "--pitch", "0"},
                       {{"pitchDiameter1", "inf"},
                        {"centerDistance", "inf"},
                        {"circularPitch", "inf"},
                        {"contactRatio", "nan"}}},
        DegenerateCase{"NegativePitch",
                       {"--teeth", "20", "40", "--pitch", "-0"},
                       {{"pitchDiameter1", "-inf"},
                        {"baseRadius2", "-inf"},
                        {"centerDistance", "-inf"},
                        {"contactRatio", "nan"}}},
        DegenerateCase{"ZeroModule",
                       {"--teeth", "20", "40", "--module", "0"},
                       {{"pitchDiameter2", "0"}, {"centerDistance", "0"}, {"contactRatio", "nan"}}},
        DegenerateCase{"ZeroAngle",
                       {"--teeth", "20", "40", "--pitch", "10", "--angle", "0"},
                       {{"baseRadius1", "1"}, {"baseRadius2", "2"}}}),
    [](const ::testing::TestParamInfo<DegenerateCase>& info) {
        return std::string(info.param.name);
    });

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    const char* option;  // the option the message must name
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class PairRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PairRefusalTest, ExitsTwoNamingTheOptionAndPrintsNothing) {
    const RefusalCase& c = GetParam();
    const CliRun run = RunPair(c.args);
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(c.option));
}

INSTANTIATE_TEST_SUITE_P(
    PairCommand, PairRefusalTest,
    ::testing::Values(
        RefusalCase{"NoTeeth", {"--pitch", "48"}, "--teeth"},
        RefusalCase{"OneToothCount", {"--teeth", "20", "--pitch", "48"}, "--teeth"},
        RefusalCase{"ThreeToothCounts", {"--teeth", "20", "20", "20", "--pitch", "48"}, "--teeth"},
        RefusalCase{"ToothCountNotANumber", {"--teeth", "20", "x", "--pitch", "48"}, "--teeth"},
        RefusalCase{"ToothCountNotWhole", {"--teeth", "20.5", "20", "--pitch", "48"}, "--teeth"},
        RefusalCase{
            "ToothCountTooLarge", {"--teeth", "2147483648", "20", "--pitch", "48"}, "--teeth"},
        RefusalCase{"NoToothSize", {"--teeth", "20", "20"}, "--pitch"},
        RefusalCase{"BothToothSizes",
                    {"--teeth", "20", "20", "--pitch", "48", "--module", "2"},
                    "--module"},
        RefusalCase{"PitchNotANumber", {"--teeth", "20", "20", "--pitch", "48x"}, "--pitch"},
        RefusalCase{"PitchNan", {"--teeth", "20", "20", "--pitch", "nan"}, "--pitch"},
        RefusalCase{"ModuleEmpty", {"--teeth", "20", "20", "--module", ""}, "--module"},
        RefusalCase{"AngleNotANumber",
                    {"--teeth", "20", "20", "--pitch", "48", "--angle", "twenty"},
                    "--angle"},
        RefusalCase{
            "AngleMissingValue", {"--teeth", "20", "20", "--pitch", "48", "--angle"}, "--angle"},
        RefusalCase{"UnknownFormat",
                    {"--teeth", "20", "20", "--pitch", "48", "--format", "xml"},
                    "--format"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(PairCommand, NegativeNumbersAreValuesNotOptions) {
    const CliRun run = RunPair({"--teeth", "-20", "40", "--pitch", "10", "--angle", "-20"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto fields = Fields(run);
    EXPECT_EQ(fields.at("teeth1").first, "-20");
    EXPECT_EQ(fields.at("pitchDiameter1").first, "-2");
    EXPECT_EQ(fields.at("pressureAngle").first, "-20");
    EXPECT_EQ(fields.at("contactRatio").first, "nan");
}

}  // namespace
}  // namespace tervane::cli
