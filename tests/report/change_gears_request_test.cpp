// The change-gear request as both surfaces state it: a refusal that speaks
// of other fields uses the surface's words, a signed zero is a number, the
// bounds are the rules' and user text is quoted as everywhere.
#include "report/change_gears_request.h"

#include <gtest/gtest.h>

#include <string>

namespace tervane::report {
namespace {

constexpr int kUndercutTeeth = 17;

ChangeGearRequest Request() {
    ChangeGearRequest request;
    request.set = "20-80/5,127";
    request.target = "2.54";
    return request;
}

TEST(ChangeGearRequest, ADistanceWithoutAToothSizeIsRefusedInTheSurfacesWords) {
    for (const bool minimum : {true, false}) {
        ChangeGearRequest request = Request();
        (minimum ? request.minDistance : request.maxDistance) = "80";
        const ChangeGearField field =
            minimum ? ChangeGearField::MinDistance : ChangeGearField::MaxDistance;

        const PreparedChangeGears cli = PrepareChangeGears(request, kUndercutTeeth);
        EXPECT_EQ(cli.field, field);
        EXPECT_EQ(cli.error, std::string(minimum ? "--min-distance" : "--max-distance") +
                                 " needs the tooth size: give --module or --pitch");

        const PreparedChangeGears window =
            PrepareChangeGears(request, kUndercutTeeth, rules::Surface::Window);
        EXPECT_EQ(window.field, field);
        EXPECT_EQ(window.error, "a distance needs the tooth size: give the Tooth size");
    }
}

// "-0" is zero: refused by the fields that must be above 0, saying so where
// the field has its own words for zero, taken by those that allow 0.
TEST(ChangeGearRequest, ASignedZeroIsReadAsZero) {
    const struct {
        std::string ChangeGearRequest::*member;
        bool thread;        // stated with a thread
        bool withSize;      // with a module
        const char* error;  // empty: taken
    } cases[] = {
        {&ChangeGearRequest::target, false, false, "the reduction must be above 0"},
        {&ChangeGearRequest::fixed, true, false,
         "expected a ratio above 0 such as 1/2 or 0.5, got '-0'"},
        {&ChangeGearRequest::module, false, false, "expected a module (mm) above 0, got '-0'"},
        {&ChangeGearRequest::pitch, false, false,
         "expected a diametral pitch (per inch) above 0, got '-0'"},
        {&ChangeGearRequest::range, false, false, ""},
        {&ChangeGearRequest::ppm, false, false, ""},
        {&ChangeGearRequest::minDistance, false, true, ""},
    };
    for (const auto& c : cases) {
        ChangeGearRequest request = Request();
        if (c.thread) {
            request.target.clear();
            request.thread = "1.25mm";
            request.leadscrew = "8tpi";
        }
        if (c.withSize)
            request.module = "1";
        request.*c.member = "-0";
        const PreparedChangeGears prepared = PrepareChangeGears(request, kUndercutTeeth);
        EXPECT_EQ(prepared.error, c.error);
    }
    ChangeGearRequest exact = Request();
    exact.range = "-0";
    const PreparedChangeGears prepared = PrepareChangeGears(exact, kUndercutTeeth);
    ASSERT_TRUE(prepared.error.empty()) << prepared.error;
    EXPECT_EQ(prepared.problem.accuracy.amount.num, 0);
    // A negative number stays refused as before.
    exact.range = "-0.5";
    EXPECT_EQ(PrepareChangeGears(exact, kUndercutTeeth).error,
              "expected a range of 0 or more (0: exact), got '-0.5'");
}

// The bounds of the request are the rules': the largest of each is taken,
// one more refused, with the bounds written from them.
TEST(ChangeGearRequest, TheBoundsAreTheRules) {
    ChangeGearRequest request = Request();
    request.max = std::to_string(rules::kListedTrains.maximum);
    EXPECT_EQ(PrepareChangeGears(request, kUndercutTeeth).error, "");
    request.max = std::to_string(rules::kListedTrains.maximum + 1);
    EXPECT_EQ(PrepareChangeGears(request, kUndercutTeeth).error,
              "expected a whole number 1 to 1000000, got '1000001'");

    request = Request();
    request.ppm = "1000000";
    EXPECT_EQ(PrepareChangeGears(request, kUndercutTeeth).error, "");
    request.ppm = "0.0000001";
    EXPECT_EQ(PrepareChangeGears(request, kUndercutTeeth).error,
              "expected parts per million, 0 to 1000000 with at most 6 decimals, got "
              "'0.0000001'");

    request = Request();
    request.buy = "1-2000";
    EXPECT_EQ(PrepareChangeGears(request, kUndercutTeeth).error, "");
    request.buy = "1-2001";
    EXPECT_EQ(PrepareChangeGears(request, kUndercutTeeth).error,
              "expected tooth counts A-B (1 to 32767, A <= B, at most 2000 of them), got "
              "'1-2001'");
}

// A gear item is quoted as every other user text: control characters
// escaped, a long one cut with its length.
TEST(ChangeGearRequest, UserTextIsQuotedAsEverywhere) {
    ChangeGearRequest request = Request();
    request.set = "20\x1b[2J";
    EXPECT_EQ(PrepareChangeGears(request, kUndercutTeeth).error,
              "the gear item '20\\x1b[2J' is not N, A-B or A-B/S with an optional xK or x* "
              "(tooth counts 1 to 32767)");
    request = Request();
    request.shape = std::string(50, 's');
    EXPECT_EQ(PrepareChangeGears(request, kUndercutTeeth).error,
              "expected simple, compound or double-compound, got '" + std::string(40, 's') +
                  "'... (50 bytes)");
}

}  // namespace
}  // namespace tervane::report
