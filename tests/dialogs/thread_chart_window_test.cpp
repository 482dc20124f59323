// The Thread Chart window through its real widgets, opened from the Change
// Gears window: one row a thread over that window's lathe, the same CSV and
// JSON as `tervane-cli chart`, the refusals named by their labels, Print
// through the modal seam, and the worker stopped on close and kept from
// taking the program down.
#include "dialogs/thread_chart_window.h"
#include "dialogs/change_gears_window.h"

#include "report/output_sink.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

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

// The workshop's numbers: never an exponent, whatever the size.
TEST(PlainDecimal, WritesEveryNumberWithoutAnExponent) {
    const struct {
        double value;
        int digits;
        bool sign;
        const char* text;
    } cases[] = {
        {-1.00949e-05, 6, true, "-0.0000100949"},  // what %g wrote as -1.00949e-05
        {936.9488536155201, 4, true, "+936.9"},
        {0.0006056935190793458, 3, false, "0.000606"},
        {1.25, 10, false, "1.25"},
        {72.06746031746032, 10, false, "72.06746032"},
        {9.99996, 4, false, "10"},
        {-2.5e-9, 3, true, "-0.0000000025"},
        {1.5e7, 3, true, "+15000000"},
        {0.0, 6, true, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainDecimal(c.value, c.digits, c.sign).toStdString(), c.text) << c.value;
}

class ThreadChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<CChangeGearsWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The mini lathe: 1.5 mm leadscrew, module 1, reach 82, A-B 34, C-D 44.
        Retype(window->SetEdit(), QStringLiteral("20x2,21,30,35,40x2,45,50,55,57,60,65,80x2"));
        Click(window->ThreadButton());
        Retype(window->LeadscrewEdit(), QStringLiteral("1.5mm"));
        window->AccuracyCombo()->setCurrentIndex(1);
        Retype(window->AccuracyEdit(), QStringLiteral("2000"));
        Retype(window->ToothSizeEdit(), QStringLiteral("1"));
        Retype(window->MinDistanceEdit(), QStringLiteral("82"));
        Retype(window->FirstMeshMinEdit(), QStringLiteral("34"));
        Retype(window->LastMeshMinEdit(), QStringLiteral("44"));
        window->ShapeCombo()->setCurrentIndex(1);
        Click(window->ThreadChartButton());
        chart = window->ChartWindow();
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(chart->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
    }

    void ChartAndWait() {
        QSignalSpy finished(chart, &CThreadChartWindow::chartFinished);
        Click(chart->ChartButton());
        ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
        EXPECT_FALSE(chart->Running());
    }

    static QString Cli(const QStringList& extra) {
        QStringList arguments{QStringLiteral("chart"),
                              QStringLiteral("--set"),
                              QStringLiteral("20x2,21,30,35,40x2,45,50,55,57,60,65,80x2"),
                              QStringLiteral("--shape"),
                              QStringLiteral("compound"),
                              QStringLiteral("--leadscrew"),
                              QStringLiteral("1.5mm"),
                              QStringLiteral("--ppm"),
                              QStringLiteral("2000"),
                              QStringLiteral("--module"),
                              QStringLiteral("1"),
                              QStringLiteral("--min-distance"),
                              QStringLiteral("82"),
                              QStringLiteral("--first-mesh-min"),
                              QStringLiteral("34"),
                              QStringLiteral("--last-mesh-min"),
                              QStringLiteral("44")};
        QProcess cli;
        cli.start(QStringLiteral(TERVANE_CLI), arguments + extra);
        EXPECT_TRUE(cli.waitForFinished(60000));
        return QString::fromUtf8(cli.readAllStandardOutput());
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
    std::unique_ptr<CChangeGearsWindow> window;
    CThreadChartWindow* chart = nullptr;
};

TEST_F(ThreadChartWindowTest, OneRowAThreadAndTheCommandLinesFiles) {
    const QString threads = QStringLiteral("1mm,1.25mm,1.5mm,0.7mm,36tpi,20tpi,72tpi");
    for (const bool fewest : {false, true}) {
        SCOPED_TRACE(fewest);
        Retype(chart->ThreadsEdit(), threads);
        if (chart->FewestChangesBox()->isChecked() != fewest)
            QTest::mouseClick(chart->FewestChangesBox(), Qt::LeftButton, {},
                              QPoint(4, chart->FewestChangesBox()->height() / 2));
        ASSERT_EQ(chart->FewestChangesBox()->isChecked(), fewest);
        ChartAndWait();
        QTableWidget* table = chart->Table();
        ASSERT_EQ(table->rowCount(), 7);
        const QStringList labels{"1mm", "1.25mm", "1.5mm", "0.7mm", "36tpi", "20tpi", "72tpi"};
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c)
            headers << table->horizontalHeaderItem(c)->text();
        EXPECT_EQ(headers.mid(0, 5), (QStringList{"Thread", "A", "B", "C", "D"}));
        for (int row = 0; row < 7; ++row) {
            EXPECT_EQ(table->item(row, 0)->text(), labels[row]);
            const QString sense = table->item(row, headers.indexOf("Sense"))->text();
            EXPECT_TRUE(sense.startsWith("exact") || sense.startsWith("finer") ||
                        sense.startsWith("coarser"))
                << sense.toStdString();
            EXPECT_EQ(table->item(row, headers.indexOf("Fit"))->text(), QStringLiteral("fits"));
        }
        // 36 TPI on this banjo: the arrangement that fits.
        const int row36 = labels.indexOf("36tpi");
        if (!fewest) {
            QStringList gears;
            for (int c = 1; c <= 4; ++c)
                gears << table->item(row36, c)->text();
            EXPECT_EQ(gears, (QStringList{"21", "65", "80", "55"}));
        }
        const QStringList extra = fewest ? QStringList{"--thread", threads, "--fewest-changes"}
                                         : QStringList{"--thread", threads};
        EXPECT_EQ(Export(chart->ExportCsvButton(),
                         fewest ? QStringLiteral("fewest.csv") : QStringLiteral("chart.csv")),
                  Cli(extra + QStringList{"--format", "csv"}));
        EXPECT_EQ(Export(chart->ExportJsonButton(),
                         fewest ? QStringLiteral("fewest.json") : QStringLiteral("chart.json")),
                  Cli(extra + QStringList{"--format", "json"}));
        EXPECT_EQ(chart->Chart()->fewestChanges, fewest);
    }
}

