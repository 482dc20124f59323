#include "geometry/cycloidal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tervane {

namespace {

constexpr double kPi = std::numbers::pi;

// The practical addendum and the tip arc's radius as fractions of the
// theoretical addendum (Sparks, from BS 978 Part 2's tables).
constexpr double kPracticalAddendum = 0.95;
constexpr double kArcRadius = 1.4;
// The pinion's root clearance below the wheel's tip, in modules (Sparks).
constexpr double kPinionClearance = 0.4;
// The two-way forms' tooth thickness, in modules.
constexpr double kTwoWayThickness = 1.41;

// The two-way forms' tip height and arc radius by the gear's own count:
// each row holds from its count up to the next row's.
struct TwoWayRow {
    int from;
    double addendum;
    double radius;
};
constexpr TwoWayRow kTwoWay[] = {
    {8, 1.16, 1.85},  {9, 1.17, 1.87},  {10, 1.19, 1.90},  {12, 1.20, 1.92},
    {14, 1.22, 1.95}, {17, 1.24, 1.98}, {21, 1.26, 2.01},  {26, 1.27, 2.03},
    {35, 1.29, 2.06}, {55, 1.31, 2.09}, {135, 1.32, 2.11},
};

TwoWayRow TwoWayOf(int teeth) {
    TwoWayRow row = kTwoWay[0];
    for (const TwoWayRow& next : kTwoWay)
        if (teeth >= next.from)
            row = next;
    return row;
}

// A driven pinion's leaf form: the row of its form for up to 10 leaves or
// for more.
CycloidalProportions LeafForm(int leaves, PinionForm form) {
    if (form == PinionForm::ByCount) {
        if (leaves <= 7)
            return LeafForm(leaves, PinionForm::HighOgival);
        if (leaves <= 9)
            return LeafForm(leaves, PinionForm::Ogival);
        // From 10 leaves: form A's row for more than 10.
        return {false, 0.625, 0.625, 1.25, 0.0};
    }
    const bool few = leaves <= 10;
    switch (form) {
    case PinionForm::HighOgival:
        return few ? CycloidalProportions{false, 0.855, 1.05, 1.05, 0.0}
                   : CycloidalProportions{false, 1.05, 1.25, 1.25, 0.0};
    case PinionForm::Ogival:
        return few ? CycloidalProportions{false, 0.67, 0.70, 1.05, 0.0}
                   : CycloidalProportions{false, 0.805, 0.84, 1.25, 0.0};
    case PinionForm::Round:
    case PinionForm::ByCount:
        break;
    }
    return few ? CycloidalProportions{false, 0.525, 0.525, 1.05, 0.0}
               : CycloidalProportions{false, 0.625, 0.625, 1.25, 0.0};
}

struct Point {
    double x;
    double y;
};

// The epicycloid of a circle of radius r rolling outside a circle of radius
// R, from the point (R, 0), after rolling by `phi` about its own centre.
Point Epicycloid(double R, double r, double phi) {
    const double about = r * phi / R;  // the contact point's angle about the wheel
    return {(R + r) * std::cos(about) - r * std::cos(about + phi),
            (R + r) * std::sin(about) - r * std::sin(about + phi)};
}

// The rolling angle at which `measure` of the epicycloid's point reaches
// `target`, found by bisection: its angle about the wheel and its radius
// both grow with phi up to a half turn of the rolling circle.
template <typename Measure>
double RollingAngleWhere(double R, double r, Measure measure, double target) {
    double low = 0.0;
    double high = kPi;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (low + high);
        (measure(Epicycloid(R, r, mid)) < target ? low : high) = mid;
    }
    return low;
}

double RollingAngleAtAngle(double R, double r, double angle) {
    return RollingAngleWhere(
        R, r, [](const Point& p) { return std::atan2(p.y, p.x); }, angle);
}

double RollingAngleAtRadius(double R, double r, double radius) {
    return RollingAngleWhere(
        R, r, [](const Point& p) { return std::hypot(p.x, p.y); }, radius);
}

bool PositiveFinite(double value) {
    return std::isfinite(value) && value > 0.0;
}

}  // namespace

double TheoreticalAddendum(int teeth, int otherTeeth, double thickness) {
    // In modules: the gear's pitch radius N/2, the rolling circle's radius
    // a quarter of the other's pitch diameter, n/4.
    const double R = teeth / 2.0;
    const double r = otherTeeth / 4.0;
    // The tooth's pitch point lies half its thickness (thickness / 2
    // modules of arc) from its centre line.
    const double half = thickness / teeth;
    const Point p = Epicycloid(R, r, RollingAngleAtAngle(R, r, half));
    return std::hypot(p.x, p.y) - R;
}

double TheoreticalWheelAddendum(int wheelTeeth, int pinionLeaves) {
    return TheoreticalAddendum(wheelTeeth, pinionLeaves, kPi / 2.0);
}

