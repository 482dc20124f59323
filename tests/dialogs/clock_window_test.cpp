// The Clock window through its real widgets: the going train from the
// pendulum and the escape wheel and the motion work from its modules, the
// trains in the clock order with the preferences each meets, the same CSV
// and JSON as `tervane-cli clock`, the refusals named by the window's
// labels, the worker stopped on close, Show in Gear Train with cycloidal
// teeth; and the Change Gears window's Rank choice, in the order of
// `tervane-cli gears --rank`.
#include "dialogs/clock_window.h"
#include "dialogs/change_gears_window.h"
#include "dialogs/gear_train_window.h"
#include "framework/window_placement.h"

#include "tests/support/scripted_modal_runner.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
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
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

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
    // A radio button takes a click on its indicator or its text, at its left.
    if (qobject_cast<QRadioButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses an item of a combo box as a user does: focus, then the arrow keys.
void Choose(QComboBox* combo, int index) {
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

QString Cli(const QStringList& arguments) {
    QProcess cli;
    cli.start(QStringLiteral(TERVANE_CLI), arguments);
    EXPECT_TRUE(cli.waitForFinished(60000));
    return QString::fromUtf8(cli.readAllStandardOutput());
}

// The trains of a csv the command line wrote: each row's gear counts, by
// the header's N1..N6 columns.
std::vector<QStringList> CsvTrains(const QString& csv) {
    QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<QStringList> trains;
    if (lines.isEmpty())
        return trains;
    const QStringList header = lines.takeFirst().split(QLatin1Char(','));
    for (const QString& line : lines) {
        const QStringList cells = line.split(QLatin1Char(','));
        QStringList teeth;
        for (int c = 0; c < header.size() && c < cells.size(); ++c)
            if (header[c].size() == 2 && header[c][0] == QLatin1Char('N') && cells[c] != "0" &&
                !cells[c].isEmpty())
                teeth << cells[c];
        trains.push_back(teeth);
    }
    return trains;
}

// A table's trains: the cells under its N1..N6 headers, row by row.
std::vector<QStringList> TableTrains(const QTableWidget* table) {
    std::vector<QStringList> trains;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList teeth;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QString header = table->horizontalHeaderItem(c)->text();
            if (header.size() == 2 && header[0] == QLatin1Char('N') && table->item(row, c) &&
                !table->item(row, c)->text().isEmpty())
                teeth << table->item(row, c)->text();
        }
        trains.push_back(teeth);
    }
    return trains;
}

QString Cell(const QTableWidget* table, int row, const QString& header) {
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text() == header)
            return table->item(row, c) ? table->item(row, c)->text() : QString();
    ADD_FAILURE() << "no column " << header.toStdString();
    return {};
}

class ClockWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<CClockWindow>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void SolveAndWait() {
        QSignalSpy finished(window.get(), &CClockWindow::searchFinished);
        Click(window->SolveButton());
        ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
        EXPECT_FALSE(window->Running());
    }

    QString Export(QPushButton* button, const QString& name) {
        const QString path = folder.filePath(name);
        runner.PlanAction([path](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_NE(files, nullptr);
            files->selectFile(path);
            QTest::mouseClick(files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save),
                              Qt::LeftButton);
        });
        Click(button);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    ScriptedModalRunner runner;
    ScopedModalRunner scoped{runner};
    QTemporaryDir folder;
    std::unique_ptr<CClockWindow> window;
};

