#include "form/quadrel_view.h"

#include "common/field_rules.h"
#include "common/number_text.h"
#include "dialogs/contact_ratio_dlg.h"
#include "dialogs/info_dialogs.h"
#include "form/configurations.h"
#include "form/form_printing.h"
#include "form/gear_rows.h"
#include "framework/controls.h"
#include "framework/string_table.h"
#include "solver/solution_line.h"
#include "widgets/coloured_edits.h"
#include "widgets/tint_button.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tervane {

namespace {

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// Binds a coloured edit member to its control through the class's maker.
void BindColouredEdit(DataExchange& dx, int id, CColouredEdit*& member, ColouredEditMaker make) {
    if (!dx.Binding())
        return;
    CColouredEdit** slot = &member;
    dx.Host().SetFactory(id, [slot, make](QWidget* parent) -> QWidget* {
        *slot = make(parent);
        return *slot;
    });
}

// The exchange's range checks, with the bounds of the fields' rules; the
// framework's own messages name the bounds.
void DDV_Rule(DataExchange& dx, double value, const rules::RealField& field) {
    DDV_MinMaxDouble(dx, value, field.minimum, field.maximum);
}
void DDV_Rule(DataExchange& dx, int value, const rules::WholeField& field) {
    DDV_MinMaxInt(dx, value, field.minimum, field.maximum);
}

// An up-down control's bounds are 16-bit; a larger value (a refused field
// holds what was typed) is held at the nearest 16-bit bound.
int SpinBound(int value) {
    return std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                           std::numeric_limits<std::int16_t>::max());
}

struct ToolTipEntry {
    int controlId;
    int stringId;
};

// One tool per control, its text from the string table; the gears' range
// and profile fields come from the gear table.
constexpr ToolTipEntry kToolTips[] = {
    {IDC_SOLUTION_LIST, IDS_LIST_TIP},
    {IDC_MAX_SOLUTIONS, IDS_MAX_SOLUTIONS_TIP},
    {IDC_SOLUTIONS_FOUND, IDS_SOLUTIONS_FOUND_TIP},
    {IDC_REDUCTION, IDS_REDUCTION_TIP},
    {IDC_TARGET, IDS_TARGET_TIP},
    {IDC_DIFFERENCE, IDS_DIFFERENCE_TIP},
    {IDC_RANGE, IDS_RANGE_TIP},
    {IDC_SOLVE, IDS_SOLVE_TIP},
    {IDC_MAX_LEGEND, IDS_MAX_LEGEND_TIP},
    {IDC_MIN_LEGEND, IDS_MIN_LEGEND_TIP},
    {IDC_CONFIG_COMBO, IDS_CONFIG_TIP},
};

// Controls whose name does not come from their own caption: edits, the
// selector, the list and the progress bar take the text of their label or
// say what they are for. Gear fields are named from the gear table.
constexpr AccessibleName kAccessibleNames[] = {
    {IDC_CONFIG_COMBO, "Choose Number of Gears"},
    {IDC_TARGET, "Target Reduction"},
    {IDC_RANGE, "Convergence Range"},
    {IDC_MAX_SOLUTIONS, "Max # of Solutions"},
    {IDC_MIN_LEGEND, "Minimum colour legend"},
    {IDC_MAX_LEGEND, "Maximum colour legend"},
    {IDC_REDUCTION, "Reduction Shown Above"},
    {IDC_DIFFERENCE, "Difference"},
    {IDC_SOLUTION_LIST, "Solutions"},
    {IDC_SOLUTIONS_FOUND, "# of Solutions Found"},
    {IDC_PROGRESS, "Solution Progress"},
};

struct LabelledControl {
    int labelId;
    int controlId;
};

// Labels beside the fields they name; the buddy tells an assistive tool
// which label a field has (on Linux a combo box's name is its current item,
// and its label comes from this relation).
constexpr LabelledControl kLabelledControls[] = {
    {IDC_TARGET_LABEL, IDC_TARGET},
    {IDC_RANGE_LABEL, IDC_RANGE},
    {IDC_MAX_SOLUTIONS_LABEL, IDC_MAX_SOLUTIONS},
    {IDC_REDUCTION_LABEL, IDC_REDUCTION},
    {IDC_DIFFERENCE_LABEL, IDC_DIFFERENCE},
    {IDC_FOUND_LABEL, IDC_SOLUTIONS_FOUND},
    {IDC_PROGRESS_LABEL, IDC_PROGRESS},
};

