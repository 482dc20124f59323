#include "form/solve_hooks.h"

#include "framework/held_input.h"
#include "solver/solution_line.h"

#include <QByteArray>
#include <QListWidget>
#include <QProgressBar>

#include <string>

namespace tervane {

CSolveHooks::CSolveHooks(GearTrainConfig config, QListWidget& list, QProgressBar& progressBar,
                         SolveFields fields, StopKeyPoll& stopPoll, std::function<void()> onStop)
    : m_config(config),
      m_list(list),
      m_progressBar(progressBar),
      m_fields(fields),
      m_stopPoll(stopPoll),
      m_onStop(std::move(onStop)) {
    // A search over within kPaintInterval needs no moving bar.
    m_lastPaint = std::chrono::steady_clock::now();
    m_lastProcessed = m_lastPaint;
    m_stopPoll.SetHeartbeat([this] { OnHeartbeat(); });
    m_stopPoll.Restart();
}

CSolveHooks::~CSolveHooks() {
    m_stopPoll.SetHeartbeat({});
}

void CSolveHooks::OnHeartbeat() {
    PaintProgressIfDue();
    if (!m_processWindowEvents)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastProcessed < kPaintInterval)
        return;
    m_lastProcessed = now;
    // Keys are kept for what follows the search (and their key-downs of
    // the stop key seen by the stop poll), clicks dropped.
    HoldQueuedInput();
}

bool CSolveHooks::PollKeyboard() {
    const bool keyDown = m_stopPoll.CheckNow();
    // Asked after the check, whose heartbeat may have brought the request.
    if (m_stopRequested && m_stopRequested())
        return true;
    if (!keyDown)
        return false;
    if (m_onStop)
        m_onStop();
    return true;
}

void CSolveHooks::ReportProgress(int percent) {
    m_fields.progress = percent;
    if (m_progressBar.value() == percent)
        return;
    // The bar would repaint itself for a visible change; the paint is ours
    // to time.
    m_progressBar.setUpdatesEnabled(false);
    m_progressBar.setValue(percent);
    m_progressBar.setUpdatesEnabled(true);
    m_paintPending = true;
    PaintProgressIfDue();
}

void CSolveHooks::PaintProgressIfDue() {
    if (!m_paintPending)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPaint < kPaintInterval)
        return;
    m_lastPaint = now;
    m_paintPending = false;
    m_progressBar.repaint();
}

void CSolveHooks::AcceptSolution(double difference, double reduction, const ToothCounts& teeth) {
    m_fields.noSolution = false;
    m_fields.reduction = reduction;
    m_fields.difference = difference;
    const std::string line = FormatSolutionLine(m_config, difference, reduction, teeth);
    m_fields.selectedLine = QString::fromStdString(line);
    m_list.insertItem(SolutionListInsertRow(m_list, line), m_fields.selectedLine);
    ++m_fields.solutionsFound;
}

int SolutionListInsertRow(const QListWidget& list, std::string_view line) {
    int first = 0;
    int count = list.count();
    while (count > 0) {
        const int half = count / 2;
        const QByteArray text = list.item(first + half)->text().toLatin1();
        if (!SolutionLineLess(line, std::string_view(text.constData(), text.size()))) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

}  // namespace tervane
