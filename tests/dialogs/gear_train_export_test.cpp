// The Gear Train window's SVG, PNG and PDF are the files `tervane-cli draw`
// writes for the same train and options: the window's fields set by the
// user, each file exported through its button and the file dialog, then
// compared byte for byte with what the command line writes (a PDF but for
// its creation time), and the PDF read back by pdfinfo. Without a train
// they are blank pages.
#include "dialogs/gear_train_window.h"

#include "tests/support/file_dialog_answer.h"
#include "tests/support/scripted_modal_runner.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tervane {
namespace {

using testing::ChooseFile;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF with its creation time, the one part that depends on when it was
// made, set to a fixed one of the same length.
QByteArray Timeless(QByteArray pdf) {
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9]{14}Z\\)"));
    const QRegularExpressionMatch found = date.match(QString::fromLatin1(pdf));
    if (found.hasMatch())
        pdf.replace(found.capturedStart(), found.capturedLength(),
                    QByteArrayLiteral("/CreationDate (D:20000101000000Z)"));
    return pdf;
}

// Types text over the field's text, key by key.
void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Moves a combo box to the item `index` with the arrow keys.
void Choose(QComboBox* combo, int index) {
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
    ASSERT_EQ(combo->currentIndex(), index);
}

struct ExportCase {
    const char* name;
    GearTrainConfig config;
    ToothCounts teeth;
    bool pitch;         // a diametral pitch, else a module
    const char* size;   // as typed in the window and given to the command line
    const char* angle;  // likewise
    bool fold;          // the window's layout "Folded", else "Line"
    bool cycloidal;     // the window's teeth "Clock cycloidal", else "Involute"
    const char* shaftRadius;
};

void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

// The command line's options for the case.
QStringList DrawArguments(const ExportCase& c) {
    QStringList args{QStringLiteral("draw"), QStringLiteral("--teeth")};
    for (int g = 0; g < GearCount(c.config); ++g)
        args << QString::number(c.teeth[static_cast<std::size_t>(g)]);
    args << (c.pitch ? QStringLiteral("--pitch") : QStringLiteral("--module"))
         << QString::fromLatin1(c.size) << QStringLiteral("--angle") << QString::fromLatin1(c.angle)
         << QStringLiteral("--layout") << (c.fold ? QStringLiteral("fold") : QStringLiteral("line"))
         << QStringLiteral("--form")
         << (c.cycloidal ? QStringLiteral("cycloidal") : QStringLiteral("involute"))
         << QStringLiteral("--shaft-radius") << QString::fromLatin1(c.shaftRadius);
    return args;
}

class GearTrainExportsAreTheCommandLines : public ::testing::TestWithParam<ExportCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const ExportCase& c = GetParam();
        window.SetTrain(c.config, c.teeth);
        QTest::mouseClick(c.pitch ? window.PitchButton() : window.ModuleButton(), Qt::LeftButton);
        Retype(window.ToothSizeEdit(), QString::fromLatin1(c.size));
        Retype(window.AngleCombo()->lineEdit(), QString::fromLatin1(c.angle));
        Choose(window.LayoutCombo(), c.fold ? 0 : 1);
        Choose(window.FormCombo(), c.cycloidal ? 1 : 0);
        Retype(window.ShaftRadiusEdit(), QString::fromLatin1(c.shaftRadius));
        ASSERT_EQ(window.ToothSize(), std::stod(c.size));
        ASSERT_EQ(window.Unit(), c.pitch ? ToothSizeUnit::DiametralPitch : ToothSizeUnit::Module);
    }

    // The file the window writes through `button` and the one the command
    // line writes for the same train, as `name`.
    std::pair<QByteArray, QByteArray> Files(QPushButton* button, const QString& name) {
        const QString exported = folder.filePath(QStringLiteral("window-") + name);
        runner.PlanAction([exported](QDialog& d) { ChooseFile(d, exported); });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(runner.Requests().size(), 1u) << "only the file dialog: no message";
        runner.Clear();

        const QString drawn = folder.filePath(QStringLiteral("cli-") + name);
        QProcess cli;
        cli.start(QStringLiteral(TERVANE_CLI), DrawArguments(GetParam())
                                                   << QStringLiteral("--output") << drawn);
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return {ReadAll(exported), ReadAll(drawn)};
    }

    QTemporaryDir folder;
    CGearTrainWindow window;
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
};

