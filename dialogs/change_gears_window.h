// CChangeGearsWindow: the modeless "Change Gears" window. It searches the
// gears a user owns (named sets kept in the settings) for a reduction, a
// thread or the main form's target, lists every train that meets the
// problem, best first, and says which one gear to buy.
//
// The search is the change-gear search, not the form's Solve: it runs on a
// worker thread while the window stays live, with a progress bar, the count
// so far and Stop. Results are a sortable table (Ctrl+C copies the selected
// rows); Export CSV... and Export JSON... write them as `tervane-cli gears`
// does; Show in Gear Train hands the selected train to whoever listens
// (the form opens its Gear Train window with it), with the layout the
// search's fit check found for it when a tooth size was given.
//
// The banjo's fields (each mesh's least and greatest centre distance, the
// shaft radius) go into the request under the rules' labels and are kept
// with a named set beside its gears. For a thread the table speaks as a
// lathe does: the gears by their places A B C D (E F), the error as finer
// or coarser, plain decimals; when no train meets the accuracy the nearest
// are listed, marked outside it. Thread Chart... opens the chart of a list
// of threads over the same lathe (dialogs/thread_chart_window.h).
//
// The layout is dialogs/change_gears_window.ui; it works from
// kLeastUsableWindowWidth (framework/window_placement.h) up. Whoever opens
// the window places it through framework/window_placement.h under
// kPlacementKey.
#pragma once

#include "dialogs/gear_train_window.h"
#include "solver/gear_train.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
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
class ChangeGearsWindow;
}

namespace tervane {

class CThreadChartWindow;
enum class TrainShape;
struct BuyAnswer;
struct ChangeGearHooks;
struct ChangeGearProblem;
struct ChangeGearResult;
struct ChangeGearTrain;
namespace report {
struct ChangeGearReport;
struct ChangeGearRequest;
struct PreparedChangeGears;
enum class ChangeGearField;
enum class OutputFormat;
}  // namespace report

class CChangeGearsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit CChangeGearsWindow(QWidget* parent = nullptr);
    ~CChangeGearsWindow() override;
    CChangeGearsWindow(const CChangeGearsWindow&) = delete;
    CChangeGearsWindow& operator=(const CChangeGearsWindow&) = delete;

    // The main form's target reduction, offered as the third way to state
    // the target (as the shortest decimal that reads back as it).
    void SetFormTarget(double target);

    bool Running() const;
    // The two searches the worker runs: the solver's (SearchChangeGears,
    // WhichGearToBuy) where empty. A test puts in one that throws, say. Set
    // them while no search runs.
    struct Searches {
        std::function<ChangeGearResult(const ChangeGearProblem&, const ChangeGearHooks&)> search;
        std::function<BuyAnswer(const ChangeGearProblem&, int first, int last,
                                const ChangeGearHooks&)>
            buy;
    };
    void SetSearches(Searches searches);
    // The last finished search or advice, as the table shows it; null
    // before the first.
    const report::ChangeGearReport* Report() const;

    // The named sets in the settings, by name.
    QStringList SetNames() const;

    // The train of a table row as the Gear Train window takes it: the
    // configuration of its shape and six tooth counts (unused ones 20).
    static GearTrainConfig ConfigOf(TrainShape shape);
    static ToothCounts TeethOf(const ChangeGearTrain& train, TrainShape shape);

    // The controls, for the form's integration and for tests.
    QComboBox* SetNameCombo() const { return m_setName; }
    QPushButton* SaveSetButton() const { return m_saveSet; }
    QPushButton* DeleteSetButton() const { return m_deleteSet; }
    QLineEdit* SetEdit() const { return m_setEdit; }
    QComboBox* ShapeCombo() const { return m_shape; }
    QRadioButton* ReductionButton() const { return m_byReduction; }
    QRadioButton* ThreadButton() const { return m_byThread; }
    QRadioButton* FormTargetButton() const { return m_byForm; }
    QLineEdit* ReductionEdit() const { return m_reduction; }
    QLineEdit* ThreadEdit() const { return m_thread; }
    QLineEdit* LeadscrewEdit() const { return m_leadscrew; }
    QLineEdit* FixedEdit() const { return m_fixed; }
    QLabel* FormTargetLabel() const { return m_formTargetLabel; }
    QComboBox* AccuracyCombo() const { return m_accuracyKind; }
    QLineEdit* AccuracyEdit() const { return m_accuracy; }
    QComboBox* ToothSizeCombo() const { return m_sizeKind; }
    QLineEdit* ToothSizeEdit() const { return m_size; }
    QLineEdit* MinDistanceEdit() const { return m_minDistance; }
    QLineEdit* MaxDistanceEdit() const { return m_maxDistance; }
    // The banjo: each mesh's least and greatest centre distance and the
    // shafts' radius, kept with a named set.
    QLineEdit* FirstMeshMinEdit() const { return m_firstMeshMin; }
    QLineEdit* FirstMeshMaxEdit() const { return m_firstMeshMax; }
    QLineEdit* MiddleMeshMinEdit() const { return m_middleMeshMin; }
    QLineEdit* MiddleMeshMaxEdit() const { return m_middleMeshMax; }
    QLineEdit* LastMeshMinEdit() const { return m_lastMeshMin; }
    QLineEdit* LastMeshMaxEdit() const { return m_lastMeshMax; }
    QLineEdit* ShaftRadiusEdit() const { return m_shaftRadius; }
    QPushButton* ThreadChartButton() const { return m_threadChart; }
    // The Thread Chart window, once Thread Chart... has opened it.
    CThreadChartWindow* ChartWindow() const;
    QCheckBox* CoaxialBox() const { return m_coaxial; }
    QCheckBox* NoUndercutBox() const { return m_noUndercut; }
    QCheckBox* ArrangementsBox() const { return m_arrangements; }
    // The order of trains of equal error: Workshop (the default) or Clock
    // (solver/clock_rank.h), as `gears --rank default|clock`.
    QComboBox* RankCombo() const { return m_rank; }
    QSpinBox* MaxSpin() const { return m_max; }
    QLineEdit* BuyEdit() const { return m_buyRange; }
    QPushButton* SolveButton() const { return m_solve; }
    QPushButton* StopButton() const { return m_stop; }
    QPushButton* BuyButton() const { return m_buy; }
    QPushButton* ShowTrainButton() const { return m_showTrain; }
    QPushButton* ExportCsvButton() const { return m_exportCsv; }
    QPushButton* ExportJsonButton() const { return m_exportJson; }
    // The fields as the request they state, without reading them: what the
    // search and the chart start from.
    report::ChangeGearRequest Request() const;
    // Moves the focus to the field the request names (a refusal's field).
    void FocusField(report::ChangeGearField field);
    QProgressBar* Progress() const { return m_progress; }
    QLabel* CountLabel() const { return m_count; }
    QLabel* StatusLabel() const { return m_status; }
    QTableWidget* Table() const { return m_table; }

