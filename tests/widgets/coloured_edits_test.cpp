#include "widgets/coloured_edits.h"

#include "tests/support/qt_printers.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>

namespace tervane {
namespace {

// The form creates fields by their class, so equal colours must not make
// equal types.
static_assert(!std::is_same_v<COuterMaxEdit, CFirstCompoundMaxEdit>);
static_assert(!std::is_same_v<CFirstCompoundMaxEdit, CSecondCompoundMaxEdit>);
static_assert(!std::is_same_v<COuterMinEdit, CFirstCompoundMinEdit>);
static_assert(!std::is_same_v<CFirstCompoundMinEdit, CSecondCompoundMinEdit>);
static_assert(std::is_base_of_v<QLineEdit, COutputGearEdit>);

const QColor kBlack{0, 0, 0};
const QColor kWhite{255, 255, 255};
const QColor kYellow{255, 255, 0};
const QColor kGreen{0, 255, 0};
const QColor kBlue{0, 0, 255};
const QColor kSilver{192, 192, 192};

constexpr int kWidth = 90;
constexpr int kHeight = 26;
// Inside the style's frame and focus outline.
constexpr int kInset = 4;

struct EditCase {
    const char* name;
    std::function<QLineEdit*(QWidget*)> make;
    QColor text;
    QColor background;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

template <class Edit>
std::function<QLineEdit*(QWidget*)> Maker() {
    return [](QWidget* parent) {
        return new Edit(parent);
    };
}

const EditCase kEditCases[] = {
    {"OuterMax", Maker<COuterMaxEdit>(), kWhite, kBlack},
    {"FirstCompoundMax", Maker<CFirstCompoundMaxEdit>(), kWhite, kBlack},
    {"SecondCompoundMax", Maker<CSecondCompoundMaxEdit>(), kWhite, kBlack},
    {"OuterMin", Maker<COuterMinEdit>(), kBlack, kWhite},
    {"FirstCompoundMin", Maker<CFirstCompoundMinEdit>(), kBlack, kWhite},
    {"SecondCompoundMin", Maker<CSecondCompoundMinEdit>(), kBlack, kWhite},
    {"Pinion", Maker<CPinionEdit>(), kBlack, kYellow},
    {"FirstCompound", Maker<CFirstCompoundEdit>(), kBlack, kGreen},
    {"SecondCompound", Maker<CSecondCompoundEdit>(), kWhite, kBlue},
    {"OutputGear", Maker<COutputGearEdit>(), kBlack, kSilver},
};

enum class Mode { Editable, ReadOnly, Disabled, FocusedInActiveWindow };

std::string ModeName(Mode mode) {
    switch (mode) {
    case Mode::Editable:
        return "Editable";
    case Mode::ReadOnly:
        return "ReadOnly";
    case Mode::Disabled:
        return "Disabled";
    case Mode::FocusedInActiveWindow:
        return "Focused";
    }
    return "?";
}

void PrintTo(Mode mode, std::ostream* os) {
    *os << ModeName(mode);
}

QImage Grab(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor At(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// Checks a grabbed field: the background is exactly the class colour around
// the text, and the text's extreme pixel (darkest for dark text, lightest for
// light text, so anti-aliasing does not matter) is exactly the text colour.
void ExpectFieldColours(const QImage& image, const QColor& text, const QColor& background) {
    const QRect inner(kInset, kInset, image.width() - 2 * kInset, image.height() - 2 * kInset);
    QRect ink;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (At(image, x, y) != background)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty()) << "no text drawn";
    // Centred, short text: a wide band on both sides is pure background.
    EXPECT_NEAR(ink.center().x(), image.width() / 2, 4) << "ink " << testing::PrintToString(ink);
    EXPECT_LT(ink.width(), image.width() / 2) << "ink " << testing::PrintToString(ink);
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x < inner.left() + 12; ++x) {
            ASSERT_EQ(At(image, x, y), background) << "left band at " << x << ", " << y;
            ASSERT_EQ(At(image, image.width() - 1 - x, y), background)
                << "right band at " << image.width() - 1 - x << ", " << y;
        }
    }

