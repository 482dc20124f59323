// The state of the three keyboard locks (Caps, Num, Scroll) for status-bar
// indicators.
//
// Under X11 the state is the X server's own, read from its keyboard
// indicators: it is read again whenever a lock key reaches one of the
// program's windows and whenever the program becomes active (a change made
// while another program had the keyboard shows on return). Where no X
// server can be asked (offscreen, other platforms), the monitor starts with
// every lock off and toggles a lock on each press of its key that reaches a
// window of the program.
#pragma once

#include <QObject>

#include <array>

namespace tervane {

enum class KeyLock { Caps, Num, Scroll };

class KeyLockMonitor final : public QObject {
    Q_OBJECT
public:
    explicit KeyLockMonitor(QObject* parent = nullptr);
    ~KeyLockMonitor() override;

    bool IsOn(KeyLock lock) const { return m_on[Index(lock)]; }
    // Whether the state comes from the X server (else from key presses seen).
    bool FollowsServer() const { return m_display != nullptr; }
    // Reads the server's state again (nothing without a server).
    void Refresh();

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int Index(KeyLock lock) { return static_cast<int>(lock); }
    void Set(KeyLock lock, bool on);

    void* m_display = nullptr;  // the X connection, when there is one
    std::array<bool, 3> m_on{};
};

}  // namespace tervane
