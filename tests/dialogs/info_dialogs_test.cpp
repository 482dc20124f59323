// The six information and message dialogs, checked against their
// descriptions: captions and texts, rectangles, focus and tab order, the
// ways to close them, the disclaimer's answer, and the button colours.
#include "dialogs/info_dialogs.h"
#include "res/resource_ids.h"

#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"
#include "widgets/tint_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

namespace tervane {
namespace {

// Read while the program loads, before any test has run a dialog (the flag
// is constant-initialised, so this read sees its initial value).
const bool kAcceptedAtLoad = DisclaimerAccepted;

TEST(DisclaimerAnswer, IsFalseWhenTheProgramLoads) {
    EXPECT_FALSE(kAcceptedAtLoad);
}

struct ExpectedControl {
    int id;
    ControlKind kind;
    const char* text;
    QRect rect;
};

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<Dialog>()> make;
    int templateId;
    QString caption;
    QSize size;
    std::vector<ExpectedControl> controls;  // in template order
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int N = kNoControlId;
const char* const kIntro =
    "Velmora is a simple analysis tool that solves for gear train solutions based on user defined "
    "ranges on the "
    "number of teeth on individual gears and a specified reduction.";

template <class T>
std::function<std::unique_ptr<Dialog>()> Maker() {
    return [] {
        return std::make_unique<T>();
    };
}

std::vector<DialogCase> Cases() {
    using K = ControlKind;
    return {
        {"About",
         Maker<CAboutDlg>(),
         IDD_ABOUTBOX,
         "About Velmora",
         {342, 178},
         {{N, K::Icon, "128", {4, 5, 20, 20}},
          {N, K::Static, "Velmora V1.0", {28, 16, 118, 8}},
          {N, K::Static, kIntro, {4, 28, 223, 26}},
          {N, K::Bitmap, "163", {233, 0, 107, 83}},
          {1, K::PushButton, "OK", {231, 150, 106, 25}}}},
        {"Instructions",
         Maker<CInstructionsDlg>(),
         IDD_INSTRUCTIONS,
         "Velmora Instructions...",
         {311, 289},
         {{N, K::Static, kIntro, {9, 7, 301, 17}},
          {N,
           K::Static,
           "Edit controls are used to represent gears shown in profile. ",
           {9, 26, 301, 8}},
          {N, K::Static, "To run Velmora, simply:", {9, 40, 301, 9}},
          {N, K::Static, "1)", {18, 50, 8, 8}},
          {N,
           K::Static,
           "Specify single, double or triple (if applicable) reduction in the combo box labeled "
           "\"Choose Number of "
           "Gears\".  Each solution is mutually exclusive in that no single reduction solutions "
           "will be shown within "
           "the double reduction solution, etc.",
           {28, 50, 273, 25}},
          {N, K::Static, "2)", {18, 80, 8, 8}},
          {N, K::Static, "Specify the desired target gear ratio.", {28, 80, 247, 8}},
          {N, K::Static, "3)", {18, 92, 8, 8}},
          {N,
           K::Static,
           "Specify the convergence range (real).  This value represents the accuracy of the "
           "actual solutions output "
           "in the form of:",
           {28, 92, 247, 17}},
          {N,
           K::Static,
           "calculated reduction = target reduction +/- convergence range",
           {43, 110, 218, 8}},
          {N, K::Static, "4)", {18, 123, 8, 8}},
          {N,
           K::Static,
           "Input the maximum number of solutions to be output (integer; default = 200, maximum = "
           "500).  If the "
           "maximum number of solutions are found before checking all possible combinations of "
           "gears, a dialog box "
           "will pop-up to alert the analyst.",
           {28, 123, 273, 25}},
          {N, K::Static, "5)", {18, 152, 8, 8}},
          {N,
           K::Static,
           "Specify a maximum and minimum number of teeth on each gear by inputting integer values "
           "in the controls "
           "above each gear.",
           {28, 152, 273, 16}},
          {N, K::Static, "A)", {28, 173, 8, 8}},
          {N,
           K::Static,
           "The minimum number of teeth on a gear can not exceed the maximum.",
           {39, 172, 249, 8}},
          {N, K::Static, "B)", {28, 184, 8, 8}},
          {N,
           K::Static,
           "The number of teeth on a gear can be fixed by setting the maximum equal to the minimum "
           "number of teeth.",
           {39, 183, 249, 15}},
          {N,
           K::Static,
           "Quadrel lists the solutions that meet the specified criteria.  These solutions are "
           "sorted for accuracy "
           "based on the absolute value of the difference between the actual reduction and target "
           "reduction. ",
           {9, 205, 301, 26}},
          {N,
           K::Static,
           "Double-click on any solution to make it appear in the profile view of the gear train.  "
           "The spin control "
           "buttons can be used to manipulate the numbers of teeth on individual gears.  The "
           "calcuated gear ratio and "
           "difference are updated dynamically.",
           {9, 235, 301, 27}},
          {1, K::PushButton, "OK", {27, 263, 229, 18}}}},
        {"Disclaimer",
         Maker<CDisclaimerDlg>(),
         IDD_DISCLAIMER,
         QString(24, QLatin1Char(' ')) + "Velmora V1.0",
         {304, 161},
         {{N, K::Icon, "128", {22, 10, 20, 20}},
          {N, K::GroupBox, "", {3, 30, 184, 130}},
          {N, K::Static, nullptr, {7, 38, 177, 26}},
          {N,
           K::Static,
           "As is the case with any analysis tool, the accuracy of the solutions provided should "
           "be independently "
           "verified before incorporating into designs.",
           {7, 68, 177, 26}},
          {N, K::Static, nullptr, {8, 98, 171, 26}},
          {1, K::PushButton, "I AGREE", {15, 132, 70, 20}},
          {2, K::PushButton, "I DISAGREE", {101, 132, 70, 20}},
          {N, K::Bitmap, "163", {197, 0, 107, 83}}}},
        {"NoConvergence",
         Maker<CNoConvergenceDlg>(),
         IDD_NO_CONVERGENCE,
         QString(22, QLatin1Char(' ')) + "No Convergence",
         {203, 79},
         {{1, K::PushButton, "OK", {8, 49, 183, 21}},
          {IDC_NO_CONVERGENCE_TEXT, K::Static, "The solution did not converge.", {5, 0, 99, 8}},
          {N, K::Static, "TRY:", {5, 9, 191, 8}},
          {N, K::Static, "1)  Increasing the value for the Convergence Range.", {11, 18, 191, 8}},
          {N, K::Static, "2)  Increase the range of teeth on individual gears.", {11, 27, 191, 8}},
          {N, K::Static, "3)  Increasing the number of gears.", {11, 36, 191, 8}}}},
        {"MaxSolutions",
         Maker<CMaxSolutionsDlg>(),
         IDD_MAX_SOLUTIONS,
         "Maximum Number of Solutions Exceeded...",
         {201, 81},
         {{1, K::PushButton, "OK", {7, 54, 186, 20}},
          {IDC_MAX_SOLUTIONS_TEXT,
           K::Static,
           "The maximum number of solutions was found.  Solutions other than those shown may "
           "exist. ",
           {14, 1, 148, 18}},
          {IDC_MAX_SOLUTIONS_TRY1,
           K::Static,
           "TRY:  1. Increasing the maximum number of solutions sought.",
           {8, 20, 193, 8}},
          {IDC_MAX_SOLUTIONS_TRY2,
           K::Static,
           "2. Decreasing the value of the convergence range.",
           {29, 28, 172, 8}},
          {IDC_MAX_SOLUTIONS_TRY3,
           K::Static,
           "3. Narrowing the range of gear teeth",
           {29, 36, 172, 8}},
          {IDC_MAX_SOLUTIONS_TRY4,
           K::Static,
           "4. Decrease the number of gears.",
           {29, 44, 106, 8}}}},
        {"CalcStopped",
         Maker<CCalcStoppedDlg>(),
         IDD_CALC_STOPPED,
         QString(10, QLatin1Char(' ')) + "Calculation Stopped...",
         {148, 52},
         {{1, K::PushButton, "OK", {10, 29, 124, 20}},
          {IDC_CALC_STOPPED_TEXT1,
           K::Static,
           "Calculation was terminated prematurely.",
           {11, 2, 126, 8}},
          {IDC_CALC_STOPPED_TEXT2, K::Static, "Other solutions may exist.", {30, 14, 80, 8}}}},
    };
}

QString ShownText(QWidget* widget) {
    if (auto label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    return {};
}

// The most common colour of an image region, and whether any pixel is dark.
bool HasDarkPixel(const QImage& image, const QRect& region) {
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 80)
                return true;
        }
    }
    return false;
}

