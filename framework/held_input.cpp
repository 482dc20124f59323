#include "framework/held_input.h"

#include "framework/key_state.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace tervane {

namespace {

struct HeldKey {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat;
};

std::vector<HeldKey> g_held;

class InputCatcher final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // No shortcut of the busy window fires; the key comes as a press.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // A computation's stop poll sees the stop key's key-downs here.
            NoteKeyEvent(*event);
            const auto* key = static_cast<QKeyEvent*>(event);
            g_held.push_back(
                {event->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat()});
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};

}  // namespace

void HoldQueuedInput() {
    InputCatcher catcher;
    QCoreApplication::instance()->installEventFilter(&catcher);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&catcher);
}

bool HasHeldInput() {
    return !g_held.empty();
}

void ReplayHeldInput(QWidget& target) {
    QWidget* receiver = target.focusWidget() ? target.focusWidget() : &target;
    for (const HeldKey& key : g_held)
        QCoreApplication::postEvent(
            receiver, new QKeyEvent(key.type, key.key, key.modifiers, key.text, key.autoRepeat));
    g_held.clear();
}

}  // namespace tervane
