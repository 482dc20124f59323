// The gear train window through its real widgets: it follows SetTrain,
// lists and marks each mesh, refuses unusable fields without losing the
// drawing, and exports SVG and PNG through the file dialog seam.
#include "dialogs/gear_train_window.h"

#include "drawing/cairo_output.h"
#include "tests/support/file_dialog_answer.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"
#include "widgets/train_view.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>

namespace tervane {
namespace {

const QColor kWhite(Qt::white);

using testing::ChooseFile;

// Types text over the field's text, key by key: each key's text is what
// the window sees, so every prefix is used as it is typed.
void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(edit, text);
}

// Pastes text over the field's text: one change, with no prefix on the way.
void PasteOver(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(edit->text(), text);
}

class GearTrainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString CellText(int row, int column) const {
        const QTableWidgetItem* item = window.MeshTable()->item(row, column);
        return item ? item->text() : QStringLiteral("<no item>");
    }
    QColor CellColour(int row, int column) const {
        return window.MeshTable()->item(row, column)->background().color();
    }
    QColor FieldColour(QWidget* field) const { return field->palette().color(QPalette::Base); }
    // A fingerprint of what is drawn: every gear's first outline point and size.
    std::vector<double> Drawn() const {
        std::vector<double> values;
        for (const DrawnGear& gear : window.Drawing().gears)
            values.insert(values.end(),
                          {gear.outline.front().x, gear.outline.front().y, gear.pitchRadius});
        return values;
    }

    CGearTrainWindow window;
};

TEST_F(GearTrainWindowTest, TheWindowIsTheWhiteGearTrainWindowWithModuleOneAtTwentyDegrees) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Gear Train"));
    EXPECT_TRUE(window.isWindow());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.palette().color(QPalette::Window), kWhite);
    EXPECT_TRUE(window.ModuleButton()->isChecked());
    EXPECT_EQ(window.ToothSizeEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(window.AngleCombo()->currentText(), QStringLiteral("20"));
    EXPECT_EQ(window.MeshTable()->rowCount(), 0);
    EXPECT_TRUE(window.Drawing().gears.empty());
}

TEST_F(GearTrainWindowTest, EachConfigurationGivesOneRowPerMeshAndAllItsGearsDrawn) {
    const ToothCounts teeth{20, 40, 15, 45, 12, 36};
    for (const GearTrainConfig config :
         {GearTrainConfig::TripleReduction, GearTrainConfig::SingleReduction,
          GearTrainConfig::DoubleReduction, GearTrainConfig::TripleEqualCompounds}) {
        const int count = MeshCount(config);
        ASSERT_EQ(count, IsTripleConfig(config) ? 3 : IsDoubleConfig(config) ? 2 : 1);
        SCOPED_TRACE(count);
        window.SetTrain(config, teeth);
        ASSERT_EQ(window.MeshTable()->rowCount(), count);
        EXPECT_EQ(window.Drawing().gears.size(), static_cast<std::size_t>(2 * count));
        for (int m = 0; m < count; ++m) {
            EXPECT_EQ(CellText(m, CGearTrainWindow::kMeshColumn), QStringLiteral("N%1-N%2 (%3/%4)")
                                                                      .arg(2 * m + 1)
                                                                      .arg(2 * m + 2)
                                                                      .arg(teeth[2 * m])
                                                                      .arg(teeth[2 * m + 1]));
            // Module 1: the centre distance is half the tooth sum, in mm.
            EXPECT_EQ(
                CellText(m, CGearTrainWindow::kCenterDistanceColumn),
                QStringLiteral("%1 mm").arg((teeth[2 * m] + teeth[2 * m + 1]) / 2.0, 0, 'f', 3));
        }
    }
    // A spin step: the new count is drawn and listed at once.
    window.SetTrain(GearTrainConfig::SingleReduction, {23, 48, 20, 20, 20, 20});
    EXPECT_EQ(window.Drawing().gears[1].label, "N2 48");
    EXPECT_EQ(CellText(0, CGearTrainWindow::kHuntingColumn), QStringLiteral("yes"));
    window.SetTrain(GearTrainConfig::SingleReduction, {24, 48, 20, 20, 20, 20});
    EXPECT_EQ(window.Drawing().gears[0].label, "N1 24");
    EXPECT_EQ(CellText(0, CGearTrainWindow::kHuntingColumn), QStringLiteral("no"));
}