CycloidalProportions CycloidalProportionsOf(int teeth, int otherTeeth, CycloidalDrive drive,
                                            PinionForm pinionForm) {
    CycloidalProportions proportions;
    if (drive == CycloidalDrive::PinionDrives) {
        const TwoWayRow own = TwoWayOf(teeth);
        proportions = {teeth >= otherTeeth, own.addendum, own.radius, kTwoWayThickness,
                       TwoWayOf(otherTeeth).addendum + kPinionClearance};
        return proportions;
    }
    if (teeth >= otherTeeth) {
        const double theoretical = TheoreticalWheelAddendum(teeth, otherTeeth);
        proportions.wheel = true;
        proportions.addendum = kPracticalAddendum * theoretical;
        proportions.arcRadius = kArcRadius * theoretical;
        proportions.thickness = kPi / 2.0;
        proportions.dedendum = kPi / 2.0;
        return proportions;
    }
    proportions = LeafForm(teeth, pinionForm);
    proportions.dedendum =
        kPracticalAddendum * TheoreticalWheelAddendum(otherTeeth, teeth) + kPinionClearance;
    return proportions;
}

ToothForm CycloidalToothForm(int teeth, int otherTeeth, double toothSize, ToothSizeUnit unit,
                             CycloidalDrive drive, PinionForm pinionForm) {
    const double module =
        unit == ToothSizeUnit::Module ? toothSize : 1.0 / toothSize;  // in the length unit
    const CycloidalProportions p = CycloidalProportionsOf(teeth, otherTeeth, drive, pinionForm);
    ToothForm form;
    form.kind = ToothFormKind::Cycloidal;
    form.teeth = teeth;
    form.pitchRadius = teeth * module / 2.0;
    form.tipRadius = form.pitchRadius + p.addendum * module;
    form.rootRadius = form.pitchRadius - p.dedendum * module;
    form.halfThickness = p.thickness * module / (2.0 * form.pitchRadius);
    form.arcRadius = p.arcRadius * module;
    form.filletRadius = CycloidalRootRadius(form);
    return form;
}

double CycloidalRootRadius(const ToothForm& form) {
    const double R = form.pitchRadius;
    const double rf = form.rootRadius;
    if (form.teeth < 1 || !PositiveFinite(R) || !PositiveFinite(rf) || !(rf < R))
        return 0.0;
    // Half the gap's angle between the two radial flanks.
    const double beta = kPi / form.teeth - form.halfThickness;
    if (!(beta > 0.0) || !(beta < kPi / 2.0))
        return 0.0;
    const double s = std::sin(beta);
    // Tangent to both flanks, its lowest point on the root circle: its
    // centre at rf / (1 - s), its radius that times s.
    const double semicircle = rf * s / (1.0 - s);
    // Tangent to one flank at the pitch point and to the root circle:
    // (rf + rho)^2 - rho^2 = R^2.
    const double toPitch = (R * R - rf * rf) / (2.0 * rf);
    const double radius = std::min(semicircle, toPitch);
    return PositiveFinite(radius) ? radius : 0.0;
}

CycloidalContact CycloidalContactOf(int driverTeeth, int drivenTeeth, PinionForm pinionForm) {
    const CycloidalDrive drive =
        driverTeeth >= drivenTeeth ? CycloidalDrive::WheelDrives : CycloidalDrive::PinionDrives;
    // The arc, in pitches, that a tip of gear `teeth` makes on the radial
    // flank of gear `other`: none when the tip is not a generated form.
    const auto arc = [&](int teeth, int other) {
        const CycloidalProportions p = CycloidalProportionsOf(teeth, other, drive, pinionForm);
        if (!(p.wheel || drive == CycloidalDrive::PinionDrives))
            return 0.0;
        const double R = teeth / 2.0;
        const double r = other / 4.0;
        const double height = std::min(p.addendum, TheoreticalAddendum(teeth, other, p.thickness));
        if (!(height > 0.0))
            return 0.0;
        // The contact point runs along the rolling circle; the pitch
        // circles roll by r * phi while it does.
        return r * RollingAngleAtRadius(R, r, R + height) / kPi;
    };
    return {arc(drivenTeeth, driverTeeth), arc(driverTeeth, drivenTeeth)};
}

double CycloidalContactRatio(int wheelTeeth, int pinionLeaves) {
    return CycloidalContactOf(wheelTeeth, pinionLeaves).Ratio();
}

