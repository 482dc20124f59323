// The profile row and the range handlers: spin steps recalculate the
// reduction and difference at once, a double-click loads a listed solution,
// minimum and maximum edits keep the profile inside the ranges, and leaving
// the target or range field discards the list and resets the profile.
//
// A read that refuses a field ends the handler there: the user has just
// been told that the value is wrong, and the refused value (which the
// field holds, selected for correction) must reach neither the profile
// nor any computation. The range and target handlers still discard the
// list and the count, which no longer answer the form: the profile keeps
// its values.
#include "form/gear_rows.h"
#include "form/quadrel_view.h"
#include "framework/controls.h"
#include "solver/solution_line.h"

#include <QListWidget>

namespace tervane {

void CQuadrelView::RecalcProfile() {
    m_reduction = ComputeProfileReduction(m_profileTeeth);
    m_difference = ReductionDifference(m_reduction, m_targetReduction);
    m_shownReduction = QString::fromStdString(FormatShownReduction(m_reduction));
    m_shownDifference = QString::fromStdString(FormatShownDifference(m_difference));
}

void CQuadrelView::OnProfileChange() {
    if (!m_viewReady)
        return;
    if (!ReadForm())
        return;
    RecalcProfile();
    UpdateData(false);
}

void CQuadrelView::ClampProfileToRange(int gear) {
    int& teeth = m_profileTeeth[gear];
    if (teeth <= m_minTeeth[gear])
        teeth = m_minTeeth[gear];
    if (teeth >= m_maxTeeth[gear])
        teeth = m_maxTeeth[gear];
}

// A maximum left below its minimum is raised to the minimum.
void CQuadrelView::OnMaxKillFocus(int gear) {
    if (!ReadForm(OnRefusal::DiscardResults))
        return;
    m_solutionsFound = 0;
    if (m_minTeeth[gear] >= m_maxTeeth[gear])
        m_maxTeeth[gear] = m_minTeeth[gear];
    ClampProfileToRange(gear);
    m_solutionList->clear();
    RecalcProfile();
    SetSpinRange(gear);
    UpdateData(false);
}

// A minimum typed above its maximum is lowered to the maximum at once.
void CQuadrelView::OnMinChange(int gear) {
    if (!ReadForm(OnRefusal::DiscardResults))
        return;
    m_solutionsFound = 0;
    if (m_minTeeth[gear] >= m_maxTeeth[gear])
        m_minTeeth[gear] = m_maxTeeth[gear];
    ClampProfileToRange(gear);
    RecalcProfile();
    SetSpinRange(gear);
    m_solutionList->clear();
    UpdateData(false);
}

void CQuadrelView::OnTargetKillFocus() {
    if (!ReadForm(OnRefusal::DiscardResults))
        return;
    m_solutionList->clear();
    m_solutionsFound = 0;
    m_profileTeeth = m_minTeeth;
    RecalcProfile();
    UpdateData(false);
}

void CQuadrelView::OnSolutionDblClk() {
    const QList<QListWidgetItem*> selected = m_solutionList->selectedItems();
    if (selected.isEmpty())
        return;
    m_selectedLine = selected.first()->text();
    // The line's own rounded values are shown; nothing is recalculated.
    ParseSolutionLine(m_config, m_selectedLine.toStdString(), m_difference, m_reduction,
                      m_profileTeeth);
    m_shownReduction = QString::fromStdString(FormatShownReduction(m_reduction));
    m_shownDifference = QString::fromStdString(FormatShownDifference(m_difference));
    UpdateData(false);
}

}  // namespace tervane