TEST_F(GearTrainWindowTest, WarningsAndErrorsAreMarkedByColourAndWordAndSoundMeshesAreNot) {
    struct Row {
        ToothCounts teeth;
        const char* angle;
        QString check;  // how the Check cell begins
        int markedColumn;
        QColor colour;
    };
    const QColor warning(255, 222, 130);
    const QColor error(255, 170, 170);
    const Row rows[] = {
        {{20, 40, 20, 20, 20, 20}, "20", QStringLiteral("ok"), -1, kWhite},
        {{12, 100, 20, 20, 20, 20},
         "14.5",
         QStringLiteral("warning: "),
         CGearTrainWindow::kUndercutColumn,
         warning},
        {{5, 5, 20, 20, 20, 20},
         "20",
         QStringLiteral("warning: contact ratio below 1.2"),
         CGearTrainWindow::kContactRatioColumn,
         warning},
        {{2, 2, 20, 20, 20, 20},
         "20",
         QStringLiteral("error: contact ratio below 1.0"),
         CGearTrainWindow::kContactRatioColumn,
         error},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.check.toStdString());
        window.AngleCombo()->setEditText(QString::fromLatin1(row.angle));
        window.SetTrain(GearTrainConfig::SingleReduction, row.teeth);
        const QString check = CellText(0, CGearTrainWindow::kCheckColumn);
        EXPECT_TRUE(check.startsWith(row.check)) << check.toStdString();
        EXPECT_EQ(CellColour(0, CGearTrainWindow::kCheckColumn), row.colour);
        EXPECT_FALSE(window.MeshTable()->item(0, CGearTrainWindow::kCheckColumn)->icon().isNull());
        if (row.markedColumn >= 0)
            EXPECT_EQ(CellColour(0, row.markedColumn), row.colour);
        else
            for (int c = 0; c < CGearTrainWindow::kColumnCount; ++c)
                EXPECT_EQ(CellColour(0, c), kWhite) << c;
    }
    // 12 teeth at 14.5 degrees: undercut (fewer than 32), named in the row.
    window.AngleCombo()->setEditText(QStringLiteral("14.5"));
    window.SetTrain(GearTrainConfig::SingleReduction, {12, 100, 20, 20, 20, 20});
    EXPECT_EQ(CellText(0, CGearTrainWindow::kUndercutColumn), QStringLiteral("N1"));
    EXPECT_TRUE(CellText(0, CGearTrainWindow::kCheckColumn)
                    .contains(QStringLiteral("N1 undercut (fewer than 32 teeth)")));
}

TEST_F(GearTrainWindowTest, ADegenerateMeshIsDrawnAsFarAsItCanBeAndItsRowSaysWhy) {
    window.SetTrain(GearTrainConfig::TripleReduction, {20, 40, 0, 30, 20, 60});
    ASSERT_EQ(window.MeshTable()->rowCount(), 3);
    EXPECT_EQ(CellText(1, CGearTrainWindow::kCheckColumn), QStringLiteral("error: N3 has 0 teeth"));
    EXPECT_EQ(CellColour(1, CGearTrainWindow::kCheckColumn), QColor(255, 170, 170));
    EXPECT_TRUE(CellText(0, CGearTrainWindow::kCheckColumn).startsWith(QStringLiteral("ok")));
    std::vector<std::string> labels;
    for (const DrawnGear& gear : window.Drawing().gears)
        labels.push_back(gear.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"N1 20", "N2 40", "N4 30", "N5 20", "N6 60"}));
}

TEST_F(GearTrainWindowTest, AnUnusableToothSizeKeepsTheDrawingAndMarksTheField) {
    window.SetTrain(GearTrainConfig::DoubleReduction, {20, 40, 15, 45, 20, 20});
    const std::vector<double> before = Drawn();
    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"0", "The tooth size must be greater than 0."},
        {"-2", "The tooth size must be greater than 0."},
        {"abc", "The tooth size is not a number."},
        {"", "The tooth size is not a number."},
        {"1.5x", "The tooth size is not a number."},
        {"inf", "The tooth size is not a number."},
        {"1e999", "The tooth size is not a number."},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.text);
        PasteOver(window.ToothSizeEdit(), QString::fromLatin1(row.text));
        EXPECT_EQ(window.ToothSizeEdit()->toolTip(), QString::fromLatin1(row.reason));
        EXPECT_NE(FieldColour(window.ToothSizeEdit()), kWhite);
        EXPECT_EQ(Drawn(), before);
        EXPECT_EQ(window.ToothSize(), 1.0);
    }
    // A new train while the field is unusable: drawn with the last usable size.
    window.SetTrain(GearTrainConfig::DoubleReduction, {20, 42, 15, 45, 20, 20});
    EXPECT_DOUBLE_EQ(window.Check().meshes[0].centerDistance, 31.0);
    EXPECT_NE(FieldColour(window.ToothSizeEdit()), kWhite);

    Retype(window.ToothSizeEdit(), QStringLiteral("2.5"));
    EXPECT_EQ(FieldColour(window.ToothSizeEdit()), kWhite);
    EXPECT_TRUE(window.ToothSizeEdit()->toolTip().isEmpty());
    EXPECT_DOUBLE_EQ(window.Check().meshes[0].centerDistance, 77.5);
    EXPECT_DOUBLE_EQ(window.Drawing().gears[0].pitchRadius, 25.0);
}