    // The window's key in the settings' saved window geometries.
    static constexpr const char* kPlacementKey = "ChangeGears";

    // The settings group of the named sets.
    static constexpr const char* kSetsKey = "ChangeGearSets";

Q_SIGNALS:
    // A search or advice has ended (finished, stopped or failed) and is shown.
    void searchFinished();
    // Show in Gear Train on a selected row; with a tooth size the layout
    // the search found it to fit in (the shafts where a banjo puts them).
    void showTrainRequested(tervane::GearTrainConfig config, tervane::ToothCounts teeth,
                            std::optional<tervane::FittedLayout> fitted);

protected:
    // Closing the window (the close box, Escape) stops a search that runs;
    // what it found by then is shown, marked as stopped, when the window
    // opens again.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnSolve();
    void OnBuy();
    void OnStop();
    void OnSaveSet();
    void OnDeleteSet();
    void OnSetChosen(int index);
    void OnShowTrain();
    void OnExport(report::OutputFormat format);
    void OnTargetModeChanged();
    void CopySelection() const;
    void OnThreadChart();

    // The fields as the command line's request; false (after saying why and
    // moving the focus to the field) when one is refused.
    bool Prepare(bool buy, report::PreparedChangeGears& prepared);
    void Start(report::PreparedChangeGears&& prepared, bool buy);
    void OnProgress(int percent, qint64 found);
    void OnDone(const std::shared_ptr<report::ChangeGearReport>& report);
    // The worker's search threw: the last report stays, the message says why.
    void OnFailed(const QString& message);
    // Queued by the worker, by name: the count so far, and the end (what it
    // left in the state is read after joining it).
    Q_INVOKABLE void TakeWorkerProgress();
    Q_INVOKABLE void TakeWorkerOutcome();
    void SetRunning(bool running);
    void FillTable();
    void LoadSetNames();
    // The fields a named set keeps beside its gears, by their keys in it.
    std::vector<std::pair<QString, QLineEdit*>> BanjoFields() const;
    std::vector<QString> BanjoKeys() const;
    QWidget* FieldWidget(report::ChangeGearField field) const;
    // The train shown on a row, by the row's rank.
    const ChangeGearTrain* TrainOfRow(int row) const;

    std::unique_ptr<Ui::ChangeGearsWindow> m_ui;
    QComboBox* m_setName = nullptr;
    QPushButton* m_saveSet = nullptr;
    QPushButton* m_deleteSet = nullptr;
    QLineEdit* m_setEdit = nullptr;
    QComboBox* m_shape = nullptr;
    QRadioButton* m_byReduction = nullptr;
    QRadioButton* m_byThread = nullptr;
    QRadioButton* m_byForm = nullptr;
    QLineEdit* m_reduction = nullptr;
    QLineEdit* m_thread = nullptr;
    QLineEdit* m_leadscrew = nullptr;
    QLineEdit* m_fixed = nullptr;
    QLabel* m_formTargetLabel = nullptr;
    QComboBox* m_accuracyKind = nullptr;
    QLineEdit* m_accuracy = nullptr;
    QComboBox* m_sizeKind = nullptr;
    QLineEdit* m_size = nullptr;
    QLineEdit* m_minDistance = nullptr;
    QLineEdit* m_maxDistance = nullptr;
    QLineEdit* m_firstMeshMin = nullptr;
    QLineEdit* m_firstMeshMax = nullptr;
    QLineEdit* m_middleMeshMin = nullptr;
    QLineEdit* m_middleMeshMax = nullptr;
    QLineEdit* m_lastMeshMin = nullptr;
    QLineEdit* m_lastMeshMax = nullptr;
    QLineEdit* m_shaftRadius = nullptr;
    QPushButton* m_threadChart = nullptr;
    QCheckBox* m_coaxial = nullptr;
    QCheckBox* m_noUndercut = nullptr;
    QCheckBox* m_arrangements = nullptr;
    QComboBox* m_rank = nullptr;
    QSpinBox* m_max = nullptr;
    QLineEdit* m_buyRange = nullptr;
    QPushButton* m_solve = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_buy = nullptr;
    QPushButton* m_showTrain = nullptr;
    QPushButton* m_exportCsv = nullptr;
    QPushButton* m_exportJson = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_table = nullptr;

    QString m_formTarget = QStringLiteral("2.086");
    // The worker thread, its stop flag and the last report.
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace tervane
