// CClockWindow: the modeless "Clock" window, opened from the View menu. It
// finds a clock's going train from the clock's own figures (the pendulum's
// length or its beats per hour and the escape wheel's count, from the
// centre arbor to the escape arbor in 2 or 3 meshes) or its motion work
// (12:1 on one axis, one module for both meshes or one for each, the centre
// distances equal within a tolerance), over ranges of pinions and wheels or
// a stock of them: report/clock_train.h's PrepareClock and the change-gear
// search, ranked in the clock order.
//
// The search runs on a worker thread as the Change Gears window's does: the
// window stays live, Stop and closing the window end it, and nothing it
// throws goes further than the status line and a message. The table lists
// the trains in the clock order with the preferences each meets; the status
// line gives the pendulum's figures and the step-up. Export CSV... and
// Export JSON... write what `tervane-cli clock` writes with the same figures
// (report::WriteClock) through framework/safe_file.h; Show in Gear Train
// draws the selected train there with clock cycloidal teeth.
//
// The layout is dialogs/clock_window.ui. Whoever opens the window places it
// through framework/window_placement.h under kPlacementKey.
#pragma once

#include "report/clock_train.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace Ui {
class ClockWindow;
}

namespace tervane {

class CGearTrainWindow;

class CClockWindow final : public QWidget {
    Q_OBJECT
public:
    explicit CClockWindow(QWidget* parent = nullptr);
    ~CClockWindow() override;
    CClockWindow(const CClockWindow&) = delete;
    CClockWindow& operator=(const CClockWindow&) = delete;

    // The search the worker runs: SearchChangeGears where empty. A test puts
    // in one that runs until stopped, say. Set it while no search runs.
    using Search =
        std::function<ChangeGearResult(const ChangeGearProblem&, const ChangeGearHooks&)>;
    void SetSearch(Search search);
    // Where Show in Gear Train draws: the Gear Train window the opener
    // shows (and opens first when it must).
    void SetTrainWindow(std::function<CGearTrainWindow*()> open);

    bool Running() const;
    // The fields as the command line's request, without reading them.
    report::ClockRequest Request() const;
    // The last finished search, as the table shows it; null before the first.
    const report::ClockReport* Report() const;
    // The last search's file in `format`, as `tervane-cli clock` writes it.
    std::string ReportText(report::OutputFormat format) const;

    QRadioButton* GoingTrainButton() const { return m_goingTrain; }
    QRadioButton* MotionWorkButton() const { return m_motionWork; }
    QComboBox* PendulumKindCombo() const { return m_pendulumKind; }
    QLineEdit* PendulumEdit() const { return m_pendulum; }
    QLineEdit* EscapeEdit() const { return m_escape; }
    QComboBox* MeshesCombo() const { return m_meshes; }
    QLineEdit* PinionsEdit() const { return m_pinions; }
    QLineEdit* WheelsEdit() const { return m_wheels; }
    QLineEdit* SetEdit() const { return m_set; }
    QLineEdit* PpmEdit() const { return m_ppm; }
    QSpinBox* MaxSpin() const { return m_max; }
    QLineEdit* ModuleEdit() const { return m_module; }
    QLineEdit* ToleranceEdit() const { return m_tolerance; }
    QPushButton* SolveButton() const { return m_solve; }
    QPushButton* StopButton() const { return m_stop; }
    QPushButton* ExportCsvButton() const { return m_exportCsv; }
    QPushButton* ExportJsonButton() const { return m_exportJson; }
    QPushButton* ShowTrainButton() const { return m_showTrain; }
    QProgressBar* Progress() const { return m_progress; }
    QLabel* StatusLabel() const { return m_status; }
    QTableWidget* Table() const { return m_table; }

    // The window's key in the settings' saved window geometries.
    static constexpr const char* kPlacementKey = "Clock";

Q_SIGNALS:
    // A search has ended (finished, stopped, refused by the search or
    // failed) and is shown.
    void searchFinished();

protected:
    // Closing the window (the close box, Escape) stops a search that runs.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnSolve();
    void OnStop();
    void OnExport(report::OutputFormat format);
    void OnShowTrain();
    void OnModeChanged();
    // Queued by the worker, by name: the progress, and the end (what it
    // left in the state is read after joining it).
    Q_INVOKABLE void TakeWorkerProgress();
    Q_INVOKABLE void TakeWorkerOutcome();
    void SetRunning(bool running);
    void FillTable();
    // The field a refusal names (by the command line's option), and its label.
    QWidget* FieldOf(const std::string& option) const;
    QString LabelOf(const QWidget* field) const;

    std::unique_ptr<Ui::ClockWindow> m_ui;
    QRadioButton* m_goingTrain = nullptr;
    QRadioButton* m_motionWork = nullptr;
    QComboBox* m_pendulumKind = nullptr;
    QLineEdit* m_pendulum = nullptr;
    QLineEdit* m_escape = nullptr;
    QComboBox* m_meshes = nullptr;
    QLineEdit* m_pinions = nullptr;
    QLineEdit* m_wheels = nullptr;
    QLineEdit* m_set = nullptr;
    QLineEdit* m_ppm = nullptr;
    QSpinBox* m_max = nullptr;
    QLineEdit* m_module = nullptr;
    QLineEdit* m_tolerance = nullptr;
    QPushButton* m_solve = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_exportCsv = nullptr;
    QPushButton* m_exportJson = nullptr;
    QPushButton* m_showTrain = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_table = nullptr;

    std::function<CGearTrainWindow*()> m_trainWindow;
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace tervane
