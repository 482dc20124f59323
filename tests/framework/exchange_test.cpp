// The data exchange: order, store-then-refuse, refusal messages and focus,
// number formats, combo and list exchange, and the guard that keeps writes
// away from the handlers.
#include "test_dialog.h"

#include "framework/data_exchange.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cmath>
#include <limits>

namespace tervane::testing {
namespace {

QLineEdit* Edit(Dialog& dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dialog.Create()); }

    void SetTexts(const QString& count, const QString& ratio, const QString& name,
                  const QString& last) {
        Edit(dialog, kCountEdit)->setText(count);
        Edit(dialog, kRatioEdit)->setText(ratio);
        Edit(dialog, kNameEdit)->setText(name);
        Edit(dialog, kLastEdit)->setText(last);
    }

    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
    TestDialog dialog;
};

TEST_F(ExchangeTest, OpeningWritesEveryFieldInItsFormat) {
    EXPECT_EQ(Edit(dialog, kCountEdit)->text(), QStringLiteral("7"));
    EXPECT_EQ(Edit(dialog, kRatioEdit)->text(), QStringLiteral("2.086"));
    EXPECT_EQ(Edit(dialog, kNameEdit)->text(), QStringLiteral("first"));
    EXPECT_EQ(Edit(dialog, kLastEdit)->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_TRUE(runner.Requests().empty());
}

TEST_F(ExchangeTest, WritingReachesNoHandlerButTypingDoes) {
    dialog.m_count = 321;
    dialog.m_name = QStringLiteral("second");
    EXPECT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(Edit(dialog, kCountEdit)->text(), QStringLiteral("321"));
    EXPECT_EQ(dialog.countChanges, 0);
    EXPECT_EQ(dialog.nameChanges, 0);

    // The same change made outside an exchange does reach the handler, so the
    // zero above is the guard's doing.
    QTest::keyClicks(Edit(dialog, kCountEdit), QStringLiteral("4"));
    EXPECT_EQ(dialog.countChanges, 1);
    Edit(dialog, kNameEdit)->setText(QStringLiteral("typed"));
    EXPECT_EQ(dialog.nameChanges, 1);
}

TEST_F(ExchangeTest, AWriteLeavesUnchangedFieldsAloneAndShowsNewTextsFromTheStart) {
    QLineEdit* name = Edit(dialog, kNameEdit);
    name->setCursorPosition(2);
    QLineEdit* ratio = Edit(dialog, kRatioEdit);
    dialog.m_ratio = 20.0 / 48.0;
    dialog.UpdateData(false);
    EXPECT_EQ(name->cursorPosition(), 2) << "the unchanged field keeps its caret";
    EXPECT_EQ(ratio->text(), QStringLiteral("0.416666666666667"));
    EXPECT_EQ(ratio->cursorPosition(), 0);
}

TEST_F(ExchangeTest, ReadingMutesHandlersToo) {
    // A read that fails moves the focus and shows a box; nothing of it may
    // reach the owner's handlers.
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    Edit(dialog, kNameEdit)->setFocus();
    QCoreApplication::processEvents();
    const int focusBefore = dialog.countFocus;
    Edit(dialog, kCountEdit)->setText(QStringLiteral("x"));
    const int changesBefore = dialog.countChanges;
    EXPECT_FALSE(dialog.UpdateData(true));
    QTest::qWait(20);
    EXPECT_EQ(dialog.countFocus, focusBefore);
    EXPECT_EQ(dialog.countChanges, changesBefore);
    EXPECT_EQ(QApplication::focusWidget(), Edit(dialog, kCountEdit));
    // A later focus change made by the user does reach the handler.
    Edit(dialog, kNameEdit)->setFocus();
    Edit(dialog, kCountEdit)->setFocus();
    EXPECT_EQ(dialog.countFocus, focusBefore + 1);
}

TEST_F(ExchangeTest, TheRefusalEventFromALateWindowActivationIsKeptFromTheHandler) {
    // The refused field gets the focus while the window is inactive (as after
    // a message box); the focus event arrives after the exchange.
    runner.PlanAction([](QDialog&) {});
    Edit(dialog, kCountEdit)->setText(QString());
    EXPECT_FALSE(dialog.UpdateData(true));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), Edit(dialog, kCountEdit));
    EXPECT_EQ(dialog.countFocus, 0);
}

// "12", NUL, "999": a text a paste can put into a field.
QString WithNul(const char* before, const char* after) {
    return QString::fromLatin1(before) + QChar(u'\0') + QString::fromLatin1(after);
}