TEST_F(ThreadChartWindowTest, RefusalsAreNamedByTheirLabels) {
    // The list's own refusal names the forms it takes.
    Retype(chart->ThreadsEdit(), QStringLiteral("1mm,,2mm"));
    Click(chart->ChartButton());
    EXPECT_FALSE(chart->Running());
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0],
              QStringLiteral("Threads to chart: expected a pitch (1.25mm, 8tpi, 1.5mod, 16dp) or "
                             "a list name between commas"));
    EXPECT_EQ(chart->focusWidget(), chart->ThreadsEdit());
    Retype(chart->ThreadsEdit(), QStringLiteral("1mm,fine"));
    Click(chart->ChartButton());
    ASSERT_EQ(runner.MessageTexts().size(), 2u);
    EXPECT_TRUE(runner.MessageTexts()[1].startsWith(
        QStringLiteral("Threads to chart: 'fine' is neither a pitch (1.25mm, 8tpi, 1.5mod, 16dp) "
                       "nor a list (")))
        << runner.MessageTexts()[1].toStdString();

    // A field of the Change Gears window: named by its label there, and the
    // focus goes to it.
    Retype(chart->ThreadsEdit(), QStringLiteral("1mm"));
    Retype(window->LastMeshMinEdit(), QStringLiteral("near"));
    ChartAndWait();
    ASSERT_EQ(runner.MessageTexts().size(), 3u);
    EXPECT_TRUE(runner.MessageTexts()[2].startsWith(QStringLiteral("C-D least distance: ")))
        << runner.MessageTexts()[2].toStdString();
    EXPECT_FALSE(runner.MessageTexts()[2].contains(QStringLiteral("--")));
    EXPECT_EQ(window->focusWidget(), window->LastMeshMinEdit());
    EXPECT_EQ(chart->Chart(), nullptr);
}

