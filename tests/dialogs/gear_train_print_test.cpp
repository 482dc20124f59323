// The Gear Train window's placement, its own File menu, its PDF export and
// printing (1:1 measured on the rendered page) and its writes on a full
// disk.
#include "dialogs/gear_train_window.h"

#include "framework/window_placement.h"
#include "tests/support/file_dialog_answer.h"
#include "tests/support/scripted_modal_runner.h"
#include "widgets/train_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <cmath>

namespace tervane {
namespace {

using testing::ChooseFile;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The main window as the program lays it out at its largest (a 750 x 600
// client area with its frame and menu) at the screen's top left, and its
// SOLVE button on the right.
const QRect kOwner(0, 0, 770, 660);
const QRect kSolve(600, 560, 120, 30);

// The window's frame where the placement puts a window of `size` (and of
// the least usable width) beside `owner`.
QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen,
                  const QRect& avoid = {}) {
    PlacementInput input{screen, owner, size, QSize(kLeastUsableWindowWidth, 0), {}};
    if (avoid.isValid())
        input.keepClear.push_back(avoid);
    return PlaceBesideOwner(input).frame;
}

TEST(GearTrainPlacement, BesideTheMainWindowWhereThereIsRoomNeverOverSolve) {
    const QSize window(780, 640);
    const struct {
        const char* name;
        QRect screen;
    } screens[] = {
        {"1920 x 1080", QRect(0, 0, 1920, 1080)},
        {"1280 x 1024", QRect(0, 0, 1280, 1024)},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        const QRect placed = PlaceBeside(kOwner, window, s.screen, kSolve);
        EXPECT_FALSE(placed.intersects(kSolve));
        if (s.screen.width() - kOwner.width() >= window.width()) {
            EXPECT_FALSE(placed.intersects(kOwner));
            EXPECT_TRUE(s.screen.contains(placed));
            EXPECT_EQ(placed.left(), kOwner.right() + 1);
        } else {
            // 1280 wide: no side has room; it stands on the screen's right,
            // against the side with most room, clear of SOLVE.
            EXPECT_GE(placed.left(), kSolve.right() + 1);
        }
    }
    // A main window in the middle of a wide screen: the window goes right.
    const QRect middle(100, 100, 770, 660);
    const QRect placed = PlaceBeside(middle, window, QRect(0, 0, 1920, 1080));
    EXPECT_FALSE(placed.intersects(middle));
    // Room only below: below it.
    const QRect wide(0, 0, 1900, 300);
    const QRect under = PlaceBeside(wide, window, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(under.top(), wide.bottom() + 1);
}

class GearTrainFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        window.SetTrain(GearTrainConfig::DoubleReduction, {20, 30, 15, 25, 20, 20});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QString PathOf(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    CGearTrainWindow window;
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
};

TEST_F(GearTrainFiles, ItsOwnFileMenuHasTheExportsPrintAndClose) {
    QMenu* file = window.MenuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    QStringList texts;
    for (const QAction* action : file->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Export SVG...", "Export PNG...", "Export PDF...",
                                  "Export DXF...", "&Print...", "&Close"}));
    EXPECT_EQ(window.PrintAction()->shortcut(), QKeySequence(QKeySequence::Print));
    // Ctrl+W closes the window while it has the focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
}

// Export PDF...: one page the drawing's true size.
TEST_F(GearTrainFiles, ExportPdfIsTrueSize) {
    const QString path = PathOf(QStringLiteral("train.pdf"));
    runner.PlanAction([path](QDialog& d) { ChooseFile(d, path); });
    QTest::mouseClick(window.ExportPdfButton(), Qt::LeftButton);
    const QByteArray pdf = ReadAll(path);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const int box = pdf.indexOf("/MediaBox");
    ASSERT_GE(box, 0);
    const QList<QByteArray> numbers =
        pdf.mid(pdf.indexOf('[', box) + 1, 60).split(']').front().simplified().split(' ');
    ASSERT_EQ(numbers.size(), 4);
    const DrawingBox& extent = window.Drawing().extent;
    EXPECT_NEAR(numbers[2].toDouble() - numbers[0].toDouble(), extent.Width() * 72 / 25.4, 0.5);
    EXPECT_NEAR(numbers[3].toDouble() - numbers[1].toDouble(), extent.Height() * 72 / 25.4, 0.5);
}

// Ctrl+P with "1:1": printed to a PDF file, rendered back at 100 dots per
// inch (pdftoppm), the gears' ink spans their true width in millimetres.
TEST_F(GearTrainFiles, CtrlPAtOneToOnePrintsTheDrawingAtItsTrueSize) {
    const QString path = PathOf(QStringLiteral("print.pdf"));
    window.TrueSizeCheck()->setChecked(true);
    runner.PlanAction([path](QDialog& d) {
        auto& dialog = static_cast<QPrintDialog&>(d);
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(path);
        dialog.printer()->setPageSize(QPageSize(QPageSize::A4));
        dialog.setResult(QDialog::Accepted);
    });
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(runner.Requests().size(), 1u);
    EXPECT_EQ(runner.Requests()[0].className, QStringLiteral("QPrintDialog"));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("print.pdf")})
        << "no temporary file is left";

    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), path, PathOf(QStringLiteral("page"))});
    if (!render.waitForFinished(20000) || render.exitCode() != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) cannot render the page here";
    const QImage page(PathOf(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // A4 at 100 dpi.
    EXPECT_NEAR(page.width(), 210 / 25.4 * 100, 2);
    EXPECT_NEAR(page.height(), 297 / 25.4 * 100, 2);

    // The gears' span across, from the drawing model.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const DrawnGear& gear : window.Drawing().gears) {
        left = std::min(left, gear.centre.x - gear.tipRadius);
        right = std::max(right, gear.centre.x + gear.tipRadius);
        top = std::min(top, gear.centre.y - gear.tipRadius);
        bottom = std::max(bottom, gear.centre.y + gear.tipRadius);
    }
    // Ink within the drawing's rows (the scale bar is far below them).
    const int firstRow = 0;
    const int lastRow = static_cast<int>((bottom - window.Drawing().extent.minY) / 25.4 * 100) + 20;
    int minX = page.width(), maxX = -1;
    for (int y = firstRow; y < std::min(lastRow, page.height()); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GT(maxX, minX);
    const double measured = (maxX - minX + 1) / 100.0 * 25.4;
    EXPECT_NEAR(measured, right - left, 1.0) << "millimetres across the gears";
}

// Ctrl+P with "1:1" on a page smaller than the drawing: the drawing is
// tiled over as many pages as its true size needs across and down (read
// back with pdfinfo), and every tile is a page of the chosen size.
TEST_F(GearTrainFiles, OneToOneOnASmallPageTilesTheDrawingOverPages) {
    const QString path = PathOf(QStringLiteral("tiles.pdf"));
    window.TrueSizeCheck()->setChecked(true);
    QSizeF printable;  // millimetres
    runner.PlanAction([&](QDialog& d) {
        auto& dialog = static_cast<QPrintDialog&>(d);
        QPrinter* printer = dialog.printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setPageSize(QPageSize(QPageSize::A8));
        printable = printer->pageLayout().paintRect(QPageLayout::Millimeter).size();
        dialog.setResult(QDialog::Accepted);
    });
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_GT(printable.width(), 0.0);

    const DrawingBox& extent = window.Drawing().extent;  // millimetres (a module)
    const auto tiles = [](double length, double page) {
        return static_cast<int>(std::ceil(length / page - 1e-9));
    };
    const int columns = tiles(extent.Width(), printable.width());
    const int rows = tiles(extent.Height(), printable.height());
    ASSERT_GT(columns * rows, 1) << "the drawing fits one A8 page: the case shows nothing";

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(20000) || info.exitCode() != 0)
        GTEST_SKIP() << "pdfinfo (poppler-utils) cannot read the file here";
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    int pages = 0;
    QString size;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.mid(6).trimmed().toInt();
        if (line.startsWith(QStringLiteral("Page size:")))
            size = line.mid(10).trimmed();
    }
    EXPECT_EQ(pages, columns * rows) << columns << " across, " << rows << " down";
    // A8 is 52 x 74 mm: 147.4 x 209.8 points (whole points in the file).
    const QStringList points = size.split(QLatin1Char(' '));
    ASSERT_GE(points.size(), 3) << size.toStdString();
    EXPECT_NEAR(points[0].toDouble(), 52 * 72 / 25.4, 1.0) << size.toStdString();
    EXPECT_NEAR(points[2].toDouble(), 74 * 72 / 25.4, 1.0) << size.toStdString();
}