TEST_P(GearTrainExportsAreTheCommandLines, Svg) {
    const auto [exported, drawn] = Files(window.ExportSvgButton(), QStringLiteral("train.svg"));
    ASSERT_TRUE(exported.startsWith("<?xml")) << exported.left(80).toStdString();
    EXPECT_EQ(exported, drawn);
}

TEST_P(GearTrainExportsAreTheCommandLines, Png) {
    const auto [exported, drawn] = Files(window.ExportPngButton(), QStringLiteral("train.png"));
    ASSERT_TRUE(exported.startsWith("\x89PNG")) << exported.left(8).toHex().toStdString();
    EXPECT_EQ(exported, drawn);
}

TEST_P(GearTrainExportsAreTheCommandLines, Pdf) {
    const auto [exported, drawn] = Files(window.ExportPdfButton(), QStringLiteral("train.pdf"));
    ASSERT_TRUE(exported.startsWith("%PDF-")) << exported.left(8).toStdString();
    EXPECT_EQ(Timeless(exported), Timeless(drawn));

    // One page of the drawing's true size, titled, as pdfinfo reads it.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {folder.filePath(QStringLiteral("window-train.pdf"))});
    if (!info.waitForFinished(20000) || info.exitCode() != 0)
        GTEST_SKIP() << "pdfinfo (poppler-utils) cannot read the file here";
    QString title, pages, size;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        const QString value = line.section(QLatin1Char(':'), 1).trimmed();
        if (line.startsWith(QStringLiteral("Title:")))
            title = value;
        else if (line.startsWith(QStringLiteral("Pages:")))
            pages = value;
        else if (line.startsWith(QStringLiteral("Page size:")))
            size = value;
    }
    EXPECT_EQ(title, QStringLiteral("Gear train"));
    EXPECT_EQ(pages, QStringLiteral("1"));
    const QStringList points = size.split(QLatin1Char(' '));
    ASSERT_GE(points.size(), 3) << size.toStdString();
    const double pointsPerUnit = GetParam().pitch ? 72.0 : 72.0 / 25.4;
    // The exported drawing's extent, a little wider than the view's outline
    // points may make it: within a tenth of a unit.
    EXPECT_NEAR(points[0].toDouble(), window.Drawing().extent.Width() * pointsPerUnit,
                0.1 * pointsPerUnit);
    EXPECT_NEAR(points[2].toDouble(), window.Drawing().extent.Height() * pointsPerUnit,
                0.1 * pointsPerUnit);
}

// Before the form has given it a train, the window's files are blank
// pages of the size a drawing without gears has: a white PNG 1200 x 600.
TEST(GearTrainExportsWithoutATrain, AreBlankPages) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CGearTrainWindow window;
    const QString png = folder.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(window.ExportPng(png));
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(1200, 600));
    for (const QPoint p : {QPoint(0, 0), QPoint(600, 300), QPoint(1199, 599)})
        EXPECT_EQ(image.pixel(p), qRgb(255, 255, 255));
    const QString svg = folder.filePath(QStringLiteral("blank.svg"));
    const QString pdf = folder.filePath(QStringLiteral("blank.pdf"));
    ASSERT_TRUE(window.ExportSvg(svg));
    ASSERT_TRUE(window.ExportPdf(pdf));
    EXPECT_TRUE(ReadAll(svg).contains("<svg"));
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF-"));
}

INSTANTIATE_TEST_SUITE_P(Trains, GearTrainExportsAreTheCommandLines,
                         ::testing::Values(ExportCase{"DoubleOnALine",
                                                      GearTrainConfig::DoubleReduction,
                                                      {23, 48, 19, 40, 20, 20},
                                                      false,
                                                      "2",
                                                      "20",
                                                      false,
                                                      false,
                                                      "1.5"},
                                           ExportCase{"TripleFoldedAtFourteenAndAHalf",
                                                      GearTrainConfig::TripleReduction,
                                                      {20, 60, 18, 45, 24, 60},
                                                      false,
                                                      "1.25",
                                                      "14.5",
                                                      true,
                                                      false,
                                                      "3"},
                                           ExportCase{"ClockPairInPitch",
                                                      GearTrainConfig::SingleReduction,
                                                      {64, 8, 20, 20, 20, 20},
                                                      true,
                                                      "24",
                                                      "20",
                                                      false,
                                                      true,
                                                      "1.5"}),
                         [](const ::testing::TestParamInfo<ExportCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tervane
