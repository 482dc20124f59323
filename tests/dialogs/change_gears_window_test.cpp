// The Change Gears window through its real widgets: a search on the worker
// thread with the window live, Stop, named sets in the settings, which gear
// to buy, export through the file dialog seam, copy, and the train handed
// on to the Gear Train window.
#include "dialogs/change_gears_window.h"

#include "common/field_rules.h"
#include "report/change_gears_output.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace tervane {
namespace {

void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(edit, text);
}

void Click(QAbstractButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

class ChangeGearsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The named sets go to a settings folder of this test's own.
        s_settings = new QTemporaryDir;
        s_organisation = QCoreApplication::organizationName();
        s_application = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName(QStringLiteral("Tervane Tests"));
        QCoreApplication::setApplicationName(QStringLiteral("ChangeGears"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, s_settings->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, s_settings->path());
    }
    static void TearDownTestSuite() {
        // Back to the test program's own configuration folder.
        const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
        QCoreApplication::setOrganizationName(s_organisation);
        QCoreApplication::setApplicationName(s_application);
        delete s_settings;
        s_settings = nullptr;
    }
    void SetUp() override {
        QSettings().clear();
        window = std::make_unique<CChangeGearsWindow>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Clicks a command and waits for its search to end.
    void RunAndWait(QPushButton* button) {
        QSignalSpy finished(window.get(), &CChangeGearsWindow::searchFinished);
        Click(button);
        ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
        EXPECT_FALSE(window->Running());
    }

    QString Cell(int row, const QString& header) const {
        QTableWidget* table = window->Table();
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->horizontalHeaderItem(c)->text() == header)
                return table->item(row, c) ? table->item(row, c)->text() : QString();
        ADD_FAILURE() << "no column " << header.toStdString();
        return {};
    }

    QStringList RowTeeth(int row, int gears) const {
        QStringList teeth;
        for (int g = 1; g <= gears; ++g)
            teeth << Cell(row, QStringLiteral("N%1").arg(g));
        return teeth;
    }

    static inline QTemporaryDir* s_settings = nullptr;
    static inline QString s_organisation;
    static inline QString s_application;
    ScriptedModalRunner runner;
    ScopedModalRunner scoped{runner};
    std::unique_ptr<CChangeGearsWindow> window;
};