TEST_F(ClockWindowTest, TheSecondsPendulumsTrainsInTheClockOrderWithTheirPreferences) {
    Retype(window->PendulumEdit(), QStringLiteral("0.994m"));
    Retype(window->EscapeEdit(), QStringLiteral("30"));
    SolveAndWait();
    const QTableWidget* table = window->Table();
    ASSERT_GT(table->rowCount(), 0);
    int found = -1;
    for (int row = 0; row < table->rowCount(); ++row)
        if (TableTrains(table)[static_cast<std::size_t>(row)] == QStringList{"60", "8", "64", "8"})
            found = row;
    ASSERT_GE(found, 0) << "60 8 64 8 not listed";
    // 60/8 = 7.5 and 64/8 = 8 share the step-up of 60 evenly; 60 and 8 share 4.
    EXPECT_EQ(Cell(table, found, QStringLiteral("Meets")), QStringLiteral("exact 8-leaf even"));
    EXPECT_EQ(Cell(table, found, QStringLiteral("Reduction")), QStringLiteral("1/60"));
    // The rows in the command line's order, with its tags.
    const QString lines = Cli({"clock", "--pendulum", "0.994m", "--escape", "30"});
    const QStringList cliLines = lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(cliLines.size(), table->rowCount());
    EXPECT_TRUE(window->StatusLabel()->text().startsWith(cliLines[0]))
        << window->StatusLabel()->text().toStdString();
    EXPECT_TRUE(window->StatusLabel()->text().contains(QStringLiteral("59.9885719")));
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString line = cliLines[row + 1];
        EXPECT_TRUE(line.endsWith(QStringLiteral("meets ") + Cell(table, row, "Meets")))
            << line.toStdString();
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        EXPECT_EQ(words.mid(1, 4), TableTrains(table)[static_cast<std::size_t>(row)]) << row;
    }
}

