// The contact ratio dialog through its widgets: opening state, CALCULATE,
// unit switches, the pressure angle text, focus into an input, refused
// fields, OK and Cancel, and degenerate input.
#include "dialogs/contact_ratio_dlg.h"
#include "common/number_text.h"
#include "res/resource_ids.h"

#include "framework/controls.h"
#include "framework/data_exchange.h"
#include "tests/geometry/worked_examples.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace tervane {
namespace {

// The shown result fields, with the field of GearPairGeometry each shows.
const std::map<int, std::string_view> kResultFields{
    {IDC_CR_PITCH_DIAMETER1, "pitchDiameter1"}, {IDC_CR_PITCH_DIAMETER2, "pitchDiameter2"},
    {IDC_CR_OUTER_RADIUS1, "outerRadius1"},     {IDC_CR_OUTER_RADIUS2, "outerRadius2"},
    {IDC_CR_BASE_RADIUS1, "baseRadius1"},       {IDC_CR_BASE_RADIUS2, "baseRadius2"},
    {IDC_CR_CENTER_DISTANCE, "centerDistance"}, {IDC_CR_CONTACT_RATIO, "contactRatio"},
};

const char* ExpectedText(const geometry_examples::WorkedExample& e, std::string_view field) {
    for (std::size_t i = 0; i < kGearPairFields.size(); ++i) {
        if (kGearPairFields[i].name == field)
            return e.shown[i];
    }
    return "";
}

class ContactRatioDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create());
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    QString Text(int id) const { return ControlText(dialog.GetDlgItem(id)); }
    std::string Shown(int id) const { return Text(id).toStdString(); }
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)); }
    QComboBox* Combo() const {
        return qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_CR_PRESSURE_ANGLE));
    }
    bool Checked(int id) const { return dialog.IsDlgButtonChecked(id); }

    void Click(int id) {
        auto button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Type(int id, const QString& text) { Edit(id)->setText(text); }

    std::map<int, QString> AllTexts() const {
        std::map<int, QString> texts;
        for (int id : {IDC_CR_TOOTH_SIZE, IDC_CR_TEETH1, IDC_CR_TEETH2, IDC_CR_PRESSURE_ANGLE})
            texts[id] = Text(id);
        for (const auto& [id, field] : kResultFields)
            texts[id] = Text(id);
        return texts;
    }

    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
    CContactRatioDlg dialog;
};

TEST_F(ContactRatioDlgTest, OpensWithTheDefaultsPitchCheckedAndFocusOnCalculate) {
    for (const auto& [id, field] : kResultFields)
        EXPECT_EQ(Text(id), QStringLiteral("0")) << field;
    EXPECT_EQ(Text(IDC_CR_TOOTH_SIZE), QStringLiteral("48"));
    EXPECT_EQ(Text(IDC_CR_TEETH1), QStringLiteral("20"));
    EXPECT_EQ(Text(IDC_CR_TEETH2), QStringLiteral("20"));
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("20"));
    EXPECT_TRUE(Checked(IDC_CR_PITCH));
    EXPECT_FALSE(Checked(IDC_CR_MODULE));
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDC_CR_CALCULATE));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Velmora"));
    // The list: three items with five leading blanks, in sorted order.
    ASSERT_EQ(Combo()->count(), 3);
    EXPECT_EQ(Combo()->itemText(0), QStringLiteral("     14.5"));
    EXPECT_EQ(Combo()->itemText(1), QStringLiteral("     20"));
    EXPECT_EQ(Combo()->itemText(2), QStringLiteral("     25"));
    // The application icon, once the program's pictures provide one.
    EXPECT_EQ(dialog.windowIcon().isNull(),
              QPixmap(QStringLiteral(":/images/icon_128.png")).isNull());
    EXPECT_TRUE(runner.Requests().empty());
}

class ContactRatioWorkedExampleTest
    : public ContactRatioDlgTest,
      public ::testing::WithParamInterface<geometry_examples::WorkedExample> {};