// The selector's label has no id of its own; it is the one with this text.
constexpr const char* kSelectorLabelText = "Choose Number of Gears";

// The number fields take digits only, whether typed or pasted; the
// framework's key filter handles typing, this refuses any other insertion.
void RefuseNonDigits(QLineEdit* edit) {
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
}

}  // namespace

CQuadrelView::CQuadrelView(BuildSwitches switches, QWidget* parent)
    : Form(IDD_QUADREL_FORM, parent), m_switches(switches) {
    // Defaults in their order of dependence: the ranges, the profile from
    // the minimums, its reduction and difference, then their texts.
    m_minTeeth.fill(kDefaultMinimumTeeth);
    m_maxTeeth = kDefaultMaximumTeeth;
    m_profileTeeth = m_minTeeth;
    m_reduction = ComputeReduction(m_profileTeeth);
    m_difference = ReductionDifference(m_reduction, m_targetReduction);
    m_shownReduction = ToQString(FormatShownReduction(m_reduction));
    m_shownDifference = ToQString(FormatShownDifference(m_difference));
    m_minLegend = QStringLiteral("Cells to Input Minimum No. of Teeth");
    m_maxLegend = QStringLiteral("Cells to Input Maximum No. of Teeth");
    MapHandlers();
}

CQuadrelView::~CQuadrelView() = default;

void CQuadrelView::MapHandlers() {
    MapMessage(IDC_SOLVE, Notification::Clicked, &CQuadrelView::OnSolve);
    MapMessage(IDC_MAX_SOLUTIONS, Notification::Change, &CQuadrelView::OnMaxSolutionsChange);
    MapMessage(IDC_CONTACT_RATIO_BUTTON, Notification::Clicked, &CQuadrelView::OnContactRatio);
    MapMessage(ID_INSTRUCTIONS, Notification::Clicked, &CQuadrelView::OnInstructions);
    MapMessage(ID_FILE_PRINT, Notification::Clicked, &CQuadrelView::OnFilePrint);
    MapMessage(ID_VIEW_GEAR_TRAIN, Notification::Clicked, &CQuadrelView::OnGearTrain);
    MapMessage(ID_VIEW_CHANGE_GEARS, Notification::Clicked, &CQuadrelView::OnChangeGears);
    MapMessage(ID_VIEW_CLOCK, Notification::Clicked, &CQuadrelView::OnClock);
    MapMessage(ID_FILE_EXPORT_SOLUTIONS, Notification::Clicked, &CQuadrelView::OnExportSolutions);
    MapMessage(IDC_CONFIG_COMBO, Notification::SelChange, &CQuadrelView::OnConfigChange);
    MapMessage(IDC_TARGET, Notification::KillFocus, &CQuadrelView::OnTargetKillFocus);
    MapMessage(IDC_RANGE, Notification::KillFocus, &CQuadrelView::OnTargetKillFocus);
    MapMessage(IDC_SOLUTION_LIST, Notification::DoubleClick, &CQuadrelView::OnSolutionDblClk);
    for (int gear = 0; gear < kGearSlots; ++gear) {
        const GearRow& row = kGearRows[gear];
        MapMessage(row.profileId, Notification::Change, &CQuadrelView::OnProfileChange);
        Controls().MapMessage(row.minimumId, Notification::Change,
                              [this, gear] { OnMinChange(gear); });
        Controls().MapMessage(row.maximumId, Notification::KillFocus,
                              [this, gear] { OnMaxKillFocus(gear); });
    }
}

