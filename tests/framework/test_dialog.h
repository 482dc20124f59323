// A small dialog of the tests' own: a template given as data, a few fields
// with ranges, and handlers that count what reaches them.
#pragma once

#include "framework/dialog.h"

#include <QPushButton>

namespace tervane::testing {

enum TestIds {
    kCountEdit = 101,  // int, 1..500
    kRatioEdit = 102,  // double, 1..10
    kNameEdit = 103,   // text
    kLastEdit = 104,   // int, 0..9
    kChoiceCombo = 105,
    kLineList = 106,
    kGoButton = 107,
    kChoiceList = 108,  // drop-down list combo, not sorted
    kPlainEdit = 109,   // int, no range, no tab stop
};

inline ControlTemplate Control(int id, ControlKind kind, QString text, QRect rect,
                               std::uint32_t styles, QStringList items = {}) {
    ControlTemplate control;
    control.id = id;
    control.kind = kind;
    control.text = std::move(text);
    control.rect = rect;
    control.styles = styles;
    control.items = std::move(items);
    return control;
}

inline DialogTemplate TestTemplate(QString face = QStringLiteral("MS Sans Serif"), int points = 8) {
    DialogTemplate t;
    t.id = 9001;
    t.fontFace = std::move(face);
    t.fontPoints = points;
    t.size = QSize(200, 150);
    t.caption = QStringLiteral("  Test Dialog");
    t.styles = DialogStyleCaption | DialogStyleSysMenu | DialogStyleModalFrame;
    t.controls = {
        Control(kNoControlId, ControlKind::Static, QStringLiteral("&Count"), QRect(5, 5, 40, 8),
                StyleNone),
        Control(kCountEdit, ControlKind::Edit, {}, QRect(50, 5, 40, 12), StyleTabStop | StyleGroup),
        Control(kRatioEdit, ControlKind::Edit, {}, QRect(50, 20, 40, 12),
                StyleTabStop | StyleAlignCenter),
        Control(kNameEdit, ControlKind::Edit, {}, QRect(50, 35, 40, 12), StyleTabStop),
        Control(kLastEdit, ControlKind::Edit, {}, QRect(50, 50, 40, 12),
                StyleTabStop | StyleNumber),
        Control(
            kChoiceCombo, ControlKind::ComboBox, {}, QRect(100, 5, 60, 50),
            StyleTabStop | StyleSort,
            {QStringLiteral("     25"), QStringLiteral("     14.5"), QStringLiteral("     20")}),
        Control(kLineList, ControlKind::ListBox, {}, QRect(100, 60, 90, 40),
                StyleTabStop | StyleNotify),
        Control(kPlainEdit, ControlKind::Edit, {}, QRect(50, 65, 40, 12), StyleNone),
        Control(kChoiceList, ControlKind::ComboBox, {}, QRect(5, 80, 60, 50), StyleDropDownList,
                {QStringLiteral("Zeta"), QStringLiteral("Alpha")}),
        Control(kGoButton, ControlKind::PushButton, QStringLiteral("&Go"), QRect(5, 130, 50, 14),
                StyleTabStop | StyleDefault),
        Control(kIdOk, ControlKind::PushButton, QStringLiteral("OK"), QRect(80, 130, 50, 14),
                StyleTabStop),
        Control(kIdCancel, ControlKind::PushButton, QStringLiteral("Cancel"),
                QRect(140, 130, 50, 14), StyleTabStop),
    };
    return t;
}

// A QPushButton subclass, to prove that binding creates the member's class.
class MarkedButton : public QPushButton {
    Q_OBJECT
public:
    explicit MarkedButton(QWidget* parent = nullptr) : QPushButton(parent) {}
};

class TestDialog : public Dialog {
    Q_OBJECT
public:
    explicit TestDialog(DialogTemplate t = TestTemplate()) : Dialog(std::move(t)) {
        MapMessage(kCountEdit, Notification::Change, &TestDialog::OnCountChange);
        MapMessage(kCountEdit, Notification::SetFocus, &TestDialog::OnCountFocus);
        MapMessage(kRatioEdit, Notification::KillFocus, &TestDialog::OnRatioKillFocus);
        MapMessage(kNameEdit, Notification::Change, &TestDialog::OnNameChange);
        MapMessage(kChoiceCombo, Notification::SetFocus, &TestDialog::OnChoiceFocus);
        MapMessage(kChoiceList, Notification::SelChange, &TestDialog::OnChoiceListChange);
        MapMessage(kLineList, Notification::DoubleClick, &TestDialog::OnLineDoubleClick);
        MapMessage(kGoButton, Notification::Clicked, &TestDialog::OnGo);
    }

    int m_count = 7;
    double m_ratio = 2.086;
    QString m_name = QStringLiteral("first");
    int m_last = 3;
    int m_plain = 0;
    QString m_choice = QStringLiteral("20");
    QString m_line;
    MarkedButton* m_goButton = nullptr;

    int countChanges = 0;
    int countFocus = 0;
    int ratioKillFocus = 0;
    int nameChanges = 0;
    int choiceFocus = 0;
    int choiceListChanges = 0;
    int lineDoubleClicks = 0;
    int goClicks = 0;
    int initCalls = 0;

protected:
    bool OnInitDialog() override {
        ++initCalls;
        return Dialog::OnInitDialog();
    }

    void DoDataExchange(DataExchange& dx) override {
        DDX_Control(dx, kGoButton, m_goButton);
        DDX_Text(dx, kCountEdit, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 500);
        DDX_Text(dx, kRatioEdit, m_ratio);
        DDV_MinMaxDouble(dx, m_ratio, 1.0, 10.0);
        DDX_Text(dx, kNameEdit, m_name);
        DDX_Text(dx, kLastEdit, m_last);
        DDV_MinMaxInt(dx, m_last, 0, 9);
        DDX_Text(dx, kPlainEdit, m_plain);
        DDX_CBString(dx, kChoiceCombo, m_choice);
        DDX_LBString(dx, kLineList, m_line);
    }

private:
    void OnCountChange() { ++countChanges; }
    void OnCountFocus() { ++countFocus; }
    void OnRatioKillFocus() { ++ratioKillFocus; }
    void OnNameChange() { ++nameChanges; }
    void OnChoiceFocus() { ++choiceFocus; }
    void OnChoiceListChange() { ++choiceListChanges; }
    void OnLineDoubleClick() { ++lineDoubleClicks; }
    void OnGo() { ++goClicks; }
};

}  // namespace tervane::testing