// Each worked example entered as a user would: the unit chosen first (which
// converts the shown size), then the counts, the size and the angle typed.
TEST_P(ContactRatioWorkedExampleTest, CalculateShowsTheDocumentedValues) {
    const geometry_examples::WorkedExample& e = GetParam();
    if (e.unit == ToothSizeUnit::Module)
        Click(IDC_CR_MODULE);
    Type(IDC_CR_TEETH1, QString::number(e.teeth1));
    Type(IDC_CR_TEETH2, QString::number(e.teeth2));
    Type(IDC_CR_TOOTH_SIZE, QString::number(e.toothSize, 'g', 17));
    Combo()->setEditText(QString::number(e.angle, 'g', 17));
    Click(IDC_CR_CALCULATE);

    for (const auto& [id, field] : kResultFields)
        EXPECT_TRUE(geometry_examples::ShowsAs(field, Shown(id), ExpectedText(e, field)));
    // The members that are not shown hold their results too.
    EXPECT_TRUE(geometry_examples::ShowsAs("pitchRadius1", FormatGeneral(dialog.m_pitchRadius1),
                                           ExpectedText(e, "pitchRadius1")));
    EXPECT_TRUE(geometry_examples::ShowsAs("pitchRadius2", FormatGeneral(dialog.m_pitchRadius2),
                                           ExpectedText(e, "pitchRadius2")));
    EXPECT_TRUE(geometry_examples::ShowsAs("circularPitch", FormatGeneral(dialog.m_circularPitch),
                                           ExpectedText(e, "circularPitch")));
    EXPECT_EQ(dialog.m_pressureAngle, e.angle);
    EXPECT_TRUE(runner.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ContactRatioDlg, ContactRatioWorkedExampleTest,
    ::testing::ValuesIn(geometry_examples::kWorkedExamples),
    [](const ::testing::TestParamInfo<geometry_examples::WorkedExample>& info) {
        return std::string(info.param.name);
    });

TEST_F(ContactRatioDlgTest, EnterInAnInputRunsCalculate) {
    Edit(IDC_CR_TEETH2)->setFocus(Qt::TabFocusReason);
    Type(IDC_CR_TEETH2, QStringLiteral("40"));
    Type(IDC_CR_TOOTH_SIZE, QStringLiteral("10"));
    QTest::keyClick(Edit(IDC_CR_TEETH2), Qt::Key_Return);
    EXPECT_EQ(Text(IDC_CR_CENTER_DISTANCE), QStringLiteral("3"));
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER2), QStringLiteral("4"));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ContactRatioDlgTest, ModuleAndPitchConvertTheSizeAndRecompute) {
    Click(IDC_CR_CALCULATE);
    const QString ratio = Text(IDC_CR_CONTACT_RATIO);
    EXPECT_EQ(ratio, QStringLiteral("1.55683830343953"));

    Click(IDC_CR_MODULE);
    EXPECT_TRUE(Checked(IDC_CR_MODULE));
    EXPECT_FALSE(Checked(IDC_CR_PITCH));
    EXPECT_TRUE(dialog.m_moduleMode);
    EXPECT_FALSE(dialog.m_pitchMode);
    EXPECT_EQ(Text(IDC_CR_TOOTH_SIZE), QStringLiteral("0.529166666666667"));
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER1), QStringLiteral("10.5833333333333"));
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER2), QStringLiteral("10.5833333333333"));
    EXPECT_EQ(Text(IDC_CR_CENTER_DISTANCE), QStringLiteral("10.5833333333333"));
    EXPECT_EQ(Text(IDC_CR_OUTER_RADIUS1), QStringLiteral("5.82083333333333"));
    EXPECT_EQ(Text(IDC_CR_CONTACT_RATIO), ratio);

    // A second click on the checked button does nothing: not even a read,
    // so a changed count stays unread and nothing is recomputed.
    const std::map<int, QString> before = AllTexts();
    Type(IDC_CR_TEETH1, QStringLiteral("30"));
    Click(IDC_CR_MODULE);
    EXPECT_EQ(dialog.m_teeth1, 20);
    Type(IDC_CR_TEETH1, QStringLiteral("20"));
    EXPECT_EQ(AllTexts(), before);

    Click(IDC_CR_PITCH);
    EXPECT_TRUE(Checked(IDC_CR_PITCH));
    EXPECT_FALSE(Checked(IDC_CR_MODULE));
    EXPECT_TRUE(dialog.m_pitchMode);
    EXPECT_FALSE(dialog.m_moduleMode);
    EXPECT_EQ(Text(IDC_CR_TOOTH_SIZE), QStringLiteral("48"));
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER1), QStringLiteral("0.416666666666667"));
    EXPECT_EQ(Text(IDC_CR_OUTER_RADIUS2), QStringLiteral("0.229166666666667"));
    EXPECT_EQ(Text(IDC_CR_CENTER_DISTANCE), QStringLiteral("0.416666666666667"));
    EXPECT_EQ(Text(IDC_CR_CONTACT_RATIO), ratio);
    EXPECT_TRUE(runner.Requests().empty());
}

