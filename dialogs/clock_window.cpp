#include "dialogs/clock_window.h"
#include "dialogs/export_prompt.h"
#include "dialogs/window_worker.h"

#include "ui_clock_window.h"

#include "dialogs/change_gears_window.h"
#include "dialogs/gear_train_window.h"
#include "framework/file_dialog.h"
#include "framework/modal_runner.h"
#include "framework/safe_file.h"
#include "report/change_gears_output.h"
#include "report/output_sink.h"
#include "solver/clock_rank.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <atomic>
#include <exception>
#include <new>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace tervane {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString StripMnemonic(QString text) {
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// The trains a report lists: those found, or the nearest when none is.
const std::vector<ChangeGearTrain>& Listed(const report::ClockReport& report) {
    return report.result.found > 0 || report.result.nearest.empty() ? report.result.trains
                                                                    : report.result.nearest;
}

ClockTeeth ClockTeethOf(const ChangeGearTrain& train) {
    ClockTeeth teeth{};
    for (std::size_t g = 0; g < teeth.size(); ++g)
        teeth[g] = train.teeth[g];
    return teeth;
}

}  // namespace

// The trains are written by the worker and read only after
// worker.Finish() (window_worker.h).
struct CClockWindow::State {
    explicit State(QObject& window)
        : worker(window, "TakeWorkerProgress", "TakeWorkerOutcome", QStringLiteral("search"),
                 QStringLiteral("stock")) {}

    std::optional<report::ClockReport> report;
    std::optional<report::ClockReport> outcome;  // set by the worker
    Search search = SearchChangeGears;
    WindowWorker worker;
};

CClockWindow::CClockWindow(QWidget* parent)
    : QWidget(parent),
      m_ui(std::make_unique<Ui::ClockWindow>()),
      m_state(std::make_unique<State>(*this)) {
    m_ui->setupUi(this);
    m_goingTrain = m_ui->goingTrain;
    m_motionWork = m_ui->motionWork;
    m_pendulumKind = m_ui->pendulumKind;
    m_pendulum = m_ui->pendulum;
    m_escape = m_ui->escape;
    m_meshes = m_ui->meshes;
    m_pinions = m_ui->pinions;
    m_wheels = m_ui->wheels;
    m_set = m_ui->set;
    m_ppm = m_ui->ppm;
    m_max = m_ui->max;
    m_module = m_ui->module;
    m_tolerance = m_ui->tolerance;
    m_solve = m_ui->solve;
    m_stop = m_ui->stop;
    m_exportCsv = m_ui->exportCsv;
    m_exportJson = m_ui->exportJson;
    m_showTrain = m_ui->showTrain;
    m_progress = m_ui->progress;
    m_status = m_ui->status;
    m_table = m_ui->table;

    m_max->setRange(1, report::kMaxListedTrains);
    m_max->setValue(20);
    if (QLineEdit* inner = m_max->findChild<QLineEdit*>())
        inner->setAccessibleName(m_max->accessibleName());
    m_table->verticalHeader()->setVisible(false);

    connect(m_solve, &QPushButton::clicked, this, &CClockWindow::OnSolve);
    connect(m_stop, &QPushButton::clicked, this, &CClockWindow::OnStop);
    connect(m_exportCsv, &QPushButton::clicked, this,
            [this] { OnExport(report::OutputFormat::Csv); });
    connect(m_exportJson, &QPushButton::clicked, this,
            [this] { OnExport(report::OutputFormat::Json); });
    connect(m_showTrain, &QPushButton::clicked, this, &CClockWindow::OnShowTrain);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &CClockWindow::OnShowTrain);
    for (QRadioButton* mode : {m_goingTrain, m_motionWork})
        connect(mode, &QRadioButton::toggled, this, &CClockWindow::OnModeChanged);
    // The edit is named by what the choice beside it says it holds.
    connect(m_pendulumKind, &QComboBox::currentIndexChanged, this, [this] {
        m_pendulum->setAccessibleName(m_pendulumKind->currentText());
        m_pendulum->setPlaceholderText(m_pendulumKind->currentIndex() == 0
                                           ? QStringLiteral("0.994m, 994mm, 39.13in")
                                           : QStringLiteral("3600, or P/Q"));
    });
    // A stock stands instead of the ranges.
    connect(m_set, &QLineEdit::textChanged, this, &CClockWindow::OnModeChanged);
    OnModeChanged();
    SetRunning(false);
}

