// The search hooks of the Solve command: the form's solution list, progress
// bar and stop key, and the fields of the view that the search keeps up to
// date as it runs.
//
//   CSolveHooks hooks(m_config, *m_solutionList, *m_progressBar,
//                     {m_noSolution, m_reduction, m_difference, m_selectedLine,
//                      m_solutionsFound, m_progress},
//                     CurrentStopKeyPoll(), [this] { /* CCalcStoppedDlg, modal */ });
//   const SearchResult result = SearchGearTrains(input, hooks);
//
// AcceptSolution clears noSolution, keeps reduction and difference, writes
// the solution line into selectedLine, inserts it into the list at its
// place in the solver's line order (a binary search over the list's texts;
// equal lines keep search order) and counts it in solutionsFound.
// ReportProgress keeps the percentage in progress and paints the bar at
// once. ShouldStop asks the stop poll; when the key is down it calls onStop
// (which shows the Calculation Stopped dialog while the search is still on
// the stack) and then answers yes. The hooks restart the poll when they are
// made, so a key already held when the command starts stops the search at
// its first poll.
#pragma once

#include "framework/key_state.h"
#include "solver/search.h"

#include <QString>

#include <functional>

class QListWidget;
class QProgressBar;

namespace tervane {

// The view's fields the hooks write; each must outlive the hooks.
struct SolveFields {
    bool& noSolution;
    double& reduction;
    double& difference;
    QString& selectedLine;
    int& solutionsFound;
    int& progress;
};

class CSolveHooks final : public SearchHooks {
public:
    CSolveHooks(GearTrainConfig config, QListWidget& list, QProgressBar& progressBar,
                SolveFields fields, StopKeyPoll& stopPoll, std::function<void()> onStop);

    bool ShouldStop() override {
        if (!m_stopPoll.StopKeyDown())
            return false;
        return Stop();
    }
    void ReportProgress(int percent) override;
    void AcceptSolution(double difference, double reduction, const ToothCounts& teeth) override;

private:
    bool Stop();

    GearTrainConfig m_config;
    QListWidget& m_list;
    QProgressBar& m_progressBar;
    SolveFields m_fields;
    StopKeyPoll& m_stopPoll;
    std::function<void()> m_onStop;
};

// Where line goes in the list, kept in the solver's line order: after every
// item that is not greater (SolutionLineInsertPosition over the list's texts).
int SolutionListInsertRow(const QListWidget& list, std::string_view line);

}  // namespace tervane
