#include "dialogs/thread_chart_window.h"
#include "dialogs/export_prompt.h"
#include "dialogs/window_worker.h"

#include "ui_thread_chart_window.h"

#include "framework/file_dialog.h"
#include "framework/modal_runner.h"
#include "framework/safe_file.h"
#include "geometry/mesh_check.h"
#include "report/change_gears_output.h"
#include "report/output_sink.h"
#include "report/value_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace tervane {

namespace {

// The undercut limit of full-depth teeth at 20 degrees, as the command line.
constexpr double kPressureAngle = 20.0;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The train a row shows: the one charted, or the nearest outside the accuracy.
const ChangeGearTrain* Shown(const report::ChartRow& row) {
    if (row.charted)
        return &*row.charted;
    if (!row.result.nearest.empty())
        return &row.result.nearest.front();
    return nullptr;
}

// The banjo places shown: all six when a row uses a double compound, else
// A B C and the leadscrew gear as D (as the chart's files have them).
std::vector<int> PlaceColumns(const report::ThreadChart& chart) {
    bool six = false;
    for (const report::ChartRow& row : chart.rows)
        if (const ChangeGearTrain* train = Shown(row))
            six = six || GearsUsed(train->teeth) > 4;
    return six ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{0, 1, 2, 5};
}

}  // namespace

