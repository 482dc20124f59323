// CThreadChartWindow: the modeless "Thread Chart" window, opened from the
// Change Gears window (Thread Chart...). It charts a list of threads
// (pitches and named lists, report::ReadThreadList) over the Change Gears
// window's set, shape, leadscrew, fixed gearing, accuracy, tooth size and
// banjo: one row a thread with the gears A B C D (E F) on the banjo, the
// pitch cut, its error in ppm and over 100 mm or an inch, finer or coarser,
// and whether fit was checked; "Fewest changes" chooses the trains over the
// whole chart so that the fewest gears change from row to row.
//
// The chart is built on a worker thread (report::BuildThreadChart) as the
// Change Gears window's search is: the window stays live, Stop and closing
// the window end it, and nothing it throws goes further than the window's
// status line and a message. Export CSV... and Export JSON... write what
// `tervane-cli chart` writes (report::WriteThreadChart) through
// framework/safe_file.h; Print... asks for a printer through the modal seam
// and paints the table on as many pages as it needs.
//
// The layout is dialogs/thread_chart_window.ui; it works from
// kLeastUsableWindowWidth (framework/window_placement.h) up. Whoever opens
// the window places it through framework/window_placement.h under
// kPlacementKey.
#pragma once

#include "report/change_gears_request.h"
#include "report/thread_chart.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace Ui {
class ThreadChartWindow;
}

namespace tervane {

// A number as a chart to read at the machine gives it: `digits`
// significant digits in plain decimals, never an exponent (-0.0000100949,
// not -1.00949e-05), trailing zeros dropped, "+" before a positive number
// when `sign`.
QString PlainDecimal(double value, int digits, bool sign = false);

class CThreadChartWindow final : public QWidget {
    Q_OBJECT
public:
    explicit CThreadChartWindow(QWidget* parent = nullptr);
    ~CThreadChartWindow() override;
    CThreadChartWindow(const CThreadChartWindow&) = delete;
    CThreadChartWindow& operator=(const CThreadChartWindow&) = delete;

    // Where the chart's problem comes from: the request of the window that
    // opened this one (its thread left out), a title for the print, and
    // what to do with a refusal of one of its fields (move the focus there).
    struct Source {
        std::function<report::ChangeGearRequest()> base;
        std::function<QString()> title;
        std::function<void(report::ChangeGearField)> refused;
    };
    void SetSource(Source source);

    // The chart the worker builds: report::BuildThreadChart where empty.
    // A test puts in one that throws, say. Set it while no chart runs.
    using Builder = std::function<report::ThreadChart(
        const report::ChangeGearRequest& base, const std::vector<report::ChartThread>& threads,
        bool fewestChanges, int undercutTeeth, const ChangeGearHooks& hooks,
        report::PreparedChangeGears& refused)>;
    void SetBuilder(Builder builder);

    bool Running() const;
    // The last finished chart, as the table shows it; null before the first.
    const report::ThreadChart* Chart() const;
    // The chart's file in `format`, as `tervane-cli chart` writes it.
    std::string ChartText(report::OutputFormat format) const;

    // Paints the title and the table on the printer, a page after another;
    // false when the printer could not be painted on.
    bool Print(QPrinter& printer) const;

    QLineEdit* ThreadsEdit() const { return m_threads; }
    QCheckBox* FewestChangesBox() const { return m_fewestChanges; }
    QPushButton* ChartButton() const { return m_chart; }
    QPushButton* StopButton() const { return m_stop; }
    QPushButton* ExportCsvButton() const { return m_exportCsv; }
    QPushButton* ExportJsonButton() const { return m_exportJson; }
    QPushButton* PrintButton() const { return m_print; }
    QProgressBar* Progress() const { return m_progress; }
    QLabel* StatusLabel() const { return m_status; }
    QTableWidget* Table() const { return m_table; }

    // The window's key in the settings' saved window geometries.
    static constexpr const char* kPlacementKey = "ThreadChart";

Q_SIGNALS:
    // A chart has ended (finished, stopped or failed) and is shown.
    void chartFinished();

protected:
    // Closing the window (the close box, Escape) stops a chart that runs.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnChart();
    void OnStop();
    void OnExport(report::OutputFormat format);
    void OnPrint();
    // Queued by the worker, by name: the progress, and the end (what it
    // left in the state is read after joining it).
    Q_INVOKABLE void TakeWorkerProgress();
    Q_INVOKABLE void TakeWorkerOutcome();
    void SetRunning(bool running);
    void FillTable();

    std::unique_ptr<Ui::ThreadChartWindow> m_ui;
    QLineEdit* m_threads = nullptr;
    QCheckBox* m_fewestChanges = nullptr;
    QPushButton* m_chart = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_exportCsv = nullptr;
    QPushButton* m_exportJson = nullptr;
    QPushButton* m_print = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_table = nullptr;

    Source m_source;
    QString m_title;  // of the chart shown, for the print
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace tervane
