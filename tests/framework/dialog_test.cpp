// The builder, the dialog base and the modal seam: templates as data,
// binding, placement in dialog units, tab order, radio groups, commands
// (OK, Cancel, Enter, Escape, close box), the seam's record, one real exec().
#include "test_dialog.h"

#include "framework/controls.h"
#include "framework/dialog_units.h"
#include "framework/form.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace tervane::testing {
namespace {

QLineEdit* Edit(Dialog& dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

QLineEdit* Edit(Form& form, int id) {
    return qobject_cast<QLineEdit*>(form.GetDlgItem(id));
}

// The control of a focus widget (a combo's line edit counts as the combo).
int ControlIdOf(const ControlHost& host, QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (const ControlTemplate* control = host.TemplateOf(widget))
            return control->id;
    }
    return 0;
}

TEST(TemplateData, ParsesEveryPartOfATemplate) {
    const QByteArray json = R"({
        "id": 77, "font": {"face": "Arial", "points": 10}, "size": [120, 60],
        "caption": "  Two blanks", "styles": ["popup", "caption", "sysmenu", "thickframe"],
        "controls": [
            {"id": 5, "kind": "combo", "text": "", "rect": [1, 2, 30, 40],
             "styles": ["dropdownlist", "sort", "tabstop"], "items": ["b", "a"]},
            {"kind": "static", "text": "&Label", "rect": [3, 4, 5, 6], "styles": ["right", "noprefix"]}
        ]})";
    QString error;
    const std::optional<DialogTemplate> t = ParseDialogTemplate(json, &error);
    ASSERT_TRUE(t.has_value()) << error.toStdString();
    EXPECT_EQ(t->id, 77);
    EXPECT_EQ(t->fontFace, QStringLiteral("Arial"));
    EXPECT_EQ(t->fontPoints, 10);
    EXPECT_EQ(t->size, QSize(120, 60));
    EXPECT_EQ(t->caption, QStringLiteral("  Two blanks"));
    EXPECT_EQ(t->styles, DialogStyleCaption | DialogStyleSysMenu | DialogStyleThickFrame);
    ASSERT_EQ(t->controls.size(), 2u);
    const ControlTemplate& combo = t->controls[0];
    EXPECT_EQ(combo.id, 5);
    EXPECT_EQ(combo.kind, ControlKind::ComboBox);
    EXPECT_EQ(combo.rect, QRect(1, 2, 30, 40));
    EXPECT_EQ(combo.styles, StyleDropDownList | StyleSort | StyleTabStop);
    EXPECT_EQ(combo.items, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    const ControlTemplate& label = t->controls[1];
    EXPECT_EQ(label.id, kNoControlId);
    EXPECT_EQ(label.styles, StyleAlignRight | StyleNoPrefix);
    EXPECT_EQ(t->Find(5), &combo);
    EXPECT_EQ(t->Find(6), nullptr);
}

TEST(TemplateData, RefusesMalformedTemplatesWithAReason) {
    const struct {
        const char* json;
        const char* reasonPart;
    } cases[] = {
        {R"({"size": [1, 2], "controls": [{"kind": "slider", "rect": [0, 0, 1, 1]}]})", "slider"},
        {R"({"size": [1, 2], "controls": [{"kind": "edit", "rect": [0, 0, 1, 1], "styles": ["bold"]}]})",
         "bold"},
        {R"({"size": [1, 2], "controls": [{"kind": "edit", "rect": [0, 0, 1]}]})", "rect"},
        {R"({"controls": []})", "size"},
        {R"({"size": [1, 2]})", "controls"},
        {R"(not json)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        QString error;
        EXPECT_FALSE(ParseDialogTemplate(QByteArray(c.json), &error).has_value());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(c.reasonPart))) << error.toStdString();
    }
}

TEST(TemplateData, TheBundleHoldsTheTemplatesAndStrings) {
    for (int id : {100, 134, 135, 136, 139, 145, 146}) {
        SCOPED_TRACE(id);
        QString error;
        const std::optional<DialogTemplate> t = LoadDialogTemplate(id, &error);
        ASSERT_TRUE(t.has_value()) << error.toStdString();
        EXPECT_EQ(t->id, id);
    }
    EXPECT_FALSE(LoadDialogTemplate(4242).has_value());
}