QString PlainDecimal(double value, int digits, bool sign) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0.0)
        return QStringLiteral("0");
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(digits - 1 - magnitude, 0, 20);
    QString text = QString::number(value, 'f', decimals);
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (sign && value > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

// The chart is written by the worker and read only after worker.Finish()
// (window_worker.h).
struct CThreadChartWindow::State {
    explicit State(QObject& window)
        : worker(window, "TakeWorkerProgress", "TakeWorkerOutcome", QStringLiteral("chart"),
                 QStringLiteral("set")) {}

    std::optional<report::ThreadChart> chart;
    std::optional<report::ThreadChart> outcome;  // set by the worker
    report::PreparedChangeGears refused;         // set by the worker
    Builder builder = report::BuildThreadChart;
    WindowWorker worker;
};

CThreadChartWindow::CThreadChartWindow(QWidget* parent)
    : QWidget(parent),
      m_ui(std::make_unique<Ui::ThreadChartWindow>()),
      m_state(std::make_unique<State>(*this)) {
    m_ui->setupUi(this);
    m_threads = m_ui->threads;
    m_fewestChanges = m_ui->fewestChanges;
    m_chart = m_ui->chart;
    m_stop = m_ui->stop;
    m_exportCsv = m_ui->exportCsv;
    m_exportJson = m_ui->exportJson;
    m_print = m_ui->print;
    m_progress = m_ui->progress;
    m_status = m_ui->status;
    m_table = m_ui->table;

    // The named lists as the field takes them, from the one table of them.
    QStringList lists;
    for (const report::NamedThreadList& list : report::NamedThreadLists())
        lists << QStringLiteral("%1 (%2)").arg(QLatin1String(list.name), QLatin1String(list.holds));
    m_ui->listsLabel->setText(QStringLiteral("Lists: ") + lists.join(QStringLiteral("; ")));
    m_table->verticalHeader()->setVisible(false);

    connect(m_chart, &QPushButton::clicked, this, &CThreadChartWindow::OnChart);
    connect(m_stop, &QPushButton::clicked, this, &CThreadChartWindow::OnStop);
    connect(m_exportCsv, &QPushButton::clicked, this,
            [this] { OnExport(report::OutputFormat::Csv); });
    connect(m_exportJson, &QPushButton::clicked, this,
            [this] { OnExport(report::OutputFormat::Json); });
    connect(m_print, &QPushButton::clicked, this, &CThreadChartWindow::OnPrint);
    SetRunning(false);
}

CThreadChartWindow::~CThreadChartWindow() {
    m_state->worker.StopAndWait();
}

void CThreadChartWindow::SetSource(Source source) {
    m_source = std::move(source);
}

void CThreadChartWindow::SetBuilder(Builder builder) {
    if (Running())
        return;
    m_state->builder = builder ? std::move(builder) : Builder(report::BuildThreadChart);
}

bool CThreadChartWindow::Running() const {
    return m_state->worker.Running();
}

const report::ThreadChart* CThreadChartWindow::Chart() const {
    return m_state->chart ? &*m_state->chart : nullptr;
}

std::string CThreadChartWindow::ChartText(report::OutputFormat format) const {
    if (!m_state->chart)
        return {};
    std::ostringstream text;
    report::OutputSink sink(text);
    report::WriteThreadChart(*m_state->chart, format, sink);
    sink.Flush();
    return text.str();
}

void CThreadChartWindow::OnChart() {
    if (Running())
        return;
    std::string error;
    std::vector<report::ChartThread> threads =
        report::ReadThreadList(m_threads->text().toStdString(), error);
    if (!error.empty()) {
        MessageBox(m_threads->accessibleName() + QStringLiteral(": ") + Q(error),
                   QMessageBox::Warning, this);
        m_threads->setFocus();
        return;
    }
    report::ChangeGearRequest base = m_source.base ? m_source.base() : report::ChangeGearRequest{};
    m_title = m_source.title ? m_source.title() : QStringLiteral("Thread chart");

    m_state->outcome.reset();
    m_state->refused = {};
    m_progress->setValue(0);
    m_status->setText(QStringLiteral("Charting %1 threads...").arg(threads.size()));
    SetRunning(true);
    State* state = m_state.get();
    m_state->worker.Start([state, base = std::move(base), threads = std::move(threads),
                           fewest = m_fewestChanges->isChecked(),
                           builder = m_state->builder](const ChangeGearHooks& hooks) {
        state->outcome = builder(base, threads, fewest, MinimumTeethWithoutUndercut(kPressureAngle),
                                 hooks, state->refused);
    });
}

void CThreadChartWindow::OnStop() {
    m_state->worker.RequestStop();
}

void CThreadChartWindow::closeEvent(QCloseEvent* event) {
    m_state->worker.RequestStop();
    QWidget::closeEvent(event);
}

void CThreadChartWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CThreadChartWindow::TakeWorkerProgress() {
    if (Running())
        m_progress->setValue(m_state->worker.Percent());
}

void CThreadChartWindow::TakeWorkerOutcome() {
    const QString failure = m_state->worker.Finish();
    const bool visible = isVisible();
    if (!failure.isEmpty() || !m_state->outcome) {
        const QString message = failure.isEmpty() ? QStringLiteral("The chart failed.") : failure;
        m_status->setText(message);
        SetRunning(false);
        if (visible)
            MessageBox(message, QMessageBox::Warning, this);
        emit chartFinished();
        return;
    }
    if (!m_state->refused.error.empty()) {
        // A field of the window the problem comes from, named by its label.
        const report::ChangeGearField field = m_state->refused.field;
        const QString message = Q(std::string(report::FieldNamesOf(field).label)) +
                                QStringLiteral(": ") + Q(m_state->refused.error);
        m_status->setText(message);
        SetRunning(false);
        MessageBox(message, QMessageBox::Warning, this);
        if (m_source.refused)
            m_source.refused(field);
        emit chartFinished();
        return;
    }
    m_state->chart = std::move(m_state->outcome);
    m_state->outcome.reset();
    const report::ThreadChart& chart = *m_state->chart;
    if (!chart.stopped)
        m_progress->setValue(100);
    QString summary = Q(report::ThreadChartSummary(chart));
    if (chart.stopped)
        summary = QStringLiteral("Stopped. ") + summary;
    m_status->setText(summary);
    FillTable();
    SetRunning(false);
    emit chartFinished();
}

void CThreadChartWindow::SetRunning(bool running) {
    m_chart->setEnabled(!running);
    m_stop->setEnabled(running);
    const bool have = !running && m_state->chart.has_value();
    m_exportCsv->setEnabled(have);
    m_exportJson->setEnabled(have);
    m_print->setEnabled(have);
}

void CThreadChartWindow::FillTable() {
    m_table->clear();
    m_table->setRowCount(0);
    if (!m_state->chart)
        return;
    const report::ThreadChart& chart = *m_state->chart;
    const std::vector<int> places = PlaceColumns(chart);
    QStringList headers{QStringLiteral("Thread")};
    for (std::size_t c = 0; c < places.size(); ++c)
        headers << QString(QLatin1Char(static_cast<char>('A' + c)));
    headers << QStringLiteral("Pitch cut") << QStringLiteral("Error ppm")
            << QStringLiteral("Error per length") << QStringLiteral("Sense")
            << QStringLiteral("Fit");
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(static_cast<int>(chart.rows.size()));
    const auto cell = [this](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, column, item);
    };
    for (int r = 0; r < static_cast<int>(chart.rows.size()); ++r) {
        const report::ChartRow& row = chart.rows[static_cast<std::size_t>(r)];
        int column = 0;
        cell(r, column++, Q(row.thread.label));
        const ChangeGearTrain* train = Shown(row);
        const auto teeth =
            train ? report::BanjoPlaces(train->teeth) : std::array<int, kMaxChangeGears>{};
        for (const int place : places) {
            const int count = teeth[static_cast<std::size_t>(place)];
            cell(r, column++, count > 0 ? QString::number(count) : QString());
        }
        const bool fit = static_cast<bool>(row.prepared.problem.constraints.mounts);
        if (!train || !row.prepared.thread) {
            cell(r, column++, QString());
            cell(r, column++, QString());
            cell(r, column++, QString());
            cell(r, column++,
                 QStringLiteral("no train: ") + (row.result.reason.empty()
                                                     ? QStringLiteral("nothing near")
                                                     : Q(row.result.reason)));
            cell(r, column, fit ? QStringLiteral("checked") : QStringLiteral("not checked"));
            continue;
        }
        const report::CutThread cut = ThreadCut(*row.prepared.thread, *train);
        cell(r, column++,
             PlainDecimal(cut.pitch, 10) + Q(UnitSuffix(row.prepared.thread->thread.unit)));
        cell(r, column++, Q(report::PpmText(*train, row.prepared.problem.target)));
        cell(r, column++,
             train->exact ? QStringLiteral("0")
                          : PlainDecimal(std::fabs(cut.errorPerLength), 3) + QLatin1Char(' ') +
                                QLatin1String(cut.perLength));
        QString sense = train->exact ? QStringLiteral("exact")
                                     : (cut.errorPerLength < 0 ? QStringLiteral("finer")
                                                               : QStringLiteral("coarser"));
        if (!row.charted)
            sense += QStringLiteral(", outside the accuracy");
        cell(r, column++, sense);
        cell(r, column, fit ? QStringLiteral("fits") : QStringLiteral("not checked"));
    }
    m_table->resizeColumnsToContents();
}