// Each case typed into the window and given to the command line: the
// exported files are the command line's bytes.
TEST_F(ClockWindowTest, ExportsWhatTheCommandLineWrites) {
    const struct Case {
        const char* name;
        std::function<void(CClockWindow&)> type;
        QStringList arguments;
    } cases[] = {
        {"seconds pendulum",
         [](CClockWindow& w) {
             Retype(w.PendulumEdit(), QStringLiteral("0.994m"));
             Retype(w.EscapeEdit(), QStringLiteral("30"));
         },
         {"--pendulum", "0.994m", "--escape", "30"}},
        {"beats per hour, three meshes, a stock",
         [](CClockWindow& w) {
             Choose(w.PendulumKindCombo(), 1);
             Retype(w.PendulumEdit(), QStringLiteral("7200"));
             Retype(w.EscapeEdit(), QStringLiteral("15"));
             Choose(w.MeshesCombo(), 1);
             Retype(w.SetEdit(), QStringLiteral("8x3,10x3,40,48,50,60,64,75,80"));
             w.MaxSpin()->setFocus();
             w.MaxSpin()->selectAll();
             QTest::keyClicks(w.MaxSpin(), QStringLiteral("7"));
         },
         {"--bph", "7200", "--escape", "15", "--meshes", "3", "--set",
          "8x3,10x3,40,48,50,60,64,75,80", "--max", "7"}},
        {"motion work, two modules",
         [](CClockWindow& w) {
             Click(w.MotionWorkButton());
             Retype(w.ModuleEdit(), QStringLiteral("1.3,1"));
             Retype(w.ToleranceEdit(), QStringLiteral("0.05"));
         },
         {"--motion-work", "--module", "1.3,1", "--tolerance", "0.05"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stem = QStringLiteral("clock%1").arg(++n);
        window = std::make_unique<CClockWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        c.type(*window);
        SolveAndWait();
        ASSERT_GT(window->Table()->rowCount(), 0);
        const QString csv =
            Cli(QStringList{"clock"} + c.arguments + QStringList{"--format", "csv"});
        const QString json =
            Cli(QStringList{"clock"} + c.arguments + QStringList{"--format", "json"});
        ASSERT_FALSE(csv.isEmpty());
        EXPECT_EQ(Export(window->ExportCsvButton(), stem + QStringLiteral(".csv")).toStdString(),
                  csv.toStdString());
        EXPECT_EQ(Export(window->ExportJsonButton(), stem + QStringLiteral(".json")).toStdString(),
                  json.toStdString());
        EXPECT_EQ(TableTrains(window->Table()), CsvTrains(csv));
    }
}

TEST_F(ClockWindowTest, MotionWorkWithTwoModulesHasEqualCentres) {
    Click(window->MotionWorkButton());
    EXPECT_FALSE(window->PendulumEdit()->isEnabled());
    EXPECT_TRUE(window->ModuleEdit()->isEnabled());
    Retype(window->ModuleEdit(), QStringLiteral("1.3,1"));
    SolveAndWait();
    const QTableWidget* table = window->Table();
    ASSERT_GT(table->rowCount(), 0);
    const QString csv = Cli({"clock", "--motion-work", "--module", "1.3,1", "--format", "csv"});
    EXPECT_EQ(TableTrains(table), CsvTrains(csv));
    EXPECT_EQ(TableTrains(table)[0], (QStringList{"8", "32", "13", "39"}));
    for (int row = 0; row < table->rowCount(); ++row) {
        const QStringList teeth = TableTrains(table)[static_cast<std::size_t>(row)];
        ASSERT_EQ(teeth.size(), 4);
        // 12:1, and 1.3 (N1 + N2) = 1 (N3 + N4) within 0.01 mm.
        EXPECT_EQ(teeth[1].toInt() * teeth[3].toInt(), 12 * teeth[0].toInt() * teeth[2].toInt());
        EXPECT_NEAR(1.3 * (teeth[0].toInt() + teeth[1].toInt()),
                    1.0 * (teeth[2].toInt() + teeth[3].toInt()), 0.01 + 1e-9);
        const QStringList centres = Cell(table, row, QStringLiteral("Centres (mm)")).split(", ");
        ASSERT_EQ(centres.size(), 2);
        EXPECT_NEAR(centres[0].toDouble(), centres[1].toDouble(), 0.01 + 1e-6);
    }
    EXPECT_TRUE(window->StatusLabel()->text().startsWith(QStringLiteral("motion work 12:1")));
}

TEST_F(ClockWindowTest, ARefusalNamesTheFieldsLabelAndFocusesIt) {
    const struct Case {
        std::function<QWidget*(CClockWindow&)> type;  // returns the field refused
        const char* label;
    } cases[] = {
        {[](CClockWindow& w) {
             Retype(w.EscapeEdit(), QStringLiteral("0"));
             return static_cast<QWidget*>(w.EscapeEdit());
         },
         "Escape wheel: "},
        {[](CClockWindow& w) {
             Retype(w.PendulumEdit(), QStringLiteral("long"));
             return static_cast<QWidget*>(w.PendulumEdit());
         },
         "Pendulum length: "},
        {[](CClockWindow& w) {
             Retype(w.PendulumEdit(), QString());
             return static_cast<QWidget*>(w.PendulumEdit());
         },
         "Pendulum length: "},
        {[](CClockWindow& w) {
             Choose(w.PendulumKindCombo(), 1);
             Retype(w.PendulumEdit(), QStringLiteral("-5"));
             return static_cast<QWidget*>(w.PendulumEdit());
         },
         "Beats per hour: "},
        {[](CClockWindow& w) {
             Retype(w.PinionsEdit(), QStringLiteral("12-6x"));
             return static_cast<QWidget*>(w.PinionsEdit());
         },
         "Pinions: "},
        {[](CClockWindow& w) {
             Retype(w.SetEdit(), QStringLiteral("8x,60"));
             return static_cast<QWidget*>(w.SetEdit());
         },
         "Stock: "},
        {[](CClockWindow& w) {
             Click(w.MotionWorkButton());
             Retype(w.ModuleEdit(), QStringLiteral("1,2,3"));
             return static_cast<QWidget*>(w.ModuleEdit());
         },
         "Modules: "},
        {[](CClockWindow& w) {
             Click(w.MotionWorkButton());
             Retype(w.ToleranceEdit(), QStringLiteral("20"));
             return static_cast<QWidget*>(w.ToleranceEdit());
         },
         "Tolerance (mm): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        window = std::make_unique<CClockWindow>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        runner.Clear();
        QWidget* field = c.type(*window);
        Click(window->SolveButton());
        EXPECT_FALSE(window->Running());
        ASSERT_EQ(runner.MessageTexts().size(), 1u);
        const QString message = runner.MessageTexts()[0];
        EXPECT_TRUE(message.startsWith(QLatin1String(c.label))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("--"))) << message.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(window->Report(), nullptr);
    }
}

TEST_F(ClockWindowTest, ClosingTheWindowStopsTheSearch) {
    std::atomic<bool> started{false};
    window->SetSearch([&started](const ChangeGearProblem&, const ChangeGearHooks& hooks) {
        started = true;
        ChangeGearResult stopped;
        while (!hooks.stop())
            QThread::msleep(1);
        stopped.stopped = true;
        return stopped;
    });
    QSignalSpy finished(window.get(), &CClockWindow::searchFinished);
    Click(window->SolveButton());
    EXPECT_TRUE(window->Running());
    EXPECT_FALSE(window->SolveButton()->isEnabled());
    EXPECT_TRUE(window->StopButton()->isEnabled());
    Retype(window->EscapeEdit(), QStringLiteral("40"));  // the fields still take keys
    EXPECT_EQ(window->EscapeEdit()->text(), QStringLiteral("40"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
    EXPECT_TRUE(started);
    EXPECT_FALSE(window->Running());
    ASSERT_NE(window->Report(), nullptr);
    EXPECT_TRUE(window->Report()->result.stopped);
    EXPECT_TRUE(window->StatusLabel()->text().contains(QStringLiteral("Stopped. ")));
    EXPECT_TRUE(window->SolveButton()->isEnabled());
}

TEST_F(ClockWindowTest, AThrowingSearchIsReportedAndTheWindowGoesOn) {
    window->SetSearch([](const ChangeGearProblem&, const ChangeGearHooks&) -> ChangeGearResult {
        throw std::runtime_error("the wheels ran out");
    });
    QSignalSpy finished(window.get(), &CClockWindow::searchFinished);
    Click(window->SolveButton());
    ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0], QStringLiteral("The search failed: the wheels ran out"));
    window->SetSearch({});
    SolveAndWait();
    EXPECT_GT(window->Table()->rowCount(), 0);
}

TEST_F(ClockWindowTest, ShowInGearTrainDrawsTheSelectedTrainWithCycloidalTeeth) {
    CGearTrainWindow train;
    int opened = 0;
    window->SetTrainWindow([&] {
        ++opened;
        return &train;
    });
    Retype(window->PendulumEdit(), QStringLiteral("0.994m"));
    SolveAndWait();
    QTableWidget* table = window->Table();
    int row = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (TableTrains(table)[static_cast<std::size_t>(r)] == QStringList{"60", "8", "64", "8"})
            row = r;
    ASSERT_GE(row, 0);
    const QRect cell = table->visualItemRect(table->item(row, 1));
    table->scrollToItem(table->item(row, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(row, 1)).center());
    ASSERT_FALSE(cell.isNull());
    ASSERT_EQ(table->selectedItems().front()->row(), row);
    Click(window->ShowTrainButton());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(train.FormCombo()->currentText(), QStringLiteral("Clock cycloidal"));
    EXPECT_TRUE(train.DriveFirstAction()->isChecked());
    EXPECT_EQ(train.Check().config, GearTrainConfig::DoubleReduction);
    EXPECT_EQ(train.Check().teeth[0], 60);
    EXPECT_EQ(train.Check().teeth[1], 8);
    EXPECT_EQ(train.Check().teeth[2], 64);
    EXPECT_EQ(train.Check().teeth[3], 8);
    EXPECT_EQ(train.Check().meshes.size(), 2u);
}

TEST_F(ClockWindowTest, EveryControlHasAnAccessibleName) {
    for (const bool motion : {false, true}) {
        if (motion)
            Click(window->MotionWorkButton());
        SolveAndWait();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (child->focusPolicy() == Qt::NoFocus || !child->isVisible() ||
                qobject_cast<QAbstractScrollArea*>(child->parentWidget()))
                continue;
            EXPECT_FALSE(
                QAccessible::queryAccessibleInterface(child)->text(QAccessible::Name).isEmpty())
                << child->metaObject()->className() << " " << child->objectName().toStdString();
        }
    }
    const QWidget* shownParts[] = {window->Progress(), window->StatusLabel(), window->Table()};
    for (const QWidget* shown : shownParts)
        EXPECT_FALSE(shown->accessibleName().isEmpty());
    // The edit beside the choice is named by it.
    Click(window->GoingTrainButton());
    Choose(window->PendulumKindCombo(), 1);
    EXPECT_EQ(window->PendulumEdit()->accessibleName(), QStringLiteral("Beats per hour"));
}

TEST_F(ClockWindowTest, Screenshot) {
    const QDir dir(QStringLiteral(TERVANE_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    Retype(window->PendulumEdit(), QStringLiteral("0.994m"));
    SolveAndWait();
    window->resize(720, 560);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(dir.filePath(QStringLiteral("clock_window.png"))));
}

// As every window of ours: usable from the least usable width, and low
// enough to clear a centred main window's SOLVE and tooth fields on a
// 1280 x 1024 screen.
TEST_F(ClockWindowTest, WorksAtTheLeastUsableWidth) {
    EXPECT_LE(window->minimumSizeHint().width(), kLeastUsableWindowWidth);
    EXPECT_LE(window->minimumSizeHint().height(), 420);
    window->resize(kLeastUsableWindowWidth, window->minimumSizeHint().height());
    QCoreApplication::processEvents();
    for (QWidget* field : std::initializer_list<QWidget*>{
             window->PendulumEdit(), window->EscapeEdit(), window->SetEdit(), window->ModuleEdit(),
             window->ToleranceEdit(), window->ShowTrainButton()})
        EXPECT_GE(field->width(), field->minimumSizeHint().width())
            << field->objectName().toStdString();
}

// The Rank choice orders the Change Gears window's trains as `gears --rank`.
TEST(ChangeGearsRank, TheRankChoiceOrdersTheTrainsAsTheCommandLine) {
    ScriptedModalRunner runner;
    ScopedModalRunner scoped{runner};
    QTemporaryDir folder;
    CChangeGearsWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Retype(window.SetEdit(), QStringLiteral("6-16,40-90"));
    window.ShapeCombo()->setCurrentIndex(1);  // compound
    Click(window.ReductionButton());
    Retype(window.ReductionEdit(), QStringLiteral("60"));
    Retype(window.AccuracyEdit(), QStringLiteral("0"));
    window.MaxSpin()->setValue(40);
    ASSERT_NE(window.RankCombo(), nullptr);
    EXPECT_FALSE(window.RankCombo()->accessibleName().isEmpty());
    std::vector<std::vector<QStringList>> orders;
    for (const int rank : {0, 1}) {
        SCOPED_TRACE(rank);
        Choose(window.RankCombo(), rank);
        QSignalSpy finished(&window, &CChangeGearsWindow::searchFinished);
        Click(window.SolveButton());
        ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
        ASSERT_GT(window.Table()->rowCount(), 1);
        const QString csv =
            Cli({"gears", "--set", "6-16,40-90", "--shape", "compound", "--target", "60", "--range",
                 "0", "--max", "40", "--format", "csv", "--rank", rank == 1 ? "clock" : "default"});
        EXPECT_EQ(TableTrains(window.Table()), CsvTrains(csv));
        // The export is the command line's, the preferences met with the clock order.
        const QString path = folder.filePath(QStringLiteral("rank%1.csv").arg(rank));
        runner.PlanAction([path](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_NE(files, nullptr);
            files->selectFile(path);
            QTest::mouseClick(files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save),
                              Qt::LeftButton);
        });
        Click(window.ExportCsvButton());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), csv.toStdString());
        EXPECT_EQ(csv.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(",meets")),
                  rank == 1);
        orders.push_back(TableTrains(window.Table()));
    }
    // The two orders differ on this set, so the choice is what made them.
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_NE(orders[0], orders[1]);
}

}  // namespace
}  // namespace tervane
