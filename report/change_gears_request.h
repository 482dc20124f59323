// A change-gear problem as a user states it, in texts (the command line's
// options, the window's fields), and the problem it makes: every text read
// and checked, the first refusal named by its field.
#pragma once

#include "common/field_rules.h"
#include "solver/change_gears.h"

#include <optional>
#include <string>
#include <utility>

namespace tervane::report {

enum class ChangeGearField {
    Set,
    Shape,
    Target,
    Thread,
    Leadscrew,
    Fixed,
    Range,
    Ppm,
    Max,
    Buy,
    Module,
    Pitch,
    MinDistance,
    MaxDistance,
    ShaftRadius,
    FirstMeshMin,
    FirstMeshMax,
    MiddleMeshMin,
    MiddleMeshMax,
    LastMeshMin,
    LastMeshMax,
};
// The field's names (common/field_rules.h).
const rules::FieldNames& FieldNamesOf(ChangeGearField field);
// The command line's name: "--set", "--min-distance".
const char* OptionName(ChangeGearField field);

struct ChangeGearRequest {
    std::string set;  // the set's text, or a set file's contents when setIsFile
    bool setIsFile = false;
    // Empty: a compound for a reduction, every shape for a thread.
    std::string shape;
    std::string target;     // a reduction, "2.54" or "127/50"; or empty with a thread
    std::string thread;     // "1.25mm", "8tpi", "1.5mod", "16dp"
    std::string leadscrew;  // the same forms
    std::string fixed;      // the fixed gearing, "1/1" when empty
    // Absolute; when neither range nor ppm is given, 0.001 for a reduction
    // and rules::kDefaultThreadPpm ppm for a thread.
    std::string range;
    std::string ppm;  // relative
    std::string max = "500";
    bool arrangements = false;
    std::string buy;     // "A-B", empty: no advice asked
    std::string module;  // tooth size for the distance checks
    std::string pitch;   // diametral pitch, instead of a module
    std::string minDistance;
    std::string maxDistance;
    // With a tooth size every train listed has an arrangement that clears
    // the shafts of this radius (in modules; empty: the usual 1.5).
    std::string shaftRadius;
    std::string firstMeshMin, firstMeshMax;
    std::string middleMeshMin, middleMeshMax;
    std::string lastMeshMin, lastMeshMax;
    bool coaxial = false;
    bool noUndercut = false;
    // The threads the search runs on (not a part of the problem stated).
    int threads = 1;
};

inline constexpr const char* kDefaultRange = "0.001";
inline constexpr int kMaxListedTrains = rules::kListedTrains.maximum;
inline constexpr int kMaxBuySpan = rules::kMaxBuySpan;

// The thread a problem was stated as.
struct ThreadStatement {
    Pitch thread;
    Pitch leadscrew;
    Rational fixed{1, 1};
};

struct PreparedChangeGears {
    // With a tooth size, constraints.mounts asks geometry's fitter whether
    // an arrangement clears the shafts within the first-to-last limits;
    // the fitter keeps the gears' sizes it has worked out and is not for
    // two threads at once.
    ChangeGearProblem problem;
    std::optional<ThreadStatement> thread;
    std::optional<std::pair<int, int>> buy;
    // The request in canonical texts (the set written out, blanks trimmed),
    // which prepare the same problem again.
    ChangeGearRequest canonical;
    // Refused: the field and why ("expected ..."); empty error when fine.
    ChangeGearField field = ChangeGearField::Set;
    std::string error;
};

// `undercutTeeth`: the fewest teeth cut without undercut (for noUndercut).
// A refusal that speaks of other fields names them in the words of
// `surface` (the window's labels, or the command line's options); the
// refused field itself is named by whoever shows the refusal.
// A number with a minus sign that is zero ("-0") is zero: refused where the
// field must be above 0, taken where 0 is allowed.
PreparedChangeGears PrepareChangeGears(const ChangeGearRequest& request, int undercutTeeth,
                                       rules::Surface surface = rules::Surface::CommandLine);

}  // namespace tervane::report