TEST_F(ContactRatioDlgTest, CalculateFollowsTheRadioButton) {
    // Checked by the program, so m_pitchMode stays true: the unit still
    // comes from the button, and no conversion takes place.
    dialog.CheckDlgButton(IDC_CR_MODULE, true);
    ASSERT_FALSE(Checked(IDC_CR_PITCH));
    Type(IDC_CR_TOOTH_SIZE, QStringLiteral("2"));
    Click(IDC_CR_CALCULATE);
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER1), QStringLiteral("40"));
    EXPECT_EQ(Text(IDC_CR_TOOTH_SIZE), QStringLiteral("2"));
    EXPECT_TRUE(dialog.m_pitchMode);
}

TEST_F(ContactRatioDlgTest, ChoosingAnAngleFromTheList) {
    Combo()->setCurrentIndex(0);
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("     14.5"));
    Click(IDC_CR_CALCULATE);
    EXPECT_EQ(dialog.m_pressureAngle, 14.5);
    EXPECT_TRUE(geometry_examples::ShowsAs("contactRatio", Shown(IDC_CR_CONTACT_RATIO),
                                           "1.78737554944491"));
    // The write selects the item the text begins with; the text is kept.
    EXPECT_EQ(Combo()->currentText(), QStringLiteral("     14.5"));
}

TEST_F(ContactRatioDlgTest, AngleTextIsReadAsAtofReadsIt) {
    const struct {
        const char* text;
        double angle;
    } cases[] = {
        {"     25", 25.0}, {"22.5", 22.5}, {"  14.5 degrees", 14.5},
        {"20abc", 20.0},   {"-5", -5.0},   {"1e1", 10.0},
        {"", 0.0},         {"abc", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AngleFromText(QString::fromLatin1(c.text)), c.angle);
        Combo()->setEditText(QString::fromLatin1(c.text));
        Click(IDC_CR_CALCULATE);
        EXPECT_EQ(dialog.m_pressureAngle, c.angle);
        EXPECT_EQ(dialog.m_pressureAngleText, QString::fromLatin1(c.text));
    }
    // The last text gave zero degrees: the base radii are the pitch radii.
    EXPECT_EQ(Text(IDC_CR_BASE_RADIUS1), QStringLiteral("0.208333333333333"));
    EXPECT_TRUE(runner.Requests().empty());
}

TEST_F(ContactRatioDlgTest, FocusIntoAnInputZeroesOnlyThePairResults) {
    for (int id : {IDC_CR_TEETH1, IDC_CR_TEETH2, IDC_CR_TOOTH_SIZE, IDC_CR_PRESSURE_ANGLE}) {
        SCOPED_TRACE(id);
        Click(IDC_CR_CALCULATE);
        ASSERT_EQ(Text(IDC_CR_CENTER_DISTANCE), QStringLiteral("0.416666666666667"));
        ASSERT_EQ(Text(IDC_CR_CONTACT_RATIO), QStringLiteral("1.55683830343953"));
        QWidget* input = dialog.GetDlgItem(id);
        QTest::mouseClick(
            id == IDC_CR_PRESSURE_ANGLE ? static_cast<QWidget*>(Combo()->lineEdit()) : input,
            Qt::LeftButton);
        ASSERT_TRUE(input->hasFocus());
        EXPECT_EQ(Text(IDC_CR_CENTER_DISTANCE), QStringLiteral("0"));
        EXPECT_EQ(Text(IDC_CR_CONTACT_RATIO), QStringLiteral("0"));
        EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER1), QStringLiteral("0.416666666666667"));
        EXPECT_EQ(Text(IDC_CR_OUTER_RADIUS2), QStringLiteral("0.229166666666667"));
        EXPECT_EQ(Text(IDC_CR_BASE_RADIUS1), QStringLiteral("0.195769295997775"));
    }
    EXPECT_TRUE(runner.Requests().empty());
}

