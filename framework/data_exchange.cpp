#include "framework/data_exchange.h"

#include "framework/controls.h"
#include "framework/modal_runner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <locale.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tervane {

namespace {

// Numbers read the same whatever locale the platform set for the process.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool OnlyBlanks(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' ||
           *text == '\v')
        ++text;
    return *text == '\0';
}

}  // namespace

QWidget* DataExchange::PrepareControl(int id) {
    if (m_phase == Phase::Bind || m_failed)
        return nullptr;
    m_lastControl = m_host.Item(id);
    if (!m_lastControl)
        qWarning("data exchange: template %d has no control %d", m_host.Template().id, id);
    return m_lastControl;
}

void DataExchange::Fail(const QString& message) {
    if (m_failed)
        return;
    m_failed = true;
    MessageBox(message, QMessageBox::Warning, m_host.Host().window());
    QWidget* control = m_lastControl;
    if (!control)
        return;
    m_host.NoteExchangeFocus(control);
    control->setFocus(Qt::OtherFocusReason);
    if (auto edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

bool BindAndBuild(ControlHost& host, const DialogTemplate& dialogTemplate,
                  const ExchangeFields& fields) {
    {
        DataExchange binding(host, DataExchange::Phase::Bind);
        fields(binding);
    }
    return host.Build(dialogTemplate);
}

bool RunExchange(ControlHost& host, bool saveAndValidate, const ExchangeFields& fields) {
    if (!host.IsBuilt())
        return false;
    ControlHost::ExchangeScope guard(host);
    DataExchange dx(host, saveAndValidate ? DataExchange::Phase::Read : DataExchange::Phase::Write);
    fields(dx);
    return !dx.Failed();
}

std::optional<int> ParseExchangeInt(const QString& text) {
    const std::string bytes = text.toStdString();
    const char* start = bytes.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = strtoll_l(start, &end, 10, CLocale());
    if (end == start || !OnlyBlanks(end))
        return std::nullopt;
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> ParseExchangeDouble(const QString& text) {
    const std::string bytes = text.toStdString();
    const char* start = bytes.c_str();
    char* end = nullptr;
    const double value = strtod_l(start, &end, CLocale());
    if (end == start || !OnlyBlanks(end))
        return std::nullopt;
    return value;
}

QString FormatExchangeDouble(double value) {
    // The C library writes a NaN with its sign bit set (what 0 * inf gives on
    // x86) as "-nan"; the sign of a NaN carries nothing worth showing.
    if (std::isnan(value))
        return QStringLiteral("nan");
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString IntegerRequiredMessage() {
    return QStringLiteral("Please enter an integer.");
}

QString NumberRequiredMessage() {
    return QStringLiteral("Please enter a number.");
}

QString IntegerRangeMessage(int minimum, int maximum) {
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(minimum).arg(maximum);
}

QString NumberRangeMessage(double minimum, double maximum) {
    return QStringLiteral("Please enter a number between %1 and %2.")
        .arg(FormatExchangeDouble(minimum), FormatExchangeDouble(maximum));
}

void DDX_Text(DataExchange& dx, int id, int& value) {
    QWidget* control = dx.PrepareControl(id);
    if (!control)
        return;
    if (dx.SaveAndValidate()) {
        const std::optional<int> parsed = ParseExchangeInt(ControlText(control));
        if (!parsed) {
            dx.Fail(IntegerRequiredMessage());
            return;
        }
        value = *parsed;
    } else {
        SetControlText(control, QString::number(value));
    }
}

void DDX_Text(DataExchange& dx, int id, double& value) {
    QWidget* control = dx.PrepareControl(id);
    if (!control)
        return;
    if (dx.SaveAndValidate()) {
        const std::optional<double> parsed = ParseExchangeDouble(ControlText(control));
        if (!parsed) {
            dx.Fail(NumberRequiredMessage());
            return;
        }
        value = *parsed;
    } else {
        SetControlText(control, FormatExchangeDouble(value));
    }
}

void DDX_Text(DataExchange& dx, int id, QString& value) {
    QWidget* control = dx.PrepareControl(id);
    if (!control)
        return;
    if (dx.SaveAndValidate())
        value = ControlText(control);
    else
        SetControlText(control, value);
}

void DDX_CBString(DataExchange& dx, int id, QString& value) {
    QWidget* control = dx.PrepareControl(id);
    auto combo = qobject_cast<QComboBox*>(control);
    if (!combo)
        return;
    if (dx.SaveAndValidate()) {
        if (combo->isEditable())
            value = combo->currentText();
        else
            value = combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex()) : QString();
        return;
    }
    const int index = FindStringPrefix(combo, value);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->isEditable())
        combo->setEditText(value);
}

void DDX_LBString(DataExchange& dx, int id, QString& value) {
    QWidget* control = dx.PrepareControl(id);
    auto list = qobject_cast<QListWidget*>(control);
    if (!list)
        return;
    if (dx.SaveAndValidate()) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        value = selected.isEmpty() ? QString() : selected.first()->text();
        return;
    }
    const int index = FindStringPrefix(list, value);
    if (index >= 0)
        list->setCurrentRow(index);
}

void DDV_MinMaxInt(DataExchange& dx, int value, int minimum, int maximum) {
    if (!dx.SaveAndValidate() || dx.Failed() || !dx.LastControl())
        return;
    if (value < minimum || value > maximum)
        dx.Fail(IntegerRangeMessage(minimum, maximum));
}

void DDV_MinMaxDouble(DataExchange& dx, double value, double minimum, double maximum) {
    if (!dx.SaveAndValidate() || dx.Failed() || !dx.LastControl())
        return;
    // Written so that a NaN, which lies in no range, is refused too.
    if (!(value >= minimum && value <= maximum))
        dx.Fail(NumberRangeMessage(minimum, maximum));
}

}  // namespace tervane
