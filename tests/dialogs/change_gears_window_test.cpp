// The Change Gears window through its real widgets: a search on the worker
// thread with the window live, Stop, named sets in the settings, which gear
// to buy, export through the file dialog seam, copy, and the train handed
// on to the Gear Train window.
#include "dialogs/change_gears_window.h"

#include "common/field_rules.h"
#include "dialogs/gear_train_window.h"
#include "dialogs/thread_chart_window.h"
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
#include <QProcess>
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

#include <cmath>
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

    bool HasColumn(const QString& header) const {
        QTableWidget* table = window->Table();
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->horizontalHeaderItem(c)->text() == header)
                return true;
        return false;
    }

    // The gears of a row: A B C D ... for a thread, N1 N2 ... for a reduction.
    QStringList RowTeeth(int row, int gears) const {
        const bool lathe = HasColumn(QStringLiteral("A"));
        QStringList teeth;
        for (int g = 0; g < gears; ++g)
            teeth << Cell(row, lathe ? QString(QLatin1Char(static_cast<char>('A' + g)))
                                     : QStringLiteral("N%1").arg(g + 1));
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
        {window->FirstMeshMinEdit(), rules::kFirstMeshMinNames.label},
        {window->FirstMeshMaxEdit(), rules::kFirstMeshMaxNames.label},
        {window->MiddleMeshMinEdit(), rules::kMiddleMeshMinNames.label},
        {window->MiddleMeshMaxEdit(), rules::kMiddleMeshMaxNames.label},
        {window->LastMeshMinEdit(), rules::kLastMeshMinNames.label},
        {window->LastMeshMaxEdit(), rules::kLastMeshMaxNames.label},
        {window->ShaftRadiusEdit(), rules::kShaftRadius.names.label},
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
    ASSERT_TRUE(HasColumn(QStringLiteral("A")));

    // Sorting by a column and back by rank.
    int n1Column = -1;
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text() == QStringLiteral("A"))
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

// The mini lathe of the workshop charts: its sixteen gears, a 1.5 mm
// leadscrew, module 1, the banjo's reach at least 82 mm, A-B at least 34 mm
// and C-D at least 44 mm.
constexpr const char* kMiniLatheSet = "20x2,21,30,35,40x2,45,50,55,57,60,65,80x2";

class LatheTest : public ChangeGearsWindowTest {
protected:
    void TypeMiniLathe(const QString& thread) {
        Retype(window->SetEdit(), QString::fromLatin1(kMiniLatheSet));
        Click(window->ThreadButton());
        Retype(window->ThreadEdit(), thread);
        Retype(window->LeadscrewEdit(), QStringLiteral("1.5mm"));
        window->AccuracyCombo()->setCurrentIndex(1);  // ppm
        Retype(window->AccuracyEdit(), QStringLiteral("2000"));
        Retype(window->ToothSizeEdit(), QStringLiteral("1"));
        Retype(window->MinDistanceEdit(), QStringLiteral("82"));
        Retype(window->FirstMeshMinEdit(), QStringLiteral("34"));
        Retype(window->LastMeshMinEdit(), QStringLiteral("44"));
        window->ShapeCombo()->setCurrentIndex(1);  // compound
    }
    std::vector<QStringList> AllTeeth(int gears) const {
        std::vector<QStringList> rows;
        for (int row = 0; row < window->Table()->rowCount(); ++row)
            rows.push_back(RowTeeth(row, gears));
        return rows;
    }
};