TEST_F(ContactRatioDlgTest, EmptyToothCountIsRefusedAndThePreviousCountUsed) {
    // The read takes the size before the refused count, then stops: the
    // second count, after it, is not read either.
    Type(IDC_CR_TOOTH_SIZE, QStringLiteral("10"));
    Type(IDC_CR_TEETH1, QString());
    Type(IDC_CR_TEETH2, QStringLiteral("40"));
    Click(IDC_CR_CALCULATE);

    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts().front(), IntegerRequiredMessage());
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDC_CR_TEETH1));
    EXPECT_EQ(Text(IDC_CR_TEETH1), QStringLiteral("20"));
    EXPECT_EQ(Text(IDC_CR_TEETH2), QStringLiteral("20"));
    // Computed with 20 and 20 teeth at P = 10; the focus the refusal moved
    // into the field is not the user's and blanks nothing.
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER1), QStringLiteral("2"));
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER2), QStringLiteral("2"));
    EXPECT_EQ(Text(IDC_CR_CENTER_DISTANCE), QStringLiteral("2"));
    EXPECT_NE(Text(IDC_CR_CONTACT_RATIO), QStringLiteral("0"));
}

TEST_F(ContactRatioDlgTest, SizeThatIsNoNumberIsRefusedAndShownAgain) {
    Type(IDC_CR_TOOTH_SIZE, QStringLiteral("ten"));
    Type(IDC_CR_TEETH1, QStringLiteral("40"));
    Click(IDC_CR_CALCULATE);
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts().front(), NumberRequiredMessage());
    EXPECT_EQ(Text(IDC_CR_TOOTH_SIZE), QStringLiteral("48"));
    EXPECT_EQ(Text(IDC_CR_TEETH1), QStringLiteral("20"));
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER1), QStringLiteral("0.416666666666667"));
}

TEST_F(ContactRatioDlgTest, DegenerateInputShowsNanAndLaterReadsStillWork) {
    Type(IDC_CR_TEETH1, QStringLiteral("0"));
    Click(IDC_CR_CALCULATE);
    EXPECT_EQ(Text(IDC_CR_OUTER_RADIUS1), QStringLiteral("nan"));
    EXPECT_EQ(Text(IDC_CR_CONTACT_RATIO), QStringLiteral("nan"));
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER1), QStringLiteral("0"));
    EXPECT_EQ(Text(IDC_CR_BASE_RADIUS1), QStringLiteral("0"));
    EXPECT_EQ(Text(IDC_CR_OUTER_RADIUS2), QStringLiteral("0.229166666666667"));

    // The shown "nan" reads back: the next CALCULATE is not refused.
    Type(IDC_CR_TEETH1, QStringLiteral("20"));
    Click(IDC_CR_CALCULATE);
    EXPECT_TRUE(runner.MessageTexts().empty());
    EXPECT_EQ(Text(IDC_CR_OUTER_RADIUS1), QStringLiteral("0.229166666666667"));
    EXPECT_EQ(Text(IDC_CR_CONTACT_RATIO), QStringLiteral("1.55683830343953"));
}

TEST_F(ContactRatioDlgTest, InfinitiesShowAndSurviveUnitSwitches) {
    Type(IDC_CR_TOOTH_SIZE, QStringLiteral("0"));
    Type(IDC_CR_TEETH1, QStringLiteral("-20"));
    Click(IDC_CR_CALCULATE);
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER1), QStringLiteral("-inf"));
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER2), QStringLiteral("inf"));
    EXPECT_EQ(Text(IDC_CR_CENTER_DISTANCE), QStringLiteral("nan"));  // (-20 + 20) / (0 + 0)
    EXPECT_EQ(Text(IDC_CR_CONTACT_RATIO), QStringLiteral("nan"));

    // Pitch 0 is module inf, and module inf is pitch 0 again.
    Click(IDC_CR_MODULE);
    EXPECT_EQ(Text(IDC_CR_TOOTH_SIZE), QStringLiteral("inf"));
    EXPECT_EQ(Text(IDC_CR_PITCH_DIAMETER2), QStringLiteral("inf"));
    Click(IDC_CR_PITCH);
    EXPECT_EQ(Text(IDC_CR_TOOTH_SIZE), QStringLiteral("0"));
    EXPECT_TRUE(runner.MessageTexts().empty());
}