CClockWindow::~CClockWindow() {
    m_state->worker.StopAndWait();
}

void CClockWindow::SetSearch(Search search) {
    if (Running())
        return;
    m_state->search = search ? std::move(search) : Search(SearchChangeGears);
}

void CClockWindow::SetTrainWindow(std::function<CGearTrainWindow*()> open) {
    m_trainWindow = std::move(open);
}

bool CClockWindow::Running() const {
    return m_state->worker.Running();
}

const report::ClockReport* CClockWindow::Report() const {
    return m_state->report ? &*m_state->report : nullptr;
}

std::string CClockWindow::ReportText(report::OutputFormat format) const {
    if (!m_state->report)
        return {};
    std::ostringstream text;
    report::OutputSink sink(text);
    report::WriteClock(*m_state->report, format, sink);
    sink.Flush();
    return text.str();
}

void CClockWindow::OnModeChanged() {
    const bool going = m_goingTrain->isChecked();
    for (QWidget* field : std::initializer_list<QWidget*>{
             m_pendulumKind, m_pendulum, m_escape, m_meshes, m_ui->escapeLabel, m_ui->meshesLabel})
        field->setEnabled(going);
    for (QWidget* field : std::initializer_list<QWidget*>{m_module, m_tolerance, m_ui->moduleLabel,
                                                          m_ui->toleranceLabel})
        field->setEnabled(!going);
    const bool ranges = m_set->text().trimmed().isEmpty();
    for (QWidget* field : std::initializer_list<QWidget*>{m_pinions, m_wheels, m_ui->pinionsLabel,
                                                          m_ui->wheelsLabel})
        field->setEnabled(ranges);
    m_pinions->setPlaceholderText(going ? QStringLiteral("6-12") : QStringLiteral("6-16"));
    m_wheels->setPlaceholderText(going ? QStringLiteral("48-120") : QStringLiteral("20-96"));
    m_ppm->setPlaceholderText(going ? QStringLiteral("1000 with a length, else exact")
                                    : QStringLiteral("exact"));
}

report::ClockRequest CClockWindow::Request() const {
    report::ClockRequest request;
    request.motionWork = m_motionWork->isChecked();
    const auto text = [](const QLineEdit* edit) {
        return edit->text().trimmed().toStdString();
    };
    if (!request.motionWork) {
        (m_pendulumKind->currentIndex() == 0 ? request.pendulum : request.bph) = text(m_pendulum);
        request.escape = text(m_escape);
        request.meshes = m_meshes->currentText().toStdString();
    } else {
        request.module = text(m_module);
        request.tolerance = text(m_tolerance);
    }
    request.set = text(m_set);
    if (request.set.empty()) {
        request.pinions = text(m_pinions);
        request.wheels = text(m_wheels);
    }
    request.ppm = text(m_ppm);
    request.max = std::to_string(m_max->value());
    return request;
}

QWidget* CClockWindow::FieldOf(const std::string& option) const {
    const std::pair<const char*, QWidget*> fields[] = {{"--pendulum", m_pendulum},
                                                       {"--bph", m_pendulum},
                                                       {"--escape", m_escape},
                                                       {"--meshes", m_meshes},
                                                       {"--pinions", m_pinions},
                                                       {"--wheels", m_wheels},
                                                       {"--set", m_set},
                                                       {"--ppm", m_ppm},
                                                       {"--max", m_max},
                                                       {"--module", m_module},
                                                       {"--tolerance", m_tolerance}};
    for (const auto& [name, field] : fields)
        if (option == name)
            return field;
    return m_pendulum;
}

