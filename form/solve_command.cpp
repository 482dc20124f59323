// The Solve command: reads the form, runs the search over the form's ranges
// with the list, the progress bar and the stop key as its hooks, then shows
// the first (best-sorted) solution in the profile row or reports that there
// is none, and last reports a search that reached the maximum.
#include "dialogs/info_dialogs.h"
#include "form/quadrel_view.h"
#include "form/solve_hooks.h"
#include "framework/beep.h"
#include "framework/deferred_close.h"
#include "framework/held_input.h"
#include "framework/key_state.h"
#include "framework/wait_cursor.h"
#include "solver/search.h"
#include "solver/solution_line.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include <new>

namespace tervane {

namespace {

// The beep at the end of a search.
constexpr int kSolveBeepHz = 400;
constexpr int kSolveBeepMs = 50;

void ShowCalculationStopped() {
    CCalcStoppedDlg dialog;
    dialog.DoModal();
}

}  // namespace

GearSearchInput CQuadrelView::SearchInput() const {
    GearSearchInput input;
    input.config = m_config;
    input.target = m_targetReduction;
    input.range = m_convergenceRange;
    input.maxSolutions = m_maxSolutions;
    for (int gear = 0; gear < kGearSlots; ++gear)
        input.ranges[gear] = {m_minTeeth[gear], m_maxTeeth[gear]};
    input.teeth = m_profileTeeth;
    return input;
}

void CQuadrelView::OnSolve() {
    const WaitCursor waitCursor;
    // The user has just been told that a value is wrong: no search on it.
    if (!ReadForm())
        return;
    m_solutionList->clear();
    m_noSolution = true;
    m_solutionsFound = 0;

    // The form shows the search's end state afterwards: the minimums it set
    // (a single reduction sets those of N3 to N6) and, in the profile, its
    // loop variables where they were left.
    GearSearchInput input = SearchInput();
    // A close request during the search ends it at its next poll; the
    // window then closes as it would at any other time, without the
    // outcome's dialogs.
    DeferredClose closing(*window());
    {
        CSolveHooks hooks(
            m_config, *m_solutionList, *m_progressBar,
            {m_noSolution, m_reduction, m_difference, m_selectedLine, m_solutionsFound, m_progress},
            CurrentStopKeyPoll(), &ShowCalculationStopped);
        hooks.SetStopRequest([&closing] { return closing.Requested(); });
        hooks.SetProcessWindowEvents(true);
        // What the window processes meanwhile reaches none of the form's
        // handlers (a focus lost with the window's activation, for one).
        const ControlHost::ExchangeScope muted(Controls());
        // On every core; the hooks are called on this (the GUI) thread. A
        // worker that runs out of memory hands it here: the program goes on.
        try {
            const SearchResult result = SearchGearTrains(input, hooks, AvailableThreads());
            m_listedOutcome = result.outcome;
            ApplyEndState(input, result.end);
        } catch (const std::bad_alloc&) {
            m_solutionList->clear();
            m_solutionsFound = 0;
            m_progressBar->setValue(0);
            MessageBox(QStringLiteral("The search needs more memory than is available. Narrow "
                                      "the tooth ranges and solve again."),
                       QMessageBox::Warning);
            return;
        }
    }
    m_listedConfig = m_config;
    m_listedTarget = m_targetReduction;
    for (int gear = 0; gear < kGearSlots; ++gear)
        m_minTeeth[gear] = input.ranges[gear].minimum;
    m_profileTeeth = input.teeth;

    // Keys typed during the search go to the dialog that follows it, or
    // else to the form once the command is over.
    {
        const ControlHost::ExchangeScope muted(Controls());
        HoldQueuedInput();
    }
    struct ReplayAtEnd {
        QWidget* window;
        ~ReplayAtEnd() {
            if (HasHeldInput())
                ReplayHeldInput(*window);
        }
    } replayAtEnd{window()};
    m_progress = 0;
    m_progressBar->setValue(m_progress);
    if (closing.Requested()) {
        m_profileTeeth = m_minTeeth;
        RecalcProfile();
        UpdateData(false);
        closing.Release();
        window()->close();
        return;
    }
    MoveFocusToEndLabel();
    CurrentBeeper().Beep(kSolveBeepHz, kSolveBeepMs);

    if (m_noSolution) {
        CNoConvergenceDlg dialog;
        dialog.DoModal();
        m_profileTeeth = m_minTeeth;
        RecalcProfile();
        UpdateData(false);
    } else {
        // The line's rounded values are shown, not recalculated ones.
        m_selectedLine = m_solutionList->item(0)->text();
        ParseSolutionLine(m_config, m_selectedLine.toStdString(), m_difference, m_reduction,
                          m_profileTeeth);
        m_shownReduction = QString::fromStdString(FormatShownReduction(m_reduction));
        m_shownDifference = QString::fromStdString(FormatShownDifference(m_difference));
    }
    UpdateData(false);

    if (m_solutionsFound >= m_maxSolutions) {
        CMaxSolutionsDlg dialog;
        dialog.DoModal();
    }
}

void CQuadrelView::MoveFocusToEndLabel() {
    // The label N2 takes the focus, so that no field or button keeps it.
    // Hidden (the single-reduction layout) it cannot hold the focus here;
    // then no control of the form keeps it either.
    QWidget* label = GetDlgItem(IDC_LABEL_N2);
    label->setFocus(Qt::OtherFocusReason);
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != label && isAncestorOf(focused))
        focused->clearFocus();
}

}  // namespace tervane