TEST_F(LatheTest, TheBanjoFieldsReachTheSearch) {
    TypeMiniLathe(QStringLiteral("36tpi"));
    RunAndWait(window->SolveButton());
    ASSERT_NE(window->Report(), nullptr);
    const TrainConstraints& c = window->Report()->prepared.problem.constraints;
    EXPECT_EQ(c.firstMesh.min, 34.0);
    EXPECT_EQ(c.lastMesh.min, 44.0);
    EXPECT_TRUE(static_cast<bool>(c.mounts));
    const auto rows = AllTeeth(4);
    const auto listed = [&](const QStringList& teeth) {
        return std::find(rows.begin(), rows.end(), teeth) != rows.end();
    };
    // The same gears and ratio: only the arrangement that fits is listed.
    EXPECT_TRUE(listed({"21", "65", "80", "55"}));
    EXPECT_FALSE(listed({"21", "55", "80", "65"}));
    // Every train listed keeps A-B and C-D within the banjo (module 1).
    for (const QStringList& teeth : rows) {
        EXPECT_GE((teeth[0].toInt() + teeth[1].toInt()) / 2.0, 34.0)
            << teeth.join(' ').toStdString();
        EXPECT_GE((teeth[2].toInt() + teeth[3].toInt()) / 2.0, 44.0)
            << teeth.join(' ').toStdString();
    }
    // A-B at least 44 mm leaves 21-65 (43 mm) out: the field is the search's.
    Retype(window->FirstMeshMinEdit(), QStringLiteral("44"));
    RunAndWait(window->SolveButton());
    for (const QStringList& teeth : AllTeeth(4)) {
        EXPECT_GE((teeth[0].toInt() + teeth[1].toInt()) / 2.0, 44.0);
        EXPECT_NE(teeth, (QStringList{"21", "65", "80", "55"}));
    }
}

TEST_F(LatheTest, ABanjoFieldRefusedIsNamedByItsLabelAndTakesTheFocus) {
    TypeMiniLathe(QStringLiteral("36tpi"));
    const struct {
        QLineEdit* field;
        QString text;
        std::string_view label;
    } cases[] = {
        {window->LastMeshMinEdit(), QStringLiteral("far"), rules::kLastMeshMinNames.label},
        {window->FirstMeshMaxEdit(), QStringLiteral("20"), rules::kFirstMeshMinNames.label},
        {window->ShaftRadiusEdit(), QStringLiteral("-1"), rules::kShaftRadius.names.label},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString before = c.field->text();
        Retype(c.field, c.text);
        window->SolveButton()->setFocus();
        const std::size_t shown = runner.MessageTexts().size();
        Click(window->SolveButton());
        ASSERT_EQ(runner.MessageTexts().size(), shown + 1);
        const QString message = runner.MessageTexts().back();
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.label.data(), c.label.size()) + ": "))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("--"))) << message.toStdString();
        // A-B greatest below its least: the pair is named by its least.
        EXPECT_EQ(QApplication::focusWidget(),
                  c.field == window->FirstMeshMaxEdit() ? window->FirstMeshMinEdit() : c.field);
        Retype(c.field, before);
    }
}

TEST_F(LatheTest, ANamedSetKeepsItsBanjoAndAnOldSetStillReads) {
    TypeMiniLathe(QStringLiteral("36tpi"));
    Retype(window->MiddleMeshMaxEdit(), QStringLiteral("70"));
    Retype(window->ShaftRadiusEdit(), QStringLiteral("2"));
    window->SetNameCombo()->setFocus();
    QTest::keyClicks(window->SetNameCombo(), QStringLiteral("Mini lathe"));
    Click(window->SaveSetButton());
    ASSERT_TRUE(runner.MessageTexts().empty());
    {
        // As an older program saved a set: its name and its gears alone.
        QSettings settings;
        const int count = settings.beginReadArray(QLatin1String(CChangeGearsWindow::kSetsKey));
        settings.endArray();
        settings.beginWriteArray(QLatin1String(CChangeGearsWindow::kSetsKey), count + 1);
        settings.setArrayIndex(count);
        settings.setValue(QStringLiteral("name"), QStringLiteral("Old lathe"));
        settings.setValue(QStringLiteral("items"), QStringLiteral("20-80/5"));
        settings.endArray();
    }

    CChangeGearsWindow other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_EQ(other.SetNames(), (QStringList{"Mini lathe", "Old lathe"}));
    other.SetNameCombo()->activated(0);
    EXPECT_EQ(other.SetEdit()->text(), QStringLiteral("20x2,21,30,35,40x2,45-55/5,57,60,65,80x2"));
    const struct {
        QLineEdit* field;
        const char* text;
    } restored[] = {
        {other.ToothSizeEdit(), "1"},    {other.MinDistanceEdit(), "82"},
        {other.MaxDistanceEdit(), ""},   {other.FirstMeshMinEdit(), "34"},
        {other.LastMeshMinEdit(), "44"}, {other.MiddleMeshMaxEdit(), "70"},
        {other.ShaftRadiusEdit(), "2"},  {other.FirstMeshMaxEdit(), ""},
    };
    for (const auto& r : restored)
        EXPECT_EQ(r.field->text(), QString::fromLatin1(r.text))
            << r.field->accessibleName().toStdString();

    // The old set gives its gears; the banjo it never had stays as it was.
    other.SetNameCombo()->activated(1);
    EXPECT_EQ(other.SetEdit()->text(), QStringLiteral("20-80/5"));
    EXPECT_EQ(other.LastMeshMinEdit()->text(), QStringLiteral("44"));
    EXPECT_EQ(other.ShaftRadiusEdit()->text(), QStringLiteral("2"));
}