TEST_F(GearTrainWindowTest, AnAngleOutsideZeroToFortyFiveKeepsTheDrawingAndMarksTheCombo) {
    window.SetTrain(GearTrainConfig::SingleReduction, {20, 40, 20, 20, 20, 20});
    const std::vector<double> before = Drawn();
    QLineEdit* edit = window.AngleCombo()->lineEdit();
    for (const char* text : {"0", "45.5", "-20", "90", "twenty", ""}) {
        SCOPED_TRACE(text);
        PasteOver(edit, QString::fromLatin1(text));
        EXPECT_FALSE(window.AngleCombo()->toolTip().isEmpty());
        EXPECT_NE(FieldColour(window.AngleCombo()), kWhite);
        EXPECT_NE(FieldColour(edit), kWhite) << "the typed text shows the mark";
        EXPECT_EQ(Drawn(), before);
        EXPECT_EQ(window.PressureAngle(), 20.0);
    }
    Retype(edit, QStringLiteral("45"));
    EXPECT_EQ(FieldColour(window.AngleCombo()), kWhite);
    EXPECT_EQ(FieldColour(edit), kWhite);
    EXPECT_EQ(window.PressureAngle(), 45.0);
    EXPECT_NE(Drawn(), before);
    // A listed angle, chosen from the list.
    window.AngleCombo()->setCurrentIndex(0);
    EXPECT_EQ(window.PressureAngle(), 14.5);
    EXPECT_EQ(window.Check().pressureAngle, 14.5);
}

// Each field's reason names it by the window's label, never by an option
// of the command line, and says what the field takes.
TEST_F(GearTrainWindowTest, AnUnusableFieldsReasonUsesTheWindowsWords) {
    window.SetTrain(GearTrainConfig::SingleReduction, {20, 40, 20, 20, 20, 20});
    const struct {
        QLineEdit* edit;
        QWidget* marked;
        const char* text;
        const char* reason;
    } cases[] = {
        {window.ShaftRadiusEdit(), window.ShaftRadiusEdit(), "1000.5",
         "The shaft radius must be from 0 to 1000 modules."},
        {window.ShaftRadiusEdit(), window.ShaftRadiusEdit(), "-0.5",
         "The shaft radius must be from 0 to 1000 modules."},
        {window.ShaftRadiusEdit(), window.ShaftRadiusEdit(), "wide",
         "The shaft radius is not a number."},
        {window.AngleCombo()->lineEdit(), window.AngleCombo(), "45.5",
         "The pressure angle must be above 0 and at most 45 degrees."},
        {window.AngleCombo()->lineEdit(), window.AngleCombo(), "-0",
         "The pressure angle must be above 0 and at most 45 degrees."},
        {window.ToothSizeEdit(), window.ToothSizeEdit(), "2e6",
         "The tooth size must be from 1e-06 to 1e+06 (too large: above 1e+06)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PasteOver(c.edit, QString::fromLatin1(c.text));
        EXPECT_EQ(c.marked->toolTip(), QString::fromLatin1(c.reason));
        EXPECT_FALSE(c.marked->toolTip().contains(QStringLiteral("--")));
        EXPECT_NE(FieldColour(c.marked), kWhite);
        Retype(window.ShaftRadiusEdit(), QStringLiteral("1.5"));
        Retype(window.AngleCombo()->lineEdit(), QStringLiteral("20"));
        Retype(window.ToothSizeEdit(), QStringLiteral("1"));
        EXPECT_TRUE(c.marked->toolTip().isEmpty());
    }
}

TEST_F(GearTrainWindowTest, PitchAndModuleConvertTheSizeAsTheCalculatorDoes) {
    window.SetTrain(GearTrainConfig::SingleReduction, {20, 40, 20, 20, 20, 20});
    const double mmRadius = window.Drawing().gears[0].pitchRadius;
    Retype(window.ToothSizeEdit(), QStringLiteral("2.54"));
    QTest::mouseClick(window.PitchButton(), Qt::LeftButton);
    EXPECT_TRUE(window.PitchButton()->isChecked());
    EXPECT_EQ(window.ToothSizeEdit()->text(), QStringLiteral("10"));
    EXPECT_EQ(window.Unit(), ToothSizeUnit::DiametralPitch);
    EXPECT_EQ(window.Drawing().unit, ToothSizeUnit::DiametralPitch);
    EXPECT_DOUBLE_EQ(window.Drawing().gears[0].pitchRadius, 1.0);  // 20 teeth at 10 per inch
    EXPECT_TRUE(
        CellText(0, CGearTrainWindow::kCenterDistanceColumn).endsWith(QStringLiteral(" in")));
    QTest::mouseClick(window.ModuleButton(), Qt::LeftButton);
    EXPECT_EQ(window.ToothSizeEdit()->text(), QStringLiteral("2.54"));
    EXPECT_DOUBLE_EQ(window.Drawing().gears[0].pitchRadius, 2.54 * mmRadius);
}

TEST_F(GearTrainWindowTest, EveryControlHasAnAccessibleName) {
    const QList<QWidget*> controls{
        window.ModuleButton(),    window.PitchButton(),    window.ToothSizeEdit(),
        window.AngleCombo(),      window.View(),           window.MeshTable(),
        window.ExportSvgButton(), window.ExportPngButton()};
    for (QWidget* control : controls) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
    }
    // And whatever else takes the focus (scroll areas' inner parts aside).
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->focusPolicy() == Qt::NoFocus || !child->isVisible() ||
            qobject_cast<QAbstractScrollArea*>(child->parentWidget()))
            continue;
        EXPECT_FALSE(
            QAccessible::queryAccessibleInterface(child)->text(QAccessible::Name).isEmpty())
            << child->metaObject()->className();
    }
}

