// The check of one mesh of full-depth spur gears: can the pair be cut and
// will it run? Centre distance and contact ratio come from the gear pair
// computation; the check adds undercut, tip interference and hunting.
#pragma once

#include "geometry/cycloidal.h"
#include "geometry/gear_outline.h"
#include "geometry/gear_pair.h"

#include <string>
#include <string_view>

namespace tervane {

// The gear of a mesh that drives the other.
enum class MeshDriver {
    First,   // gear 1 (N1 of N1-N2): the train driven from N1
    Second,  // gear 2: the train driven from its last gear
};

enum class MeshSeverity {
    Ok,
    Warning,  // runs, but short of the usual margin (or cut with undercut, or interfering)
    Error,    // cannot run continuously, or no geometry at all
};

// A contact ratio below this is a warning; below 1 an error (for cycloidal
// teeth, a warning: the wheel then engages before the line of centres).
inline constexpr double kContactRatioWarning = 1.2;
inline constexpr double kContactRatioError = 1.0;

struct MeshCheck {
    int teeth1 = 0;
    int teeth2 = 0;
    GearPairGeometry geometry;  // as ComputeGearPair gives it, in the unit's length unit
    double centerDistance = 0.0;
    double contactRatio = 0.0;
    // Undercut when a gear has fewer teeth than this (full-depth teeth cut
    // by a rack): 2 / sin^2 of the pressure angle, to the nearest tooth.
    int minimumTeeth = 0;
    bool undercut1 = false;
    bool undercut2 = false;
    // A gear's tip reaches past the point where the line of action touches
    // the other gear's base circle, into that gear's non-involute flank.
    bool interference1 = false;               // the tip of gear 1
    bool interference2 = false;               // the tip of gear 2
    bool hunting = false;                     // no common factor: every tooth meets every tooth
    MeshSeverity contact = MeshSeverity::Ok;  // from the contact ratio alone
    // Which gear drives: gear 1 unless the train is driven from its other end.
    MeshDriver driver = MeshDriver::First;
    // Cycloidal pairs: undercut and interference do not apply (they stay
    // false); instead the pinion's leaves against the standard's least,
    // whether the pinion truly drives (the driver having fewer teeth: the
    // standard's two-way forms are then used, and the mesh is warned, as a
    // pinion driving engages before the line of centres), and the depth of
    // engagement (both addenda, in the unit's length unit). The geometry's
    // outer radii are the cycloidal tips of the forms the drive gives, its
    // base radii 0, its contact ratio the arcs of approach and recess over
    // the pitch (geometry/cycloidal.h says how they are found).
    ToothFormKind form = ToothFormKind::Involute;
    bool fewLeaves = false;
    bool pinionDrives = false;
    double engagementDepth = 0.0;
    double arcOfApproach = 0.0;  // in circular pitches
    double arcOfRecess = 0.0;
    bool degenerate = false;  // no finite geometry: the other findings mean nothing
    std::string reason;       // why it is degenerate; empty otherwise

    // The worst of the findings: an error for a degenerate mesh or a contact
    // ratio below 1, a warning for undercut, interference or a contact ratio
    // below 1.2.
    MeshSeverity Severity() const;
    bool Undercut() const { return undercut1 || undercut2; }
    bool Interference() const { return interference1 || interference2; }
};

// The largest outer radius a gear may have before its tip interferes with
// the other gear: the distance from its centre to the point where the line
// of action touches the other gear's base circle.
double InterferenceLimit(double ownBaseRadius, double otherBaseRadius, double centerDistance);

// 2 / sin^2(angle), the rack-cut undercut limit, rounded to the nearest
// tooth: 17 at 20 degrees, 32 at 14.5 degrees. A count at the limit is cut
// with an undercut too slight to matter.
int MinimumTeethWithoutUndercut(double pressureAngleDegrees);

// The names say which gear a degenerate mesh's reason is about. The
// driver and the pinion form matter to cycloidal pairs only.
MeshCheck CheckMesh(int teeth1, int teeth2, double toothSize, ToothSizeUnit unit,
                    double pressureAngleDegrees, std::string_view name1 = "gear 1",
                    std::string_view name2 = "gear 2", ToothFormKind form = ToothFormKind::Involute,
                    MeshDriver driver = MeshDriver::First,
                    PinionForm pinionForm = PinionForm::ByCount);

}  // namespace tervane