bool HasExponent(const QString& text) {
    return text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'));
}

TEST_F(LatheTest, ALathesWordsForAThread) {
    TypeMiniLathe(QStringLiteral("16tpi"));
    window->ShapeCombo()->setCurrentIndex(3);  // any
    RunAndWait(window->SolveButton());
    ASSERT_GT(window->Table()->rowCount(), 3);
    for (const char* heading : {"A", "B", "C", "D", "E", "F"})
        EXPECT_TRUE(HasColumn(QString::fromLatin1(heading))) << heading;
    EXPECT_FALSE(HasColumn(QStringLiteral("N1")));
    bool blanks = false;
    for (int row = 0; row < window->Table()->rowCount(); ++row) {
        const QString sense = Cell(row, QStringLiteral("Exact"));
        EXPECT_TRUE(sense == "exact" || sense == "finer" || sense == "coarser")
            << sense.toStdString();
        // The error's sign says the same as the word: a pitch cut short is finer.
        const double perLength = Cell(row, QStringLiteral("in per inch")).toDouble();
        if (sense == "finer") {
            EXPECT_LT(perLength, 0.0);
        }
        if (sense == "coarser") {
            EXPECT_GT(perLength, 0.0);
        }
        for (const char* number : {"Error", "ppm", "Pitch cut", "in per inch"})
            EXPECT_FALSE(HasExponent(Cell(row, QString::fromLatin1(number)))) << number;
        // Trains of fewer gears leave the middle places blank.
        blanks = blanks || Cell(row, QStringLiteral("E")).isEmpty();
    }
    EXPECT_TRUE(blanks);
    EXPECT_NE(window->StatusLabel()->text().indexOf(QStringLiteral("found")), -1);

    // A reduction keeps the train's own order, N1 N2 ..., and says above or below.
    Click(window->ReductionButton());
    Retype(window->ReductionEdit(), QStringLiteral("2.1"));
    window->AccuracyCombo()->setCurrentIndex(0);
    Retype(window->AccuracyEdit(), QStringLiteral("0.01"));
    Retype(window->ToothSizeEdit(), QString());
    Retype(window->MinDistanceEdit(), QString());
    Retype(window->FirstMeshMinEdit(), QString());
    Retype(window->LastMeshMinEdit(), QString());
    window->ShapeCombo()->setCurrentIndex(1);
    RunAndWait(window->SolveButton());
    ASSERT_GT(window->Table()->rowCount(), 0);
    EXPECT_TRUE(HasColumn(QStringLiteral("N4")));
    EXPECT_FALSE(HasColumn(QStringLiteral("A")));
    for (int row = 0; row < window->Table()->rowCount(); ++row) {
        const QString sense = Cell(row, QStringLiteral("Exact"));
        const double error = Cell(row, QStringLiteral("Error")).toDouble();
        EXPECT_EQ(sense, error == 0 ? "exact" : error > 0 ? "above" : "below");
    }
}

TEST_F(LatheTest, TheBuyTableWritesNumbersWithoutExponents) {
    Retype(window->SetEdit(), QStringLiteral("20-80/5"));
    Click(window->ThreadButton());
    Retype(window->ThreadEdit(), QStringLiteral("1.25mm"));
    Retype(window->LeadscrewEdit(), QStringLiteral("8tpi"));
    window->AccuracyCombo()->setCurrentIndex(1);
    Retype(window->AccuracyEdit(), QStringLiteral("100"));
    window->ShapeCombo()->setCurrentIndex(3);  // any
    Retype(window->BuyEdit(), QStringLiteral("81-200"));
    RunAndWait(window->BuyButton());
    ASSERT_GT(window->Table()->rowCount(), 1);
    bool small = false;
    for (int row = 0; row < window->Table()->rowCount(); ++row) {
        const QString error = Cell(row, QStringLiteral("Error"));
        EXPECT_FALSE(HasExponent(error)) << error.toStdString();
        small = small || (error.toDouble() != 0 && std::fabs(error.toDouble()) < 1e-4);
    }
    EXPECT_TRUE(small) << "an error below 1e-4, which %g writes with an exponent";
}

