#include "widgets/tint_button.h"

#include "tests/support/qt_printers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tervane {
namespace {

// Distinct system colours, so that every ring shows which member it came from.
const QColor kSysButtonText{10, 20, 30};
const QColor kSysButton{200, 190, 180};
const QColor kSysMidlight{230, 220, 210};
const QColor kSysLight{250, 245, 240};
const QColor kSysDark{120, 110, 100};
const QColor kSysShadow{40, 30, 20};

const QColor kBlack{0, 0, 0};
const QColor kWhite{255, 255, 255};
const QColor kGrey{128, 128, 128};

constexpr int kWidth = 120;
constexpr int kHeight = 40;

QPalette SystemPalette() {
    QPalette palette = QApplication::palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ButtonText, kSysButtonText);
        palette.setColor(group, QPalette::Button, kSysButton);
        palette.setColor(group, QPalette::Midlight, kSysMidlight);
        palette.setColor(group, QPalette::Light, kSysLight);
        palette.setColor(group, QPalette::Dark, kSysDark);
        palette.setColor(group, QPalette::Shadow, kSysShadow);
    }
    return palette;
}

QImage Grab(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor At(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// Bounding box of the pixels of one colour inside the button's interior.
QRect BoxOf(const QImage& image, const QColor& colour, int inset = 3) {
    QRect box;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            if (At(image, x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Unsmoothed glyphs, so caption pixels are exactly the caption colour.
void UseSharpFont(QWidget& widget) {
    QFont font = widget.font();
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    widget.setFont(font);
}

class TintButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedPalette = QApplication::palette();
        QApplication::setPalette(SystemPalette());
        m_window = std::make_unique<QWidget>();
        m_window->resize(kWidth + 40, kHeight + 40);
    }
    void TearDown() override {
        m_window.reset();
        QApplication::setPalette(m_savedPalette);
    }

    CTintButton* MakeButton(const QString& caption = QStringLiteral("OK"),
                            bool programColours = true) {
        auto* button = new CTintButton(m_window.get());
        button->setText(caption);
        button->setGeometry(20, 20, kWidth, kHeight);
        UseSharpFont(*button);
        if (programColours)
            button->SetColors(kButtonTextColor, kButtonFaceColor, kButtonDisabledFaceColor);
        return button;
    }

    void ShowAndActivate() {
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    void GiveFocus(CTintButton& button) {
        ShowAndActivate();
        button.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(button.hasFocus());
    }

    QPalette m_savedPalette;
    std::unique_ptr<QWidget> m_window;
};

// The four line colours of one bevel ring, outermost ring first.
struct Ring {
    QColor top, left, bottom, right;
};
const Ring kOutlineRing{kBlack, kBlack, kBlack, kBlack};
const Ring kRaisedOuter{kSysLight, kSysLight, kSysShadow, kSysShadow};
const Ring kRaisedInner{kSysMidlight, kSysMidlight, kSysDark, kSysDark};
const Ring kSunkenOuter{kSysShadow, kSysShadow, kSysShadow, kSysShadow};
const Ring kSunkenInner{kSysDark, kSysDark, kSysDark, kSysDark};

void ExpectRings(const QImage& image, const std::vector<Ring>& rings, const QColor& face) {
    const int w = image.width();
    const int h = image.height();
    for (int i = 0; i < static_cast<int>(rings.size()); ++i) {
        const Ring& ring = rings[i];
        SCOPED_TRACE(testing::Message() << "ring " << i);
        // Whole sides, corners left out.
        for (int x = i + 1; x < w - 1 - i; ++x) {
            ASSERT_EQ(At(image, x, i), ring.top) << "top x=" << x;
            ASSERT_EQ(At(image, x, h - 1 - i), ring.bottom) << "bottom x=" << x;
        }
        for (int y = i + 1; y < h - 1 - i; ++y) {
            ASSERT_EQ(At(image, i, y), ring.left) << "left y=" << y;
            ASSERT_EQ(At(image, w - 1 - i, y), ring.right) << "right y=" << y;
        }
        // Where two lines meet, the later one wins.
        EXPECT_EQ(At(image, i, i), ring.left) << "top-left corner";
        EXPECT_EQ(At(image, i, h - 1 - i), ring.bottom) << "bottom-left corner";
        EXPECT_EQ(At(image, w - 1 - i, i), ring.right) << "top-right corner";
        EXPECT_EQ(At(image, w - 1 - i, h - 1 - i), ring.right) << "bottom-right corner";
    }
    // Just inside the last ring the face shows: there is no further ring.
    const int n = static_cast<int>(rings.size());
    EXPECT_EQ(At(image, w / 2, n), face) << "below the rings at the top";
    EXPECT_EQ(At(image, n, h / 2 + 1), face) << "inside the rings at the left";
    EXPECT_EQ(At(image, w - 1 - n, h / 2 + 1), face) << "inside the rings at the right";
    EXPECT_EQ(At(image, w / 2, h - 1 - n), face) << "above the rings at the bottom";
}

// Whether the dotted focus frame, 4 pixels inside the edges, is there.
void ExpectFocusFrame(const QImage& image, const QColor& face, bool present) {
    const QColor inverted(255 - face.red(), 255 - face.green(), 255 - face.blue());
    const int l = 4;
    const int t = 4;
    const int r = image.width() - 5;
    const int b = image.height() - 5;
    const auto expected = [&](int x, int y) {
        return present && ((x - l) + (y - t)) % 2 == 0 ? inverted : face;
    };
    for (int x = l; x <= r; ++x) {
        ASSERT_EQ(At(image, x, t), expected(x, t)) << "top x=" << x;
        ASSERT_EQ(At(image, x, b), expected(x, b)) << "bottom x=" << x;
    }
    for (int y = t; y <= b; ++y) {
        ASSERT_EQ(At(image, l, y), expected(l, y)) << "left y=" << y;
        ASSERT_EQ(At(image, r, y), expected(r, y)) << "right y=" << y;
    }
    // The frame is one pixel wide: just outside and inside it is face.
    EXPECT_EQ(At(image, l - 1, image.height() / 2), face);
    EXPECT_EQ(At(image, l + 1, image.height() / 2), face);
    EXPECT_EQ(At(image, image.width() / 2, t - 1), face);
    EXPECT_EQ(At(image, image.width() / 2, t + 1), face);
}

struct StateCase {
    const char* name;
    bool focus;
    bool isDefault;
    bool down;
    bool disabled;
    std::vector<Ring> rings;
};

void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

class TintButtonStateTest : public TintButtonTest,
                            public ::testing::WithParamInterface<StateCase> {};

TEST_P(TintButtonStateTest, PaintsFaceBevelAndFocusFrameForTheState) {
    const StateCase& c = GetParam();
    CTintButton* button = MakeButton();
    if (c.focus)
        GiveFocus(*button);
    button->setDefault(c.isDefault);
    button->setDown(c.down);
    button->setEnabled(!c.disabled);

    const QImage image = Grab(*button);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    const QColor face = c.disabled ? kButtonDisabledFaceColor : kButtonFaceColor;
    ExpectRings(image, c.rings, face);
    ExpectFocusFrame(image, face, c.focus);
}

INSTANTIATE_TEST_SUITE_P(
    States, TintButtonStateTest,
    ::testing::Values(
        StateCase{"Plain", false, false, false, false, {kRaisedOuter, kRaisedInner}},
        StateCase{"Focused", true, false, false, false, {kOutlineRing, kRaisedOuter, kRaisedInner}},
        StateCase{"Default", false, true, false, false, {kOutlineRing, kRaisedOuter, kRaisedInner}},
        StateCase{"Down", false, false, true, false, {kSunkenOuter, kSunkenInner}},
        // Held down wins over focus: no outline, but the focus frame stays.
        StateCase{"DownAndFocused", true, false, true, false, {kSunkenOuter, kSunkenInner}},
        StateCase{"DownAndDefault", false, true, true, false, {kSunkenOuter, kSunkenInner}},
        StateCase{"Disabled", false, false, false, true, {kRaisedOuter, kRaisedInner}},
        StateCase{"DisabledDefault",
                  false,
                  true,
                  false,
                  true,
                  {kOutlineRing, kRaisedOuter, kRaisedInner}}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(TintButtonTest, NewButtonPaintsInTheSystemColoursReadAtConstruction) {
    CTintButton* button = MakeButton(QStringLiteral("OK"), /*programColours=*/false);
    // A later palette change does not reach an existing button.
    QPalette changed = SystemPalette();
    changed.setColor(QPalette::Button, QColor(1, 2, 3));
    changed.setColor(QPalette::ButtonText, QColor(4, 5, 6));
    changed.setColor(QPalette::Light, QColor(7, 8, 9));
    QApplication::setPalette(changed);

    const QImage image = Grab(*button);
    ExpectRings(image, {kRaisedOuter, kRaisedInner}, kSysButton);
    EXPECT_FALSE(BoxOf(image, kSysButtonText).isEmpty()) << "caption in the button text colour";

    // The disabled face starts as the same system face colour.
    button->setEnabled(false);
    EXPECT_EQ(At(Grab(*button), kWidth / 2, 5), kSysButton);
}

TEST_F(TintButtonTest, SetColorsChangesCaptionFaceAndDisabledFace) {
    CTintButton* button = MakeButton(QStringLiteral("OK"), /*programColours=*/false);
    const QColor caption(0, 0, 255);
    const QColor face(255, 255, 0);
    const QColor disabledFace(0, 128, 0);
    button->SetColors(caption, face, disabledFace);

    QImage image = Grab(*button);
    ExpectRings(image, {kRaisedOuter, kRaisedInner}, face);
    const QRect text = BoxOf(image, caption);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(BoxOf(image, kSysButtonText).isEmpty()) << "no pixel left in the old colour";

    button->setEnabled(false);
    image = Grab(*button);
    ExpectRings(image, {kRaisedOuter, kRaisedInner}, disabledFace);
    EXPECT_TRUE(BoxOf(image, caption).isEmpty()) << "a disabled caption ignores the caption colour";
}

TEST_F(TintButtonTest, SetColorsRepaintsAShownButton) {
    CTintButton* button = MakeButton();
    ShowAndActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QCoreApplication::processEvents();

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    button->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;

    button->SetColors(kBlack, QColor(10, 10, 10), kWhite);
    QElapsedTimer clock;
    clock.start();
    while (counter.paints == 0 && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GT(counter.paints, 0);
    button->removeEventFilter(&counter);
}

TEST_F(TintButtonTest, CaptionIsCentredAndStaysPutWhenHeldDown) {
    CTintButton* button = MakeButton(QStringLiteral("SOLVE"));
    const QRect up = BoxOf(Grab(*button), kButtonTextColor);
    ASSERT_FALSE(up.isEmpty());
    // Centred within a pixel either way (glyph bearings are not symmetric).
    EXPECT_NEAR(up.center().x(), kWidth / 2, 2);
    EXPECT_NEAR(up.center().y(), kHeight / 2, 3);

    button->setDown(true);
    EXPECT_EQ(BoxOf(Grab(*button), kButtonTextColor), up);
}

TEST_F(TintButtonTest, DisabledCaptionIsGreyOverWhiteOffsetByOnePixel) {
    // A dark disabled face, so the white copy shows.
    const QColor navy(0, 0, 128);
    CTintButton* reference = MakeButton(QStringLiteral("I DISAGREE"));
    reference->SetColors(kBlack, navy, navy);
    CTintButton* button = MakeButton(QStringLiteral("I DISAGREE"));
    button->SetColors(kBlack, kButtonFaceColor, navy);
    button->setEnabled(false);

    const QImage glyphs = Grab(*reference);
    const QImage image = Grab(*button);
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight && At(glyphs, x, y) == kBlack;
    };
    int greyCount = 0;
    int whiteCount = 0;
    for (int y = 3; y < kHeight - 3; ++y) {
        for (int x = 3; x < kWidth - 3; ++x) {
            QColor expected = navy;
            if (ink(x, y)) {
                expected = kGrey;
                ++greyCount;
            } else if (ink(x - 1, y - 1)) {
                expected = kWhite;
                ++whiteCount;
            }
            ASSERT_EQ(At(image, x, y), expected) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(greyCount, 20);
    EXPECT_GT(whiteCount, 10);
}

TEST_F(TintButtonTest, AmpersandMarksAMnemonicAndIsNotDrawn) {
    const QRect plain = BoxOf(Grab(*MakeButton(QStringLiteral("OK"))), kBlack);
    const QRect mnemonic = BoxOf(Grab(*MakeButton(QStringLiteral("&OK"))), kBlack);
    const QRect literal = BoxOf(Grab(*MakeButton(QStringLiteral("&&OK"))), kBlack);
    ASSERT_FALSE(plain.isEmpty());
    // Only the underline under the O may widen the ink a little.
    EXPECT_LE(mnemonic.width(), plain.width() + 2);
    EXPECT_GT(literal.width(), plain.width() + 4) << "a doubled ampersand is drawn";
}

TEST_F(TintButtonTest, CaptionIsCutAt511Characters) {
    const QString dots511(CTintButton::kMaxCaptionLength, QLatin1Char('.'));
    const QString dots510(CTintButton::kMaxCaptionLength - 1, QLatin1Char('.'));
    QFont font;
    font.setPixelSize(13);
    const int wide = QFontMetrics(font).horizontalAdvance(dots511 + QStringLiteral("WWWW")) + 40;

    const auto render = [&](const QString& caption) {
        CTintButton* button = MakeButton(caption);
        button->resize(wide, kHeight);
        return Grab(*button);
    };
    // Characters past 511 leave no trace...
    EXPECT_TRUE(render(dots511 + QStringLiteral("WWWW")) == render(dots511));
    // ...while the 511th itself is drawn.
    EXPECT_FALSE(render(dots510 + QStringLiteral("W")) == render(dots510));
}

TEST_F(TintButtonTest, SizeHintMakesRoomForTheCaption) {
    CTintButton* shortButton = MakeButton(QStringLiteral("OK"));
    CTintButton* longButton = MakeButton(QStringLiteral("Push To SOLVE and some more words"));
    const int captionWidth = longButton->fontMetrics().horizontalAdvance(longButton->text());
    EXPECT_GE(longButton->sizeHint().width(), captionWidth + 8);
    EXPECT_GE(shortButton->sizeHint().width(), 75);
    EXPECT_GE(shortButton->sizeHint().height(), shortButton->fontMetrics().height() + 8);
    EXPECT_GE(longButton->minimumSizeHint().width(), captionWidth);
}

}  // namespace
}  // namespace tervane