TEST_F(ChangeGearsWindowTest, MetricThreadOnAnInchLeadscrewByTyping) {
    Retype(window->SetEdit(), QStringLiteral("20-80/5,127"));
    Click(window->ThreadButton());
    Retype(window->ThreadEdit(), QStringLiteral("1.25mm"));
    Retype(window->LeadscrewEdit(), QStringLiteral("8tpi"));
    Retype(window->AccuracyEdit(), QStringLiteral("0"));
    RunAndWait(window->SolveButton());
    ASSERT_NE(window->Report(), nullptr);
    QTableWidget* table = window->Table();
    ASSERT_EQ(table->rowCount(), 7);
    bool seen = false;
    for (int row = 0; row < table->rowCount(); ++row) {
        EXPECT_EQ(Cell(row, QStringLiteral("Exact")), QStringLiteral("exact"));
        EXPECT_EQ(Cell(row, QStringLiteral("Fraction")), QStringLiteral("127/50"));
        if (RowTeeth(row, 4) == QStringList{"25", "20", "40", "127"}) {
            seen = true;
            EXPECT_EQ(Cell(row, QStringLiteral("Arrangements")), QStringLiteral("4"));
            EXPECT_EQ(Cell(row, QStringLiteral("Pitch cut")), QStringLiteral("1.25"));
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(window->Progress()->value(), 100);
    EXPECT_EQ(window->CountLabel()->text(), QStringLiteral("7 found"));
    EXPECT_EQ(window->StatusLabel()->text(),
              QStringLiteral("7 trains found (7 exact listed); fit not checked (no tooth size "
                             "given); decided exactly in integers."));
    EXPECT_TRUE(runner.Requests().empty());
}

TEST_F(ChangeGearsWindowTest, TheWindowStaysLiveAndStopEndsTheSearch) {
    // Wide enough that the double compound over 108 gears runs for long.
    Retype(window->SetEdit(), QStringLiteral("20-127"));
    window->ShapeCombo()->setFocus();
    QTest::keyClick(window->ShapeCombo(), Qt::Key_Down);
    ASSERT_EQ(window->ShapeCombo()->currentIndex(), 2);
    Click(window->ReductionButton());
    Retype(window->ReductionEdit(), QStringLiteral("1"));
    Retype(window->AccuracyEdit(), QStringLiteral("0.5"));
    QSignalSpy finished(window.get(), &CChangeGearsWindow::searchFinished);
    Click(window->SolveButton());
    EXPECT_TRUE(window->Running());
    EXPECT_FALSE(window->SolveButton()->isEnabled());
    // The event loop runs: the progress and the count move while it searches.
    QTRY_VERIFY_WITH_TIMEOUT(window->Progress()->value() > 0, 20000);
    EXPECT_TRUE(window->Running());
    EXPECT_EQ(finished.count(), 0);
    Retype(window->BuyEdit(), QStringLiteral("30-40"));  // the fields still take keys
    EXPECT_EQ(window->BuyEdit()->text(), QStringLiteral("30-40"));
    window->StopButton()->setFocus();
    QTest::keyClick(window->StopButton(), Qt::Key_Space);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
    EXPECT_FALSE(window->Running());
    ASSERT_NE(window->Report(), nullptr);
    EXPECT_TRUE(window->Report()->result.stopped);
    EXPECT_TRUE(window->StatusLabel()->text().startsWith(QStringLiteral("Stopped. ")))
        << window->StatusLabel()->text().toStdString();
    EXPECT_LT(window->Progress()->value(), 100);
    EXPECT_TRUE(window->SolveButton()->isEnabled());
    EXPECT_FALSE(window->StopButton()->isEnabled());
}

TEST_F(ChangeGearsWindowTest, ARefusedFieldIsNamedAndTakesTheFocus) {
    Click(window->ThreadButton());
    Retype(window->LeadscrewEdit(), QStringLiteral("8 threads"));
    Click(window->SolveButton());
    EXPECT_FALSE(window->Running());
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_TRUE(runner.MessageTexts()[0].startsWith(QStringLiteral("Leadscrew pitch: expected")))
        << runner.MessageTexts()[0].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), window->LeadscrewEdit());
    EXPECT_EQ(window->Report(), nullptr);
}