TEST(DialogUnitsConversion, ScalesEachCoordinateByTheBaseUnitsAndRounds) {
    // The classic 8-point base units, 6 by 13 pixels.
    const DialogUnits units{6, 13};
    const struct {
        QRect dlu;
        QRect pixels;
    } cases[] = {
        {QRect(0, 0, 4, 8), QRect(0, 0, 6, 13)},
        {QRect(231, 150, 106, 25), QRect(347, 244, 159, 41)},
        {QRect(1, 1, 1, 1), QRect(2, 2, 2, 2)},  // 1.5 and 1.625 round up
        {QRect(3, 3, 3, 3), QRect(5, 5, 5, 5)},  // 4.5 and 4.875
        {QRect(5, 5, 5, 5), QRect(8, 8, 8, 8)},  // 7.5 and 8.125
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dlu.x());
        EXPECT_EQ(units.ToPixels(c.dlu), c.pixels);
    }
    EXPECT_EQ(units.ToPixels(QSize(342, 178)), QSize(513, 289));
}

TEST(DialogUnitsConversion, TheBuilderUsesTheTemplateFontsOwnMetrics) {
    TestDialog small(TestTemplate(QStringLiteral("Arial"), 8));
    TestDialog large(TestTemplate(QStringLiteral("Arial"), 16));
    ASSERT_TRUE(small.Create());
    ASSERT_TRUE(large.Create());

    // Arial is served by its metric twin, so texts draw at the template
    // size, which is that of 96 dpi.
    const QFontInfo info(small.font());
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(info.pixelSize(), 11);
    EXPECT_EQ(QFontInfo(large.font()).pixelSize(), 21);

    for (Dialog* dialog : {static_cast<Dialog*>(&small), static_cast<Dialog*>(&large)}) {
        const DialogUnits& units = dialog->Controls().Units();
        const QFontMetrics metrics(dialog->Controls().LayoutFont());
        EXPECT_EQ(units.baseY, metrics.height());
        // The average of the 52 letters, rounded to a whole pixel.
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        EXPECT_LE(std::abs(units.baseX * 52 - letters), 26);
        EXPECT_EQ(dialog->size(), units.ToPixels(QSize(200, 150)));
        for (const BuiltControl& built : dialog->Controls().Controls()) {
            if (built.control->kind == ControlKind::ComboBox)
                continue;  // its template height includes the list
            EXPECT_EQ(built.widget->geometry(), units.ToPixels(built.control->rect))
                << built.control->id;
        }
    }
    EXPECT_GT(large.Controls().Units().baseX, small.Controls().Units().baseX);
    EXPECT_GT(large.Controls().Units().baseY, small.Controls().Units().baseY);
}

TEST(DialogUnitsConversion, AFaceWithoutAMetricTwinDrawsItsTextsOnePixelSmaller) {
    TestDialog dialog;  // "MS Sans Serif", 8 points
    ASSERT_TRUE(dialog.Create());
    const QFont& layout = dialog.Controls().LayoutFont();
    EXPECT_EQ(layout.pixelSize(), 11);
    EXPECT_EQ(dialog.Controls().Units().baseY, QFontMetrics(layout).height());
    EXPECT_NE(QFontInfo(layout).family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(QFontInfo(dialog.font()).pixelSize(), 10);
    EXPECT_EQ(QFontInfo(dialog.GetDlgItem(kNameEdit)->font()).pixelSize(), 10);
}

TEST(Builder, BindingCreatesTheMembersOwnClass) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ASSERT_NE(dialog.m_goButton, nullptr);
    EXPECT_EQ(dialog.GetDlgItem(kGoButton), dialog.m_goButton);
    EXPECT_NE(qobject_cast<MarkedButton*>(dialog.GetDlgItem(kGoButton)), nullptr);
    EXPECT_EQ(dialog.m_goButton->text(), QStringLiteral("&Go"));
    EXPECT_TRUE(dialog.m_goButton->isDefault());
    EXPECT_EQ(dialog.m_goButton->parentWidget(), &dialog);
    // Unbound controls get the kind's own widget.
    EXPECT_EQ(qobject_cast<MarkedButton*>(dialog.GetDlgItem(kIdOk)), nullptr);
    EXPECT_NE(qobject_cast<QPushButton*>(dialog.GetDlgItem(kIdOk)), nullptr);
}

