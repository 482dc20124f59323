#include "framework/dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

namespace tervane {

namespace {

QWidget* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

}  // namespace

Dialog::Dialog(int templateId, QWidget* parent) : QDialog(parent), m_owner(*this, templateId) {
    Init();
}

Dialog::Dialog(DialogTemplate dialogTemplate, QWidget* parent)
    : QDialog(parent), m_owner(*this, std::move(dialogTemplate)) {
    Init();
}

void Dialog::Init() {
    ApplyDialogColours(*this);
    Controls().SetUnhandledCommand([this](int id) {
        if (id == kIdOk)
            OnOK();
        else if (id == kIdCancel)
            OnCancel();
    });
}

Dialog::~Dialog() = default;

bool Dialog::EnsureBuilt() {
    if (Controls().IsBuilt())
        return true;
    if (m_triedBuild)
        return false;
    m_triedBuild = true;
    const std::optional<DialogTemplate> dialogTemplate = m_owner.LoadTemplate();
    if (!dialogTemplate)
        return false;

    m_owner.Build(*dialogTemplate, Fields());

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialogTemplate->Has(DialogStyleSysMenu))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(dialogTemplate->caption);
    const QSize size = Controls().Units().ToPixels(dialogTemplate->size);
    if (dialogTemplate->Has(DialogStyleThickFrame))
        resize(size);
    else
        setFixedSize(size);
    return true;
}

bool Dialog::Create() {
    if (!EnsureBuilt())
        return false;
    if (OnInitDialog()) {
        if (QWidget* first = Controls().FirstTabStop())
            first->setFocus(Qt::TabFocusReason);
    }
    return true;
}

int Dialog::DoModal() {
    if (!Create())
        return -1;
    CenterOverOwner();
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.className = QString::fromLatin1(metaObject()->className());
    request.templateId = TemplateId();
    request.caption = windowTitle();
    return CurrentModalRunner().Run(*this, request);
}

void Dialog::CenterOverOwner() {
    QWidget* owner = parentWidget();
    if (!owner) {
        QWidget* active = QApplication::activeWindow();
        owner = active && active != this ? active : MainWindow();
    }
    QRect area;
    if (owner)
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

bool Dialog::UpdateData(bool saveAndValidate) {
    return m_owner.Exchange(saveAndValidate, Fields());
}

void Dialog::EndDialog(int result) {
    done(result);
}

void Dialog::SendCommand(int id) {
    Controls().Command(id);
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

void Dialog::OnOK() {
    if (!UpdateData(true))
        return;
    EndDialog(kIdOk);
}

void Dialog::OnCancel() {
    EndDialog(kIdCancel);
}

int Dialog::DefaultCommandId() const {
    for (const BuiltControl& built : Controls().Controls()) {
        if (built.control->kind == ControlKind::PushButton && built.control->Has(StyleDefault))
            return built.control->id;
    }
    return kIdOk;
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A focused push button is pressed by Enter, owner-drawn or not: Enter
        // on a focused "No" must never answer "Yes".
        auto focused = qobject_cast<QPushButton*>(focusWidget());
        const ControlTemplate* control = focused ? Controls().TemplateOf(focused) : nullptr;
        if (control && control->kind == ControlKind::PushButton) {
            if (focused->isEnabled())
                focused->click();
        } else {
            const int id = DefaultCommandId();
            QWidget* button = Controls().Item(id);
            if (!button || (button->isEnabled() && !button->isHidden()))
                SendCommand(id);
        }
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        SendCommand(kIdCancel);
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void Dialog::closeEvent(QCloseEvent* event) {
    // The close box asks for command 2; the dialog ends only if that command
    // ends it.
    event->ignore();
    SendCommand(kIdCancel);
}

void Dialog::reject() {
    SendCommand(kIdCancel);
}

}  // namespace tervane
