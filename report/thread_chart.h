// A lathe's thread chart: for each thread of a list, a train of the gears
// the owner has, with the pitch it cuts and its error, as a chart to hang
// by the machine. The rows are the change-gear search run once per thread
// with the same set, leadscrew, fixed gearing and banjo; with
// fewest-changes the trains are chosen over the whole chart so that the
// fewest gears change from one row to the next.
#pragma once

#include "report/change_gears_request.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::report {

struct ChartThread {
    std::string label;  // as the chart shows it: "1.25mm", "2BA"
    std::string pitch;  // as ReadPitch reads it: "1.25mm", "0.81mm"
};

// The named lists a chart's --thread takes beside single pitches, each
// with what it holds.
struct NamedThreadList {
    const char* name;
    const char* holds;
    std::vector<ChartThread> threads;
};
const std::vector<NamedThreadList>& NamedThreadLists();

// A list of threads: pitches and list names separated by commas
// ("0.5mm,0.7mm,1mm", "iso-coarse,tpi"); a thread named twice is charted
// once, where it first comes. Refused with the reason in `error`.
std::vector<ChartThread> ReadThreadList(std::string_view text, std::string& error);

struct ChartRow {
    ChartThread thread;
    PreparedChangeGears prepared;
    ChangeGearResult result;  // the trains within the accuracy, best first
    // The train charted, in the arrangement chosen; none when no train is
    // within the accuracy.
    std::optional<ChangeGearTrain> charted;
};

struct ThreadChart {
    std::vector<ChartRow> rows;
    bool fewestChanges = false;
    int changes = 0;  // gears changed from each charted row to the next, summed
    bool stopped = false;
};

// The gears a lathe changes from one train to the next: of the places on
// the banjo (the first driver on the spindle side, the studs, the gear on
// the leadscrew), those whose gear differs, a place left empty or filled
// counting too. A simple train is its driver and the leadscrew gear, the
// idler between taking the place of the studs; a compound's last gear is
// on the leadscrew as a double compound's is.
int GearChanges(const ChangeGearTeeth& a, const ChangeGearTeeth& b);
// The gears in those places, A (the first driver) to F (the leadscrew
// gear); an empty place 0.
std::array<int, kMaxChangeGears> BanjoPlaces(const ChangeGearTeeth& teeth);

// One candidate per row, rows without candidates skipped: the choice with
// the fewest gear changes between consecutive rows, and among those the
// smallest sum of the candidates' places in their rows (each row's list is
// best first). Exact: a shortest path through the rows. With
// fewest-changes a row's candidates are the arrangements of its best
// trains, at most the problem's maximum of them.
std::vector<int> FewestChanges(const std::vector<std::vector<ChangeGearTeeth>>& candidates);

// Builds the chart: `base` states the set, shape, leadscrew, fixed
// gearing, accuracy and banjo; its thread is replaced by each of
// `threads`. A refusal of `base` is the first row's (field and error in
// `refused`, no rows).
ThreadChart BuildThreadChart(const ChangeGearRequest& base, const std::vector<ChartThread>& threads,
                             bool fewestChanges, int undercutTeeth, const ChangeGearHooks& hooks,
                             PreparedChangeGears& refused);

class OutputSink;
enum class OutputFormat;

// The chart as the command line writes it, one row a thread:
//   lines: the thread, the gears A B C D (E F), the pitch cut, the error in
//          ppm and over 100 mm or an inch, finer or coarser, whether fit
//          was checked; a row without a train says so and gives the nearest.
//   csv:   thread,A..D (..F),pitch,errorPpm,pitchError,pitchErrorUnit,sense,withinAccuracy,fit
//   json:  {"problem": {...}, "threads", "fewestChanges", "changes", "rows": [...]}
void WriteThreadChart(const ThreadChart& chart, OutputFormat format, OutputSink& out);
// "14 threads charted, 2 without a train within the accuracy; 9 gear changes ..."
std::string ThreadChartSummary(const ThreadChart& chart);

}  // namespace tervane::report
