#include "dialogs/window_worker.h"

#include "dialogs/worker_failure.h"

#include <QMetaObject>

#include <utility>

namespace tervane {

WindowWorker::WindowWorker(QObject& window, const char* progressSlot, const char* doneSlot,
                           QString work, QString input)
    : m_window(window),
      m_progressSlot(progressSlot),
      m_doneSlot(doneSlot),
      m_work(std::move(work)),
      m_input(std::move(input)) {}

WindowWorker::~WindowWorker() {
    StopAndWait();
}

void WindowWorker::StopAndWait() {
    RequestStop();
    if (m_thread.joinable())
        m_thread.join();
}

void WindowWorker::Start(std::function<void(const ChangeGearHooks&)> work) {
    if (Running())
        return;
    m_stop.store(false);
    m_percent.store(0);
    m_found.store(0);
    m_failure.clear();
    m_failed = false;
    m_thread = std::thread([this, work = std::move(work)] {
        try {
            ChangeGearHooks hooks;
            hooks.stop = [this] {
                return m_stop.load(std::memory_order_relaxed);
            };
            hooks.progress = [this](int percent, std::int64_t found) {
                const bool newPercent =
                    m_percent.exchange(percent, std::memory_order_relaxed) != percent;
                const bool newCount = m_found.exchange(found, std::memory_order_relaxed) != found;
                if (newPercent || newCount)
                    QMetaObject::invokeMethod(&m_window, m_progressSlot, Qt::QueuedConnection);
            };
            work(hooks);
        } catch (...) {
            m_failed = true;
            try {
                m_failure = WorkerFailureMessage(std::current_exception(), m_work, m_input);
            } catch (...) {
                // No memory left even for the message: Finish() has its own.
            }
        }
        QMetaObject::invokeMethod(&m_window, m_doneSlot, Qt::QueuedConnection);
    });
}

QString WindowWorker::Finish() {
    if (m_thread.joinable())
        m_thread.join();
    if (!m_failed)
        return {};
    return m_failure.isEmpty() ? QStringLiteral("The %1 failed.").arg(m_work)
                               : std::exchange(m_failure, QString());
}

}  // namespace tervane
