#include "framework/control_host.h"

#include "framework/controls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace tervane {

namespace {

// A static's '&' marks a mnemonic and "&&" stands for one '&'; without a
// control to give the focus to, only the text remains.
QString StripMnemonics(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                result += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        result += text.at(i);
    }
    return result;
}

bool TakesFocus(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::RadioButton:
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
        return true;
    default:
        return false;
    }
}

QWidget* DefaultWidget(ControlKind kind, QWidget* parent) {
    switch (kind) {
    case ControlKind::Static:
    case ControlKind::Icon:
    case ControlKind::Bitmap:
        return new QLabel(parent);
    case ControlKind::GroupBox:
        return new GroupBox(parent);
    case ControlKind::PushButton:
        return new QPushButton(parent);
    case ControlKind::RadioButton:
        return new RadioButton(parent);
    case ControlKind::Edit:
        return new QLineEdit(parent);
    case ControlKind::ComboBox:
        return new QComboBox(parent);
    case ControlKind::ListBox:
        return new QListWidget(parent);
    case ControlKind::ProgressBar:
        return new QProgressBar(parent);
    case ControlKind::UpDown:
        return new UpDown(parent);
    }
    return new QWidget(parent);
}

QIcon ResourceIcon(const QString& number) {
    QIcon icon;
    for (const QString& path : {QStringLiteral(":/images/icon_%1.png").arg(number),
                                QStringLiteral(":/images/icon_%1_16.png").arg(number)}) {
        const QPixmap pixmap(path);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

ControlHost::ControlHost(QWidget& host) : QObject(&host), m_host(&host) {}

ControlHost::~ControlHost() = default;

void ControlHost::SetFactory(int id, Factory factory) {
    m_factories[id] = std::move(factory);
}

QWidget* ControlHost::Item(int id) const {
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

const ControlTemplate* ControlHost::TemplateOf(const QWidget* widget) const {
    for (const BuiltControl& built : m_controls) {
        if (built.widget == widget)
            return built.control;
    }
    return nullptr;
}

QWidget* ControlHost::FirstTabStop() const {
    for (const BuiltControl& built : m_controls) {
        if (built.control->Has(StyleTabStop) && !built.widget->isHidden() &&
            built.widget->isEnabled())
            return built.widget;
    }
    return nullptr;
}

bool ControlHost::Build(const DialogTemplate& dialogTemplate) {
    if (m_built)
        return false;
    m_built = true;
    m_template = dialogTemplate;
    m_templateFont = tervane::TemplateFont(m_template.fontFace, m_template.fontPoints);
    m_units = DialogUnitsFor(m_templateFont);
    m_host->setFont(TemplateTextFont(m_templateFont));
    if (m_template.Has(DialogStyleChild))
        m_host->resize(m_units.ToPixels(m_template.size));

    int group = 0;
    m_controls.reserve(m_template.controls.size());
    for (const ControlTemplate& control : m_template.controls) {
        if (control.Has(StyleGroup))
            ++group;
        QWidget* widget = CreateControl(control);
        Configure(widget, control, group);
        m_controls.push_back({&control, widget});
        if (control.id != kNoControlId && !m_byId.count(control.id))
            m_byId.emplace(control.id, widget);
        Wire(widget, control);
    }
    // Frames are drawn under the controls they frame whatever their place in
    // the template, and never take their clicks.
    for (const BuiltControl& built : m_controls) {
        if (built.control->kind == ControlKind::GroupBox)
            built.widget->lower();
    }
    SetTabOrder();
    AttachBuddies();
    return true;
}

QWidget* ControlHost::CreateControl(const ControlTemplate& control) {
    QWidget* widget = nullptr;
    if (control.id != kNoControlId) {
        const auto factory = m_factories.find(control.id);
        if (factory != m_factories.end() && factory->second)
            widget = factory->second(m_host);
    }
    if (!widget)
        widget = DefaultWidget(control.kind, m_host);
    if (widget->parentWidget() != m_host)
        widget->setParent(m_host);
    return widget;
}

void ControlHost::Configure(QWidget* widget, const ControlTemplate& control, int group) {
    if (control.id != kNoControlId)
        widget->setObjectName(QStringLiteral("control_%1").arg(control.id));
    QRect geometry = m_units.ToPixels(control.rect);

    if (TakesFocus(control.kind))
        widget->setFocusPolicy(control.Has(StyleTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    else
        widget->setFocusPolicy(Qt::NoFocus);

    switch (control.kind) {
    case ControlKind::Static:
        if (auto label = qobject_cast<QLabel*>(widget)) {
            label->setTextFormat(Qt::PlainText);
            Qt::Alignment horizontal = Qt::AlignLeft;
            if (control.Has(StyleAlignCenter))
                horizontal = Qt::AlignHCenter;
            else if (control.Has(StyleAlignRight))
                horizontal = Qt::AlignRight;
            label->setAlignment(horizontal | Qt::AlignTop);
            label->setWordWrap(!control.Has(StyleNoWrap));
            label->setText(control.text);
        }
        break;
    case ControlKind::GroupBox:
        if (auto box = qobject_cast<QGroupBox*>(widget))
            box->setTitle(control.text);
        break;
    case ControlKind::PushButton:
    case ControlKind::RadioButton:
        if (auto button = qobject_cast<QAbstractButton*>(widget))
            button->setText(control.text);
        if (auto push = qobject_cast<QPushButton*>(widget)) {
            // Enter is the dialog's to route (see Dialog::keyPressEvent).
            push->setAutoDefault(false);
            push->setDefault(control.Has(StyleDefault));
        }
        if (control.kind == ControlKind::RadioButton) {
            if (auto button = qobject_cast<QAbstractButton*>(widget)) {
                button->setCheckable(true);
                button->setAutoExclusive(false);
                QButtonGroup*& buttons = m_radioGroups[group];
                if (!buttons) {
                    buttons = new QButtonGroup(this);
                    buttons->setExclusive(true);
                }
                buttons->addButton(button);
            }
        }
        break;
    case ControlKind::Edit:
        if (auto edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setReadOnly(control.Has(StyleReadOnly));
            edit->setAlignment((control.Has(StyleAlignCenter)  ? Qt::AlignHCenter
                                : control.Has(StyleAlignRight) ? Qt::AlignRight
                                                               : Qt::AlignLeft) |
                               Qt::AlignVCenter);
            if (control.Has(StyleNumber))
                InstallDigitsOnlyFilter(edit);
            edit->setText(control.text);
        }
        break;
    case ControlKind::ComboBox:
        if (auto combo = qobject_cast<QComboBox*>(widget)) {
            combo->setEditable(!control.Has(StyleDropDownList));
            combo->setInsertPolicy(QComboBox::NoInsert);
            SetSortedList(combo, control.Has(StyleSort));
            for (const QString& item : control.items)
                AddString(combo, item);
            // Filling the list selects nothing and leaves the edit empty.
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(QString());
            // The template height includes the dropped-down list.
            geometry.setHeight(std::min(geometry.height(), combo->sizeHint().height()));
        }
        break;
    case ControlKind::ListBox:
        if (auto list = qobject_cast<QListWidget*>(widget)) {
            SetSortedList(list, control.Has(StyleSort));
            list->setSelectionMode(QAbstractItemView::SingleSelection);
        }
        break;
    case ControlKind::Icon:
        if (auto label = qobject_cast<QLabel*>(widget)) {
            // An icon control takes the size of the icon, not the template's.
            const QIcon icon = ResourceIcon(control.text);
            label->setPixmap(icon.pixmap(32, 32));
            geometry.setSize(QSize(32, 32));
        }
        break;
    case ControlKind::Bitmap:
        if (auto label = qobject_cast<QLabel*>(widget)) {
            // A picture control takes the size of its bitmap.
            const QPixmap pixmap(QStringLiteral(":/images/bitmap_%1.png").arg(control.text));
            if (!pixmap.isNull()) {
                label->setPixmap(pixmap);
                geometry.setSize(pixmap.size());
            }
        }
        break;
    case ControlKind::ProgressBar:
        if (auto bar = qobject_cast<QProgressBar*>(widget)) {
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
        }
        break;
    case ControlKind::UpDown:
        if (auto spin = qobject_cast<UpDown*>(widget)) {
            spin->SetWrap(control.Has(StyleWrap));
            spin->SetArrowKeys(control.Has(StyleArrowKeys));
            spin->SetBuddyInt(control.Has(StyleSetBuddyInt));
        }
        break;
    }

    widget->setGeometry(geometry);
    if (control.Has(StyleHidden))
        widget->setHidden(true);
    if (control.Has(StyleDisabled))
        widget->setEnabled(false);
}

void ControlHost::Wire(QWidget* widget, const ControlTemplate& control) {
    const int id = control.id;
    if (id == kNoControlId)
        return;
    if (auto button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] { Command(id); });
    } else if (auto edit = qobject_cast<QLineEdit*>(widget)) {
        connect(edit, &QLineEdit::textChanged, this,
                [this, id] { Notify(id, Notification::Change); });
        edit->installEventFilter(this);
    } else if (auto combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo, &QComboBox::activated, this,
                [this, id] { Notify(id, Notification::SelChange); });
        combo->installEventFilter(this);
    } else if (auto list = qobject_cast<QListWidget*>(widget)) {
        connect(list, &QAbstractItemView::doubleClicked, this,
                [this, id] { Notify(id, Notification::DoubleClick); });
    } else if (auto spin = qobject_cast<UpDown*>(widget)) {
        connect(spin, &UpDown::Stepped, this, [this, id] { Notify(id, Notification::DeltaPos); });
    }
}

void ControlHost::SetTabOrder() {
    QWidget* previous = nullptr;
    for (const BuiltControl& built : m_controls) {
        if (!built.control->Has(StyleTabStop) || built.widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, built.widget);
        previous = built.widget;
    }
}

void ControlHost::AttachBuddies() {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const ControlTemplate& control = *m_controls[i].control;
        QWidget* widget = m_controls[i].widget;
        if (control.kind == ControlKind::Static && !control.Has(StyleNoPrefix) &&
            control.text.contains(QLatin1Char('&'))) {
            auto label = qobject_cast<QLabel*>(widget);
            if (!label)
                continue;
            // The mnemonic moves the focus to the next control with a tab stop.
            QWidget* target = nullptr;
            for (std::size_t j = i + 1; j < m_controls.size() && !target; ++j) {
                if (m_controls[j].control->Has(StyleTabStop))
                    target = m_controls[j].widget;
            }
            if (target)
                label->setBuddy(target);
            else
                label->setText(StripMnemonics(control.text));
        }
        if (control.kind == ControlKind::UpDown && control.Has(StyleAutoBuddy) && i > 0) {
            auto spin = qobject_cast<UpDown*>(widget);
            auto buddy = qobject_cast<QLineEdit*>(m_controls[i - 1].widget);
            if (!spin || !buddy)
                continue;
            spin->SetBuddy(buddy);
            // An aligned up-down sits inside its buddy's rectangle at one edge,
            // as tall as the buddy, and the buddy gives up that width.
            const bool left = control.Has(StyleAlignLeft);
            const bool right = control.Has(StyleAlignRightEdge);
            if (left || right) {
                QRect field = buddy->geometry();
                const int width = std::min(spin->width(), field.width() / 2);
                if (right) {
                    spin->setGeometry(field.right() + 1 - width, field.y(), width, field.height());
                    field.setWidth(field.width() - width);
                } else {
                    spin->setGeometry(field.x(), field.y(), width, field.height());
                    field.setLeft(field.left() + width);
                }
                buddy->setGeometry(field);
            }
        }
    }
}

bool ControlHost::IsButtonChecked(int id) const {
    auto button = ItemAs<QAbstractButton>(id);
    return button && button->isChecked();
}

void ControlHost::CheckButton(int id, bool checked) {
    auto button = ItemAs<QAbstractButton>(id);
    if (!button)
        return;
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive && !checked)
        group->setExclusive(false);
    button->setChecked(checked);
    if (exclusive && !checked)
        group->setExclusive(true);
}

