#include "framework/key_state.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdlib>
#include <vector>

#if TERVANE_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#if QT_CONFIG(xcb)
#include <X11/keysym.h>
#include <xcb/xcb.h>
#define TERVANE_X11_KEYMAP 1
#endif
#endif

namespace tervane {

namespace {

class NoKeyStateSource final : public KeyStateSource {
public:
    bool StopKeyHeld() override { return false; }
};

// Qt's own query: the modifiers only, so ALT but not F10.
class ModifierKeyStateSource final : public KeyStateSource {
public:
    bool StopKeyHeld() override {
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    }
};

#ifdef TERVANE_X11_KEYMAP
// The X server's key map: one QueryKeymap round trip per ask, the keycodes
// of the stop keys looked up once from the keyboard mapping.
class X11KeyStateSource final : public KeyStateSource {
public:
    X11KeyStateSource(xcb_connection_t* connection, std::vector<xcb_keycode_t> keycodes)
        : m_connection(connection), m_keycodes(std::move(keycodes)) {}

    bool StopKeyHeld() override {
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr);
        if (!reply)
            return false;
        const bool held = std::any_of(m_keycodes.begin(), m_keycodes.end(), [reply](int code) {
            return (reply->keys[code >> 3] >> (code & 7)) & 1;
        });
        std::free(reply);
        return held;
    }

private:
    xcb_connection_t* m_connection;
    std::vector<xcb_keycode_t> m_keycodes;
};

// Every keycode that carries Alt_L, Alt_R or F10 at any level.
std::vector<xcb_keycode_t> StopKeycodes(xcb_connection_t* connection) {
    std::vector<xcb_keycode_t> keycodes;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, static_cast<uint8_t>(count)),
        nullptr);
    if (!reply)
        return keycodes;
    const int perKeycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    for (int i = 0; perKeycode > 0 && i < length; ++i) {
        const xcb_keysym_t keysym = keysyms[i];
        if (keysym == XK_Alt_L || keysym == XK_Alt_R || keysym == XK_F10) {
            const auto keycode = static_cast<xcb_keycode_t>(first + i / perKeycode);
            if (std::find(keycodes.begin(), keycodes.end(), keycode) == keycodes.end())
                keycodes.push_back(keycode);
        }
    }
    std::free(reply);
    return keycodes;
}
#endif

StopKeyPoll* g_currentPoll = nullptr;
std::uint64_t g_stopKeyPresses = 0;

}  // namespace

bool IsStopKeyPress(const QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_Alt || key.key() == Qt::Key_F10 ||
           key.modifiers().testFlag(Qt::AltModifier);
}

void NoteKeyEvent(const QEvent& event) {
    if (IsStopKeyPress(event))
        ++g_stopKeyPresses;
}

std::uint64_t StopKeyPressCount() {
    return g_stopKeyPresses;
}

std::unique_ptr<KeyStateSource> MakeSystemKeyStateSource() {
    if (!qGuiApp)
        return std::make_unique<NoKeyStateSource>();
#ifdef TERVANE_X11_KEYMAP
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (xcb_connection_t* connection = x11->connection())
            return std::make_unique<X11KeyStateSource>(connection, StopKeycodes(connection));
    }
#endif
    return std::make_unique<ModifierKeyStateSource>();
}

bool StopKeyPoll::CheckNow() {
    m_countdown = 1;
    return Check();
}

ThrottledStopKeyPoll::ThrottledStopKeyPoll(KeyStateSource* source, ClockFunction clock)
    : m_source(source), m_clock(std::move(clock)) {}

void ThrottledStopKeyPoll::OnRestart() {
    m_started = false;
    m_lastAsked = false;
    // Key-downs before the computation are not its stop.
    m_pressesSeen = StopKeyPressCount();
}

bool ThrottledStopKeyPoll::TakeNotedPress() {
    const std::uint64_t noted = StopKeyPressCount();
    if (noted == m_pressesSeen)
        return false;
    m_pressesSeen = noted;
    return true;
}

bool ThrottledStopKeyPoll::Check() {
    const Clock::time_point now = m_clock();
    if (!m_started) {
        m_started = true;
        m_pollsPerClockRead = 1;
        m_lastClockRead = now;
        // Asked first: the heartbeat may take a waiting key-down out.
        const bool held = Ask(now);
        return TakeNotedPress() || held;
    }
    // Aim at one clock read per kClockInterval: double the polls between
    // reads while they come fast, cut them in proportion when they slow.
    const Clock::duration since = now - m_lastClockRead;
    m_lastClockRead = now;
    if (since < kClockInterval / 2) {
        m_pollsPerClockRead = std::min(2 * m_pollsPerClockRead, kMaxPollsPerClockRead);
    } else if (since > kClockInterval) {
        const auto scaled = m_pollsPerClockRead * Clock::duration(kClockInterval) / since;
        m_pollsPerClockRead = static_cast<int>(std::max<decltype(scaled)>(1, scaled));
    }
    SkipPolls(m_pollsPerClockRead);
    const bool held = now - m_lastAsk >= kAskInterval ? Ask(now) : m_lastAsked;
    return TakeNotedPress() || held;
}

bool ThrottledStopKeyPoll::Ask(Clock::time_point now) {
    Heartbeat();
    m_lastAsk = now;
    m_lastAsked = m_source && m_source->StopKeyHeld();
    return m_lastAsked;
}

KeyboardStopPoll::KeyboardStopPoll() : ThrottledStopKeyPoll(nullptr, &Clock::now) {}

KeyboardStopPoll::~KeyboardStopPoll() = default;

void KeyboardStopPoll::OnRestart() {
    m_system = MakeSystemKeyStateSource();
    SetSource(m_system.get());
    ThrottledStopKeyPoll::OnRestart();
}

StopKeyPoll& CurrentStopKeyPoll() {
    static KeyboardStopPoll keyboard;
    return g_currentPoll ? *g_currentPoll : keyboard;
}

ScopedStopKeyPoll::ScopedStopKeyPoll(StopKeyPoll& poll) : m_previous(g_currentPoll) {
    g_currentPoll = &poll;
}

ScopedStopKeyPoll::~ScopedStopKeyPoll() {
    g_currentPoll = m_previous;
}

}  // namespace tervane
