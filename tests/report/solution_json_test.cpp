// The json of a search report, written a block of solutions at a time, is
// the document nlohmann::json dumps when it is built whole: across block
// boundaries, with numbers that are not finite, and with the caller's
// members in the document and in some of its solutions.
#include "report/output_sink.h"
#include "report/solution_output.h"

#include "common/number_text.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

namespace tervane::report {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

struct JsonCase {
    const char* name;
    GearTrainConfig config;
    int solutions;
    bool notFinite;  // every seventh solution's numbers inf, -inf or nan
    bool members;    // the caller's members in the document
    int fields;      // solutions given a member of the caller's, from the first
};

void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

SearchReport ReportOf(const JsonCase& c) {
    SearchReport report;
    report.config = c.config;
    report.result.outcome =
        c.solutions > 200 ? SearchOutcome::LimitReached : SearchOutcome::Finished;
    report.result.count = c.solutions;
    for (int i = 0; i < c.solutions; ++i) {
        FoundSolution s;
        s.teeth = {20 + i % 50, 21 + i % 37, 22 + i % 11, 30, 40 + i % 3, 50};
        s.reduction = ComputeReduction(s.teeth) + i * 1e-7;
        s.difference = s.reduction - 2.086;
        if (c.notFinite && i % 7 == 3) {
            const double odd[] = {kInf, -kInf, kNan, -kNan};
            s.difference = odd[i % 4];
            s.reduction = odd[(i + 1) % 4];
        }
        report.solutions.push_back(s);
    }
    if (c.members)
        report.extras.jsonMembers = ",\"meshCheck\":{\"unit\":\"millimetres\",\"module\":1.5}";
    for (int i = 0; i < c.fields; ++i)
        report.extras.jsonFields.push_back(",\"meshes\":[{\"mesh\":\"N1-N2\",\"contactRatio\":" +
                                           Json(1.0 + i / 3.0).dump() + "}]");
    return report;
}

Json Number(double value) {
    return std::isfinite(value) ? Json(value) : Json(FormatGeneral(value));
}

// Members as a caller gives them (",\"a\":1,\"b\":2") put into `object`.
void AddMembers(Json& object, const std::string& members) {
    const Json read = Json::parse("{" + members.substr(1) + "}");
    for (const auto& [key, value] : read.items())
        object[key] = value;
}

// The whole document, built and dumped by nlohmann::json.
std::string Whole(const SearchReport& report) {
    Json document;
    document["config"] = ConfigName(report.config);
    document["outcome"] =
        report.result.outcome == SearchOutcome::Finished ? "finished" : "limit_reached";
    document["count"] = report.result.count;
    if (!report.extras.jsonMembers.empty())
        AddMembers(document, report.extras.jsonMembers);
    Json list = Json::array();
    for (std::size_t i = 0; i < report.solutions.size(); ++i) {
        const FoundSolution& s = report.solutions[i];
        Json item;
        item["line"] = FormatSolutionLine(report.config, s.difference, s.reduction, s.teeth);
        item["difference"] = Number(s.difference);
        item["reduction"] = Number(s.reduction);
        item["teeth"] =
            std::vector<int>(s.teeth.begin(), s.teeth.begin() + GearCount(report.config));
        if (i < report.extras.jsonFields.size())
            AddMembers(item, report.extras.jsonFields[i]);
        list.push_back(std::move(item));
    }
    document["solutions"] = std::move(list);
    return document.dump() + "\n";
}

std::string Written(const SearchReport& report) {
    std::ostringstream text;
    OutputSink sink(text);
    WriteSolutions(report, OutputFormat::Json, sink);
    EXPECT_TRUE(sink.Flush());
    return std::move(text).str();
}

class SolutionJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(SolutionJson, IsTheDocumentNlohmannJsonDumpsWhole) {
    const SearchReport report = ReportOf(GetParam());
    const std::string written = Written(report);
    EXPECT_EQ(written, Whole(report));
    // And it reads back as json, one solution per solution.
    const Json read = Json::parse(written);
    EXPECT_EQ(read["solutions"].size(), report.solutions.size());
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SolutionJson,
    ::testing::Values(
        JsonCase{"none", GearTrainConfig::SingleReduction, 0, false, false, 0},
        JsonCase{"one", GearTrainConfig::SingleReduction, 1, false, false, 0},
        JsonCase{"a block", GearTrainConfig::DoubleReduction, 128, false, false, 0},
        JsonCase{"a block and one", GearTrainConfig::DoubleReduction, 129, true, false, 0},
        JsonCase{"blocks, not finite", GearTrainConfig::TripleReduction, 1000, true, false, 0},
        JsonCase{"members, none listed", GearTrainConfig::SingleReduction, 0, false, true, 0},
        JsonCase{"members in every solution", GearTrainConfig::DoubleReduction, 300, true, true,
                 300},
        JsonCase{"members in the first solutions", GearTrainConfig::DoubleReduction, 300, false,
                 true, 140}),
    [](const ::testing::TestParamInfo<JsonCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

}  // namespace
}  // namespace tervane::report