TEST_F(ContactRatioDlgTest, ResultsShowTheirLeadingDigitsAndTheWholeValueAsTip) {
    Click(IDC_CR_CALCULATE);
    for (const auto& [id, field] : kResultFields) {
        SCOPED_TRACE(std::string(field));
        EXPECT_EQ(Edit(id)->cursorPosition(), 0);
        EXPECT_EQ(Edit(id)->toolTip(), Text(id));
    }
    EXPECT_EQ(Edit(IDC_CR_PITCH_DIAMETER1)->toolTip(), QStringLiteral("0.416666666666667"));
    EXPECT_EQ(Edit(IDC_CR_TOOTH_SIZE)->cursorPosition(), 0);
}

TEST_F(ContactRatioDlgTest, EveryControlHasAnAccessibleName) {
    for (const BuiltControl& built : dialog.Controls().Controls()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(built.widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
            << "control " << built.control->id;
    }
    EXPECT_EQ(Edit(IDC_CR_TEETH2)->accessibleName(), QStringLiteral("Second Gear Number Of Teeth"));
    EXPECT_EQ(Edit(IDC_CR_CONTACT_RATIO)->accessibleName(), QStringLiteral("Contact Ratio"));
}

TEST_F(ContactRatioDlgTest, ScreenshotAfterACalculation) {
    Click(IDC_CR_CALCULATE);
    const QDir dir(QStringLiteral(TERVANE_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QPixmap picture = dialog.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(dir.filePath(QStringLiteral("contact_ratio.png"))));
}

// OK and Cancel through a modal run, answered by the scripted runner.
class ContactRatioModalTest : public ::testing::Test {
protected:
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
};

QAbstractButton* Button(QDialog& d, int id) {
    return qobject_cast<QAbstractButton*>(static_cast<Dialog&>(d).GetDlgItem(id));
}

TEST_F(ContactRatioModalTest, OkWithValidFieldsCloses) {
    runner.PlanAction([](QDialog& d) { QTest::mouseClick(Button(d, kIdOk), Qt::LeftButton); });
    CContactRatioDlg dialog;
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    ASSERT_EQ(runner.Requests().size(), 1u);
    EXPECT_EQ(runner.Requests().front().templateId, 136);
    EXPECT_EQ(runner.Requests().front().className, QStringLiteral("tervane::CContactRatioDlg"));
}

TEST_F(ContactRatioModalTest, OkWithARefusedFieldStaysOpen) {
    int resultAfterFirstOk = -1;
    runner.PlanAction([&](QDialog& d) {
        auto& dialog = static_cast<Dialog&>(d);
        qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_CR_TEETH2))->setText(QString());
        QTest::mouseClick(Button(d, kIdOk), Qt::LeftButton);
        resultAfterFirstOk = d.result();
        qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_CR_TEETH2))->setText(QStringLiteral("30"));
        QTest::mouseClick(Button(d, kIdOk), Qt::LeftButton);
    });
    CContactRatioDlg dialog;
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    EXPECT_EQ(resultAfterFirstOk, 0);  // not ended by the refused read
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts().front(), IntegerRequiredMessage());
    EXPECT_EQ(dialog.m_teeth2, 30);
}

TEST_F(ContactRatioModalTest, CancelClosesWithoutReading) {
    runner.PlanAction([](QDialog& d) {
        qobject_cast<QLineEdit*>(static_cast<Dialog&>(d).GetDlgItem(IDC_CR_TEETH1))
            ->setText(QString());
        QTest::mouseClick(Button(d, kIdCancel), Qt::LeftButton);
    });
    CContactRatioDlg dialog;
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_TRUE(runner.MessageTexts().empty());
    EXPECT_EQ(dialog.m_teeth1, 20);
}

}  // namespace
}  // namespace tervane
