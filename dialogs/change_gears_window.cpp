#include "dialogs/change_gears_window.h"
#include "dialogs/export_prompt.h"
#include "dialogs/window_worker.h"

#include "ui_change_gears_window.h"

#include "common/number_text.h"
#include "dialogs/thread_chart_window.h"
#include "framework/file_dialog.h"
#include "framework/modal_runner.h"
#include "framework/safe_file.h"
#include "framework/window_placement.h"
#include "geometry/mesh_check.h"
#include "geometry/train_fit.h"
#include "report/change_gears_output.h"
#include "report/thread_chart.h"
#include "report/value_text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <utility>

namespace tervane {

namespace {

// The undercut limit of full-depth teeth at 20 degrees, as the command line.
constexpr double kPressureAngle = 20.0;

// A cell that sorts by a number kept beside its text.
class NumberItem final : public QTableWidgetItem {
public:
    NumberItem(const QString& text, double key) : QTableWidgetItem(text) {
        setData(Qt::UserRole, key);
        setFlags(flags() & ~Qt::ItemIsEditable);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

QTableWidgetItem* TextCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Full(double value) {
    char text[report::kMaxCsvNumberChars];
    return QString::fromLatin1(text, static_cast<int>(report::WriteCsvNumber(text, value) - text));
}

// The places of the gear columns of a thread's table, as a lathe names
// them: A B (simple), A B C D (the last on the leadscrew), A to F.
std::vector<int> BanjoColumns(int gears) {
    if (gears == 2)
        return {0, 5};
    if (gears == 4)
        return {0, 1, 2, 5};
    return {0, 1, 2, 3, 4, 5};
}

}  // namespace

// The search's outcome is written by the worker and read only after
// worker.Finish() (window_worker.h).
struct CChangeGearsWindow::State {
    explicit State(QObject& window)
        : worker(window, "TakeWorkerProgress", "TakeWorkerOutcome", QStringLiteral("search"),
                 QStringLiteral("set")) {}

