// The texts of a thread chart's cells, one place for every form the chart
// is written in (the lines, csv and json of thread_chart_output.cpp, the
// printed table of thread_chart_table.h).
#pragma once

#include "report/change_gears_output.h"
#include "report/thread_chart.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tervane::report::chart_cells {

// The train a row shows: the one charted, or the nearest outside the
// accuracy; none when there is neither.
const ChangeGearTrain* Shown(const ChartRow& row);
// The banjo places the chart's gear columns show (BanjoPlaces' indices):
// A to F when a row uses a double compound, else A B C and the leadscrew
// gear as D.
std::vector<int> PlaceColumns(const ThreadChart& chart);
// Three significant digits without an exponent: 0.0000518, 0.0606, 1.25.
std::string Plain(double value);
// The gear columns' names: 'A' for the first.
char ColumnName(std::size_t column);
// "exact", "finer" or "coarser".
const char* Sense(const ChangeGearTrain& train, const CutThread& cut);
// Whether the row's trains were checked to clear the shafts.
bool FitChecked(const ChartRow& row);
// The pitch the train cuts in the thread's unit: "4.515555556tpi".
std::string CutText(const ChartRow& row, const ChangeGearTrain& train);
// Its error over 100 mm or an inch with the sense, "0.00344 in per inch
// finer"; empty for an exact train.
std::string PerLengthText(const ChartRow& row, const ChangeGearTrain& train);

}  // namespace tervane::report::chart_cells