QString CClockWindow::LabelOf(const QWidget* field) const {
    if (field == m_pendulum)
        return m_pendulumKind->currentText();
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == field)
            return StripMnemonic(label->text());
    return field->accessibleName();
}

void CClockWindow::OnSolve() {
    if (Running())
        return;
    report::ClockReport start;
    start.plan = report::PrepareClock(Request());
    // The one refusal that speaks of options: the pendulum left empty.
    if (m_goingTrain->isChecked() && m_pendulum->text().trimmed().isEmpty()) {
        start.plan.option = "--pendulum";
        start.plan.error = m_pendulumKind->currentIndex() == 0
                               ? "type the pendulum's length with its unit: 0.994m"
                               : "type the beats per hour: 3600";
    }
    if (!start.plan.error.empty()) {
        // Named by the window's label of the field.
        QWidget* field = FieldOf(start.plan.option);
        const QString message = LabelOf(field) + QStringLiteral(": ") + Q(start.plan.error);
        m_status->setText(message);
        MessageBox(message, QMessageBox::Warning, this);
        activateWindow();
        field->setFocus();
        return;
    }
    m_state->outcome.reset();
    m_progress->setValue(0);
    m_status->setText(QStringLiteral("Searching..."));
    SetRunning(true);
    State* state = m_state.get();
    m_state->worker.Start([state, start = std::move(start),
                           search = m_state->search](const ChangeGearHooks& hooks) mutable {
        start.result = search(start.plan.problem, hooks);
        state->outcome = std::move(start);
    });
}

void CClockWindow::OnStop() {
    m_state->worker.RequestStop();
}

void CClockWindow::closeEvent(QCloseEvent* event) {
    m_state->worker.RequestStop();
    QWidget::closeEvent(event);
}

void CClockWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CClockWindow::TakeWorkerProgress() {
    if (Running())
        m_progress->setValue(m_state->worker.Percent());
}

void CClockWindow::TakeWorkerOutcome() {
    const QString failure = m_state->worker.Finish();
    if (!failure.isEmpty() || !m_state->outcome) {
        const QString message = failure.isEmpty() ? QStringLiteral("The search failed.") : failure;
        m_status->setText(message);
        SetRunning(false);
        if (isVisible())
            MessageBox(message, QMessageBox::Warning, this);
        emit searchFinished();
        return;
    }
    m_state->report = std::move(m_state->outcome);
    m_state->outcome.reset();
    const report::ClockReport& r = *m_state->report;
    if (!r.result.stopped)
        m_progress->setValue(100);
    // The clock's figures (the first of the lines `tervane-cli clock`
    // writes), then what was found.
    std::string lines = ReportText(report::OutputFormat::Lines);
    QString figures = Q(lines.substr(0, lines.find('\n')));
    QString summary = Q(report::ClockSummary(r));
    if (r.result.stopped)
        summary = QStringLiteral("Stopped. ") + summary;
    m_status->setText(figures + QLatin1Char('\n') + summary);
    FillTable();
    SetRunning(false);
    emit searchFinished();
}

void CClockWindow::SetRunning(bool running) {
    m_solve->setEnabled(!running);
    m_stop->setEnabled(running);
    const bool have = !running && m_state->report.has_value();
    m_exportCsv->setEnabled(have);
    m_exportJson->setEnabled(have);
    m_showTrain->setEnabled(have && m_table->rowCount() > 0);
}