// A full disk (a 16 KB tmpfs): every export over an existing file fails,
// says so, keeps the old bytes and leaves no other file.
TEST_F(GearTrainFiles, OnAFullDiskEveryExportKeepsTheOldFile) {
    const QString disk = PathOf(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    if (::mount("tmpfs", disk.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // The window's train big enough that no export fits in 16 KB.
    window.SetTrain(GearTrainConfig::TripleReduction, {100, 100, 100, 100, 100, 100});
    const struct {
        const char* name;
        bool (CGearTrainWindow::*write)(const QString&) const;
    } writers[] = {
        {"train.svg", &CGearTrainWindow::ExportSvg},
        {"train.png", &CGearTrainWindow::ExportPng},
        {"train.pdf", &CGearTrainWindow::ExportPdf},
    };
    for (const auto& w : writers) {
        const QString path = disk + QLatin1Char('/') + QLatin1String(w.name);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old bytes");
        }
        EXPECT_FALSE((window.*w.write)(path)) << w.name << " " << ReadAll(path).size();
        EXPECT_EQ(ReadAll(path), QByteArray("the old bytes")) << w.name;
        QFile::remove(path);
        EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{}) << w.name;
    }
    // Printing to a file on the full disk: reported, the old file kept.
    const QString printed = disk + QStringLiteral("/print.pdf");
    {
        QFile old(printed);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old bytes");
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    EXPECT_FALSE(window.Print(printer, PrintScale::Fit));
    EXPECT_EQ(ReadAll(printed), QByteArray("the old bytes"));
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{"print.pdf"});
    ::umount(disk.toLocal8Bit().constData());
}

}  // namespace
}  // namespace tervane
