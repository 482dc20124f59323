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
// ReportProgress keeps the percentage in progress, sets the bar and paints
// it at once (no event is processed during the search), unless the last
// paint (or the start of the search) was less than kPaintInterval ago:
// faster changes cannot be seen, and one paint costs more than the polls of
// many N1 values. The stop poll's heartbeat then paints the latest position
// within about kPaintInterval plus the poll's ask interval. ShouldStop asks
// the stop poll; when the stop key went down since the last poll (or is
// held) it calls onStop (which shows the Calculation Stopped dialog while
// the search is still on the stack) and then answers yes. The hooks
// restart the poll when they are made, so a key already held when the
// command starts stops the search at its first poll.
#pragma once

#include "framework/key_state.h"
#include "solver/search.h"

#include <QString>

#include <chrono>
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

    // What else ends the search at its next stop poll, without the stop
    // dialog (a close request of the window, for one).
    void SetStopRequest(std::function<bool()> stopRequested) {
        m_stopRequested = std::move(stopRequested);
    }
    // At the stop poll's heartbeat, at most every kPaintInterval, the window
    // system's events are processed: the window paints (the emptied list,
    // what was behind a moved window), close requests arrive, keys are
    // taken out of the queue and kept for what comes after the search
    // (HoldQueuedInput; the stop poll sees every key-down of the stop key
    // among them, however short the press), and clicks are dropped.
    void SetProcessWindowEvents(bool process) { m_processWindowEvents = process; }

    // Positions reported sooner than this after the last painted one are
    // painted by the stop poll's next heartbeat once it has passed.
    static constexpr std::chrono::milliseconds kPaintInterval{15};

    ~CSolveHooks() override;
    CSolveHooks(const CSolveHooks&) = delete;
    CSolveHooks& operator=(const CSolveHooks&) = delete;

    // The search asks only every kStopPollInterval-th of its polls (the
    // first included, so a key held at the start stops it before anything
    // is evaluated); a poll of the search costs nanoseconds, so the stop
    // key is still seen within a fraction of a millisecond.
    static constexpr std::int64_t kStopPollInterval = 256;
    std::int64_t StopPollInterval() const override { return kStopPollInterval; }

    // Most polls only count down; the rest go to PollKeyboard.
    bool ShouldStop() override {
        if (m_stopPoll.SkipPoll()) [[likely]]
            return false;
        return PollKeyboard();
    }
    void ReportProgress(int percent) override;
    void AcceptSolution(double difference, double reduction, const ToothCounts& teeth) override;

private:
    bool PollKeyboard();
    void PaintProgressIfDue();

    GearTrainConfig m_config;
    QListWidget& m_list;
    QProgressBar& m_progressBar;
    SolveFields m_fields;
    StopKeyPoll& m_stopPoll;
    std::function<void()> m_onStop;
    void OnHeartbeat();

    bool m_paintPending = false;
    std::chrono::steady_clock::time_point m_lastPaint{};
    std::function<bool()> m_stopRequested;
    bool m_processWindowEvents = false;
    std::chrono::steady_clock::time_point m_lastProcessed{};
};

// Where line goes in the list, kept in the solver's line order: after every
// item that is not greater (SolutionLineInsertPosition over the list's texts).
int SolutionListInsertRow(const QListWidget& list, std::string_view line);

}  // namespace tervane