    std::optional<report::ChangeGearReport> report;
    std::shared_ptr<report::ChangeGearReport> outcome;  // set by the worker
    Searches searches{SearchChangeGears, WhichGearToBuy};
    QPointer<CThreadChartWindow> chart;
    WindowWorker worker;
};

bool CChangeGearsWindow::Running() const {
    return m_state->worker.Running();
}

void CChangeGearsWindow::SetSearches(Searches searches) {
    if (Running())
        return;
    if (!searches.search)
        searches.search = SearchChangeGears;
    if (!searches.buy)
        searches.buy = WhichGearToBuy;
    m_state->searches = std::move(searches);
}

const report::ChangeGearReport* CChangeGearsWindow::Report() const {
    return m_state->report ? &*m_state->report : nullptr;
}

CChangeGearsWindow::CChangeGearsWindow(QWidget* parent)
    : QWidget(parent),
      m_ui(std::make_unique<Ui::ChangeGearsWindow>()),
      m_state(std::make_unique<State>(*this)) {
    m_ui->setupUi(this);
    m_setName = m_ui->setName;
    m_saveSet = m_ui->saveSet;
    m_deleteSet = m_ui->deleteSet;
    m_setEdit = m_ui->setEdit;
    m_shape = m_ui->shape;
    m_byReduction = m_ui->byReduction;
    m_byThread = m_ui->byThread;
    m_byForm = m_ui->byForm;
    m_reduction = m_ui->reduction;
    m_thread = m_ui->thread;
    m_leadscrew = m_ui->leadscrew;
    m_fixed = m_ui->fixed;
    m_formTargetLabel = m_ui->formTargetLabel;
    m_accuracyKind = m_ui->accuracyKind;
    m_accuracy = m_ui->accuracy;
    m_sizeKind = m_ui->sizeKind;
    m_size = m_ui->size;
    m_minDistance = m_ui->minDistance;
    m_maxDistance = m_ui->maxDistance;
    m_firstMeshMin = m_ui->firstMeshMin;
    m_firstMeshMax = m_ui->firstMeshMax;
    m_middleMeshMin = m_ui->middleMeshMin;
    m_middleMeshMax = m_ui->middleMeshMax;
    m_lastMeshMin = m_ui->lastMeshMin;
    m_lastMeshMax = m_ui->lastMeshMax;
    m_shaftRadius = m_ui->shaftRadius;
    m_threadChart = m_ui->threadChart;
    m_coaxial = m_ui->coaxial;
    m_noUndercut = m_ui->noUndercut;
    m_arrangements = m_ui->arrangements;
    m_rank = m_ui->rank;
    m_max = m_ui->max;
    m_buyRange = m_ui->buyRange;
    m_solve = m_ui->solve;
    m_stop = m_ui->stop;
    m_buy = m_ui->buy;
    m_showTrain = m_ui->showTrain;
    m_exportCsv = m_ui->exportCsv;
    m_exportJson = m_ui->exportJson;
    m_progress = m_ui->progress;
    m_count = m_ui->count;
    m_status = m_ui->status;
    m_table = m_ui->table;

    // What a form file cannot say: the inner edits' names, the limits from
    // their constants, the form's target, the table's copy key.
    m_setName->lineEdit()->setPlaceholderText(QStringLiteral("name, e.g. My lathe"));
    m_setName->lineEdit()->setAccessibleName(m_setName->accessibleName());
    m_max->setRange(1, report::kMaxListedTrains);
    m_max->setValue(500);
    if (QLineEdit* inner = m_max->findChild<QLineEdit*>())
        inner->setAccessibleName(m_max->accessibleName());
    m_formTargetLabel->setText(m_formTarget);
    // The problem's boxes grow to their whole height and no further (the
    // table takes the rest); shorter, they scroll.
    m_ui->parametersArea->setMaximumHeight(m_ui->parameters->sizeHint().height() +
                                           2 * m_ui->parametersArea->frameWidth());
    auto* copy = new QAction(QStringLiteral("Copy"), m_table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(copy);

    connect(copy, &QAction::triggered, this, &CChangeGearsWindow::CopySelection);
    connect(m_solve, &QPushButton::clicked, this, &CChangeGearsWindow::OnSolve);
    connect(m_stop, &QPushButton::clicked, this, &CChangeGearsWindow::OnStop);
    connect(m_buy, &QPushButton::clicked, this, &CChangeGearsWindow::OnBuy);
    connect(m_saveSet, &QPushButton::clicked, this, &CChangeGearsWindow::OnSaveSet);
    connect(m_deleteSet, &QPushButton::clicked, this, &CChangeGearsWindow::OnDeleteSet);
    connect(m_setName, &QComboBox::activated, this, &CChangeGearsWindow::OnSetChosen);
    connect(m_showTrain, &QPushButton::clicked, this, &CChangeGearsWindow::OnShowTrain);
    connect(m_threadChart, &QPushButton::clicked, this, &CChangeGearsWindow::OnThreadChart);
    connect(m_exportCsv, &QPushButton::clicked, this,
            [this] { OnExport(report::OutputFormat::Csv); });
    connect(m_exportJson, &QPushButton::clicked, this,
            [this] { OnExport(report::OutputFormat::Json); });
    for (QRadioButton* mode : {m_byReduction, m_byThread, m_byForm})
        connect(mode, &QRadioButton::toggled, this, &CChangeGearsWindow::OnTargetModeChanged);

    LoadSetNames();
    OnTargetModeChanged();
    SetRunning(false);
}

CThreadChartWindow* CChangeGearsWindow::ChartWindow() const {
    return m_state->chart.data();
}

// The chart's own window, beside this one: it charts over this window's
// set, shape, leadscrew, fixed gearing, accuracy, tooth size and banjo as
// they are when its Chart is clicked.
void CChangeGearsWindow::OnThreadChart() {
    if (!m_state->chart) {
        auto* chart = new CThreadChartWindow(this);
        chart->setWindowFlag(Qt::Window, true);
        CThreadChartWindow::Source source;
        source.base = [this] {
            report::ChangeGearRequest request = Request();
            request.target.clear();
            request.thread.clear();
            request.leadscrew = m_leadscrew->text().toStdString();
            request.fixed = m_fixed->text().toStdString();
            return request;
        };
        source.title = [this] {
            const QString name = m_setName->currentText().trimmed();
            return QStringLiteral("Thread chart: %1, leadscrew %2")
                .arg(name.isEmpty() ? m_setEdit->text().trimmed() : name,
                     m_leadscrew->text().trimmed());
        };
        source.refused = [this](report::ChangeGearField field) {
            FocusField(field);
        };
        chart->SetSource(std::move(source));
        PlacementRequest placement;
        placement.key = QLatin1String(CThreadChartWindow::kPlacementKey);
        placement.owner = this;
        WindowPlacer::Place(*chart, placement);
        m_state->chart = chart;
    }
    m_state->chart->show();
    m_state->chart->raise();
    m_state->chart->activateWindow();
}

CChangeGearsWindow::~CChangeGearsWindow() {
    m_state->worker.StopAndWait();
}

void CChangeGearsWindow::SetFormTarget(double target) {
    m_formTarget = Q(FormatShortest(target));
    m_formTargetLabel->setText(m_formTarget);
}

GearTrainConfig CChangeGearsWindow::ConfigOf(TrainShape shape) {
    switch (shape) {
    case TrainShape::Simple:
        return GearTrainConfig::SingleReduction;
    case TrainShape::Compound:
        return GearTrainConfig::DoubleReduction;
    case TrainShape::DoubleCompound:
        return GearTrainConfig::TripleReduction;
    case TrainShape::Any:
        break;
    }
    return GearTrainConfig::DoubleReduction;
}

ToothCounts CChangeGearsWindow::TeethOf(const ChangeGearTrain& train, TrainShape shape) {
    ToothCounts teeth{20, 20, 20, 20, 20, 20};
    for (int g = 0; g < 2 * MeshCount(shape); ++g)
        teeth[g] = train.teeth[g];
    return teeth;
}

void CChangeGearsWindow::OnTargetModeChanged() {
    m_reduction->setEnabled(m_byReduction->isChecked());
    for (QLineEdit* edit : {m_thread, m_leadscrew, m_fixed})
        edit->setEnabled(m_byThread->isChecked());
}

QWidget* CChangeGearsWindow::FieldWidget(report::ChangeGearField field) const {
    using report::ChangeGearField;
    switch (field) {
    case ChangeGearField::Set:
        return m_setEdit;
    case ChangeGearField::Shape:
        return m_shape;
    case ChangeGearField::Target:
        return m_byReduction->isChecked() ? static_cast<QWidget*>(m_reduction) : m_byForm;
    case ChangeGearField::Thread:
        return m_thread;
    case ChangeGearField::Leadscrew:
        return m_leadscrew;
    case ChangeGearField::Fixed:
        return m_fixed;
    case ChangeGearField::Range:
    case ChangeGearField::Ppm:
        return m_accuracy;
    case ChangeGearField::Max:
        return m_max;
    case ChangeGearField::Buy:
        return m_buyRange;
    case ChangeGearField::Module:
    case ChangeGearField::Pitch:
        return m_size;
    case ChangeGearField::MinDistance:
        return m_minDistance;
    case ChangeGearField::MaxDistance:
        return m_maxDistance;
    case ChangeGearField::ShaftRadius:
        return m_shaftRadius;
    case ChangeGearField::FirstMeshMin:
        return m_firstMeshMin;
    case ChangeGearField::FirstMeshMax:
        return m_firstMeshMax;
    case ChangeGearField::MiddleMeshMin:
        return m_middleMeshMin;
    case ChangeGearField::MiddleMeshMax:
        return m_middleMeshMax;
    case ChangeGearField::LastMeshMin:
        return m_lastMeshMin;
    case ChangeGearField::LastMeshMax:
        return m_lastMeshMax;
    }
    return m_setEdit;
}

void CChangeGearsWindow::FocusField(report::ChangeGearField field) {
    QWidget* widget = FieldWidget(field);
    // The thread's fields take keys only with the thread as the target.
    if (!widget->isEnabled() && (widget == m_thread || widget == m_leadscrew || widget == m_fixed))
        m_byThread->setChecked(true);
    activateWindow();
    widget->setFocus();
}

report::ChangeGearRequest CChangeGearsWindow::Request() const {
    report::ChangeGearRequest request;
    request.set = m_setEdit->text().toStdString();
    const TrainShape shapes[] = {TrainShape::Simple, TrainShape::Compound,
                                 TrainShape::DoubleCompound, TrainShape::Any};
    request.shape = ShapeName(shapes[std::clamp(m_shape->currentIndex(), 0, 3)]);
    if (m_byReduction->isChecked()) {
        request.target = m_reduction->text().toStdString();
    } else if (m_byThread->isChecked()) {
        request.thread = m_thread->text().toStdString();
        request.leadscrew = m_leadscrew->text().toStdString();
        request.fixed = m_fixed->text().toStdString();
    } else {
        request.target = m_formTarget.toStdString();
    }
    (m_accuracyKind->currentIndex() == 0 ? request.range : request.ppm) =
        m_accuracy->text().toStdString();
    request.max = std::to_string(m_max->value());
    request.arrangements = m_arrangements->isChecked();
    (m_sizeKind->currentIndex() == 0 ? request.module : request.pitch) =
        m_size->text().toStdString();
    request.minDistance = m_minDistance->text().toStdString();
    request.maxDistance = m_maxDistance->text().toStdString();
    request.shaftRadius = m_shaftRadius->text().toStdString();
    request.firstMeshMin = m_firstMeshMin->text().toStdString();
    request.firstMeshMax = m_firstMeshMax->text().toStdString();
    request.middleMeshMin = m_middleMeshMin->text().toStdString();
    request.middleMeshMax = m_middleMeshMax->text().toStdString();
    request.lastMeshMin = m_lastMeshMin->text().toStdString();
    request.lastMeshMax = m_lastMeshMax->text().toStdString();
    request.coaxial = m_coaxial->isChecked();
    request.noUndercut = m_noUndercut->isChecked();
    return request;
}

bool CChangeGearsWindow::Prepare(bool buy, report::PreparedChangeGears& prepared) {
    report::ChangeGearRequest request = Request();
    if (buy)
        request.buy = m_buyRange->text().toStdString();
    prepared = report::PrepareChangeGears(request, MinimumTeethWithoutUndercut(kPressureAngle),
                                          rules::Surface::Window);
    prepared.problem.rank = m_rank->currentIndex() == 1 ? TrainRank::Clock : TrainRank::Default;
    if (prepared.error.empty())
        return true;
    // Named by the rules' label, as the window labels the field.
    MessageBox(Q(std::string(report::FieldNamesOf(prepared.field).label)) + QStringLiteral(": ") +
                   Q(prepared.error),
               QMessageBox::Warning, this);
    FocusField(prepared.field);
    return false;
}

void CChangeGearsWindow::OnSolve() {
    report::PreparedChangeGears prepared;
    if (!Running() && Prepare(false, prepared))
        Start(std::move(prepared), false);
}

void CChangeGearsWindow::OnBuy() {
    report::PreparedChangeGears prepared;
    if (!Running() && Prepare(true, prepared))
        Start(std::move(prepared), true);
}

void CChangeGearsWindow::OnStop() {
    m_state->worker.RequestStop();
}

void CChangeGearsWindow::closeEvent(QCloseEvent* event) {
    // The worker polls the flag; its result arrives (and the window shows
    // it) after the window has gone.
    m_state->worker.RequestStop();
    QWidget::closeEvent(event);
}

void CChangeGearsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CChangeGearsWindow::Start(report::PreparedChangeGears&& prepared, bool buy) {
    m_state->outcome.reset();
    m_progress->setValue(0);
    m_count->setText(QStringLiteral("0 found"));
    m_status->setText(buy ? QStringLiteral("Trying each gear to buy...")
                          : QStringLiteral("Searching..."));
    SetRunning(true);
    State* state = m_state.get();
    m_state->worker.Start([state, prepared = std::move(prepared), buy,
                           searches = m_state->searches](const ChangeGearHooks& hooks) mutable {
        auto result = std::make_shared<report::ChangeGearReport>();
        result->prepared = std::move(prepared);
        if (buy) {
            result->buy = searches.buy(result->prepared.problem, result->prepared.buy->first,
                                       result->prepared.buy->second, hooks);
            result->result.decidedExactly = result->buy->decidedExactly;
            result->result.stopped = result->buy->stopped;
        } else {
            result->result = searches.search(result->prepared.problem, hooks);
        }
        state->outcome = std::move(result);
    });
}

void CChangeGearsWindow::TakeWorkerProgress() {
    OnProgress(m_state->worker.Percent(), m_state->worker.Found());
}

void CChangeGearsWindow::TakeWorkerOutcome() {
    const QString failure = m_state->worker.Finish();
    if (failure.isEmpty() && m_state->outcome)
        OnDone(std::exchange(m_state->outcome, nullptr));
    else
        OnFailed(failure);
}

void CChangeGearsWindow::OnProgress(int percent, qint64 found) {
    if (!Running())
        return;
    m_progress->setValue(percent);
    m_count->setText(QStringLiteral("%1 found").arg(found));
}

void CChangeGearsWindow::OnDone(const std::shared_ptr<report::ChangeGearReport>& result) {
    m_state->report = std::move(*result);
    const report::ChangeGearReport& r = *m_state->report;
    m_progress->setValue(r.result.stopped ? m_progress->value() : 100);
    const qint64 count = r.buy ? static_cast<qint64>(r.buy->options.size()) : r.result.found;
    m_count->setText(QStringLiteral("%1 found").arg(count));
    QString summary = Q(report::ChangeGearSummary(r));
    if (r.result.stopped)
        summary = QStringLiteral("Stopped. ") + summary;
    m_status->setText(summary);
    FillTable();
    SetRunning(false);
    emit searchFinished();
}

void CChangeGearsWindow::OnFailed(const QString& said) {
    const QString message = said.isEmpty() ? QStringLiteral("The search failed.") : said;
    m_status->setText(message);
    SetRunning(false);
    // Said in a box only to a user who is looking; a closed window keeps it
    // in its status line for the next time it opens.
    if (isVisible())
        MessageBox(message, QMessageBox::Warning, this);
    emit searchFinished();
}

void CChangeGearsWindow::SetRunning(bool running) {
    m_solve->setEnabled(!running);
    m_buy->setEnabled(!running);
    m_stop->setEnabled(running);
    const bool have = !running && m_state->report.has_value();
    m_exportCsv->setEnabled(have);
    m_exportJson->setEnabled(have);
    m_showTrain->setEnabled(have);
}

const ChangeGearTrain* CChangeGearsWindow::TrainOfRow(int row) const {
    if (!m_state->report || row < 0 || row >= m_table->rowCount())
        return nullptr;
    const QTableWidgetItem* rank = m_table->item(row, 0);
    if (!rank)
        return nullptr;
    const int index = rank->data(Qt::UserRole).toInt() - 1;
    if (m_state->report->buy) {
        const auto& options = m_state->report->buy->options;
        return index >= 0 && index < static_cast<int>(options.size()) ? &options[index].best
                                                                      : nullptr;
    }
    const ChangeGearResult& result = m_state->report->result;
    const auto& trains = result.found == 0 ? result.nearest : result.trains;
    return index >= 0 && index < static_cast<int>(trains.size()) ? &trains[index] : nullptr;
}

namespace {

// The shape of one train of a result: its own number of gears for a
// search over every shape.
TrainShape ShapeOfTrain(const ChangeGearTrain& train, TrainShape searched) {
    if (searched != TrainShape::Any)
        return searched;
    switch (GearsUsed(train.teeth)) {
    case 2:
        return TrainShape::Simple;
    case 4:
        return TrainShape::Compound;
    default:
        return TrainShape::DoubleCompound;
    }
}

}  // namespace

void CChangeGearsWindow::FillTable() {
    m_table->setSortingEnabled(false);
    m_table->clear();
    m_table->setRowCount(0);
    if (!m_state->report)
        return;
    const report::ChangeGearReport& r = *m_state->report;
    const TrainShape shape = r.prepared.problem.shape;
    const int gears = 2 * MeshCount(shape);
    const ReductionValue& target = r.prepared.problem.target;
    const double targetValue = target.ToDouble();
    const std::optional<report::ThreadStatement>& threadStatement = r.prepared.thread;
    // A thread's gears by their places on the banjo, A B C D (E F); a
    // reduction's by their order in the train, N1 to N6.
    const std::vector<int> places =
        threadStatement ? BanjoColumns(gears) : std::vector<int>{0, 1, 2, 3, 4, 5};
    QStringList headers{QStringLiteral("#")};
    if (r.buy)
        headers << QStringLiteral("Add") << QStringLiteral("Trains");
    headers << QStringLiteral("Exact");
    for (int g = 0; g < gears; ++g)
        headers << (threadStatement ? QString(QLatin1Char(static_cast<char>('A' + g)))
                                    : QStringLiteral("N%1").arg(g + 1));
    headers << QStringLiteral("Reduction") << QStringLiteral("Fraction") << QStringLiteral("Error")
            << QStringLiteral("ppm");
    const bool thread = threadStatement.has_value() && !r.buy;
    if (thread)
        headers << QStringLiteral("Pitch cut") << Q(ThreadCut(*threadStatement, {}).perLength);
    if (!r.buy)
        headers << QStringLiteral("Arrangements");
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);

    // "exact", or the error's sense: a thread finer or coarser than asked,
    // a reduction above or below its target; "outside the accuracy" for the
    // nearest trains shown when none meets it.
    const auto sense = [&](const ChangeGearTrain& train, bool outside) {
        QString text;
        if (train.exact)
            text = QStringLiteral("exact");
        else if (threadStatement)
            text = ThreadCut(*threadStatement, train).errorPerLength < 0
                       ? QStringLiteral("finer")
                       : QStringLiteral("coarser");
        else
            text = train.error > 0 ? QStringLiteral("above") : QStringLiteral("below");
        if (outside)
            text += QStringLiteral(", outside the accuracy");
        return text;
    };
    const auto addTrain = [&](int row, int column, const ChangeGearTrain& train, bool outside) {
        m_table->setItem(row, column++, TextCell(sense(train, outside)));
        const std::array<int, kMaxChangeGears> teeth =
            threadStatement ? report::BanjoPlaces(train.teeth) : train.teeth;
        for (int g = 0; g < gears; ++g) {
            const int count = teeth[static_cast<std::size_t>(places[static_cast<std::size_t>(g)])];
            // A train of fewer gears than the columns leaves the rest blank.
            m_table->setItem(row, column++,
                             new NumberItem(count > 0 ? QString::number(count) : QString(), count));
        }
        m_table->setItem(row, column++, new NumberItem(Full(train.Reduction()), train.Reduction()));
        m_table->setItem(
            row, column++,
            TextCell(
                QStringLiteral("%1/%2").arg(train.ReducedDriven()).arg(train.ReducedDrivers())));
        m_table->setItem(
            row, column++,
            new NumberItem(train.exact ? QStringLiteral("0") : PlainDecimal(train.error, 6, true),
                           std::fabs(train.error)));
        const double ppm = ErrorPpm(train, target);
        m_table->setItem(
            row, column++,
            new NumberItem(train.exact ? QStringLiteral("0") : PlainDecimal(ppm, 4, true),
                           std::fabs(train.error / targetValue)));
        return column;
    };
    if (r.buy) {
        const auto& options = r.buy->options;
        m_table->setRowCount(static_cast<int>(options.size()));
        for (int row = 0; row < static_cast<int>(options.size()); ++row) {
            const BuyOption& option = options[row];
            m_table->setItem(row, 0, new NumberItem(QString::number(row + 1), row + 1));
            m_table->setItem(row, 1, new NumberItem(QString::number(option.teeth), option.teeth));
            m_table->setItem(
                row, 2,
                new NumberItem(QString::number(option.trains), static_cast<double>(option.trains)));
            addTrain(row, 3, option.best, false);
        }
    } else {
        // None within the accuracy: the nearest, marked as outside it.
        const bool outside = r.result.found == 0 && !r.result.nearest.empty();
        const auto& trains = outside ? r.result.nearest : r.result.trains;
        m_table->setRowCount(static_cast<int>(trains.size()));
        for (int row = 0; row < static_cast<int>(trains.size()); ++row) {
            const ChangeGearTrain& train = trains[row];
            m_table->setItem(row, 0, new NumberItem(QString::number(row + 1), row + 1));
            int column = addTrain(row, 1, train, outside);
            if (thread) {
                const report::CutThread cut = ThreadCut(*threadStatement, train);
                m_table->setItem(row, column++,
                                 new NumberItem(PlainDecimal(cut.pitch, 10), cut.pitch));
                m_table->setItem(
                    row, column++,
                    new NumberItem(train.exact ? QStringLiteral("0")
                                               : PlainDecimal(cut.errorPerLength, 3, true),
                                   std::fabs(cut.errorPerLength)));
            }
            m_table->setItem(
                row, column,
                new NumberItem(QString::number(train.arrangements), train.arrangements));
        }
    }
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->resizeColumnsToContents();
    if (m_table->rowCount() > 0)
        m_table->selectRow(0);
}

void CChangeGearsWindow::CopySelection() const {
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < m_table->columnCount(); ++column) {
            const QTableWidgetItem* item = m_table->item(row, column);
            cells << (item ? item->text() : QString());
        }
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void CChangeGearsWindow::OnShowTrain() {
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    const ChangeGearTrain* train =
        selected.isEmpty() ? nullptr : TrainOfRow(selected.front()->row());
    if (!train || !m_state->report) {
        MessageBox(QStringLiteral("Select a train in the table first."), QMessageBox::Information,
                   this);
        return;
    }
    const report::PreparedChangeGears& prepared = m_state->report->prepared;
    const TrainShape shape = ShapeOfTrain(*train, prepared.problem.shape);
    const ToothCounts teeth = TeethOf(*train, shape);
    // Found with a tooth size: the shafts where the search's fit check
    // placed them, the first at its distance from the last as the banjo
    // holds it (the same fitter, tooth size, radius and reach).
    std::optional<FittedLayout> fitted;
    const TrainConstraints& c = prepared.problem.constraints;
    if (c.mounts && c.toothSize > 0) {
        const bool module = !prepared.canonical.module.empty();
        FittedLayout layout;
        layout.unit = module ? ToothSizeUnit::Module : ToothSizeUnit::DiametralPitch;
        layout.toothSize = module ? c.toothSize : 1.0 / c.toothSize;
        if (!prepared.canonical.shaftRadius.empty())
            if (const RationalRead radius = ReadRational(prepared.canonical.shaftRadius);
                radius.value)
                layout.shaftRadius = radius.value->ToDouble();
        const TrainFitter fitter(layout.toothSize, layout.unit, ToothFormKind::Involute,
                                 layout.shaftRadius);
        if (const std::optional<TrainFit> fit =
                fitter.Fit(teeth, MeshCount(shape), ReachLimits{c.minDistance, c.maxDistance})) {
            layout.directions = fit->directions;
            fitted = layout;
        }
    }
    emit showTrainRequested(ConfigOf(shape), teeth, fitted);
}

void CChangeGearsWindow::OnExport(report::OutputFormat format) {
    if (!m_state->report)
        return;
    const bool json = format == report::OutputFormat::Json;
    const QString path = PromptExportPath(this, QStringLiteral("change_gears"), json);
    if (path.isEmpty())
        return;
    const std::string text = report::ChangeGearsText(*m_state->report, format);
    if (const QString reason = WriteFileSafely(path, QByteArray::fromStdString(text));
        !reason.isEmpty())
        MessageBox(QStringLiteral("The trains could not be written to %1: %2").arg(path, reason),
                   QMessageBox::Warning, this);
}

QStringList CChangeGearsWindow::SetNames() const {
    QSettings settings;
    QStringList names;
    const int count = settings.beginReadArray(QLatin1String(kSetsKey));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        names << settings.value(QStringLiteral("name")).toString();
    }
    settings.endArray();
    return names;
}

void CChangeGearsWindow::LoadSetNames() {
    const QString current = m_setName->currentText();
    m_setName->clear();
    m_setName->addItems(SetNames());
    m_setName->setEditText(current);
}

namespace {

// A lathe is its gears and its banjo: a named set keeps, beside its gears,
// the tooth size and the distances its studs allow. A set saved before it
// kept them has only its name and its gears.
constexpr const char* kToothSizeKindKey = "toothSizeKind";

struct NamedSet {
    QString name;
    QString items;
    std::vector<std::pair<QString, QString>> banjo;  // key, text; none in an old set
};

std::vector<NamedSet> ReadSets(QSettings& settings, const char* key,
                               const std::vector<QString>& banjoKeys) {
    std::vector<NamedSet> sets;
    const int count = settings.beginReadArray(QLatin1String(key));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        NamedSet set{settings.value(QStringLiteral("name")).toString(),
                     settings.value(QStringLiteral("items")).toString(),
                     {}};
        for (const QString& banjoKey : banjoKeys)
            if (settings.contains(banjoKey))
                set.banjo.emplace_back(banjoKey, settings.value(banjoKey).toString());
        sets.push_back(std::move(set));
    }
    settings.endArray();
    return sets;
}

void WriteSets(QSettings& settings, const char* key, const std::vector<NamedSet>& sets) {
    settings.remove(QLatin1String(key));
    settings.beginWriteArray(QLatin1String(key), static_cast<int>(sets.size()));
    for (int i = 0; i < static_cast<int>(sets.size()); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("name"), sets[i].name);
        settings.setValue(QStringLiteral("items"), sets[i].items);
        for (const auto& [banjoKey, text] : sets[i].banjo)
            settings.setValue(banjoKey, text);
    }
    settings.endArray();
    settings.sync();
}

}  // namespace