void CThreadChartWindow::OnExport(report::OutputFormat format) {
    if (!m_state->chart)
        return;
    const bool json = format == report::OutputFormat::Json;
    const QString path = PromptExportPath(this, QStringLiteral("thread_chart"), json);
    if (path.isEmpty())
        return;
    if (const QString reason = WriteFileSafely(path, QByteArray::fromStdString(ChartText(format)));
        !reason.isEmpty())
        MessageBox(QStringLiteral("The chart could not be written to %1: %2").arg(path, reason),
                   QMessageBox::Warning, this);
}

void CThreadChartWindow::OnPrint() {
    if (!m_state->chart)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.className = QStringLiteral("QPrintDialog");
    request.caption = dialog.windowTitle();
    if (CurrentModalRunner().Run(dialog, request) != QDialog::Accepted)
        return;
    if (!Print(printer))
        MessageBox(QStringLiteral("The chart could not be printed."), QMessageBox::Warning, this);
}

bool CThreadChartWindow::Print(QPrinter& printer) const {
    // Printing to a file goes to a temporary file beside it, put in place
    // only when the document is whole.
    SafePrintFile output(printer);
    if (!output.Problem().isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return output.Commit(false).isEmpty();
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    QFont font = painter.font();
    font.setPointSizeF(9.0);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const double line = metrics.lineSpacing() * 1.3;
    const double pad = metrics.horizontalAdvance(QStringLiteral("  "));
    // Each column as wide as its widest text.
    const int columns = m_table->columnCount();
    std::vector<double> widths(static_cast<std::size_t>(columns), 0.0);
    const auto text = [this](int row, int column) {
        if (row < 0)
            return m_table->horizontalHeaderItem(column)->text();
        const QTableWidgetItem* item = m_table->item(row, column);
        return item ? item->text() : QString();
    };
    for (int c = 0; c < columns; ++c)
        for (int r = -1; r < m_table->rowCount(); ++r)
            widths[static_cast<std::size_t>(c)] = std::max(
                widths[static_cast<std::size_t>(c)], metrics.horizontalAdvance(text(r, c)) + pad);
    double total = 0.0;
    for (const double w : widths)
        total += w;
    // Narrowed to the page when wider; the widest text is then elided.
    const double scale = total > page.width() ? page.width() / total : 1.0;
    double y = 0.0;
    const auto drawRow = [&](int row, bool bold) {
        QFont f = font;
        f.setBold(bold);
        painter.setFont(f);
        double x = 0.0;
        for (int c = 0; c < columns; ++c) {
            const double w = widths[static_cast<std::size_t>(c)] * scale;
            painter.drawText(QRectF(x, y, w, line), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(text(row, c), Qt::ElideRight, w - pad / 2));
            x += w;
        }
        y += line;
    };
    const auto drawTitle = [&] {
        QFont f = font;
        f.setPointSizeF(12.0);
        f.setBold(true);
        painter.setFont(f);
        painter.drawText(QRectF(0, y, page.width(), line * 1.5), Qt::AlignLeft | Qt::AlignVCenter,
                         m_title);
        y += line * 1.5;
        painter.setFont(font);
        painter.drawText(QRectF(0, y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         m_status->text());
        y += line * 1.5;
        drawRow(-1, true);
    };
    drawTitle();
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (y + line > page.height()) {
            if (!printer.newPage()) {
                painter.end();
                return output.Commit(false).isEmpty();
            }
            y = 0.0;
            drawTitle();
        }
        drawRow(r, false);
    }
    return output.Commit(painter.end()).isEmpty();
}

}  // namespace tervane
