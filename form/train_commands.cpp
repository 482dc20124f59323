// What the form adds beyond its own controls: the Gear Train window, which
// draws the profile row's train and checks its meshes and follows every
// write of the form, and the export of the listed solutions.
#include "dialogs/change_gears_window.h"
#include "dialogs/clock_window.h"
#include "dialogs/gear_train_window.h"
#include "form/quadrel_view.h"
#include "framework/file_dialog.h"
#include "framework/modal_runner.h"
#include "framework/safe_file.h"
#include "framework/window_placement.h"
#include "report/solution_output.h"
#include "widgets/coloured_edits.h"
#include "widgets/tint_button.h"

#include <QDir>
#include <QListWidget>
#include <QWidget>

#include <optional>
#include <vector>

namespace tervane {

void CQuadrelView::OnGearTrain() {
    if (!m_trainWindow) {
        // Owned by the main window, over which it stays, and closed with it.
        m_trainWindow = new CGearTrainWindow(window());
        m_trainWindow->setWindowFlag(Qt::Window, true);
        m_trainWindow->SetTrain(m_config, m_profileTeeth);
        PlaceBesideFrame(*m_trainWindow, QLatin1String(CGearTrainWindow::kPlacementKey));
    }
    m_trainWindow->show();
    m_trainWindow->raise();
    m_trainWindow->activateWindow();
}

// The change-gear search's own window; a train chosen there is shown in
// the Gear Train window, which the form's next write redraws as usual.
void CQuadrelView::OnChangeGears() {
    if (!m_changeGearsWindow) {
        m_changeGearsWindow = new CChangeGearsWindow(window());
        m_changeGearsWindow->setWindowFlag(Qt::Window, true);
        m_changeGearsWindow->SetFormTarget(m_targetReduction);
        connect(
            m_changeGearsWindow, &CChangeGearsWindow::showTrainRequested, this,
            [this](GearTrainConfig config, ToothCounts teeth, std::optional<FittedLayout> fitted) {
                OnGearTrain();
                if (fitted)
                    m_trainWindow->SetFittedTrain(config, teeth, *fitted);
                else
                    m_trainWindow->SetTrain(config, teeth);
            });
        PlaceBesideFrame(*m_changeGearsWindow, QLatin1String(CChangeGearsWindow::kPlacementKey));
    }
    m_changeGearsWindow->show();
    m_changeGearsWindow->raise();
    m_changeGearsWindow->activateWindow();
}

// The clock's own window; Show in Gear Train there draws in the Gear Train
// window, which the form's next write redraws as usual.
void CQuadrelView::OnClock() {
    if (!m_clockWindow) {
        m_clockWindow = new CClockWindow(window());
        m_clockWindow->setWindowFlag(Qt::Window, true);
        m_clockWindow->SetTrainWindow([this]() -> CGearTrainWindow* {
            OnGearTrain();
            return m_trainWindow.data();
        });
        PlaceBesideFrame(*m_clockWindow, QLatin1String(CClockWindow::kPlacementKey));
    }
    m_clockWindow->show();
    m_clockWindow->raise();
    m_clockWindow->activateWindow();
}

// The main window's SOLVE button and its block of tooth fields, in global
// coordinates: what a window of ours must never cover.
std::vector<QRect> CQuadrelView::KeepClearAreas() const {
    const auto global = [](const QWidget* control) {
        return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    };
    std::vector<QRect> areas;
    if (m_solveButton && m_solveButton->isVisible())
        areas.push_back(global(m_solveButton));
    QRect teeth;
    for (const auto* fields : {&m_minimumEdits, &m_maximumEdits, &m_profileEdits})
        for (const QWidget* field : *fields)
            if (field && field->isVisible())
                teeth |= global(field);
    for (const QWidget* spin : m_toothSpins)
        if (spin && spin->isVisible())
            teeth |= global(spin);
    if (teeth.isValid())
        areas.push_back(teeth);
    return areas;
}

void CQuadrelView::PlaceBesideFrame(QWidget& beside, const QString& key) const {
    PlacementRequest request;
    request.key = key;
    request.owner = window();
    request.keepClear = KeepClearAreas();
    WindowPlacer::Place(beside, request);
}

void CQuadrelView::OnFieldsWritten() {
    if (m_trainWindow)
        m_trainWindow->SetTrain(m_config, m_profileTeeth);
    if (m_changeGearsWindow)
        m_changeGearsWindow->SetFormTarget(m_targetReduction);
}

void CQuadrelView::OnExportSolutions() {
    if (m_solutionList->count() == 0) {
        MessageBox(QStringLiteral("There are no listed solutions to export."),
                   QMessageBox::Information, window());
        return;
    }
    const QString path =
        PromptFileName(window(), FileDialogMode::SaveAs, QStringLiteral("solutions.csv"),
                       FilePrompt{QStringLiteral("Export Solutions"),
                                  QStringLiteral("CSV Files (*.csv);;JSON Files (*.json)"),
                                  QStringLiteral("csv")});
    if (path.isEmpty())
        return;
    report::ListedSolutions listed;
    listed.config = m_listedConfig;
    listed.target = m_listedTarget;
    listed.outcome = m_listedOutcome;
    for (int row = 0; row < m_solutionList->count(); ++row)
        listed.lines.push_back(m_solutionList->item(row)->text().toStdString());
    // All or nothing: a failed write leaves the file that was there.
    const std::string text =
        report::ExportSolutionsText(listed, report::ExportFormatOf(path.toStdString()));
    if (const QString reason = WriteFileSafely(path, QByteArray::fromStdString(text));
        !reason.isEmpty())
        MessageBox(QStringLiteral("The solutions could not be written to %1: %2. The file is as "
                                  "it was.")
                       .arg(QDir::toNativeSeparators(path), reason),
                   QMessageBox::Warning, window());
}

}  // namespace tervane