void CQuadrelView::BindControls(DataExchange& dx) {
    DDX_Control(dx, IDC_SOLVE, m_solveButton);
    DDX_Control(dx, IDC_CONTACT_RATIO_BUTTON, m_contactRatioButton);
    DDX_Control(dx, IDC_CONFIG_COMBO, m_configCombo);
    DDX_Control(dx, IDC_PROGRESS, m_progressBar);
    DDX_Control(dx, IDC_SOLUTION_LIST, m_solutionList);
    for (int gear = 0; gear < kGearSlots; ++gear) {
        const GearRow& row = kGearRows[gear];
        BindColouredEdit(dx, row.minimumId, m_minimumEdits[gear], row.makeMinimum);
        BindColouredEdit(dx, row.maximumId, m_maximumEdits[gear], row.makeMaximum);
        BindColouredEdit(dx, row.profileId, m_profileEdits[gear], row.makeProfile);
        DDX_Control(dx, row.spinId, m_toothSpins[gear]);
    }
    BindColouredEdit(dx, IDC_MIN_LEGEND, m_minLegendEdit, &MakeColouredEdit<COuterMinEdit>);
    BindColouredEdit(dx, IDC_MAX_LEGEND, m_maxLegendEdit, &MakeColouredEdit<COuterMaxEdit>);
    DDX_Control(dx, IDC_TARGET, m_targetEdit);
    DDX_Control(dx, IDC_RANGE, m_rangeEdit);
    DDX_Control(dx, IDC_MAX_SOLUTIONS, m_maxSolutionsEdit);
    DDX_Control(dx, IDC_SOLUTIONS_FOUND, m_solutionsFoundEdit);
    DDX_Control(dx, IDC_REDUCTION, m_reductionEdit);
    DDX_Control(dx, IDC_DIFFERENCE, m_differenceEdit);
    for (std::size_t i = 0; i < kLabelLayouts.size(); ++i)
        DDX_Control(dx, kLabelLayouts[i].id, m_layoutLabels[i]);
}

void CQuadrelView::DoDataExchange(DataExchange& dx) {
    Form::DoDataExchange(dx);
    BindControls(dx);

    DDX_Text(dx, IDC_TARGET, m_targetReduction);
    DDV_Rule(dx, m_targetReduction, rules::kTargetReduction);
    DDX_Text(dx, IDC_RANGE, m_convergenceRange);
    DDV_Rule(dx, m_convergenceRange, rules::kConvergenceRange);
    for (int gear : kMinimumExchangeOrder) {
        DDX_Text(dx, kGearRows[gear].minimumId, m_minTeeth[gear]);
        DDV_Rule(dx, m_minTeeth[gear], rules::kFormMinimumTeeth);
    }
    for (int gear : kMaximumExchangeOrder) {
        DDX_Text(dx, kGearRows[gear].maximumId, m_maxTeeth[gear]);
        DDV_Rule(dx, m_maxTeeth[gear], rules::kFormMaximumTeeth);
    }
    DDX_LBString(dx, IDC_SOLUTION_LIST, m_selectedLine);
    DDX_Text(dx, IDC_MAX_SOLUTIONS, m_maxSolutions);
    DDV_Rule(dx, m_maxSolutions, rules::kFormMaxSolutions);
    DDX_Text(dx, IDC_MAX_LEGEND, m_maxLegend);
    DDX_Text(dx, IDC_MIN_LEGEND, m_minLegend);
    DDX_Text(dx, IDC_SOLUTIONS_FOUND, m_solutionsFound);
    DDV_Rule(dx, m_solutionsFound, rules::kFormSolutionsFound);
    DDX_Text(dx, IDC_DIFFERENCE, m_shownDifference);
    DDX_Text(dx, IDC_REDUCTION, m_shownReduction);
    for (int gear : kProfileExchangeOrder) {
        DDX_Text(dx, kGearRows[gear].profileId, m_profileTeeth[gear]);
        if (IsProfileCountChecked(gear))
            DDV_Rule(dx, m_profileTeeth[gear], rules::kFormProfileTeeth);
    }
}

void CQuadrelView::OnInitialUpdate() {
    m_viewReady = true;
    if (!Create())
        return;
    PrepareControls();
    Form::OnInitialUpdate();
    FitFrameToForm();

    const bool contactRatio = m_switches.contactRatioEnabled;
    m_contactRatioButton->setEnabled(contactRatio);
    m_contactRatioButton->setVisible(contactRatio);
    UpdateData(false);

    if (m_switches.tripleModesEnabled) {
        OfferTripleConfigs();
    } else {
        m_contactRatioButton->setEnabled(false);
        m_contactRatioButton->setVisible(false);
    }
    UpdateData(false);

    SetSpinRanges();
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(m_progress);
    {
        // The selector shows the current configuration, so that selector,
        // layout and configuration agree after a repeated start-up too.
        const QSignalBlocker blocker(m_configCombo);
        m_configCombo->setCurrentIndex(static_cast<int>(m_config));
    }
    m_solveButton->SetColors(kButtonTextColor, kButtonFaceColor, kButtonDisabledFaceColor);
    RegisterToolTips();
}