void CClockWindow::FillTable() {
    m_table->clear();
    m_table->setRowCount(0);
    if (!m_state->report)
        return;
    const report::ClockReport& r = *m_state->report;
    const std::vector<ChangeGearTrain>& trains = Listed(r);
    const bool outside = r.result.found == 0;
    const bool centres = r.plan.request.motionWork && !r.plan.modules.empty();
    int gears = 2 * MeshCount(r.plan.problem.shape);
    QStringList headers{QStringLiteral("#")};
    for (int g = 0; g < gears; ++g)
        headers << QStringLiteral("N%1").arg(g + 1);
    headers << QStringLiteral("Reduction") << QStringLiteral("Error ppm")
            << QStringLiteral("Meets");
    if (centres)
        headers << QStringLiteral("Centres (mm)");
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(static_cast<int>(trains.size()));
    const auto cell = [this](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, column, item);
    };
    for (int row = 0; row < static_cast<int>(trains.size()); ++row) {
        const ChangeGearTrain& train = trains[static_cast<std::size_t>(row)];
        int column = 0;
        cell(row, column++, QString::number(row + 1));
        for (int g = 0; g < gears; ++g) {
            const int count = train.teeth[static_cast<std::size_t>(g)];
            cell(row, column++, count > 0 ? QString::number(count) : QString());
        }
        cell(row, column++,
             QStringLiteral("%1/%2").arg(train.ReducedDriven()).arg(train.ReducedDrivers()));
        cell(row, column++, Q(report::PpmText(train, r.plan.problem.target)));
        QString meets = Q(ClockTagText(ClockPreferencesOf(ClockTeethOf(train), train.exact)));
        if (outside)
            meets += meets.isEmpty() ? QStringLiteral("outside the accuracy")
                                     : QStringLiteral(", outside the accuracy");
        cell(row, column++, meets);
        if (centres) {
            const auto [first, second] = report::MotionWorkCentres(r.plan, train.teeth);
            cell(row, column++,
                 QStringLiteral("%1, %2").arg(QString::number(first, 'g', 6),
                                              QString::number(second, 'g', 6)));
        }
    }
    m_table->resizeColumnsToContents();
    if (m_table->rowCount() > 0)
        m_table->selectRow(0);
}

void CClockWindow::OnExport(report::OutputFormat format) {
    if (!m_state->report)
        return;
    const bool json = format == report::OutputFormat::Json;
    const QString path = PromptExportPath(this, QStringLiteral("clock"), json);
    if (path.isEmpty())
        return;
    if (const QString reason = WriteFileSafely(path, QByteArray::fromStdString(ReportText(format)));
        !reason.isEmpty())
        MessageBox(QStringLiteral("The trains could not be written to %1: %2").arg(path, reason),
                   QMessageBox::Warning, this);
}

// The selected train in the Gear Train window, with clock cycloidal teeth
// and driven from N1: the going train's centre wheel drives, as the motion
// work's cannon pinion does.
void CClockWindow::OnShowTrain() {
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    if (!m_state->report || selected.isEmpty()) {
        MessageBox(QStringLiteral("Select a train in the table first."), QMessageBox::Information,
                   this);
        return;
    }
    const std::vector<ChangeGearTrain>& trains = Listed(*m_state->report);
    const int row = selected.front()->row();
    if (row < 0 || row >= static_cast<int>(trains.size()) || !m_trainWindow)
        return;
    const ChangeGearTrain& train = trains[static_cast<std::size_t>(row)];
    const TrainShape shape = m_state->report->plan.problem.shape;
    CGearTrainWindow* window = m_trainWindow();
    if (!window)
        return;
    if (const int cycloidal = window->FormCombo()->findText(QStringLiteral("Clock cycloidal"));
        cycloidal >= 0)
        window->FormCombo()->setCurrentIndex(cycloidal);
    if (!window->DriveFirstAction()->isChecked())
        window->DriveFirstAction()->trigger();
    window->SetTrain(CChangeGearsWindow::ConfigOf(shape),
                     CChangeGearsWindow::TeethOf(train, shape));
}

}  // namespace tervane