class InfoDialogTest : public ::testing::TestWithParam<DialogCase> {
protected:
    void SetUp() override {
        dialog = GetParam().make();
        ASSERT_TRUE(dialog->Create());
    }

    // The colour buttons of the dialog, in template order.
    std::vector<CTintButton*> Buttons() const {
        std::vector<CTintButton*> buttons;
        for (const BuiltControl& built : dialog->Controls().Controls()) {
            if (built.control->kind == ControlKind::PushButton)
                buttons.push_back(qobject_cast<CTintButton*>(built.widget));
        }
        return buttons;
    }

    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
    std::unique_ptr<Dialog> dialog;
};

TEST_P(InfoDialogTest, CaptionSizeAndFontAreTheTemplates) {
    const DialogCase& c = GetParam();
    EXPECT_EQ(dialog->TemplateId(), c.templateId);
    EXPECT_EQ(dialog->windowTitle(), c.caption);
    EXPECT_EQ(dialog->size(), dialog->Controls().Units().ToPixels(c.size));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "a modal frame does not resize";
    EXPECT_EQ(dialog->Controls().Template().fontFace, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(dialog->Controls().Template().fontPoints, 8);
    EXPECT_EQ(dialog->Controls().LayoutFont().pixelSize(), 11);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog->windowIcon().isNull());
}