void CQuadrelView::FitFrameToForm() {
    QWidget* frame = window();
    if (frame == this)
        return;
    if (QScreen* screen = frame->screen()) {
        QRect box = frame->frameGeometry();
        box.moveCenter(screen->availableGeometry().center());
        frame->move(box.topLeft());
    }
    if (const Document* document = GetDocument())
        frame->setWindowTitle(document->Title());

    // The client area (the frame without its menu bar) is the form and the
    // status bar below it. Whatever the frame holds around the form is what
    // its laid-out size has beyond the form's; once to fit, once more
    // shrinking only.
    const QSize formSize = Controls().Units().ToPixels(Controls().Template().size);
    // What the frame gives the form: its central widget (a scroll area
    // around the form), or the form itself.
    auto* mainWindow = qobject_cast<QMainWindow*>(frame);
    const QWidget* client =
        mainWindow && mainWindow->centralWidget() ? mainWindow->centralWidget() : this;
    for (const bool shrinkOnly : {false, true}) {
        if (QLayout* layout = frame->layout()) {
            layout->invalidate();
            layout->activate();
        }
        QSize wanted = formSize + (frame->size() - client->size());
        if (shrinkOnly)
            wanted = wanted.boundedTo(frame->size());
        frame->resize(wanted);
    }
    if (QLayout* layout = frame->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

void CQuadrelView::OfferTripleConfigs() {
    // A repeated start-up finds them already there.
    for (int index = m_configCombo->count(); index < kGearTrainConfigCount; ++index) {
        const std::string_view text = kSelectorTexts[static_cast<std::size_t>(index)];
        AddString(m_configCombo,
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void CQuadrelView::SetSpinRanges() {
    for (int gear = 0; gear < kGearSlots; ++gear)
        SetSpinRange(gear);
}

void CQuadrelView::SetSpinRange(int gear) {
    m_toothSpins[gear]->SetRange(SpinBound(m_minTeeth[gear]), SpinBound(m_maxTeeth[gear]));
}

void CQuadrelView::RegisterToolTips() {
    if (m_toolTipsRegistered)
        return;
    m_toolTipsRegistered = true;
    // A tip is also the control's accessible description: not every
    // widget's accessible interface falls back to its tooltip (a list's
    // does not).
    const auto setTip = [](QWidget* control, int stringId) {
        const QString tip = LoadString(stringId);
        control->setToolTip(tip);
        control->setAccessibleDescription(tip);
    };
    for (const ToolTipEntry& entry : kToolTips)
        setTip(GetDlgItem(entry.controlId), entry.stringId);
    for (int gear = 0; gear < kGearSlots; ++gear) {
        const GearRow& row = kGearRows[gear];
        setTip(m_profileEdits[gear], IDS_PROFILE_TIP);
        setTip(m_minimumEdits[gear], row.minimumTipId);
        setTip(m_maximumEdits[gear], row.maximumTipId);
    }
}

void CQuadrelView::PrepareControls() {
    if (m_controlsPrepared)
        return;
    m_controlsPrepared = true;
    SetAccessibleNames(Controls(), kAccessibleNames);
    for (int gear = 0; gear < kGearSlots; ++gear) {
        const QString name = QString::fromUtf8(kGearRows[gear].name);
        m_minimumEdits[gear]->setAccessibleName(name + QStringLiteral(" minimum"));
        m_maximumEdits[gear]->setAccessibleName(name + QStringLiteral(" maximum"));
        m_profileEdits[gear]->setAccessibleName(name + QStringLiteral(" teeth"));
        m_toothSpins[gear]->setAccessibleName(name + QStringLiteral(" teeth up-down"));
    }
    PlaceListHeadings();
    for (const LabelledControl& entry : kLabelledControls) {
        if (auto label = qobject_cast<QLabel*>(GetDlgItem(entry.labelId)))
            label->setBuddy(GetDlgItem(entry.controlId));
    }
    for (const BuiltControl& built : Controls().Controls()) {
        if (built.control->kind == ControlKind::Static &&
            built.control->text == QLatin1String(kSelectorLabelText))
            if (auto label = qobject_cast<QLabel*>(built.widget))
                label->setBuddy(m_configCombo);
        // The one caption-less frame holds the profile's two results.
        if (built.control->kind == ControlKind::GroupBox && built.control->text.isEmpty())
            built.widget->setAccessibleName(QStringLiteral("Profile results"));
        if (built.control->Has(StyleNumber))
            if (auto edit = qobject_cast<QLineEdit*>(built.widget))
                RefuseNonDigits(edit);
    }
}

void CQuadrelView::PlaceListHeadings() {
    // The lines are columns of characters ("%8.3f%10.3f" and "%7d" for each
    // tooth count): in a fixed-pitch font, as large as the form's text as
    // long as the widest line (a triple reduction's) fits the list.
    constexpr int kWidestLine = 8 + 10 + 7 * kGearSlots;
    const int textMargin =
        style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_solutionList) + 1;
    const int available =
        m_solutionList->width() - 2 * m_solutionList->frameWidth() -
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_solutionList) - 2 * textMargin;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    double points = font().pointSizeF() > 0 ? font().pointSizeF() : 10.0;
    fixed.setPointSizeF(points);
    while (points > 6.0 && QFontMetrics(fixed).horizontalAdvance(
                               QString(kWidestLine, QLatin1Char('0'))) > available) {
        points -= 0.5;
        fixed.setPointSizeF(points);
    }
    m_solutionList->setFont(fixed);
    const QFontMetrics metrics(fixed);
    // Where column c of a line starts, from the text's own advance (a
    // character's advance is rarely a whole number of pixels).
    const auto columnX = [&metrics](int c) {
        return metrics.horizontalAdvance(QString(c, QLatin1Char('0')));
    };
    const int column = columnX(1);
    // Where the list draws the first character of a line, in the form.
    const int textLeft = m_solutionList->x() + m_solutionList->frameWidth() + textMargin;

    // The frame's caption heads the first four columns; its words are set
    // half a column in, so that "N1" and "N2" stand over their counts.
    GroupBox* frame = nullptr;
    for (const BuiltControl& built : Controls().Controls())
        if (built.control->kind == ControlKind::GroupBox &&
            built.control->text.startsWith(QLatin1String("Difference")))
            frame = qobject_cast<GroupBox*>(built.widget);
    if (!frame)
        return;
    frame->SetCaptionPlacement(fixed, textLeft - frame->x() + column / 2);
    const int captionCentre = frame->y() + QFontMetrics(frame->font()).height() / 2;
    // N3 to N6 over the last two characters of their counts' columns.
    constexpr int kHeadings[] = {IDC_HEADING_N3, IDC_HEADING_N4, IDC_HEADING_N5, IDC_HEADING_N6};
    for (int i = 0; i < 4; ++i) {
        auto* label = qobject_cast<QLabel*>(GetDlgItem(kHeadings[i]));
        if (!label)
            continue;
        const int gear = 2 + i;
        const int firstColumn = 8 + 10 + 7 * (gear + 1) - 2;
        label->setFont(fixed);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setGeometry(textLeft + columnX(firstColumn), captionCentre - metrics.height() / 2,
                           metrics.horizontalAdvance(label->text()) + 2, metrics.height());
    }
}

QString CQuadrelView::SolutionListHeading() const {
    // Aligned with the lines: N1 ends in the column of the first tooth
    // count, every further heading is as wide as a tooth count.
    QString heading = QStringLiteral("Difference  Reduction  N1");
    for (int gear = 1; gear < GearCount(m_config); ++gear)
        heading += QStringLiteral("%1").arg(QString::fromUtf8(kGearRows[gear].name), 7);
    return heading;
}

bool CQuadrelView::ReadForm(OnRefusal onRefusal) {
    if (UpdateData(true))
        return true;
    if (onRefusal == OnRefusal::DiscardResults) {
        m_solutionList->clear();
        m_solutionsFound = 0;
    }
    UpdateData(false);
    return false;
}

void CQuadrelView::OnMaxSolutionsChange() {
    UpdateData(true);
}

void CQuadrelView::OnInstructions() {
    CInstructionsDlg dialog;
    dialog.DoModal();
    UpdateData(false);
}

void CQuadrelView::OnContactRatio() {
    CContactRatioDlg dialog;
    dialog.DoModal();
}

void CQuadrelView::OnFilePrint() {
    QStringList lines;
    for (int row = 0; row < m_solutionList->count(); ++row)
        lines << m_solutionList->item(row)->text();
    PrintFormWithList(*this, SolutionListHeading(), lines);
}

}  // namespace tervane