TEST(Builder, TabOrderIsTemplateOrderOfTabStopsAndFocusStartsOnTheFirst) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    std::vector<int> order{ControlIdOf(dialog.Controls(), QApplication::focusWidget())};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(ControlIdOf(dialog.Controls(), QApplication::focusWidget()));
    }
    const std::vector<int> expected{kCountEdit, kRatioEdit, kNameEdit, kLastEdit, kChoiceCombo,
                                    kLineList,  kGoButton,  kIdOk,     kIdCancel, kCountEdit};
    EXPECT_EQ(order, expected);
}

TEST(HandlerTable, EachNotificationReachesItsHandlerFromTheUsersAction) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    // Focus gained by a combo box; focus lost by an edit.
    Edit(dialog, kRatioEdit)->setFocus();
    dialog.GetDlgItem(kChoiceCombo)->setFocus();
    EXPECT_EQ(dialog.choiceFocus, 1);
    EXPECT_EQ(dialog.ratioKillFocus, 1);

    // Selection changed by the user, not by the program.
    auto choices = qobject_cast<QComboBox*>(dialog.GetDlgItem(kChoiceList));
    choices->setCurrentIndex(0);
    EXPECT_EQ(dialog.choiceListChanges, 0);
    choices->setFocus();
    QTest::keyClick(choices, Qt::Key_Down);
    EXPECT_EQ(choices->currentIndex(), 1);
    EXPECT_EQ(dialog.choiceListChanges, 1);

    // Double-click on a list line.
    auto list = qobject_cast<QListWidget*>(dialog.GetDlgItem(kLineList));
    list->addItem(QStringLiteral("line one"));
    const QPoint where = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, where);
    EXPECT_EQ(dialog.lineDoubleClicks, 1);

    // None of it while an exchange runs.
    ControlHost::ExchangeScope guard(dialog.Controls());
    Edit(dialog, kRatioEdit)->setFocus();
    QTest::keyClick(choices, Qt::Key_Up);
    QTest::mouseClick(dialog.GetDlgItem(kGoButton), Qt::LeftButton);
    EXPECT_EQ(dialog.choiceListChanges, 1);
    EXPECT_EQ(dialog.goClicks, 0);
    EXPECT_EQ(dialog.ratioKillFocus, 1);
}

TEST(Builder, StaticsWithAMnemonicPointAtTheNextTabStop) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    QLabel* label = nullptr;
    for (const BuiltControl& built : dialog.Controls().Controls()) {
        if (built.control->kind == ControlKind::Static)
            label = qobject_cast<QLabel*>(built.widget);
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), dialog.GetDlgItem(kCountEdit));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(Builder, HiddenAndDisabledControlsStillTakePartInTheExchange) {
    DialogTemplate t = TestTemplate();
    for (ControlTemplate& control : t.controls) {
        if (control.id == kCountEdit)
            control.styles |= StyleHidden;
        if (control.id == kRatioEdit)
            control.styles |= StyleDisabled;
    }
    TestDialog dialog(t);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    EXPECT_FALSE(dialog.GetDlgItem(kCountEdit)->isVisible());
    EXPECT_FALSE(dialog.GetDlgItem(kRatioEdit)->isEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(kNameEdit)->isVisible());
    EXPECT_EQ(Edit(dialog, kCountEdit)->text(), QStringLiteral("7"));
    EXPECT_EQ(Edit(dialog, kRatioEdit)->text(), QStringLiteral("2.086"));
    Edit(dialog, kCountEdit)->setText(QStringLiteral("44"));
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.m_count, 44);
}

TEST(Builder, RadioButtonsAreExclusiveWithinTheirTemplateGroup) {
    DialogTemplate t;
    t.size = QSize(100, 100);
    t.controls = {
        Control(11, ControlKind::RadioButton, QStringLiteral("A"), QRect(0, 0, 40, 10),
                StyleGroup | StyleTabStop),
        Control(12, ControlKind::RadioButton, QStringLiteral("B"), QRect(0, 10, 40, 10),
                StyleTabStop),
        Control(13, ControlKind::Edit, {}, QRect(0, 20, 40, 10), StyleGroup | StyleTabStop),
        Control(14, ControlKind::RadioButton, QStringLiteral("C"), QRect(0, 30, 40, 10),
                StyleTabStop),
    };
    Dialog dialog(t);
    ASSERT_TRUE(dialog.Create());
    QTest::mouseClick(dialog.GetDlgItem(11), Qt::LeftButton);
    QTest::mouseClick(dialog.GetDlgItem(14), Qt::LeftButton);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(11));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(14));
    QTest::mouseClick(dialog.GetDlgItem(12), Qt::LeftButton);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(11));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(12));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(14));
    dialog.CheckDlgButton(12, false);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(12));
    dialog.CheckDlgButton(11, true);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(11));
}

