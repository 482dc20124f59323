// The Gear Train window's Export DXF... writes the file `tervane-cli draw
// --output NAME.dxf` writes for the same train and options: the fields set
// by the user, the file exported by a click on the button (or the File
// menu's action) and the file dialog answered, then compared byte for byte
// with the command line's. On a full disk the old file stays and one
// message says so.
#include "dialogs/gear_train_window.h"

#include "tests/support/file_dialog_answer.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_modal_runner.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tervane {
namespace {

using testing::ChooseFile;

void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void Choose(QComboBox* combo, int index) {
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
    ASSERT_EQ(combo->currentIndex(), index);
}

struct DxfCase {
    const char* name;
    GearTrainConfig config;
    ToothCounts teeth;
    bool pitch;        // a diametral pitch, else a module
    const char* size;  // as typed in the window and given to the command line
    bool fold;         // the layout "Folded", else "Line"
    bool cycloidal;    // the teeth "Clock cycloidal", else "Involute"
    const char* shaftRadius;
};

void PrintTo(const DxfCase& c, std::ostream* os) {
    *os << c.name;
}

QStringList DrawArguments(const DxfCase& c, const QString& output) {
    QStringList args{QStringLiteral("draw"), QStringLiteral("--teeth")};
    for (int g = 0; g < GearCount(c.config); ++g)
        args << QString::number(c.teeth[static_cast<std::size_t>(g)]);
    args << (c.pitch ? QStringLiteral("--pitch") : QStringLiteral("--module"))
         << QString::fromLatin1(c.size) << QStringLiteral("--layout")
         << (c.fold ? QStringLiteral("fold") : QStringLiteral("line")) << QStringLiteral("--form")
         << (c.cycloidal ? QStringLiteral("cycloidal") : QStringLiteral("involute"))
         << QStringLiteral("--shaft-radius") << QString::fromLatin1(c.shaftRadius)
         << QStringLiteral("--output") << output;
    return args;
}

class GearTrainDxf : public ::testing::TestWithParam<DxfCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const DxfCase& c = GetParam();
        window.SetTrain(c.config, c.teeth);
        QTest::mouseClick(c.pitch ? window.PitchButton() : window.ModuleButton(), Qt::LeftButton);
        Retype(window.ToothSizeEdit(), QString::fromLatin1(c.size));
        Choose(window.LayoutCombo(), c.fold ? 0 : 1);
        Choose(window.FormCombo(), c.cycloidal ? 1 : 0);
        Retype(window.ShaftRadiusEdit(), QString::fromLatin1(c.shaftRadius));
        ASSERT_EQ(window.ToothSize(), std::stod(c.size));
    }

    QByteArray CommandLinesFile() {
        const QString drawn = folder.filePath(QStringLiteral("cli.dxf"));
        QProcess cli;
        cli.start(QStringLiteral(TERVANE_CLI), DrawArguments(GetParam(), drawn));
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return ReadAll(drawn);
    }

    QTemporaryDir folder;
    CGearTrainWindow window;
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
};

TEST_P(GearTrainDxf, TheButtonAndTheMenuWriteTheCommandLinesFile) {
    const QByteArray drawn = CommandLinesFile();
    ASSERT_TRUE(drawn.contains("  0\nSECTION\n  2\nHEADER\n")) << drawn.left(40).toStdString();
    ASSERT_TRUE(drawn.contains("\nN1_" + QByteArray::number(GetParam().teeth[0]) + "\n"));

    const QString byButton = folder.filePath(QStringLiteral("button.dxf"));
    runner.PlanAction([byButton](QDialog& d) { ChooseFile(d, byButton); });
    QTest::mouseClick(window.ExportDxfButton(), Qt::LeftButton);
    EXPECT_EQ(runner.Requests().size(), 1u) << "only the file dialog: no message";
    EXPECT_EQ(ReadAll(byButton), drawn);

    runner.Clear();
    const QString byMenu = folder.filePath(QStringLiteral("menu.dxf"));
    runner.PlanAction([byMenu](QDialog& d) { ChooseFile(d, byMenu); });
    window.ExportDxfAction()->trigger();
    EXPECT_EQ(runner.Requests().size(), 1u);
    EXPECT_EQ(ReadAll(byMenu), drawn);
}

INSTANTIATE_TEST_SUITE_P(Trains, GearTrainDxf,
                         ::testing::Values(DxfCase{"DoubleOnALine",
                                                   GearTrainConfig::DoubleReduction,
                                                   {23, 48, 19, 40, 20, 20},
                                                   false,
                                                   "2",
                                                   false,
                                                   false,
                                                   "1.5"},
                                           DxfCase{"TripleFolded",
                                                   GearTrainConfig::TripleReduction,
                                                   {20, 60, 18, 45, 24, 60},
                                                   false,
                                                   "1.25",
                                                   true,
                                                   false,
                                                   "3"},
                                           DxfCase{"ClockPairInPitch",
                                                   GearTrainConfig::SingleReduction,
                                                   {64, 8, 20, 20, 20, 20},
                                                   true,
                                                   "24",
                                                   false,
                                                   true,
                                                   "1.5"}),
                         [](const ::testing::TestParamInfo<DxfCase>& info) {
                             return std::string(info.param.name);
                         });

// Through the button onto a full disk: the old file's bytes stay, nothing
// else is left there, and one message says the drawing was not written.
TEST(GearTrainDxfOnAFullDisk, KeepsTheOldFileAndSaysSo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FullDisk disk(folder.path());
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    CGearTrainWindow window;
    window.SetTrain(GearTrainConfig::DoubleReduction, {60, 20, 60, 20, 20, 20});
    ASSERT_TRUE(disk.PlaceOldFileAndFill(QStringLiteral("train.dxf"), "the old bytes"));
    ScriptedModalRunner runner;
    ScopedModalRunner useRunner{runner};
    const QString path = disk.Path() + QStringLiteral("/train.dxf");
    runner.PlanAction([path](QDialog& d) { ChooseFile(d, path); });
    runner.PlanResult(QMessageBox::Yes);  // replace it
    QTest::mouseClick(window.ExportDxfButton(), Qt::LeftButton);
    ASSERT_EQ(runner.Requests().size(), 3u);
    EXPECT_TRUE(runner.Requests()[1].text.contains(QStringLiteral("already exists")));
    EXPECT_EQ(runner.Requests()[2].className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(runner.Requests()[2].text,
              QStringLiteral("The drawing could not be written to train.dxf."));
    EXPECT_EQ(ReadAll(path), QByteArray("the old bytes"));
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("train.dxf")}));
}

}  // namespace
}  // namespace tervane