TEST_P(InfoDialogTest, ControlsShowTheirTextsAtTheirRectangles) {
    const DialogCase& c = GetParam();
    const std::vector<BuiltControl>& built = dialog->Controls().Controls();
    ASSERT_EQ(built.size(), c.controls.size());
    const DialogUnits& units = dialog->Controls().Units();
    for (std::size_t i = 0; i < built.size(); ++i) {
        const ExpectedControl& expected = c.controls[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(built[i].control->id, expected.id);
        EXPECT_EQ(built[i].control->kind, expected.kind);
        EXPECT_EQ(built[i].control->rect, expected.rect);
        QWidget* widget = built[i].widget;
        const QRect pixels = units.ToPixels(expected.rect);
        switch (expected.kind) {
        case ControlKind::Icon:
            // An icon control takes the icon's size at its position.
            EXPECT_EQ(widget->geometry(), QRect(pixels.topLeft(), QSize(32, 32)));
            EXPECT_FALSE(qobject_cast<QLabel*>(widget)->pixmap().isNull());
            break;
        case ControlKind::Bitmap:
            EXPECT_EQ(widget->geometry(), QRect(pixels.topLeft(), QSize(160, 135)));
            EXPECT_FALSE(qobject_cast<QLabel*>(widget)->pixmap().isNull());
            break;
        default:
            EXPECT_EQ(widget->geometry(), pixels);
            if (expected.text) {
                EXPECT_EQ(ShownText(widget), QString::fromUtf8(expected.text));
            }
        }
        if (expected.kind == ControlKind::Static) {
            auto label = qobject_cast<QLabel*>(widget);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->wordWrap());
            EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
            // The whole text fits its rectangle in the font the dialog draws in.
            const int needed = label->heightForWidth(label->width());
            EXPECT_GT(needed, 0);
            EXPECT_LE(needed, label->height()) << ShownText(widget).toStdString();
        }
    }
}