void ControlHost::MapMessage(int id, Notification notification, Handler handler) {
    m_entries.push_back({id, notification, std::move(handler)});
}

bool ControlHost::Notify(int id, Notification notification) {
    if (Exchanging())
        return true;
    std::vector<Handler> handlers;
    for (const Entry& entry : m_entries) {
        if (entry.id == id && entry.notification == notification)
            handlers.push_back(entry.handler);
    }
    for (const Handler& handler : handlers)
        handler();
    return !handlers.empty();
}

void ControlHost::SetUnhandledCommand(std::function<void(int id)> fallback) {
    m_unhandledCommand = std::move(fallback);
}

void ControlHost::Command(int id) {
    if (Exchanging())
        return;
    if (!Notify(id, Notification::Clicked) && m_unhandledCommand)
        m_unhandledCommand(id);
}

bool ControlHost::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    auto widget = qobject_cast<QWidget*>(watched);
    const ControlTemplate* control = widget ? TemplateOf(widget) : nullptr;
    if (!control)
        return QObject::eventFilter(watched, event);
    // A drop-down list opening and closing moves Qt's focus, not the user's.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
        return QObject::eventFilter(watched, event);
    // Qt may repeat a focus-in while a window is shown and activated; the
    // control has gained the focus once.
    if (type == QEvent::FocusIn) {
        if (m_focused == widget)
            return QObject::eventFilter(watched, event);
        m_focused = widget;
        const bool fromExchange = m_exchangeFocus == widget;
        m_exchangeFocus = nullptr;
        if (!fromExchange)
            Notify(control->id, Notification::SetFocus);
    } else {
        if (m_focused != widget)
            return QObject::eventFilter(watched, event);
        m_focused = nullptr;
        Notify(control->id, Notification::KillFocus);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tervane