// The window names a refused field by its label and speaks of the other
// fields in its own words: never an option of the command line.
TEST_F(ChangeGearsWindowTest, ARefusalSaysItInTheWindowsWordsNeverAnOption) {
    struct Case {
        const char* name;
        std::function<void()> type;
        QWidget* focus;
        QString message;
    };
    CChangeGearsWindow& w = *window;
    const Case cases[] = {
        {"MinimumDistanceWithoutASize",
         [&] {
             Retype(w.ToothSizeEdit(), QString());
             Retype(w.MinDistanceEdit(), QStringLiteral("80"));
         },
         w.MinDistanceEdit(),
         QStringLiteral("Minimum distance: a distance needs the tooth size: give the Tooth size")},
        {"MaximumDistanceWithoutASize",
         [&] {
             Retype(w.MinDistanceEdit(), QString());
             Retype(w.MaxDistanceEdit(), QStringLiteral("120"));
         },
         w.MaxDistanceEdit(),
         QStringLiteral("Maximum distance: a distance needs the tooth size: give the Tooth size")},
        {"ReductionMinusZero",
         [&] {
             Retype(w.MaxDistanceEdit(), QString());
             Click(w.ReductionButton());
             Retype(w.ReductionEdit(), QStringLiteral("-0"));
         },
         w.ReductionEdit(), QStringLiteral("Reduction: the reduction must be above 0")},
        {"ToothSizeMinusZero",
         [&] {
             Retype(w.ReductionEdit(), QStringLiteral("2.54"));
             Retype(w.ToothSizeEdit(), QStringLiteral("-0"));
         },
         w.ToothSizeEdit(), QStringLiteral("Tooth size: expected a module (mm) above 0, got '-0'")},
        {"BuyRangeTooWide",
         [&] {
             Retype(w.ToothSizeEdit(), QString());
             Retype(w.BuyEdit(), QStringLiteral("10-5000"));
         },
         w.BuyEdit(),
         QStringLiteral("Tooth counts to try buying: expected tooth counts A-B (1 to 32767, A <= "
                        "B, at most 2000 of them), got '10-5000'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.type();
        const std::size_t before = runner.MessageTexts().size();
        Click(QString(c.name).startsWith(QStringLiteral("Buy")) ? w.BuyButton() : w.SolveButton());
        EXPECT_FALSE(w.Running());
        ASSERT_EQ(runner.MessageTexts().size(), before + 1);
        const QString shown = runner.MessageTexts().back();
        EXPECT_EQ(shown, c.message);
        EXPECT_FALSE(shown.contains(QStringLiteral("--"))) << shown.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }
}

// What the window calls each field is what the fields' rules call it, so a
// refusal from the rules and the window's own label agree.
TEST_F(ChangeGearsWindowTest, EachFieldsLabelIsTheRulesLabel) {
    const struct {
        QWidget* field;
        std::string_view label;
    } fields[] = {
        {window->SetEdit(), rules::kGearSetNames.label},
        {window->ShapeCombo(), rules::kShapeNames.label},
        {window->ReductionEdit(), rules::kReductionNames.label},
        {window->ThreadEdit(), rules::kThreadNames.label},
        {window->LeadscrewEdit(), rules::kLeadscrewNames.label},
        {window->FixedEdit(), rules::kFixedNames.label},
        {window->AccuracyEdit(), rules::kRangeNames.label},
        {window->AccuracyEdit(), rules::kPpm.names.label},
        {window->MaxSpin(), rules::kListedTrains.names.label},
        {window->BuyEdit(), rules::kBuyTeeth.names.label},
        {window->ToothSizeEdit(), rules::kModuleNames.label},
        {window->ToothSizeEdit(), rules::kPitchNames.label},
        {window->MinDistanceEdit(), rules::kMinDistanceNames.label},
        {window->MaxDistanceEdit(), rules::kMaxDistanceNames.label},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.field->accessibleName().toStdString(), f.label);
    // The window keeps what the rules keep.
    EXPECT_EQ(window->MaxSpin()->minimum(), rules::kListedTrains.minimum);
    EXPECT_EQ(window->MaxSpin()->maximum(), rules::kListedTrains.maximum);
}

TEST_F(ChangeGearsWindowTest, TheFormsTargetIsTheThirdWay) {
    window->SetFormTarget(4.0);
    EXPECT_EQ(window->FormTargetLabel()->text(), QStringLiteral("4"));
    Retype(window->SetEdit(), QStringLiteral("20,30,40,60"));
    Click(window->FormTargetButton());
    Retype(window->AccuracyEdit(), QStringLiteral("0"));
    RunAndWait(window->SolveButton());
    ASSERT_EQ(window->Table()->rowCount(), 1);
    EXPECT_EQ(RowTeeth(0, 4), (QStringList{"20", "40", "30", "60"}));
}

TEST_F(ChangeGearsWindowTest, NamedSetsAreKeptInTheSettings) {
    window->SetNameCombo()->setFocus();
    QTest::keyClicks(window->SetNameCombo(), QStringLiteral("My lathe"));
    Retype(window->SetEdit(), QStringLiteral("20-80/5 127 40x2"));
    Click(window->SaveSetButton());
    EXPECT_TRUE(runner.Requests().empty());
    EXPECT_EQ(window->SetNames(), QStringList{QStringLiteral("My lathe")});

    // Another window finds it, and choosing it fills the set.
    CChangeGearsWindow other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_EQ(other.SetNameCombo()->count(), 1);
    EXPECT_EQ(other.SetNameCombo()->itemText(0), QStringLiteral("My lathe"));
    Retype(other.SetEdit(), QString());
    other.SetNameCombo()->setFocus();
    QTest::keyClick(other.SetNameCombo(), Qt::Key_Down);
    other.SetNameCombo()->activated(0);
    EXPECT_EQ(other.SetEdit()->text(), QStringLiteral("20-35/5,40x2,45-80/5,127"));

    // A set that cannot be read is not saved; a set can be deleted.
    Retype(window->SetEdit(), QStringLiteral("80-20"));
    Click(window->SaveSetButton());
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(
        runner.MessageTexts()[0],
        QStringLiteral("Gear set: the gear item '80-20' runs downwards; write A-B with A <= B"));
    Click(window->DeleteSetButton());
    EXPECT_TRUE(window->SetNames().isEmpty());
}

TEST_F(ChangeGearsWindowTest, WhichGearToBuy) {
    Retype(window->SetEdit(), QStringLiteral("20-80/5"));
    Click(window->ThreadButton());
    Retype(window->AccuracyEdit(), QStringLiteral("0"));
    Retype(window->BuyEdit(), QStringLiteral("100-130"));
    RunAndWait(window->BuyButton());
    ASSERT_EQ(window->Table()->rowCount(), 1);
    EXPECT_EQ(Cell(0, QStringLiteral("Add")), QStringLiteral("127"));
    EXPECT_EQ(Cell(0, QStringLiteral("Exact")), QStringLiteral("exact"));
    EXPECT_EQ(window->StatusLabel()->text(),
              QStringLiteral("The set alone gives no train. 1 of 31 gears tried give a train; "
                             "decided exactly in integers."));
}

TEST_F(ChangeGearsWindowTest, SortsCopiesExportsAndShowsTheTrain) {
    Retype(window->SetEdit(), QStringLiteral("20-80/5,127"));
    Click(window->ThreadButton());
    Retype(window->AccuracyEdit(), QStringLiteral("0.01"));
    RunAndWait(window->SolveButton());
    QTableWidget* table = window->Table();
    ASSERT_GT(table->rowCount(), 8);

    // Sorting by a column and back by rank.
    int n1Column = -1;
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text() == QStringLiteral("N1"))
            n1Column = c;
    table->sortByColumn(n1Column, Qt::DescendingOrder);
    for (int row = 1; row < table->rowCount(); ++row)
        EXPECT_GE(table->item(row - 1, n1Column)->text().toInt(),
                  table->item(row, n1Column)->text().toInt());
    table->sortByColumn(0, Qt::AscendingOrder);

    // Ctrl+C copies the selected rows.
    table->setFocus();
    table->selectRow(0);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("1\texact\t"))) << copied.toStdString();

    // Export CSV through the file dialog seam: the command line's bytes.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trains.csv"));
    runner.PlanAction([path](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(path);
        QTest::mouseClick(files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save),
                          Qt::LeftButton);
    });
    Click(window->ExportCsvButton());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              report::ChangeGearsText(*window->Report(), report::OutputFormat::Csv));

    // The chosen train to the Gear Train window.
    GearTrainConfig shownConfig = GearTrainConfig::SingleReduction;
    ToothCounts shownTeeth{};
    QObject::connect(window.get(), &CChangeGearsWindow::showTrainRequested, window.get(),
                     [&](GearTrainConfig config, ToothCounts teeth) {
                         shownConfig = config;
                         shownTeeth = teeth;
                     });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(2, 0)).center());
    Click(window->ShowTrainButton());
    EXPECT_EQ(shownConfig, GearTrainConfig::DoubleReduction);
    const QStringList teeth = RowTeeth(2, 4);
    EXPECT_EQ(shownTeeth, (ToothCounts{teeth[0].toInt(), teeth[1].toInt(), teeth[2].toInt(),
                                       teeth[3].toInt(), 20, 20}));
}

TEST_F(ChangeGearsWindowTest, EveryControlHasAnAccessibleName) {
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->focusPolicy() == Qt::NoFocus || !child->isVisible() ||
            qobject_cast<QAbstractScrollArea*>(child->parentWidget()))
            continue;
        EXPECT_FALSE(
            QAccessible::queryAccessibleInterface(child)->text(QAccessible::Name).isEmpty())
            << child->metaObject()->className() << " " << child->objectName().toStdString();
    }
    for (QWidget* shown : std::initializer_list<QWidget*>{window->Progress(), window->CountLabel(),
                                                          window->StatusLabel(), window->Table()})
        EXPECT_FALSE(shown->accessibleName().isEmpty());
}

TEST_F(ChangeGearsWindowTest, Screenshot) {
    const QDir dir(QStringLiteral(TERVANE_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    Retype(window->SetEdit(), QStringLiteral("20-80/5,127"));
    Click(window->ThreadButton());
    Retype(window->AccuracyEdit(), QStringLiteral("0.01"));
    RunAndWait(window->SolveButton());
    window->resize(900, 700);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(dir.filePath(QStringLiteral("change_gears_window.png"))));
}

}  // namespace
}  // namespace tervane
