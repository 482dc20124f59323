// The per-mesh checks of tervane-cli: reading the tooth size and pressure
// angle (shared by `draw` and `search --check-mesh`), the search's mesh
// options, whether the filters keep a checked solution and the summary of
// the checks. What a check adds to the output is written by
// report/mesh_columns.h.
#pragma once

#include "cli/option_values.h"
#include "geometry/train_check.h"
#include "solver/solution_line.h"

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tervane::cli {

struct ToothSize {
    double value = 0.0;
    ToothSizeUnit unit = ToothSizeUnit::Module;
};

// Exactly one of --pitch and --module, a tooth size that the fields' rule
// (rules::kModule, rules::kDiametralPitch) accepts.
Checked<ToothSize> ReadToothSize(bool pitchGiven, const std::string& pitch, bool moduleGiven,
                                 const std::string& module);

// --angle: a pressure angle that the fields' rule (rules::kPressureAngle)
// accepts.
Checked<double> ReadPressureAngle(const std::string& text);

// The options as typed, filled in by CLI11.
struct MeshOptionTexts {
    bool checkMesh = false;
    bool noUndercut = false;
    std::string pitch;
    std::string module;
    std::string angle = "20";
    std::string minContactRatio;
    std::string layout = "line";
    std::string form = "involute";
    std::string shaftRadius = "1.5";
    std::string drive = "first";
    std::string pinionForm = "by-count";
    CLI::Option* pitchOption = nullptr;
    CLI::Option* moduleOption = nullptr;
    CLI::Option* angleOption = nullptr;
    CLI::Option* minContactRatioOption = nullptr;
    CLI::Option* layoutOption = nullptr;
    CLI::Option* formOption = nullptr;
    CLI::Option* shaftRadiusOption = nullptr;
    CLI::Option* driveOption = nullptr;
    CLI::Option* pinionFormOption = nullptr;
};

// --layout line|fold, --form involute|cycloidal, --shaft-radius R (in
// modules, rules::kShaftRadius): shared by search --check-mesh and draw.
Checked<ShaftLayout> ReadLayout(const std::string& text);
Checked<ToothFormKind> ReadToothForm(const std::string& text);
Checked<double> ReadShaftRadius(const std::string& text);
// --drive first|last: the end the train is driven from (N1, or the last
// gear); --pinion-form by-count|round|ogival|high-ogival: the driven
// pinions' leaf form of cycloidal teeth (geometry/cycloidal.h).
Checked<DriveEnd> ReadDriveEnd(const std::string& text);
Checked<PinionForm> ReadPinionForm(const std::string& text);
// The help texts of the two, shared by search and draw.
extern const char* const kDriveHelp;
extern const char* const kPinionFormHelp;

// --check-mesh, --module, --pitch, --angle, --layout, --form,
// --shaft-radius, --drive, --pinion-form, --no-undercut, --min-contact-ratio.
void AddMeshOptions(CLI::App& command, MeshOptionTexts& texts);

struct MeshOptions {
    bool check = false;  // --check-mesh given; nothing else is set without it
    ToothSize toothSize;
    double angle = 20.0;
    TrainOptions train;  // --layout, --form, --shaft-radius, --drive, --pinion-form
    bool noUndercut = false;
    std::optional<double> minContactRatio;

    bool Filters() const { return noUndercut || minContactRatio.has_value(); }
};

// The first refusal, in the order the options are listed. Without
// --check-mesh every other mesh option is refused, naming it.
Checked<MeshOptions> ReadMeshOptions(const MeshOptionTexts& texts);

TrainCheck CheckSolution(GearTrainConfig config, const ToothCounts& teeth,
                         const MeshOptions& options);

// After the search: --no-undercut drops a solution with an undercut gear,
// --min-contact-ratio one with a mesh below the ratio; a mesh without
// finite geometry fails both.
bool KeepSolution(const TrainCheck& train, const MeshOptions& options);

// The checks of the listed solutions, counted for the summary on stderr.
struct MeshTally {
    int checked = 0;
    int warned = 0;  // severity warning or error
    int errors = 0;
    int dropped = 0;

    void Add(const TrainCheck& train, bool kept);
    void Add(MeshSeverity severity, bool kept);
};

// "Mesh check: 3 of 12 solutions listed have a warning (1 an error); 5
// dropped by the filters."
std::string MeshSummaryLine(const MeshTally& tally);

}  // namespace tervane::cli