struct RefusalCase {
    const char* name;
    QString count, ratio, name_, last;
    const char* message;  // nullptr: the read succeeds
    int refusedId;
    int count_;  // members after the read
    double ratio_;
    const char* nameAfter;
    int lastAfter;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusalTest : public ExchangeTest, public ::testing::WithParamInterface<RefusalCase> {};

// Before each read the members are 7, 2.086, "first", 3.
const RefusalCase kRefusals[] = {
    {"AllValid", "12", "2.5", "second", "9", nullptr, 0, 12, 2.5, "second", 9},
    {"BlanksAroundNumbers", " 12 ", "\t3e0 ", "x", "0", nullptr, 0, 12, 3.0, "x", 0},
    {"IntegerNotANumber", "abc", "2.5", "second", "9", "Please enter an integer.", kCountEdit, 7,
     2.086, "first", 3},
    {"IntegerEmpty", "", "2.5", "second", "9", "Please enter an integer.", kCountEdit, 7, 2.086,
     "first", 3},
    {"IntegerTrailingText", "12x", "2.5", "second", "9", "Please enter an integer.", kCountEdit, 7,
     2.086, "first", 3},
    {"IntegerBeyondInt", "99999999999", "2.5", "second", "9", "Please enter an integer.",
     kCountEdit, 7, 2.086, "first", 3},
    {"IntegerAboveRangeIsStoredThenRefused", "501", "2.5", "second", "9",
     "Please enter an integer between 1 and 500.", kCountEdit, 501, 2.086, "first", 3},
    {"IntegerBelowRangeIsStoredThenRefused", "0", "2.5", "second", "9",
     "Please enter an integer between 1 and 500.", kCountEdit, 0, 2.086, "first", 3},
    {"RealNotANumber", "12", "two", "second", "9", "Please enter a number.", kRatioEdit, 12, 2.086,
     "first", 3},
    {"RealOutOfRange", "12", "0.5", "second", "9", "Please enter a number between 1 and 10.",
     kRatioEdit, 12, 0.5, "first", 3},
    {"RealNaNIsInNoRange", "12", "nan", "second", "9", "Please enter a number between 1 and 10.",
     kRatioEdit, 12, std::numeric_limits<double>::quiet_NaN(), "first", 3},
    // A NUL ends the number for the C reader, but the text is not a number.
    {"IntegerWithEmbeddedNul", WithNul("12", "999"), "2.5", "second", "9",
     "Please enter an integer.", kCountEdit, 7, 2.086, "first", 3},
    {"RealWithEmbeddedNul", "12", WithNul("2", "5"), "second", "9", "Please enter a number.",
     kRatioEdit, 12, 2.086, "first", 3},
    // Overflow and underflow stand for no value a checked field holds.
    {"RealOverflowIsRefusedByTheRange", "12", "1e999", "second", "9",
     "Please enter a number between 1 and 10.", kRatioEdit, 12,
     std::numeric_limits<double>::infinity(), "first", 3},
    {"RealUnderflowIsRefusedByTheRange", "12", "1e-400", "second", "9",
     "Please enter a number between 1 and 10.", kRatioEdit, 12, 0.0, "first", 3},
    {"LaterFieldRefusedAfterEarlierStored", "12", "2.5", "second", "10",
     "Please enter an integer between 0 and 9.", kLastEdit, 12, 2.5, "second", 10},
};

TEST_P(RefusalTest, StoresUpToTheRefusedFieldAndReportsIt) {
    const RefusalCase& c = GetParam();
    SetTexts(c.count, c.ratio, c.name_, c.last);
    const bool ok = dialog.UpdateData(true);

    EXPECT_EQ(ok, c.message == nullptr);
    EXPECT_EQ(dialog.m_count, c.count_);
    if (std::isnan(c.ratio_))
        EXPECT_TRUE(std::isnan(dialog.m_ratio));
    else
        EXPECT_DOUBLE_EQ(dialog.m_ratio, c.ratio_);
    EXPECT_EQ(dialog.m_name, QString::fromLatin1(c.nameAfter));
    EXPECT_EQ(dialog.m_last, c.lastAfter);

    if (!c.message) {
        EXPECT_TRUE(runner.Requests().empty());
        return;
    }
    ASSERT_EQ(runner.Requests().size(), 1u);
    const ModalRequest& box = runner.Requests().front();
    EXPECT_EQ(box.kind, ModalRequest::Kind::MessageBox);
    EXPECT_EQ(box.caption, QStringLiteral("Velmora"));
    EXPECT_EQ(box.text, QString::fromLatin1(c.message));

    QLineEdit* refused = Edit(dialog, c.refusedId);
    EXPECT_EQ(dialog.focusWidget(), refused);
    EXPECT_EQ(refused->selectedText(), refused->text());
    EXPECT_EQ(refused->selectionStart(), refused->text().isEmpty() ? -1 : 0);
    // The rejected text stays for the user to correct.
    EXPECT_EQ(refused->text(), c.refusedId == kCountEdit   ? c.count
                               : c.refusedId == kRatioEdit ? c.ratio
                                                           : c.last);
}

INSTANTIATE_TEST_SUITE_P(Reads, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, OnlyTheFirstRefusalIsShown) {
    SetTexts(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("99"));
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<QString>{QStringLiteral("Please enter an integer.")});
}