TEST_F(ThreadChartWindowTest, PrintsThroughTheModalSeam) {
    Retype(chart->ThreadsEdit(), QStringLiteral("1mm,1.25mm,36tpi"));
    ChartAndWait();
    const QString path = folder.filePath(QStringLiteral("chart.pdf"));
    runner.PlanAction([path](QDialog& d) {
        auto& dialog = static_cast<QPrintDialog&>(d);
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(path);
        dialog.setResult(QDialog::Accepted);
    });
    Click(chart->PrintButton());
    ASSERT_EQ(runner.Requests().size(), 1u);
    EXPECT_EQ(runner.Requests()[0].className, QStringLiteral("QPrintDialog"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    ASSERT_EQ(text.exitCode(), 0);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* word : {"Thread chart", "leadscrew 1.5mm", "36tpi", "1.25mm", "21", "65"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(word))) << word << "\n"
                                                                 << printed.toStdString();
}

TEST_F(ThreadChartWindowTest, AFailingChartIsSaidAndTheWindowGoesOn) {
    chart->SetBuilder(
        [](auto&&...) -> report::ThreadChart { throw std::runtime_error("the rows ran out"); });
    Retype(chart->ThreadsEdit(), QStringLiteral("1mm"));
    ChartAndWait();
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0], QStringLiteral("The chart failed: the rows ran out"));
    EXPECT_EQ(chart->StatusLabel()->text(), runner.MessageTexts()[0]);
    EXPECT_TRUE(chart->ChartButton()->isEnabled());
    chart->SetBuilder({});
    ChartAndWait();
    ASSERT_NE(chart->Chart(), nullptr);
    EXPECT_EQ(chart->Table()->rowCount(), 1);
}

TEST_F(ThreadChartWindowTest, ClosingTheWindowStopsTheChart) {
    // A chart that runs until it is told to stop, with the window live.
    chart->SetBuilder([](const report::ChangeGearRequest&, const std::vector<report::ChartThread>&,
                         bool, int, const ChangeGearHooks& hooks, report::PreparedChangeGears&) {
        report::ThreadChart stopped;
        while (!hooks.stop())
            QThread::msleep(1);
        stopped.stopped = true;
        return stopped;
    });
    QSignalSpy finished(chart, &CThreadChartWindow::chartFinished);
    Click(chart->ChartButton());
    EXPECT_TRUE(chart->Running());
    EXPECT_FALSE(chart->ChartButton()->isEnabled());
    Retype(chart->ThreadsEdit(), QStringLiteral("2mm"));  // the fields still take keys
    EXPECT_EQ(chart->ThreadsEdit()->text(), QStringLiteral("2mm"));
    chart->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chart));
    QTest::keyClick(chart, Qt::Key_Escape);
    EXPECT_FALSE(chart->isVisible());
    ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
    EXPECT_FALSE(chart->Running());
    ASSERT_NE(chart->Chart(), nullptr);
    EXPECT_TRUE(chart->StatusLabel()->text().startsWith(QStringLiteral("Stopped. ")));
}

TEST_F(ThreadChartWindowTest, Screenshot) {
    const QDir dir(QStringLiteral(TERVANE_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    Retype(chart->ThreadsEdit(),
           QStringLiteral("0.5mm,0.7mm,0.8mm,1mm,1.25mm,1.5mm,1.75mm,2mm,12tpi,20tpi,36tpi"));
    ChartAndWait();
    chart->resize(760, 560);
    QApplication::processEvents();
    EXPECT_TRUE(chart->grab().save(dir.filePath(QStringLiteral("thread_chart_window.png"))));
}

TEST_F(ThreadChartWindowTest, EveryControlHasAnAccessibleName) {
    for (QWidget* child : chart->findChildren<QWidget*>()) {
        if (child->focusPolicy() == Qt::NoFocus || !child->isVisible() ||
            qobject_cast<QAbstractScrollArea*>(child->parentWidget()))
            continue;
        EXPECT_FALSE(
            QAccessible::queryAccessibleInterface(child)->text(QAccessible::Name).isEmpty())
            << child->metaObject()->className() << " " << child->objectName().toStdString();
    }
    const QWidget* shownParts[] = {chart->Progress(), chart->StatusLabel(), chart->Table()};
    for (const QWidget* shown : shownParts)
        EXPECT_FALSE(shown->accessibleName().isEmpty());
}

}  // namespace
}  // namespace tervane