std::vector<Point2> CycloidalOutline(const ToothForm& form, Point2 centre, double rotation,
                                     const OutlineSteps& steps) {
    const double R = form.pitchRadius;
    const double h = form.halfThickness;
    if (form.teeth < 1 || !PositiveFinite(R) || !PositiveFinite(form.rootRadius) ||
        !PositiveFinite(form.tipRadius) || !PositiveFinite(form.arcRadius) ||
        !(form.rootRadius < R && R < form.tipRadius) || !(h > 0.0) ||
        !(2.0 * h < 2.0 * kPi / form.teeth) || steps.flank < 1 || steps.tip < 1 || steps.root < 1 ||
        steps.fillet < 1)
        return {};

    // The root's radius, as the form gives it, within what the gap holds.
    const double rf = form.rootRadius;
    const double rho = std::min(std::max(form.filletRadius, 0.0), CycloidalRootRadius(form));
    // The root arc's centre lies `gamma` beyond the flank, rf + rho from the
    // gear's centre; it meets the flank at `foot`.
    const double gamma = rho > 0.0 ? std::asin(rho / (rf + rho)) : 0.0;
    const double foot = rho > 0.0 ? (rf + rho) * std::cos(gamma) : rf;

    // Half a tooth in its own frame (centred on +x), from the root to the
    // tip at negative angles: the root arc, the radial flank, the tip.
    std::vector<Point> half;
    const double c = std::cos(-h);
    const double s = std::sin(-h);
    if (rho > 0.0) {
        const Point o{(rf + rho) * std::cos(-(h + gamma)), (rf + rho) * std::sin(-(h + gamma))};
        const double from = std::atan2(-o.y, -o.x);  // towards the gear's centre
        double to = std::atan2(foot * s - o.y, foot * c - o.x);
        if (to - from > kPi)
            to -= 2.0 * kPi;
        if (from - to > kPi)
            to += 2.0 * kPi;
        // Up to a quarter turn: twice the fillet's intervals.
        const int rootSteps = 2 * steps.fillet;
        for (int k = 0; k < rootSteps; ++k) {
            const double a = from + (to - from) * k / rootSteps;
            half.push_back({o.x + rho * std::cos(a), o.y + rho * std::sin(a)});
        }
    }
    for (int k = 0; k <= steps.flank; ++k) {
        const double radius = foot + (R - foot) * k / steps.flank;
        half.push_back({radius * c, radius * s});
    }
    // The tip's arc: through the pitch point P and the tip T, bulging away
    // from the tooth, its centre beyond the tooth's centre line.
    const Point P{R * c, R * s};
    const Point T{form.tipRadius, 0.0};
    const double chord = std::hypot(T.x - P.x, T.y - P.y);
    const double arc = form.arcRadius;
    const int arcSteps = 2 * steps.flank + steps.tip;
    if (arc > chord / 2.0) {
        const Point mid{(P.x + T.x) / 2.0, (P.y + T.y) / 2.0};
        const double across = std::sqrt(arc * arc - chord * chord / 4.0);
        // The chord's normal towards positive angles (the centre line's side).
        Point normal{-(T.y - P.y) / chord, (T.x - P.x) / chord};
        if (normal.y < 0.0)
            normal = {-normal.x, -normal.y};
        const Point o{mid.x + across * normal.x, mid.y + across * normal.y};
        const double from = std::atan2(P.y - o.y, P.x - o.x);
        double to = std::atan2(T.y - o.y, T.x - o.x);
        // The short way round, as the arc is less than a half circle.
        if (to - from > kPi)
            to -= 2.0 * kPi;
        if (from - to > kPi)
            to += 2.0 * kPi;
        for (int k = 1; k <= arcSteps; ++k) {
            const double a = from + (to - from) * k / arcSteps;
            half.push_back({o.x + arc * std::cos(a), o.y + arc * std::sin(a)});
        }
    } else {
        for (int k = 1; k <= arcSteps; ++k)
            half.push_back({P.x + (T.x - P.x) * k / arcSteps, P.y + (T.y - P.y) * k / arcSteps});
    }

    std::vector<Point2> outline;
    outline.reserve(static_cast<std::size_t>(form.teeth) * (2 * half.size() + steps.root + 1));
    const double pitchAngle = 2.0 * kPi / form.teeth;
    const auto place = [&](double angle, Point p) {
        const double ca = std::cos(angle);
        const double sa = std::sin(angle);
        outline.push_back({centre.x + p.x * ca - p.y * sa, centre.y + p.x * sa + p.y * ca});
    };
    for (int t = 0; t < form.teeth; ++t) {
        const double at = rotation + t * pitchAngle;
        for (const Point& p : half)
            place(at, p);
        for (std::size_t k = half.size() - 1; k-- > 0;)
            place(at, {half[k].x, -half[k].y});
        // The root circle between this tooth's root arc and the next's,
        // where they do not meet.
        const double from = h + gamma;
        const double to = pitchAngle - h - gamma;
        if (to - from > 1e-9 * pitchAngle)
            for (int k = 1; k < steps.root; ++k) {
                const double a = from + (to - from) * k / steps.root;
                place(at, {rf * std::cos(a), rf * std::sin(a)});
            }
    }
    // Where two root arcs meet at the middle of a gap, their ends coincide:
    // one point stays.
    std::vector<Point2> unique;
    unique.reserve(outline.size() + 1);
    const double close = 1e-12 * form.tipRadius;
    for (const Point2& p : outline)
        if (unique.empty() || std::hypot(p.x - unique.back().x, p.y - unique.back().y) > close)
            unique.push_back(p);
    if (unique.size() > 1 &&
        std::hypot(unique.back().x - unique.front().x, unique.back().y - unique.front().y) <= close)
        unique.pop_back();
    unique.push_back(unique.front());
    return unique;
}

}  // namespace tervane
