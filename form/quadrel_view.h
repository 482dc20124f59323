// CQuadrelView: the main form, the one view of the main window (template
// 101). The user states the search constraints (configuration, target
// reduction, convergence range, maximum number of solutions, tooth ranges
// of N1 to N6), starts the search, reads the sorted solution list and turns
// the tooth counts of one train in the profile row.
//
// All state lives in the fields below. Every handler reads the whole form
// (UpdateData(true), whose outcome it does not test), works on the fields
// and writes them back (UpdateData(false)); the form ignores its controls'
// notifications while an exchange runs, so only the user's own actions
// reach handlers.
//
// The application shell constructs the view, gives it its document, calls
// Create(), makes it the central widget of its main window and calls
// OnInitialUpdate() for every new or opened document. Commands of the
// shell's menu and accelerators arrive through OnCmdMsg(id).
#pragma once

#include "config/switches.h"
#include "form/form_job.h"
#include "form/form_layout.h"
#include "framework/controls.h"
#include "framework/form.h"
#include "solver/gear_train.h"
#include "solver/search.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tervane {

class CColouredEdit;
class CChangeGearsWindow;
class CClockWindow;
class CGearTrainWindow;
class CTintButton;
class UpDown;

class CQuadrelView final : public Form, public JobHolder {
    Q_OBJECT
public:
    explicit CQuadrelView(BuildSwitches switches = kBuildSwitches, QWidget* parent = nullptr);
    ~CQuadrelView() override;

    void OnInitialUpdate() override;

    BuildSwitches Switches() const { return m_switches; }

    // The form's problem as a job (job_exchange.cpp).
    std::optional<FormJob> TakeJob() override;
    std::optional<std::string> JobRefusal(const FormJob& job) const override;
    void PutJob(const FormJob& job) override;

    // The heading of the solution list for the current configuration, in
    // the columns of its solution lines (printing uses it).
    QString SolutionListHeading() const;

    // Fields, in the order of their defaults' dependence.
    ToothCounts m_minTeeth{};
    ToothCounts m_maxTeeth{};
    ToothCounts m_profileTeeth{};
    double m_targetReduction = 2.086;
    double m_convergenceRange = 0.001;
    int m_maxSolutions = 500;
    int m_solutionsFound = 0;
    double m_reduction = 0.0;
    double m_difference = 0.0;
    QString m_shownReduction;
    QString m_shownDifference;
    QString m_selectedLine;
    QString m_minLegend;
    QString m_maxLegend;
    GearTrainConfig m_config = GearTrainConfig::SingleReduction;
    bool m_noSolution = true;
    bool m_viewReady = false;
    int m_progress = 0;

    // Control members, bound on the first exchange (Create) for the view's
    // whole life.
    CTintButton* m_solveButton = nullptr;
    QPushButton* m_contactRatioButton = nullptr;
    ComboBox* m_configCombo = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QListWidget* m_solutionList = nullptr;
    std::array<UpDown*, kGearSlots> m_toothSpins{};
    std::array<CColouredEdit*, kGearSlots> m_minimumEdits{};
    std::array<CColouredEdit*, kGearSlots> m_maximumEdits{};
    std::array<CColouredEdit*, kGearSlots> m_profileEdits{};
    CColouredEdit* m_minLegendEdit = nullptr;
    CColouredEdit* m_maxLegendEdit = nullptr;
    QLineEdit* m_targetEdit = nullptr;
    QLineEdit* m_rangeEdit = nullptr;
    QLineEdit* m_maxSolutionsEdit = nullptr;
    QLineEdit* m_solutionsFoundEdit = nullptr;
    QLineEdit* m_reductionEdit = nullptr;
    QLineEdit* m_differenceEdit = nullptr;
    // The gear labels and the list's further column headings, which the
    // configuration selector shows and hides, in the order of kLabelLayouts.
    std::array<QLabel*, kLabelLayouts.size()> m_layoutLabels{};

protected:
    void DoDataExchange(DataExchange& dx) override;
    void OnFieldsWritten() override;

private:
    void BindControls(DataExchange& dx);
    // Reads the form; when a field is refused, writes the form back (a text
    // that was no number shows its field's value again, the refused field
    // keeps the focus with its text selected) and returns false, and the
    // handler that asked goes no further. The handlers whose edits discard
    // the list and the count (the range and target handlers) discard them
    // on a refusal too (DiscardResults), before the write: the refused
    // value stands in its field, so the listed results no longer answer
    // the form; the profile keeps its values.
    enum class OnRefusal { KeepResults, DiscardResults };
    bool ReadForm(OnRefusal onRefusal = OnRefusal::KeepResults);
    void MapHandlers();

    // Start-up steps that act on the main frame, and the one-time set-up of
    // the controls (accessible names, digits-only fields, tooltips) that a
    // repeated start-up does not repeat.
    void FitFrameToForm();
    void OfferTripleConfigs();
    void PrepareControls();
    void RegisterToolTips();
    // The list's fixed-pitch font, and its headings (the frame's caption,
    // N3 to N6) placed over their columns from that font's metrics.
    void PlaceListHeadings();
    void SetSpinRanges();

    void OnInstructions();
    void OnFilePrint();
    void OnMaxSolutionsChange();
    void OnContactRatio();

    // The configuration selector (config_selector.cpp).
    void OnConfigChange();
    void ApplyLayout(FormLayout layout);

    // The profile row and the range handlers (profile_handlers.cpp).
    void RecalcProfile();
    void OnProfileChange();
    void OnMaxKillFocus(int gear);
    void OnMinChange(int gear);
    void OnTargetKillFocus();
    void OnSolutionDblClk();
    void ClampProfileToRange(int gear);
    void SetSpinRange(int gear);

    // The Gear Train window and the export of the list (train_commands.cpp).
    void OnGearTrain();
    void OnChangeGears();
    void OnClock();
    void OnExportSolutions();
    // Opens a window of ours where it was left, or the first time beside
    // the main window and clear of KeepClearAreas().
    void PlaceBesideFrame(QWidget& beside, const QString& key) const;
    std::vector<QRect> KeepClearAreas() const;

    // The Solve command (solve_command.cpp).
    void OnSolve();
    GearSearchInput SearchInput() const;
    void MoveFocusToEndLabel();

    BuildSwitches m_switches;
    // The search the list's lines came from, for their export.
    GearTrainConfig m_listedConfig = GearTrainConfig::SingleReduction;
    double m_listedTarget = 0.0;
    SearchOutcome m_listedOutcome = SearchOutcome::Finished;
    QPointer<CGearTrainWindow> m_trainWindow;
    QPointer<CChangeGearsWindow> m_changeGearsWindow;
    QPointer<CClockWindow> m_clockWindow;
    bool m_controlsPrepared = false;
    bool m_toolTipsRegistered = false;
};

}  // namespace tervane
