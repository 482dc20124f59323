#include "geometry/cycloidal.h"
#include "geometry/mesh_check.h"
#include "geometry/train_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tervane {
namespace {

// BS 978 Part 2's table of wheel proportions for driven pinions: the
// addendum factor f and the tip arc's radius factor fr (in modules) by leaf
// count and gear ratio, as published in the standard (rows as transcribed
// in the open bs978.scad library of M. Robinson, 2016). The table's radii
// were worked from rounded addenda, so they agree to a unit of the third
// decimal; its row for 7 leaves at ratio 10 (2.080, the value of ratio 11)
// is left out as a slip of the transcription.
struct TableRow {
    int leaves;
    double ratio;
    double addendum;
    double radius;
};

constexpr TableRow kPublished[] = {
    {6, 3, 1.259, 1.855},  {6, 8, 1.315, 1.938},   {6, 12, 1.328, 1.957},  {7, 4, 1.359, 2.003},
    {7, 9, 1.404, 2.069},  {8, 3, 1.403, 2.068},   {8, 6, 1.459, 2.150},   {8, 10, 1.484, 2.187},
    {9, 7, 1.536, 2.263},  {10, 5, 1.574, 2.320},  {10, 12, 1.626, 2.397}, {12, 8, 1.721, 2.536},
    {14, 9, 1.830, 2.697}, {15, 11, 1.890, 2.785}, {16, 12, 1.940, 2.859},
};

TEST(Cycloidal, WheelProportionsAgreeWithTheStandardsTableToItsLastDigit) {
    for (const TableRow& row : kPublished) {
        const int wheel = static_cast<int>(std::lround(row.ratio * row.leaves));
        const CycloidalProportions p = CycloidalProportionsOf(wheel, row.leaves);
        EXPECT_TRUE(p.wheel);
        // The table gives three decimals, rounded: the addendum within half a
        // unit of the last one.
        EXPECT_NEAR(p.addendum, row.addendum, 0.0005 + 1e-9)
            << row.leaves << " leaves, ratio " << row.ratio;
        EXPECT_NEAR(p.arcRadius, row.radius, 0.001 + 1e-9)
            << row.leaves << " leaves, ratio " << row.ratio;
        EXPECT_DOUBLE_EQ(p.thickness, std::numbers::pi / 2);
    }
}

TEST(Cycloidal, PinionFormsGoByLeafCount) {
    const struct {
        int leaves;
        double addendum, radius, thickness;
    } cases[] = {
        {6, 0.855, 1.05, 1.05}, {7, 0.855, 1.05, 1.05},   {8, 0.67, 0.70, 1.05},
        {9, 0.67, 0.70, 1.05},  {10, 0.625, 0.625, 1.25}, {16, 0.625, 0.625, 1.25},
    };
    for (const auto& c : cases) {
        const CycloidalProportions p = CycloidalProportionsOf(c.leaves, 8 * c.leaves);
        EXPECT_FALSE(p.wheel);
        EXPECT_DOUBLE_EQ(p.addendum, c.addendum) << c.leaves;
        EXPECT_DOUBLE_EQ(p.arcRadius, c.radius) << c.leaves;
        EXPECT_DOUBLE_EQ(p.thickness, c.thickness) << c.leaves;
        // The pinion's root clears the wheel's tip.
        EXPECT_GT(p.dedendum, CycloidalProportionsOf(8 * c.leaves, c.leaves).addendum);
    }
}

TEST(Cycloidal, AClockPairIsCheckedByLeavesAndDepthNotByUndercut) {
    // 64 driving 8 at module 0.5: a clock's centre wheel and third pinion.
    const MeshCheck clock =
        CheckMesh(64, 8, 0.5, ToothSizeUnit::Module, 20.0, "N1", "N2", ToothFormKind::Cycloidal);
    EXPECT_FALSE(clock.degenerate);
    EXPECT_EQ(clock.form, ToothFormKind::Cycloidal);
    EXPECT_FALSE(clock.Undercut()) << "an 8-leaf involute pinion is undercut; a cycloidal is not";
    EXPECT_FALSE(clock.Interference());
    EXPECT_FALSE(clock.fewLeaves);
    EXPECT_FALSE(clock.pinionDrives);
    EXPECT_DOUBLE_EQ(clock.centerDistance, 18.0);
    EXPECT_NEAR(clock.engagementDepth, 0.5 * (CycloidalProportionsOf(64, 8).addendum + 0.67),
                1e-12);
    EXPECT_NEAR(clock.geometry.outerRadius1, 16.0 + 0.5 * CycloidalProportionsOf(64, 8).addendum,
                1e-12);
    EXPECT_GT(clock.contactRatio, 0.5);
    EXPECT_LT(clock.contactRatio, 1.5);

    const MeshCheck involute = CheckMesh(64, 8, 0.5, ToothSizeUnit::Module, 20.0);
    EXPECT_TRUE(involute.undercut2);

    const MeshCheck few =
        CheckMesh(40, 5, 0.5, ToothSizeUnit::Module, 20.0, "N1", "N2", ToothFormKind::Cycloidal);
    EXPECT_TRUE(few.fewLeaves);
    EXPECT_EQ(few.Severity(), MeshSeverity::Warning);
    const MeshCheck reversed =
        CheckMesh(8, 64, 0.5, ToothSizeUnit::Module, 20.0, "N1", "N2", ToothFormKind::Cycloidal);
    EXPECT_TRUE(reversed.pinionDrives);
}

TEST(Cycloidal, TheOutlineHasEveryToothBetweenRootAndTip) {
    const ToothForm wheel = CycloidalToothForm(64, 8, 1.0, ToothSizeUnit::Module);
    const std::vector<Point2> outline = GearOutline(wheel, {0, 0}, 0.0);
    ASSERT_FALSE(outline.empty());
    double lowest = INFINITY, highest = 0.0;
    for (const Point2& p : outline) {
        const double r = std::hypot(p.x, p.y);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_NEAR(lowest, wheel.rootRadius, 1e-9);
    EXPECT_NEAR(highest, wheel.tipRadius, 1e-9);
    EXPECT_EQ(outline.front(), outline.back());
}

TEST(Cycloidal, PinionLeafFormsByFormAndCountWithTenLeavesWhereTheSourcesDiffer) {
    const struct {
        PinionForm form;
        int leaves;
        double addendum, radius, thickness;
    } cases[] = {
        // By count: 10 leaves take the wide round top of more than 10.
        {PinionForm::ByCount, 10, 0.625, 0.625, 1.25},
        {PinionForm::ByCount, 12, 0.625, 0.625, 1.25},
        // Form A's own row for up to 10 leaves is the narrow leaf.
        {PinionForm::Round, 10, 0.525, 0.525, 1.05},
        {PinionForm::Round, 8, 0.525, 0.525, 1.05},
        {PinionForm::Round, 11, 0.625, 0.625, 1.25},
        {PinionForm::Ogival, 10, 0.67, 0.70, 1.05},
        {PinionForm::Ogival, 12, 0.805, 0.84, 1.25},
        {PinionForm::HighOgival, 6, 0.855, 1.05, 1.05},
        {PinionForm::HighOgival, 14, 1.05, 1.25, 1.25},
    };
    for (const auto& c : cases) {
        const CycloidalProportions p =
            CycloidalProportionsOf(c.leaves, 6 * c.leaves, CycloidalDrive::WheelDrives, c.form);
        EXPECT_FALSE(p.wheel);
        EXPECT_DOUBLE_EQ(p.addendum, c.addendum) << c.leaves;
        EXPECT_DOUBLE_EQ(p.arcRadius, c.radius) << c.leaves;
        EXPECT_DOUBLE_EQ(p.thickness, c.thickness) << c.leaves;
        // The form of a pinion leaves the wheel's proportions as they are.
        EXPECT_DOUBLE_EQ(
            CycloidalProportionsOf(6 * c.leaves, c.leaves, CycloidalDrive::WheelDrives, c.form)
                .addendum,
            CycloidalProportionsOf(6 * c.leaves, c.leaves).addendum);
    }
}

TEST(Cycloidal, APinionDrivingGivesBothGearsTheTwoWayFormsOfTheirOwnCounts) {
    const struct {
        int teeth;
        double addendum, radius;
    } rows[] = {{6, 1.16, 1.85},   {8, 1.16, 1.85},  {9, 1.17, 1.87},  {11, 1.19, 1.90},
                {13, 1.20, 1.92},  {16, 1.22, 1.95}, {20, 1.24, 1.98}, {25, 1.26, 2.01},
                {34, 1.27, 2.03},  {54, 1.29, 2.06}, {55, 1.31, 2.09}, {134, 1.31, 2.09},
                {135, 1.32, 2.11}, {400, 1.32, 2.11}};
    for (const auto& row : rows) {
        for (const int other : {7, 72, 200}) {
            const CycloidalProportions p =
                CycloidalProportionsOf(row.teeth, other, CycloidalDrive::PinionDrives);
            EXPECT_DOUBLE_EQ(p.addendum, row.addendum) << row.teeth << " with " << other;
            EXPECT_DOUBLE_EQ(p.arcRadius, row.radius) << row.teeth;
            EXPECT_DOUBLE_EQ(p.thickness, 1.41);
            EXPECT_EQ(p.wheel, row.teeth >= other);
            EXPECT_DOUBLE_EQ(
                p.dedendum,
                CycloidalProportionsOf(other, row.teeth, CycloidalDrive::PinionDrives).addendum +
                    0.4);
        }
    }
}

// The arc of contact a tip of height `addendum` on a gear of `teeth` makes
// on the radial flank of one of `other`, in pitches, worked independently:
// the contact point runs on the rolling circle of radius r = other/4
// tangent to the pitch circle (R = teeth/2) at the pitch point, whose
// centre stands R + r from the gear's centre; at rolling angle phi it is
// sqrt(r^2 + (R + r)^2 - 2 r (R + r) cos phi) from the gear's centre, and
// the pitch circles have rolled by r phi.
double ArcToTip(int teeth, int other, double addendum) {
    const double R = teeth / 2.0;
    const double r = other / 4.0;
    const double reach = R + addendum;
    const double c = (r * r + (R + r) * (R + r) - reach * reach) / (2.0 * r * (R + r));
    return r * std::acos(c) / std::numbers::pi;
}

TEST(Cycloidal, TheContactRatioIsThatOfTheRealDriversTipsAsTheHeaderStatesIt) {
    for (const auto& [wheel, pinion] : {std::pair{80, 13}, {64, 8}, {60, 8}, {36, 12}, {72, 6}}) {
        // The wheel drives: its tip on the pinion's flank, after the line
        // of centres; the driven pinion's tip makes no arc.
        const CycloidalContact driving = CycloidalContactOf(wheel, pinion);
        EXPECT_EQ(driving.approach, 0.0);
        EXPECT_NEAR(driving.recess,
                    ArcToTip(wheel, pinion, CycloidalProportionsOf(wheel, pinion).addendum), 1e-9)
            << wheel << " driving " << pinion;
        EXPECT_DOUBLE_EQ(CycloidalContactRatio(wheel, pinion), driving.Ratio());

        // The pinion drives: its two-way tip on the wheel's flank after the
        // line of centres, the wheel's before it.
        const CycloidalContact driven = CycloidalContactOf(pinion, wheel);
        const double pinionTip =
            std::min(CycloidalProportionsOf(pinion, wheel, CycloidalDrive::PinionDrives).addendum,
                     TheoreticalAddendum(pinion, wheel, 1.41));
        const double wheelTip =
            std::min(CycloidalProportionsOf(wheel, pinion, CycloidalDrive::PinionDrives).addendum,
                     TheoreticalAddendum(wheel, pinion, 1.41));
        EXPECT_NEAR(driven.recess, ArcToTip(pinion, wheel, pinionTip), 1e-9) << pinion;
        EXPECT_NEAR(driven.approach, ArcToTip(wheel, pinion, wheelTip), 1e-9) << wheel;
        EXPECT_GT(driven.approach, 0.3);
        EXPECT_GT(std::abs(driven.Ratio() - driving.Ratio()), 0.1) << wheel << ":" << pinion;
    }
}

void ExpectSameFindings(const MeshCheck& a, const MeshCheck& b, const std::string& what) {
    EXPECT_EQ(a.pinionDrives, b.pinionDrives) << what;
    EXPECT_DOUBLE_EQ(a.contactRatio, b.contactRatio) << what;
    EXPECT_DOUBLE_EQ(a.arcOfApproach, b.arcOfApproach) << what;
    EXPECT_DOUBLE_EQ(a.arcOfRecess, b.arcOfRecess) << what;
    EXPECT_DOUBLE_EQ(a.engagementDepth, b.engagementDepth) << what;
    EXPECT_DOUBLE_EQ(a.centerDistance, b.centerDistance) << what;
    EXPECT_EQ(a.fewLeaves, b.fewLeaves) << what;
    EXPECT_EQ(a.hunting, b.hunting) << what;
    EXPECT_EQ(a.Severity(), b.Severity()) << what;
}

TEST(Cycloidal, AMeshStatedFromEitherGearIsCheckedByItsRealDriver) {
    for (const auto& [wheel, pinion] : {std::pair{80, 13}, {64, 8}, {40, 5}, {30, 30}}) {
        const std::string what = std::to_string(wheel) + ":" + std::to_string(pinion);
        const auto check = [](int a, int b, MeshDriver driver) {
            return CheckMesh(a, b, 0.5, ToothSizeUnit::Module, 20.0, "N1", "N2",
                             ToothFormKind::Cycloidal, driver);
        };
        const MeshCheck wheelFirst = check(wheel, pinion, MeshDriver::First);
        const MeshCheck wheelSecond = check(pinion, wheel, MeshDriver::Second);
        ExpectSameFindings(wheelFirst, wheelSecond, what);
        EXPECT_FALSE(wheelFirst.pinionDrives) << what;
        EXPECT_DOUBLE_EQ(wheelFirst.geometry.outerRadius1, wheelSecond.geometry.outerRadius2);
        EXPECT_DOUBLE_EQ(wheelFirst.geometry.outerRadius2, wheelSecond.geometry.outerRadius1);

        const MeshCheck pinionFirst = check(pinion, wheel, MeshDriver::First);
        const MeshCheck pinionSecond = check(wheel, pinion, MeshDriver::Second);
        ExpectSameFindings(pinionFirst, pinionSecond, what);
        // A pinion truly driving is warned; equal counts have no pinion.
        EXPECT_EQ(pinionFirst.pinionDrives, wheel != pinion) << what;
        if (wheel != pinion) {
            EXPECT_EQ(pinionFirst.Severity(), MeshSeverity::Warning) << what;
            EXPECT_NE(pinionFirst.contactRatio, wheelFirst.contactRatio) << what;
        }
    }
    // The involute checks do not depend on the driver.
    const MeshCheck involute = CheckMesh(13, 80, 1.0, ToothSizeUnit::Module, 20.0, "N1", "N2",
                                         ToothFormKind::Involute, MeshDriver::Second);
    EXPECT_FALSE(involute.pinionDrives);
    EXPECT_DOUBLE_EQ(involute.contactRatio,
                     CheckMesh(13, 80, 1.0, ToothSizeUnit::Module, 20.0).contactRatio);
}

TEST(Cycloidal, ATrainStatedFromEitherEndGetsTheSameMeshChecks) {
    TrainOptions fromN1;
    fromN1.form = ToothFormKind::Cycloidal;
    TrainOptions fromLast = fromN1;
    fromLast.drive = DriveEnd::Last;
    // A going train: the centre wheel 60 drives the third pinion of 8, the
    // third wheel 64 drives the escape pinion of 8.
    const TrainCheck forward = CheckTrain(GearTrainConfig::DoubleReduction, {60, 8, 64, 8}, 0.5,
                                          ToothSizeUnit::Module, 20.0, fromN1);
    const TrainCheck backward = CheckTrain(GearTrainConfig::DoubleReduction, {8, 64, 8, 60}, 0.5,
                                           ToothSizeUnit::Module, 20.0, fromLast);
    ASSERT_EQ(forward.meshes.size(), 2u);
    ASSERT_EQ(backward.meshes.size(), 2u);
    for (int m = 0; m < 2; ++m) {
        const MeshCheck& a = forward.meshes[static_cast<std::size_t>(m)];
        const MeshCheck& b = backward.meshes[static_cast<std::size_t>(1 - m)];
        ExpectSameFindings(a, b, "mesh " + std::to_string(m));
        EXPECT_FALSE(a.pinionDrives);
        EXPECT_EQ(b.driver, MeshDriver::Second);
    }
    // The same gears driven from the escape pinion: every pinion drives.
    const TrainCheck reversed = CheckTrain(GearTrainConfig::DoubleReduction, {60, 8, 64, 8}, 0.5,
                                           ToothSizeUnit::Module, 20.0, fromLast);
    for (const MeshCheck& mesh : reversed.meshes)
        EXPECT_TRUE(mesh.pinionDrives);
    // Each mesh reverses the turning: shafts 0 and 2 turn as the driver.
    EXPECT_TRUE(TurnsAsDriver(0, 2, DriveEnd::First));
    EXPECT_FALSE(TurnsAsDriver(1, 2, DriveEnd::First));
    EXPECT_TRUE(TurnsAsDriver(2, 2, DriveEnd::Last));
    EXPECT_FALSE(TurnsAsDriver(2, 3, DriveEnd::Last));
    EXPECT_TRUE(TurnsAsDriver(1, 3, DriveEnd::Last));
}

// The forms whose outlines are checked: wheels and pinions of either drive.
struct OutlineCase {
    int teeth;
    int other;
    CycloidalDrive drive;
    PinionForm form;
};

constexpr OutlineCase kOutlines[] = {
    {48, 8, CycloidalDrive::WheelDrives, PinionForm::ByCount},
    {8, 48, CycloidalDrive::WheelDrives, PinionForm::ByCount},
    {6, 72, CycloidalDrive::WheelDrives, PinionForm::ByCount},
    {10, 60, CycloidalDrive::WheelDrives, PinionForm::Round},
    {12, 36, CycloidalDrive::PinionDrives, PinionForm::ByCount},
    {36, 12, CycloidalDrive::PinionDrives, PinionForm::ByCount},
    {120, 12, CycloidalDrive::WheelDrives, PinionForm::ByCount},
};

TEST(Cycloidal, TheOutlineIsClosedWithEveryToothAlikeAndSymmetric) {
    for (const OutlineCase& c : kOutlines) {
        const ToothForm form =
            CycloidalToothForm(c.teeth, c.other, 1.0, ToothSizeUnit::Module, c.drive, c.form);
        const double rotation = 0.3;
        const std::vector<Point2> outline = GearOutline(form, {0, 0}, rotation);
        ASSERT_GT(outline.size(), 3u) << c.teeth;
        EXPECT_EQ(outline.front(), outline.back()) << c.teeth;
        // The tips: as many points at the tip radius as teeth, one pitch apart.
        std::vector<double> tips;
        for (std::size_t k = 0; k + 1 < outline.size(); ++k)
            if (std::abs(std::hypot(outline[k].x, outline[k].y) - form.tipRadius) < 1e-9)
                tips.push_back(std::atan2(outline[k].y, outline[k].x));
        ASSERT_EQ(tips.size(), static_cast<std::size_t>(c.teeth)) << c.teeth;
        const double pitch = 2.0 * std::numbers::pi / c.teeth;
        for (std::size_t t = 0; t < tips.size(); ++t) {
            const double expected = rotation + static_cast<double>(t) * pitch;
            EXPECT_NEAR(std::remainder(tips[t] - expected, 2.0 * std::numbers::pi), 0.0, 1e-9);
        }
        // Mirrored about a tooth's centre line, and turned by a pitch, the
        // outline falls on itself.
        const auto onOutline = [&](Point2 p) {
            double nearest = INFINITY;
            for (const Point2& q : outline)
                nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
            return nearest < 1e-9;
        };
        int mirroredOff = 0, turnedOff = 0;
        for (const Point2& p : outline) {
            const double a = std::atan2(p.y, p.x);
            const double r = std::hypot(p.x, p.y);
            const double mirrored = 2.0 * rotation - a;
            mirroredOff += onOutline({r * std::cos(mirrored), r * std::sin(mirrored)}) ? 0 : 1;
            turnedOff += onOutline({r * std::cos(a + pitch), r * std::sin(a + pitch)}) ? 0 : 1;
        }
        EXPECT_EQ(mirroredOff, 0) << c.teeth << " with " << c.other;
        EXPECT_EQ(turnedOff, 0) << c.teeth << " with " << c.other;
    }
}

TEST(Cycloidal, TheRootIsRoundedWithTheStatedRadiusTangentToTheFlanks) {
    for (const OutlineCase& c : kOutlines) {
        const ToothForm form =
            CycloidalToothForm(c.teeth, c.other, 1.0, ToothSizeUnit::Module, c.drive, c.form);
        const double rho = form.filletRadius;
        ASSERT_GT(rho, 0.0) << c.teeth;
        EXPECT_DOUBLE_EQ(rho, CycloidalRootRadius(form));
        // NIHS 20-10: the arc tangent to both radial flanks with its lowest
        // point on the root circle, unless that reaches above the pitch
        // circle.
        const double beta = std::numbers::pi / c.teeth - form.halfThickness;
        const double semicircle = form.rootRadius * std::sin(beta) / (1.0 - std::sin(beta));
        const double centreAt = form.rootRadius + rho;
        const double semicircleFoot = form.rootRadius / (1.0 - std::sin(beta)) * std::cos(beta);
        const double gamma = std::asin(rho / centreAt);
        const double foot = centreAt * std::cos(gamma);  // where the arc meets the flank
        if (semicircleFoot <= form.pitchRadius) {
            EXPECT_NEAR(rho, semicircle, 1e-12) << c.teeth;
            EXPECT_NEAR(gamma, beta, 1e-9) << "the two arcs of a gap meet at its middle";
        } else {
            EXPECT_NEAR(foot, form.pitchRadius, 1e-9) << c.teeth;
        }
        EXPECT_LE(foot, form.pitchRadius + 1e-12);

        // Every point of the outline below the flank's foot lies on a root
        // arc of radius rho about its centre (centreAt from the gear's
        // centre, gamma beyond the flank), or on the root circle between
        // two arcs; the lowest is on the root circle.
        const std::vector<Point2> outline = GearOutline(form, {0, 0}, 0.0);
        const double pitch = 2.0 * std::numbers::pi / c.teeth;
        int onArc = 0;
        double lowest = INFINITY;
        for (const Point2& p : outline) {
            const double r = std::hypot(p.x, p.y);
            lowest = std::min(lowest, r);
            if (r > foot - 1e-9)
                continue;
            double nearest = INFINITY;
            for (int t = 0; t < c.teeth; ++t)
                for (const double side : {-1.0, 1.0}) {
                    const double a = t * pitch + side * (form.halfThickness + gamma);
                    nearest = std::min(nearest, std::abs(std::hypot(p.x - centreAt * std::cos(a),
                                                                    p.y - centreAt * std::sin(a)) -
                                                         rho));
                }
            const bool onRootCircle = std::abs(r - form.rootRadius) < 1e-9;
            EXPECT_TRUE(nearest < 1e-9 || onRootCircle) << c.teeth << " at r " << r;
            onArc += nearest < 1e-9 && !onRootCircle ? 1 : 0;
        }
        EXPECT_GE(onArc, 4 * c.teeth) << "several points on each side's arc";
        EXPECT_NEAR(lowest, form.rootRadius, 1e-9);
    }
    // A wheel of 48 driving 8: the gap nearly semicircular, about half a
    // circular pitch across.
    const ToothForm wheel = CycloidalToothForm(48, 8, 1.0, ToothSizeUnit::Module);
    EXPECT_GT(wheel.filletRadius, 0.7);
    EXPECT_LT(wheel.filletRadius, 0.8);
}

}  // namespace
}  // namespace tervane
