// The thread chart as a printed table (`tervane-cli chart --output
// chart.pdf`): the columns and texts of the chart's lines, one row a
// thread, titled with the set and the leadscrew, dated.
#pragma once

#include "drawing/table_drawing.h"
#include "report/thread_chart.h"

#include <string>

namespace tervane::report {

struct ChartTableOptions {
    // The set as the title names it; empty: the set's canonical text
    // ("20x2,21,30,35,40x2,45-55/5,57,60,65,80x2").
    std::string setName;
    std::string date;  // as the subtitle shows it: "2027-01-02"
};

// Title "Thread chart: SET on a LEADSCREW leadscrew" (", fixed gearing F"
// after it when that is not 1); the subtitle the date, the shape, the
// accuracy, the tooth size and the count of gear changes. Columns: Thread,
// A B C D (A to F when a row uses a double compound), Cuts, Error ppm,
// Error over length (with finer or coarser), Fit. A row without a train
// within the accuracy shows the nearest and is marked; one without any
// train says "no train" and is marked.
TableDocument ThreadChartTable(const ThreadChart& chart, const ChartTableOptions& options);

}  // namespace tervane::report
