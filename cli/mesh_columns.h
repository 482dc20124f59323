// The per-mesh checks of tervane-cli: reading the tooth size and pressure
// angle (shared by `draw` and `search --check-mesh`), the search's mesh
// options, and what a checked solution adds to the search's output: the
// json "meshes" array, the csv columns and whether the filters keep it.
#pragma once

#include "cli/option_values.h"
#include "geometry/train_check.h"
#include "solver/solution_line.h"

#include <nlohmann/json.hpp>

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

// Pressure angles above this are refused: beyond it no usual tooth form is
// cut, and the teeth of small gears come to points.
inline constexpr double kMaxPressureAngle = 45.0;
inline constexpr double kMaxMinContactRatio = 100.0;

// Exactly one of --pitch and --module, a positive finite number.
Checked<ToothSize> ReadToothSize(bool pitchGiven, const std::string& pitch, bool moduleGiven,
                                 const std::string& module);

// --angle: a finite number of degrees above 0 and at most 45.
Checked<double> ReadPressureAngle(const std::string& text);

// The options as typed, filled in by CLI11.
struct MeshOptionTexts {
    bool checkMesh = false;
    bool noUndercut = false;
    std::string pitch;
    std::string module;
    std::string angle = "20";
    std::string minContactRatio;
    CLI::Option* pitchOption = nullptr;
    CLI::Option* moduleOption = nullptr;
    CLI::Option* angleOption = nullptr;
    CLI::Option* minContactRatioOption = nullptr;
};

// --check-mesh, --module, --pitch, --angle, --no-undercut, --min-contact-ratio.
void AddMeshOptions(CLI::App& command, MeshOptionTexts& texts);

struct MeshOptions {
    bool check = false;  // --check-mesh given; nothing else is set without it
    ToothSize toothSize;
    double angle = 20.0;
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

// "ok", "warning" or "error".
const char* SeverityName(MeshSeverity severity);

// One object per mesh: {"mesh": "N1-N2", "teeth": [23, 48], "centerDistance",
// "contactRatio", "undercut": ["N1"], "interference": [], "hunting",
// "severity", and "reason" when the mesh is degenerate}. Numbers that are
// not finite go as the strings "inf", "-inf", "nan".
nlohmann::ordered_json MeshesJson(const TrainCheck& train);

// The same array as JSON text appended to `out`, written directly: a
// search that lists many solutions writes it without building documents.
void AppendMeshesJson(std::string& out, const TrainCheck& train);

// The check's own settings, for the top of a json document: {"unit",
// "module" or "diametralPitch", "pressureAngle"}.
nlohmann::ordered_json MeshCheckJson(const MeshOptions& options);

// Six columns per mesh of the configuration, after the search's own:
// meshK_centerDistance, meshK_contactRatio, meshK_undercut,
// meshK_interference, meshK_hunting, meshK_severity. Both start with a
// comma, so they append to a row as it is.
std::string MeshCsvHeader(GearTrainConfig config);
std::string MeshCsvColumns(const TrainCheck& train);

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