TEST_P(InfoDialogTest, FocusStartsOnTheFirstButtonAndOnlyButtonsAreTabStops) {
    const std::vector<CTintButton*> buttons = Buttons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(dialog->focusWidget(), buttons.front());
    for (const BuiltControl& built : dialog->Controls().Controls()) {
        const bool isButton = built.control->kind == ControlKind::PushButton;
        EXPECT_EQ(built.control->Has(StyleTabStop), isButton);
        EXPECT_EQ(bool(built.widget->focusPolicy() & Qt::TabFocus), isButton);
        if (isButton) {
            EXPECT_TRUE(built.control->Has(StyleOwnerDraw));
        }
    }
    if (buttons.size() == 2) {
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), buttons[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), buttons[0]);
    }
}

TEST_P(InfoDialogTest, ButtonsAreColourButtonsInTheProgramsColours) {
    dialog->show();
    for (CTintButton* button : Buttons()) {
        ASSERT_NE(button, nullptr) << "every button is bound as a CTintButton";
        const QImage face = button->grab().toImage();
        const QPoint inside(6, face.height() / 2);
        EXPECT_EQ(QColor(face.pixel(inside)), kButtonFaceColor);
        EXPECT_TRUE(HasDarkPixel(face, face.rect().adjusted(6, 6, -6, -6)))
            << "the caption is drawn in black";
        button->setEnabled(false);
        EXPECT_EQ(QColor(button->grab().toImage().pixel(inside)), kButtonDisabledFaceColor);
        button->setEnabled(true);
    }
    // The members are the buttons the template made.
    if (auto one = dynamic_cast<COneButtonDlg*>(dialog.get())) {
        EXPECT_EQ(one->m_okButton, dialog->GetDlgItem(kIdOk));
    }
    if (auto disclaimer = dynamic_cast<CDisclaimerDlg*>(dialog.get())) {
        EXPECT_EQ(disclaimer->m_agreeButton, dialog->GetDlgItem(1));
        EXPECT_EQ(disclaimer->m_disagreeButton, dialog->GetDlgItem(2));
    }
}

TEST_P(InfoDialogTest, TextsAreBlackOnWhite) {
    dialog->show();
    const QImage image = dialog->grab().toImage();
    // A corner no control covers.
    EXPECT_EQ(QColor(image.pixel(image.width() - 2, image.height() - 2)), QColor(Qt::white));
    for (const BuiltControl& built : dialog->Controls().Controls()) {
        if (built.control->kind != ControlKind::Static)
            continue;
        const QRect area = built.widget->geometry();
        EXPECT_TRUE(HasDarkPixel(image, area)) << ShownText(built.widget).toStdString();
        EXPECT_EQ(QColor(image.pixel(area.topLeft())), QColor(Qt::white));
    }
}