std::vector<std::pair<QString, QLineEdit*>> CChangeGearsWindow::BanjoFields() const {
    return {{QStringLiteral("toothSize"), m_size},
            {QStringLiteral("minDistance"), m_minDistance},
            {QStringLiteral("maxDistance"), m_maxDistance},
            {QStringLiteral("firstMeshMin"), m_firstMeshMin},
            {QStringLiteral("firstMeshMax"), m_firstMeshMax},
            {QStringLiteral("middleMeshMin"), m_middleMeshMin},
            {QStringLiteral("middleMeshMax"), m_middleMeshMax},
            {QStringLiteral("lastMeshMin"), m_lastMeshMin},
            {QStringLiteral("lastMeshMax"), m_lastMeshMax},
            {QStringLiteral("shaftRadius"), m_shaftRadius}};
}

std::vector<QString> CChangeGearsWindow::BanjoKeys() const {
    std::vector<QString> keys{QLatin1String(kToothSizeKindKey)};
    for (const auto& field : BanjoFields())
        keys.push_back(field.first);
    return keys;
}

void CChangeGearsWindow::OnSetChosen(int index) {
    QSettings settings;
    const std::vector<NamedSet> sets = ReadSets(settings, kSetsKey, BanjoKeys());
    if (index < 0 || index >= static_cast<int>(sets.size()))
        return;
    const NamedSet& set = sets[static_cast<std::size_t>(index)];
    m_setEdit->setText(set.items);
    const auto fields = BanjoFields();
    for (const auto& [key, text] : set.banjo) {
        if (key == QLatin1String(kToothSizeKindKey)) {
            m_sizeKind->setCurrentIndex(text == QStringLiteral("pitch") ? 1 : 0);
            continue;
        }
        for (const auto& [fieldKey, edit] : fields)
            if (fieldKey == key)
                edit->setText(text);
    }
}