struct DoubleText {
    double value;
    const char* text;
};

TEST_F(ExchangeTest, RealsAreWrittenWithFifteenSignificantDigits) {
    const DoubleText cases[] = {
        {2.086, "2.086"},
        {0.001, "0.001"},
        {20.0 / 48.0, "0.416666666666667"},
        {48.0, "48"},
        {25.4 / 48.0, "0.529166666666667"},
        {1e20, "1e+20"},
        {-0.000012345, "-1.2345e-05"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const DoubleText& c : cases) {
        SCOPED_TRACE(c.text);
        dialog.m_ratio = c.value;
        dialog.UpdateData(false);
        EXPECT_EQ(Edit(dialog, kRatioEdit)->text(), QString::fromLatin1(c.text));
    }
}

TEST(ExchangeFormats, NonFiniteValuesReadBackAsWritten) {
    for (double value :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        const QString text = FormatExchangeDouble(value);
        const std::optional<double> back = ParseExchangeDouble(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        if (std::isnan(value))
            EXPECT_TRUE(std::isnan(*back));
        else
            EXPECT_EQ(*back, value);
    }
}

TEST(ExchangeParsing, IntegersReadLikeScanfWithOnlyBlanksAfter) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-15", -15},
        {"  8", 8},
        {"8  ", 8},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"12 3", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseExchangeInt(QString::fromLatin1(c.text)), c.value);
    }
}

// strtod's forms in the C locale, except the hexadecimal one, which the
// fields refuse as the command line does.
TEST(ExchangeParsing, RealsReadLikeStrtodInTheCLocale) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2.086", 2.086},
        {" 0.001 ", 0.001},
        {"1e-3", 0.001},
        {"+5", 5.0},
        {"-.5", -0.5},
        {"48.", 48.0},
        {"0x10", std::nullopt},
        {" -0X1p-3", std::nullopt},
        {"inf", std::numeric_limits<double>::infinity()},
        {"-infinity", -std::numeric_limits<double>::infinity()},
        {"", std::nullopt},
        {"1,5", std::nullopt},
        {"2.5x", std::nullopt},
        {"e5", std::nullopt},
        {".", std::nullopt},
        {"1.0 2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseExchangeDouble(QString::fromLatin1(c.text)), c.value);
    }
    EXPECT_TRUE(std::isnan(ParseExchangeDouble(QStringLiteral("nan")).value_or(0.0)));
}

TEST_F(ExchangeTest, ComboTextSelectsTheItemItBeginsOrFillsTheEditField) {
    auto combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kChoiceCombo));
    ASSERT_NE(combo, nullptr);
    // Sorted on insertion, whatever the template order.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("     14.5"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("     20"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("     25"));

    // "20" begins no item (they all begin with blanks): it goes into the edit.
    EXPECT_EQ(combo->currentText(), QStringLiteral("20"));
    EXPECT_EQ(combo->currentIndex(), -1);

    dialog.m_choice = QStringLiteral("     2");
    dialog.UpdateData(false);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("     20"));

    combo->setCurrentIndex(2);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.m_choice, QStringLiteral("     25"));

    combo->setEditText(QStringLiteral("22.5"));
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.m_choice, QStringLiteral("22.5"));
}

TEST_F(ExchangeTest, ListSelectionIsTheSelectedTextAndAPrefixOnWrite) {
    auto list = qobject_cast<QListWidget*>(dialog.GetDlgItem(kLineList));
    ASSERT_NE(list, nullptr);

    // Empty list: nothing to select, and the read gives an empty text.
    dialog.m_line = QStringLiteral("B");
    dialog.UpdateData(false);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.m_line, QString());

    for (const char* line : {"Apple 1", "Banana 2", "Bandit 3", "Cherry 4"})
        list->addItem(QString::fromLatin1(line));

    dialog.m_line = QStringLiteral("Ban");
    dialog.UpdateData(false);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().first()->text(), QStringLiteral("Banana 2"));

    // No line begins with the text: the selection stays as it was.
    list->setCurrentRow(3);
    dialog.m_line = QStringLiteral("Date");
    dialog.UpdateData(false);
    EXPECT_EQ(list->selectedItems().first()->text(), QStringLiteral("Cherry 4"));

    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.m_line, QStringLiteral("Cherry 4"));
}

TEST_F(ExchangeTest, DropDownListReadsTheSelectedItemOrNothing) {
    auto combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kChoiceList));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    // Not sorted: template order.
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Zeta"));
    EXPECT_EQ(combo->currentIndex(), -1);
    QString value = QStringLiteral("unchanged");
    {
        ControlHost::ExchangeScope guard(dialog.Controls());
        DataExchange dx(dialog.Controls(), DataExchange::Phase::Read);
        DDX_CBString(dx, kChoiceList, value);
    }
    EXPECT_EQ(value, QString());
}

}  // namespace
}  // namespace tervane::testing