TEST(Builder, NumberEditsTakeDigitsOnlyFromTheKeyboard) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    QLineEdit* edit = Edit(dialog, kLastEdit);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("1a-2.3 "));
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    // The program may still write any text.
    edit->setText(QStringLiteral("-5"));
    EXPECT_EQ(edit->text(), QStringLiteral("-5"));
    // Other edits take anything.
    QLineEdit* name = Edit(dialog, kNameEdit);
    name->clear();
    QTest::keyClicks(name, QStringLiteral("a-1"));
    EXPECT_EQ(name->text(), QStringLiteral("a-1"));
}

TEST(Builder, SortedListsInsertByTextOthersAppend) {
    QListWidget sorted;
    SetSortedList(&sorted, true);
    QListWidget plain;
    for (const char* text : {"b 2", "A 1", "c 3", "a 0"}) {
        AddString(&sorted, QString::fromLatin1(text));
        AddString(&plain, QString::fromLatin1(text));
    }
    QStringList sortedTexts, plainTexts;
    for (int i = 0; i < 4; ++i) {
        sortedTexts << sorted.item(i)->text();
        plainTexts << plain.item(i)->text();
    }
    EXPECT_EQ(sortedTexts, (QStringList{"a 0", "A 1", "b 2", "c 3"}));
    EXPECT_EQ(plainTexts, (QStringList{"b 2", "A 1", "c 3", "a 0"}));
}

TEST(Builder, UpDownDrivesItsBuddy) {
    DialogTemplate t;
    t.size = QSize(100, 40);
    t.controls = {
        Control(21, ControlKind::Edit, {}, QRect(10, 10, 40, 12), StyleTabStop | StyleReadOnly),
        Control(
            22, ControlKind::UpDown, {}, QRect(50, 10, 10, 12),
            StyleAutoBuddy | StyleSetBuddyInt | StyleArrowKeys | StyleWrap | StyleAlignRightEdge),
        Control(23, ControlKind::Edit, {}, QRect(10, 25, 40, 12), StyleTabStop),
        Control(24, ControlKind::UpDown, {}, QRect(50, 25, 10, 12),
                StyleAutoBuddy | StyleSetBuddyInt | StyleAlignLeft),
    };
    Dialog dialog(t);
    ASSERT_TRUE(dialog.Create());
    auto wrapping = qobject_cast<UpDown*>(dialog.GetDlgItem(22));
    auto clamping = qobject_cast<UpDown*>(dialog.GetDlgItem(24));
    ASSERT_TRUE(wrapping && clamping);
    QLineEdit* buddy = Edit(dialog, 21);
    EXPECT_EQ(wrapping->Buddy(), buddy);
    EXPECT_EQ(clamping->Buddy(), Edit(dialog, 23));

    // Aligned: inside the buddy's template rectangle, which gives up the room.
    const QRect field = dialog.Controls().Units().ToPixels(QRect(10, 10, 40, 12));
    EXPECT_EQ(wrapping->geometry().right(), field.right());
    EXPECT_EQ(buddy->geometry().right() + 1, wrapping->geometry().left());
    EXPECT_EQ(buddy->geometry().left(), field.left());
    EXPECT_EQ(clamping->geometry().left(), dialog.Controls().Units().ToPixelsX(10));
    EXPECT_EQ(Edit(dialog, 23)->geometry().left(), clamping->geometry().right() + 1);

    wrapping->SetRange(20, 22);
    wrapping->SetPos(20);
    EXPECT_EQ(buddy->text(), QStringLiteral("20"));
    std::vector<QString> seen;
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(buddy, key);
        seen.push_back(buddy->text());
    }
    EXPECT_EQ(seen, (std::vector<QString>{"21", "22", "20", "22"}));

    clamping->SetRange(1, 2);
    clamping->SetPos(2);
    clamping->Step(+1);
    EXPECT_EQ(Edit(dialog, 23)->text(), QStringLiteral("2"));
    QTest::mouseClick(clamping, Qt::LeftButton, {}, QPoint(2, clamping->height() - 2));
    EXPECT_EQ(Edit(dialog, 23)->text(), QStringLiteral("1"));
    // No arrow keys without the style.
    QTest::keyClick(Edit(dialog, 23), Qt::Key_Up);
    EXPECT_EQ(Edit(dialog, 23)->text(), QStringLiteral("1"));
}

