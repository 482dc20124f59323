// A window's long work on a thread of its own, the window kept live: the
// Change Gears search, the thread chart, the clock trains.
//
// The work gets change-gear hooks: `stop` asks a flag the window sets (its
// Stop button, its closing), `progress` hands the percent and the count
// over in atomics and asks the window, queued and by its slot's name, to
// show them. What the work throws is caught on its thread and kept as a
// message (WorkerFailureMessage). When the work has ended the window's
// done slot is called, queued; the window calls Finish() there, which
// joins the thread and says what failed (empty when the work returned),
// and only then reads what the work wrote. So nothing of ours crosses Qt's
// event queue, whose locks ThreadSanitizer cannot see.
#pragma once

#include "solver/change_gears.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace tervane {

class WindowWorker {
public:
    // `work` and `input` name the failure ("search", "set": "The search
    // failed: the set is too large for the memory available.").
    WindowWorker(QObject& window, const char* progressSlot, const char* doneSlot, QString work,
                 QString input);
    // Stops the work and waits for it.
    ~WindowWorker();
    WindowWorker(const WindowWorker&) = delete;
    WindowWorker& operator=(const WindowWorker&) = delete;

    // Between Start and Finish.
    bool Running() const { return m_thread.joinable(); }
    // Runs `work` on a new thread; not while Running().
    void Start(std::function<void(const ChangeGearHooks&)> work);
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    // Stops the work and waits for it (the window going away).
    void StopAndWait();
    // The last progress the work reported.
    int Percent() const { return m_percent.load(std::memory_order_relaxed); }
    std::int64_t Found() const { return m_found.load(std::memory_order_relaxed); }
    // In the done slot: joins the thread; what failed, empty when the work
    // returned.
    QString Finish();

private:
    QObject& m_window;
    const char* m_progressSlot;
    const char* m_doneSlot;
    QString m_work;
    QString m_input;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_percent{0};
    std::atomic<std::int64_t> m_found{0};
    QString m_failure;  // written by the thread, read after the join
    bool m_failed = false;
    std::thread m_thread;
};

}  // namespace tervane