class GearTrainExportTest : public GearTrainWindowTest {
protected:
    void SetUp() override {
        GearTrainWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        window.SetTrain(GearTrainConfig::TripleReduction, {20, 50, 18, 40, 24, 60});
    }
    QTemporaryDir folder;
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
};

// One channel of an SVG colour, "rgb(9.411765%,...)", as 0 to 255.
double Channel(const QString& percent) {
    return percent.chopped(1).toDouble() * 255.0 / 100.0;
}

TEST_F(GearTrainExportTest, ExportSvgWritesAnSvgToScaleWithEveryGearAndLabel) {
    const QString path = folder.filePath(QStringLiteral("train.svg"));
    runner.PlanAction([path](QDialog& d) { ChooseFile(d, path); });
    QTest::mouseClick(window.ExportSvgButton(), Qt::LeftButton);
    ASSERT_EQ(runner.Requests().size(), 1u);
    EXPECT_EQ(runner.Requests()[0].className, QStringLiteral("QFileDialog"));
    EXPECT_EQ(runner.Requests()[0].caption, QStringLiteral("Export SVG"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString width;
    int paths = 0;
    int labels = 0;
    // The labels are their glyphs' outlines, filled in the label colour
    // with no edge: one path a label.
    const Rgba ink = window.Drawing().labelColour;
    const QRegularExpression labelFill(
        QStringLiteral("stroke:none;.*fill:rgb\\(([0-9.]+%),([0-9.]+%),([0-9.]+%)\\)"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QStringLiteral("svg"))
            width = xml.attributes().value(QStringLiteral("width")).toString();
        if (xml.name() != QStringLiteral("path"))
            continue;
        ++paths;
        const QRegularExpressionMatch fill =
            labelFill.match(xml.attributes().value(QStringLiteral("style")).toString());
        labels += fill.hasMatch() && std::abs(Channel(fill.captured(1)) - ink.red) < 0.5 &&
                  std::abs(Channel(fill.captured(2)) - ink.green) < 0.5 &&
                  std::abs(Channel(fill.captured(3)) - ink.blue) < 0.5;
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The document is as wide as the drawing, in millimetres.
    ASSERT_TRUE(width.endsWith(QStringLiteral("mm"))) << width.toStdString();
    EXPECT_NEAR(width.chopped(2).toDouble(), window.Drawing().extent.Width(), 0.2);
    EXPECT_GE(paths, 6);
    EXPECT_EQ(labels, 6) << "N1 20 ... N6 60";
}

TEST_F(GearTrainExportTest, ExportPngWritesAPictureOfTheDrawingsProportions) {
    const QString path = folder.filePath(QStringLiteral("train"));  // the suffix is added
    runner.PlanAction([path](QDialog& d) { ChooseFile(d, path); });
    window.findChild<QWidget*>()->setFocus();
    QList<QAction*> actions = window.View()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Export PNG..."));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Export PDF..."));
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Export DXF..."));
    actions[1]->trigger();  // the drawing's context menu
    ASSERT_EQ(runner.Requests().size(), 1u);
    EXPECT_EQ(runner.Requests()[0].caption, QStringLiteral("Export PNG"));

    QImage image;
    ASSERT_TRUE(image.load(path + QStringLiteral(".png"), "PNG"));
    const PixelSize expected = PngSizeFor(window.Drawing().extent);
    EXPECT_EQ(image.size(), QSize(expected.width, expected.height));
    EXPECT_EQ(expected.width, 1200);
    EXPECT_NEAR(double(expected.height) / expected.width,
                window.Drawing().extent.Height() / window.Drawing().extent.Width(), 0.002);
    // The drawing, not a blank: N1's web in its fill over white.
    const QTransform t = window.View()->Picture().FittedInto(QRectF(image.rect()));
    const DrawnGear& n1 = window.Drawing().gears[0];
    const QColor web(
        image.pixel(t.map(QPointF(n1.centre.x, n1.centre.y - 0.6 * n1.rootRadius)).toPoint()));
    EXPECT_NEAR(web.blue(), (n1.fill.blue * n1.fill.alpha + 255 * (255 - n1.fill.alpha)) / 255, 3);
    EXPECT_NEAR(web.red(), (n1.fill.red * n1.fill.alpha + 255 * (255 - n1.fill.alpha)) / 255, 3);
}

TEST_F(GearTrainExportTest, ACancelledPromptWritesNothingAndAnUnwritableFileIsReported) {
    runner.PlanAction([](QDialog& d) { ChooseFile(d, QString()); });
    QTest::mouseClick(window.ExportPngButton(), Qt::LeftButton);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(runner.Requests().size(), 1u);

    EXPECT_FALSE(window.ExportPng(folder.filePath(QStringLiteral("missing/train.png"))));
    EXPECT_FALSE(window.ExportSvg(folder.filePath(QStringLiteral("missing/train.svg"))));
    // Through the button: the prompt, then one message box saying so. (The
    // dialog itself would not accept a folder that does not exist.)
    runner.Clear();
    const QString path = folder.filePath(QStringLiteral("missing/locked.svg"));
    runner.PlanAction([path](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        d.done(QDialog::Accepted);
    });
    QTest::mouseClick(window.ExportSvgButton(), Qt::LeftButton);
    ASSERT_EQ(runner.Requests().size(), 2u);
    EXPECT_EQ(runner.Requests()[1].className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(runner.Requests()[1].text,
              QStringLiteral("The drawing could not be written to locked.svg."));
}

TEST_F(GearTrainExportTest, Screenshots) {
    const QDir dir(QStringLiteral(TERVANE_SCREENSHOT_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    window.resize(820, 600);
    window.SetTrain(GearTrainConfig::TripleReduction, {12, 40, 18, 45, 24, 60});
    window.AngleCombo()->setEditText(QStringLiteral("14.5"));
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(dir.filePath(QStringLiteral("gear_train_window.png"))));
    Retype(window.ToothSizeEdit(), QStringLiteral("0"));
    EXPECT_TRUE(window.grab().save(dir.filePath(QStringLiteral("gear_train_window_bad_size.png"))));
    Retype(window.ToothSizeEdit(), QStringLiteral("1"));
    window.AngleCombo()->setEditText(QStringLiteral("20"));
    // The pictures of the README: a double and a triple train folded, and a
    // clock wheel and pinion with cycloidal teeth, zoomed.
    window.LayoutCombo()->setCurrentIndex(0);
    window.SetTrain(GearTrainConfig::DoubleReduction, {25, 20, 40, 127, 20, 20});
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(dir.filePath(QStringLiteral("gear_train_window_double.png"))));
    window.SetTrain(GearTrainConfig::TripleReduction, {20, 60, 20, 60, 20, 60});
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(dir.filePath(QStringLiteral("gear_train_window_triple.png"))));
    window.FormCombo()->setCurrentIndex(1);
    window.SetTrain(GearTrainConfig::SingleReduction, {48, 8, 20, 20, 20, 20});
    QApplication::processEvents();
    const QPointF mesh = window.View()->ModelToWidget().map(
        QPointF(window.Check().shafts[1].x - 4.0, window.Check().shafts[1].y));
    window.View()->ZoomAt(mesh, 4.0);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(dir.filePath(QStringLiteral("gear_train_window_clock.png"))));
}

}  // namespace
}  // namespace tervane