TEST_P(InfoDialogTest, WritesAScreenshot) {
    dialog->show();
    // Beside the test program, inside the build tree.
    const QString folder = QStringLiteral(TERVANE_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/dialog_%1.png").arg(GetParam().templateId);
    ASSERT_TRUE(dialog->grab().save(path));
    EXPECT_EQ(QImage(path).size(), dialog->size());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, InfoDialogTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing paths of the five one-button dialogs.
enum class Close { OkButton, Enter, Escape, CloseBox };

struct CloseCase {
    const char* name;
    Close how;
    int expected;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

void CloseDialog(QDialog& d, Close how) {
    auto& dialog = static_cast<Dialog&>(d);
    d.show();
    switch (how) {
    case Close::OkButton:
        QTest::mouseClick(dialog.GetDlgItem(kIdOk), Qt::LeftButton);
        break;
    case Close::Enter:
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        break;
    case Close::Escape:
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
        break;
    case Close::CloseBox:
        d.close();
        break;
    }
}

const CloseCase kCloses[] = {
    {"OkButton", Close::OkButton, kIdOk},
    {"Enter", Close::Enter, kIdOk},
    {"Escape", Close::Escape, kIdCancel},
    {"CloseBox", Close::CloseBox, kIdCancel},
};

class OneButtonCloseTest : public ::testing::TestWithParam<std::tuple<DialogCase, CloseCase>> {};

TEST_P(OneButtonCloseTest, EndsTheRunWithItsAnswer) {
    const auto& [dialogCase, closeCase] = GetParam();
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner(runner);
    std::unique_ptr<Dialog> dialog = dialogCase.make();
    const Close how = closeCase.how;
    runner.PlanAction([how](QDialog& d) { CloseDialog(d, how); });
    DisclaimerAccepted = true;
    EXPECT_EQ(dialog->DoModal(), closeCase.expected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(DisclaimerAccepted) << "only the disclaimer writes it";
    ASSERT_EQ(runner.Requests().size(), 1u);
    EXPECT_EQ(runner.Requests()[0].templateId, dialogCase.templateId);
    EXPECT_EQ(runner.Requests()[0].caption, dialogCase.caption);
}

std::vector<DialogCase> OneButtonCases() {
    std::vector<DialogCase> cases;
    for (DialogCase& c : Cases()) {
        if (c.templateId != IDD_DISCLAIMER)
            cases.push_back(std::move(c));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OneButtonCloseTest,
                         ::testing::Combine(::testing::ValuesIn(OneButtonCases()),
                                            ::testing::ValuesIn(kCloses)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(InfoDialogs, RecordTheirClassThroughTheSeam) {
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner(runner);
    CAboutDlg().DoModal();
    CNoConvergenceDlg().DoModal();
    CDisclaimerDlg().DoModal();
    ASSERT_EQ(runner.Requests().size(), 3u);
    EXPECT_EQ(runner.Requests()[0].className, QStringLiteral("tervane::CAboutDlg"));
    EXPECT_EQ(runner.Requests()[1].className, QStringLiteral("tervane::CNoConvergenceDlg"));
    EXPECT_EQ(runner.Requests()[2].className, QStringLiteral("tervane::CDisclaimerDlg"));
}

struct DisclaimerCase {
    const char* name;
    std::function<void(CDisclaimerDlg&)> answer;
    bool acceptedBefore;
    int expectedResult;
    bool acceptedAfter;
};

void PrintTo(const DisclaimerCase& c, std::ostream* out) {
    *out << c.name;
}

class DisclaimerTest : public ::testing::TestWithParam<DisclaimerCase> {};

TEST_P(DisclaimerTest, TheAnswerReachesDisclaimerAccepted) {
    const DisclaimerCase& c = GetParam();
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner(runner);
    CDisclaimerDlg dialog;
    runner.PlanAction([&](QDialog&) {
        dialog.show();
        c.answer(dialog);
    });
    DisclaimerAccepted = c.acceptedBefore;
    EXPECT_EQ(dialog.DoModal(), c.expectedResult);
    EXPECT_EQ(DisclaimerAccepted, c.acceptedAfter);
    EXPECT_FALSE(dialog.isVisible());
}

const DisclaimerCase kDisclaimerAnswers[] = {
    {"IAgree", [](CDisclaimerDlg& d) { QTest::mouseClick(d.m_agreeButton, Qt::LeftButton); }, true,
     kIdOk, true},
    {"IAgreeLeavesARefusalStanding",
     [](CDisclaimerDlg& d) { QTest::mouseClick(d.m_agreeButton, Qt::LeftButton); }, false, kIdOk,
     false},
    {"EnterWhereTheFocusStarts",
     [](CDisclaimerDlg& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }, true, kIdOk,
     true},
    {"IDisagree", [](CDisclaimerDlg& d) { QTest::mouseClick(d.m_disagreeButton, Qt::LeftButton); },
     true, kIdCancel, false},
    {"EnterOnIDisagree",
     [](CDisclaimerDlg& d) {
         d.m_disagreeButton->setFocus();
         QTest::keyClick(d.m_disagreeButton, Qt::Key_Return);
     },
     true, kIdCancel, false},
    {"SpaceOnIDisagree",
     [](CDisclaimerDlg& d) {
         d.m_disagreeButton->setFocus();
         QTest::keyClick(d.m_disagreeButton, Qt::Key_Space);
     },
     true, kIdCancel, false},
    {"Escape", [](CDisclaimerDlg& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); }, true,
     kIdCancel, false},
    {"CloseBox", [](CDisclaimerDlg& d) { d.close(); }, true, kIdCancel, false},
};

INSTANTIATE_TEST_SUITE_P(Answers, DisclaimerTest, ::testing::ValuesIn(kDisclaimerAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tervane
