// Template 101, the main form, built by the framework alone: its controls,
// their initial visibility, and the up-downs bound to their profile fields.
#include "framework/controls.h"
#include "framework/form.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace tervane {
namespace {

struct Gear {
    const char* name;
    int minimum, maximum, profile, spin;
    bool spinOnLeft;
    bool visibleAtStart;
};

const Gear kGears[] = {
    {"N1", 1106, 1099, 1042, 1041, true, true},  {"N2", 1108, 1102, 1043, 1055, false, true},
    {"N3", 1109, 1103, 1044, 1058, true, false}, {"N4", 1110, 1104, 1052, 1057, false, false},
    {"N5", 1112, 1105, 1046, 1056, true, false}, {"N6", 1113, 1098, 1045, 1059, false, false},
};

class FormTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(form.Create());
        form.show();
    }
    Form form{101};
};

TEST_F(FormTemplateTest, IsAChildFormInArial10) {
    EXPECT_EQ(QFontInfo(form.font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(form.font()).pixelSize(), 13);
    EXPECT_EQ(form.size(), form.Controls().Units().ToPixels(QSize(331, 224)));
}

TEST_F(FormTemplateTest, EachGearHasItsFieldsAndASpinDrivingItsProfileField) {
    for (const Gear& gear : kGears) {
        SCOPED_TRACE(gear.name);
        auto minimum = qobject_cast<QLineEdit*>(form.GetDlgItem(gear.minimum));
        auto maximum = qobject_cast<QLineEdit*>(form.GetDlgItem(gear.maximum));
        auto profile = qobject_cast<QLineEdit*>(form.GetDlgItem(gear.profile));
        auto spin = qobject_cast<UpDown*>(form.GetDlgItem(gear.spin));
        ASSERT_TRUE(minimum && maximum && profile && spin);
        EXPECT_FALSE(minimum->isReadOnly());
        EXPECT_TRUE(profile->isReadOnly());
        EXPECT_TRUE(profile->alignment() & Qt::AlignHCenter);
        EXPECT_EQ(spin->Buddy(), profile);
        for (QWidget* widget : {static_cast<QWidget*>(minimum), static_cast<QWidget*>(maximum),
                                static_cast<QWidget*>(profile), static_cast<QWidget*>(spin)})
            EXPECT_EQ(widget->isVisible(), gear.visibleAtStart);
        if (gear.spinOnLeft)
            EXPECT_EQ(spin->geometry().right() + 1, profile->geometry().left());
        else
            EXPECT_EQ(profile->geometry().right() + 1, spin->geometry().left());
        spin->SetRange(20, 21);
        spin->SetPos(21);
        spin->Step(+1);
        EXPECT_EQ(profile->text(), QStringLiteral("20")) << "wraps around";
    }
}

TEST_F(FormTemplateTest, StartsInTheSingleReductionLayout) {
    for (int id : {1090, 1186, 1062, 1145, 1171, 1063, 1095, 1173, 1170, 1192})
        EXPECT_TRUE(form.GetDlgItem(id)->isVisible()) << id;
    for (int id :
         {1091, 1092, 1093, 1182, 1185, 1183, 1184, 1187, 1188, 1189, 1190, 1191, 1149, 1146})
        EXPECT_FALSE(form.GetDlgItem(id)->isVisible()) << id;
    EXPECT_FALSE(form.GetDlgItem(1146)->isEnabled());
    EXPECT_TRUE(form.GetDlgItem(1149)->isEnabled());
}

TEST_F(FormTemplateTest, SelectorListAndOtherControls) {
    auto selector = qobject_cast<QComboBox*>(form.GetDlgItem(1231));
    ASSERT_NE(selector, nullptr);
    EXPECT_FALSE(selector->isEditable());
    EXPECT_FALSE(IsSortedList(selector));
    QStringList items;
    for (int i = 0; i < selector->count(); ++i)
        items << selector->itemText(i);
    EXPECT_EQ(items, (QStringList{"Single Reduction Only", "Double Reduction Only",
                                  "Double Reduction with N1 = N3", "Double Reduction with N2 = N4",
                                  "Double with N1 = N3; N2 = N4"}));

    auto list = qobject_cast<QListWidget*>(form.GetDlgItem(1156));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsSortedList(list));
    EXPECT_NE(qobject_cast<QProgressBar*>(form.GetDlgItem(1169)), nullptr);
    EXPECT_EQ(qobject_cast<QPushButton*>(form.GetDlgItem(1049))->text(),
              QStringLiteral("Push To SOLVE"));
    for (int id : {1061, 1094, 1155, 1179, 1180})
        EXPECT_TRUE(qobject_cast<QLineEdit*>(form.GetDlgItem(id))->isReadOnly()) << id;
    for (int id : {1060, 1064, 1154})
        EXPECT_FALSE(qobject_cast<QLineEdit*>(form.GetDlgItem(id))->isReadOnly()) << id;

    const QString heading =
        QStringLiteral("Difference  Reduction  N1    N2") + QString(37, QLatin1Char(' '));
    bool found = false;
    for (const BuiltControl& built : form.Controls().Controls()) {
        if (auto box = qobject_cast<QGroupBox*>(built.widget); box && box->title() == heading)
            found = true;
    }
    EXPECT_TRUE(found);

    const QString folder = QStringLiteral(TERVANE_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/form_101.png")));
}

}  // namespace
}  // namespace tervane