TEST_F(LatheTest, WithNoTrainWithinTheAccuracyTheNearestAreShownOutsideIt) {
    TypeMiniLathe(QStringLiteral("72tpi"));
    Retype(window->AccuracyEdit(), QStringLiteral("10"));
    RunAndWait(window->SolveButton());
    ASSERT_EQ(window->Report()->result.found, 0);
    ASSERT_GT(window->Table()->rowCount(), 0);
    EXPECT_EQ(window->Table()->rowCount(),
              static_cast<int>(window->Report()->result.nearest.size()));
    for (int row = 0; row < window->Table()->rowCount(); ++row)
        EXPECT_TRUE(
            Cell(row, QStringLiteral("Exact")).endsWith(QStringLiteral("outside the accuracy")));
    EXPECT_TRUE(window->StatusLabel()->text().contains(QStringLiteral("outside the accuracy")))
        << window->StatusLabel()->text().toStdString();
}

// Show in Gear Train on a train found with a tooth size and a fixed
// distance: the Gear Train window draws the shafts where the search fitted
// them, the first 82 mm from the last, and finds no clash.
TEST_F(LatheTest, ShowInGearTrainDrawsTheTrainAsTheBanjoHoldsIt) {
    TypeMiniLathe(QStringLiteral("36tpi"));
    Retype(window->MaxDistanceEdit(), QStringLiteral("82"));
    RunAndWait(window->SolveButton());
    ASSERT_GT(window->Table()->rowCount(), 0);
    CGearTrainWindow train;
    QObject::connect(
        window.get(), &CChangeGearsWindow::showTrainRequested, &train,
        [&](GearTrainConfig config, ToothCounts teeth, std::optional<FittedLayout> fitted) {
            ASSERT_TRUE(fitted.has_value());
            train.SetFittedTrain(config, teeth, *fitted);
        });
    QTableWidget* table = window->Table();
    for (int row = 0; row < std::min(table->rowCount(), 4); ++row) {
        SCOPED_TRACE(row);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(row, 0)).center());
        Click(window->ShowTrainButton());
        const TrainCheck& check = train.Check();
        const QStringList teeth = RowTeeth(row, 4);
        ASSERT_EQ(check.teeth[0], teeth[0].toInt());
        ASSERT_EQ(check.teeth[3], teeth[3].toInt());
        ASSERT_EQ(check.placedShafts, 3);
        const Point2 first = check.shafts.front(), last = check.shafts.back();
        EXPECT_NEAR(std::hypot(last.x - first.x, last.y - first.y), 82.0, 1e-9);
        EXPECT_TRUE(check.clashes.empty());
        EXPECT_NE(check.Severity(), MeshSeverity::Error);
        // The table's clearance column as the user reads it, mesh by mesh.
        QTableWidget* meshes = train.MeshTable();
        ASSERT_EQ(meshes->rowCount(), 2);
        for (int m = 0; m < 2; ++m)
            EXPECT_EQ(meshes->item(m, CGearTrainWindow::kClearanceColumn)->text(),
                      QStringLiteral("ok"));
        EXPECT_EQ(train.LayoutCombo()->currentText(), QStringLiteral("As fitted"));
    }
    // A train from the form again: the fitted layout goes with it.
    train.SetTrain(GearTrainConfig::DoubleReduction, ToothCounts{20, 40, 20, 40, 20, 20});
    EXPECT_EQ(train.LayoutCombo()->count(), 2);
    EXPECT_EQ(train.LayoutCombo()->currentIndex(), 0);
    EXPECT_EQ(train.Check().options.layout, ShaftLayout::Fold);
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
    window->resize(900, 880);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(dir.filePath(QStringLiteral("change_gears_window.png"))));
}

}  // namespace
}  // namespace tervane