// A form with a spin: each step by key or click reaches the step handler
// after the buddy shows the new count; a program's SetPos does not.
class SpinForm : public Form {
public:
    explicit SpinForm(DialogTemplate t) : Form(std::move(t)) {
        MapMessage(32, Notification::DeltaPos, &SpinForm::OnStep);
        MapMessage(900, Notification::Clicked, &SpinForm::OnCommand900);
    }
    void OnStep() { seen.push_back(ControlText(GetDlgItem(31))); }
    void OnCommand900() { ++commands; }
    std::vector<QString> seen;
    int commands = 0;
};

TEST(HandlerTable, UpDownStepsAndRoutedCommandsReachTheirHandlers) {
    DialogTemplate t;
    t.size = QSize(100, 40);
    t.controls = {
        Control(31, ControlKind::Edit, {}, QRect(10, 10, 40, 12), StyleTabStop | StyleReadOnly),
        Control(
            32, ControlKind::UpDown, {}, QRect(50, 10, 10, 12),
            StyleAutoBuddy | StyleSetBuddyInt | StyleArrowKeys | StyleWrap | StyleAlignRightEdge),
    };
    SpinForm form(t);
    ASSERT_TRUE(form.Create());
    auto spin = qobject_cast<UpDown*>(form.GetDlgItem(32));
    ASSERT_NE(spin, nullptr);
    spin->SetRange(1, 3);
    spin->SetPos(3);
    EXPECT_TRUE(form.seen.empty());
    QTest::keyClick(Edit(form, 31), Qt::Key_Up);
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(2, spin->height() - 2));
    EXPECT_EQ(form.seen, (std::vector<QString>{"1", "3"}));

    EXPECT_TRUE(form.OnCmdMsg(900));
    EXPECT_FALSE(form.OnCmdMsg(901));
    EXPECT_EQ(form.commands, 1);
}

// The up-down filters its buddy's events, so it sees the buddy's last events
// while the buddy is being destroyed (each time a dialog closes). The sanitizer
// build checks that nothing then reads the buddy as an edit.
TEST(Builder, AnUpDownOutlivesItsBuddy) {
    DialogTemplate t;
    t.size = QSize(80, 30);
    t.controls = {
        Control(31, ControlKind::Edit, {}, QRect(10, 10, 40, 12), StyleTabStop),
        Control(32, ControlKind::UpDown, {}, QRect(50, 10, 10, 12),
                StyleAutoBuddy | StyleSetBuddyInt | StyleArrowKeys),
    };
    {
        Dialog closing(t);  // the everyday case: the dialog closes, buddy and all
        ASSERT_TRUE(closing.Create());
    }
    Dialog dialog(t);
    ASSERT_TRUE(dialog.Create());
    auto spin = qobject_cast<UpDown*>(dialog.GetDlgItem(32));
    QLineEdit* buddy = Edit(dialog, 31);
    ASSERT_TRUE(spin && buddy);
    spin->SetRange(0, 9);
    spin->SetPos(4);
    buddy->setFocus();
    QTest::keyClick(buddy, Qt::Key_Up);
    EXPECT_EQ(buddy->text(), QStringLiteral("5"));

    delete buddy;
    EXPECT_EQ(spin->Buddy(), nullptr);
    spin->Step(+1);  // steps on its own position, writing nowhere
    EXPECT_EQ(spin->Pos(), 6);
}

class CommandTest : public ::testing::Test {
protected:
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
    TestDialog dialog;
};