void CChangeGearsWindow::OnSaveSet() {
    const QString name = m_setName->currentText().trimmed();
    if (name.isEmpty()) {
        MessageBox(QStringLiteral("Type a name for the set first."), QMessageBox::Information,
                   this);
        m_setName->setFocus();
        return;
    }
    const GearSetRead read = ReadGearSet(m_setEdit->text().toStdString());
    if (!read.value) {
        MessageBox(QStringLiteral("Gear set: ") + Q(read.error), QMessageBox::Warning, this);
        m_setEdit->setFocus();
        return;
    }
    QSettings settings;
    std::vector<NamedSet> sets = ReadSets(settings, kSetsKey, BanjoKeys());
    NamedSet saved{name, Q(FormatGearSet(*read.value)), {}};
    saved.banjo.emplace_back(QLatin1String(kToothSizeKindKey), m_sizeKind->currentIndex() == 1
                                                                   ? QStringLiteral("pitch")
                                                                   : QStringLiteral("module"));
    for (const auto& [key, edit] : BanjoFields())
        saved.banjo.emplace_back(key, edit->text().trimmed());
    auto it =
        std::find_if(sets.begin(), sets.end(), [&](const NamedSet& s) { return s.name == name; });
    if (it != sets.end())
        *it = std::move(saved);
    else
        sets.push_back(std::move(saved));
    WriteSets(settings, kSetsKey, sets);
    LoadSetNames();
    m_setName->setCurrentIndex(m_setName->findText(name));
}

void CChangeGearsWindow::OnDeleteSet() {
    const QString name = m_setName->currentText().trimmed();
    QSettings settings;
    std::vector<NamedSet> sets = ReadSets(settings, kSetsKey, BanjoKeys());
    const auto it =
        std::find_if(sets.begin(), sets.end(), [&](const NamedSet& s) { return s.name == name; });
    if (it == sets.end()) {
        MessageBox(QStringLiteral("There is no saved set named \"%1\".").arg(name),
                   QMessageBox::Information, this);
        return;
    }
    sets.erase(it);
    WriteSets(settings, kSetsKey, sets);
    m_setName->setEditText(QString());
    LoadSetNames();
}

}  // namespace tervane