    const bool darkText = text.lightness() < background.lightness();
    QColor extreme = background;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const QColor c = At(image, x, y);
            if (darkText ? c.lightness() < extreme.lightness()
                         : c.lightness() > extreme.lightness())
                extreme = c;
        }
    }
    EXPECT_EQ(extreme, text);
}

// The styles Qt ships here; each paints line edits its own way.
const char* const kStyles[] = {"Fusion", "Windows"};

QStyle* Style(const std::string& name) {
    static std::map<std::string, std::unique_ptr<QStyle>> styles;
    auto& style = styles[name];
    if (!style)
        style.reset(QStyleFactory::create(QString::fromStdString(name)));
    return style.get();
}

using EditParam = std::tuple<EditCase, Mode, const char*>;

class ColouredEditTest : public ::testing::TestWithParam<EditParam> {
protected:
    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        m_window->resize(kWidth + 20, kHeight + 20);
    }

    QLineEdit* MakeField(const EditCase& c) {
        QLineEdit* field = c.make(m_window.get());
        field->setGeometry(10, 10, kWidth, kHeight);
        QFont font = field->font();
        font.setPixelSize(16);
        field->setFont(font);
        field->setAlignment(Qt::AlignCenter);
        field->setText(QStringLiteral("111"));
        return field;
    }

    std::unique_ptr<QWidget> m_window;
};

TEST_P(ColouredEditTest, PaintsTheClassColoursInEveryState) {
    const auto& [c, mode, styleName] = GetParam();
    QStyle* style = Style(styleName);
    ASSERT_NE(style, nullptr) << styleName;
    QLineEdit* field = MakeField(c);
    field->setStyle(style);
    switch (mode) {
    case Mode::Editable:
        break;
    case Mode::ReadOnly:
        field->setReadOnly(true);
        break;
    case Mode::Disabled:
        field->setEnabled(false);
        break;
    case Mode::FocusedInActiveWindow:
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(field->hasFocus());
        field->deselect();
        break;
    }
    ExpectFieldColours(Grab(*field), c.text, c.background);
}

INSTANTIATE_TEST_SUITE_P(Classes, ColouredEditTest,
                         ::testing::Combine(::testing::ValuesIn(kEditCases),
                                            ::testing::Values(Mode::Editable, Mode::ReadOnly,
                                                              Mode::Disabled,
                                                              Mode::FocusedInActiveWindow),
                                            ::testing::ValuesIn(kStyles)),
                         [](const ::testing::TestParamInfo<EditParam>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    ModeName(std::get<1>(info.param)) + "_" +
                                    std::get<2>(info.param);
                         });

TEST(ColouredEditPaletteTest, ParentAndApplicationPalettesDoNotOverrideTheClassColours) {
    const QPalette saved = QApplication::palette();
    QWidget form;
    form.resize(200, 60);
    auto* field = new CSecondCompoundEdit(&form);
    field->setGeometry(10, 10, kWidth, kHeight);
    field->setAlignment(Qt::AlignCenter);
    field->setReadOnly(true);
    field->setText(QStringLiteral("111"));

    // The program sets black on white for its forms, and a system theme may
    // change the application palette at any time.
    QPalette grey = form.palette();
    for (const auto role :
         {QPalette::Base, QPalette::Window, QPalette::Text, QPalette::WindowText}) {
        grey.setColor(role, QColor(160, 160, 160));
    }
    form.setPalette(grey);
    QApplication::setPalette(grey);

    ExpectFieldColours(Grab(*field), kWhite, kBlue);
    QApplication::setPalette(saved);
}

TEST(ColouredEditPaletteTest, EachClassIsItsOwnMetaType) {
    QWidget parent;
    std::set<std::string> names;
    for (const EditCase& c : kEditCases) {
        QLineEdit* field = c.make(&parent);
        ASSERT_NE(qobject_cast<CColouredEdit*>(field), nullptr) << c.name;
        names.insert(field->metaObject()->className());
    }
    EXPECT_EQ(names.size(), std::size(kEditCases));
}

}  // namespace
}  // namespace tervane