TEST_F(CommandTest, EscapeAndTheCloseBoxAreTheCancelCommand) {
    runner.PlanAction([](QDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    runner.PlanAction([](QDialog& d) {
        d.show();
        d.close();
    });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_FALSE(dialog.isVisible());
    // Each run initialises the dialog again; the binding happens once.
    EXPECT_EQ(dialog.initCalls, 2);
}

TEST_F(CommandTest, EnterInAFieldIsTheDefaultButton) {
    runner.PlanAction([&](QDialog&) {
        QTest::keyClick(Edit(dialog, kNameEdit), Qt::Key_Return);
        QTest::keyClick(Edit(dialog, kNameEdit), Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);  // nothing ended it
    EXPECT_EQ(dialog.goClicks, 2);
}

TEST_F(CommandTest, EnterOnAFocusedPushButtonPressesThatButton) {
    runner.PlanAction([](QDialog& d) {
        QWidget* ok = static_cast<Dialog&>(d).GetDlgItem(kIdOk);
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(dialog.goClicks, 0);
}

TEST_F(CommandTest, OkClosesOnlyAfterAReadThatSucceeds) {
    // The seam records the dialog, then the box asked for inside it.
    runner.PlanAction([&](QDialog&) {
        Edit(dialog, kCountEdit)->setText(QStringLiteral("abc"));
        QTest::mouseClick(dialog.GetDlgItem(kIdOk), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), 0) << "a refused read must not close the dialog";
        Edit(dialog, kCountEdit)->setText(QStringLiteral("600"));
        QTest::mouseClick(dialog.GetDlgItem(kIdOk), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), 0);
        Edit(dialog, kCountEdit)->setText(QStringLiteral("60"));
        QTest::mouseClick(dialog.GetDlgItem(kIdOk), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(dialog.m_count, 60);

    const std::vector<ModalRequest>& requests = runner.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, ModalRequest::Kind::Dialog);
    EXPECT_EQ(requests[0].className, QStringLiteral("tervane::testing::TestDialog"));
    EXPECT_EQ(requests[0].templateId, 9001);
    EXPECT_EQ(requests[0].caption, QStringLiteral("  Test Dialog"));
    EXPECT_EQ(requests[1].kind, ModalRequest::Kind::MessageBox);
    EXPECT_EQ(requests[1].caption, QStringLiteral("Velmora"));
    EXPECT_EQ(requests[1].text, QStringLiteral("Please enter an integer."));
    EXPECT_EQ(requests[2].text, QStringLiteral("Please enter an integer between 1 and 500."));
}

TEST_F(CommandTest, CancelClosesWithoutReading) {
    runner.PlanAction([&](QDialog&) {
        Edit(dialog, kCountEdit)->setText(QStringLiteral("abc"));
        QTest::mouseClick(dialog.GetDlgItem(kIdCancel), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_EQ(dialog.m_count, 7);
    EXPECT_EQ(runner.Requests().size(), 1u);
}

TEST_F(CommandTest, APlannedResultIsWhatDoModalReturns) {
    runner.PlanResult(kIdOk);
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(MessageBox(QStringLiteral("Windows sockets initialization failed.")), kIdOk);
    ASSERT_EQ(runner.Requests().size(), 2u);
    EXPECT_EQ(runner.Requests()[1].caption, QStringLiteral("Velmora"));
}

TEST(MessageBoxes, AreCaptionedWithTheTitleWhiteWithBlackTextAndHaveOnlyOk) {
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner(runner);
    bool inspected = false;
    runner.PlanAction([&](QDialog& window) {
        auto box = qobject_cast<QMessageBox*>(&window);
        ASSERT_NE(box, nullptr);
        inspected = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Velmora"));
        EXPECT_EQ(box->text(), QStringLiteral("Windows sockets initialization failed."));
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(Qt::black));
    });
    EXPECT_EQ(MessageBox(QStringLiteral("Windows sockets initialization failed.")), kIdOk);
    EXPECT_TRUE(inspected);
}

TEST(DialogRun, AMissingTemplateEndsDoModalAtOnce) {
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner(runner);
    Dialog dialog(4242);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(runner.Requests().empty());
}

TEST(DialogRun, CentresOverItsOwnerAndIsWhiteWithBlackText) {
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner(runner);
    QWidget owner;
    owner.setGeometry(100, 120, 600, 400);
    owner.show();
    TestDialog dialog;
    dialog.setParent(&owner, dialog.windowFlags());
    dialog.DoModal();
    EXPECT_LE((dialog.geometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(dialog.palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dialog.GetDlgItem(kNameEdit)->palette().color(QPalette::WindowText),
              QColor(Qt::black));
}

struct RealExecCase {
    const char* name;
    int buttonId;  // 0: press Escape
    int expected;
};

void PrintTo(const RealExecCase& c, std::ostream* out) {
    *out << c.name;
}

class RealExecTest : public ::testing::TestWithParam<RealExecCase> {};

TEST_P(RealExecTest, ExecEndsWithTheAnswerOfTheButtonPressed) {
    const RealExecCase& c = GetParam();
    TestDialog dialog;
    bool answered = false;
    QTimer::singleShot(0, &dialog, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != &dialog)
            return;
        answered = true;
        if (c.buttonId)
            QTest::mouseClick(dialog.GetDlgItem(c.buttonId), Qt::LeftButton);
        else
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
    });
    // Safety net: never hang the suite if the dialog did not come up.
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(-99); });
    EXPECT_EQ(dialog.DoModal(), c.expected);
    EXPECT_TRUE(answered);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RealExecTest,
                         ::testing::Values(RealExecCase{"Ok", kIdOk, kIdOk},
                                           RealExecCase{"Cancel", kIdCancel, kIdCancel},
                                           RealExecCase{"Escape", 0, kIdCancel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogRun, ARefusalDuringARealRunKeepsItsFocusMoveFromTheHandlers) {
    // exec() of the dialog, and inside it exec() of the refusal's box: when
    // the box closes and the dialog is active again, the focus that the
    // refusal put into the field must not reach the field's focus handler.
    TestDialog dialog;
    std::vector<QString> boxes;
    int focusBeforeRead = -1;
    QTimer::singleShot(0, &dialog, [&] {
        if (QApplication::activeModalWidget() != &dialog)
            return;
        Edit(dialog, kNameEdit)->setFocus();
        QCoreApplication::processEvents();
        Edit(dialog, kCountEdit)->setText(QStringLiteral("abc"));
        focusBeforeRead = dialog.countFocus;
        QTimer::singleShot(0, &dialog, [&] {
            if (auto box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text());
                box->button(QMessageBox::Ok)->click();
            }
        });
        dialog.SendCommand(kIdOk);
        QTimer::singleShot(100, &dialog, [&] { dialog.done(77); });
    });
    QTimer::singleShot(5000, &dialog, [&] {
        if (auto box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->done(0);
        dialog.done(-99);
    });
    EXPECT_EQ(dialog.DoModal(), 77);
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("Please enter an integer.")});
    EXPECT_EQ(dialog.countFocus, focusBeforeRead);
    EXPECT_EQ(dialog.focusWidget(), Edit(dialog, kCountEdit));
}

class TestForm : public Form {
public:
    TestForm() : Form(TestTemplate()) {
        MapMessage(kIdOk, Notification::Clicked, &TestForm::OnOkButton);
    }
    int m_count = 5;
    int okClicks = 0;
    int countChanges = 0;

protected:
    void DoDataExchange(DataExchange& dx) override {
        DDX_Text(dx, kCountEdit, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 9);
    }

private:
    void OnOkButton() { ++okClicks; }
};

TEST(FormHost, AChildFormUsesTheSameBuilderExchangeAndTable) {
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner(runner);
    QWidget window;
    TestForm form;
    form.setParent(&window);
    ASSERT_TRUE(form.Create());
    EXPECT_EQ(form.size(), form.Controls().Units().ToPixels(QSize(200, 150)));
    form.OnInitialUpdate();
    auto count = qobject_cast<QLineEdit*>(form.GetDlgItem(kCountEdit));
    EXPECT_EQ(count->text(), QStringLiteral("5"));

    count->setText(QStringLiteral("12"));
    EXPECT_FALSE(form.UpdateData(true));
    EXPECT_EQ(form.m_count, 12);
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<QString>{QStringLiteral("Please enter an integer between 1 and 9.")});
    EXPECT_EQ(window.focusWidget(), count);

    // Button 1 is a plain command on a form: its handler, and no closing.
    QTest::mouseClick(form.GetDlgItem(kIdOk), Qt::LeftButton);
    EXPECT_EQ(form.okClicks, 1);
}

}  // namespace
}  // namespace tervane::testing
