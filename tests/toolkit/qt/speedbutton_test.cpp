/*
 * Tests SpeedButton's painting and behaviour on a 40 by 30 button with a white Window palette,
 * reading pixels from grab(). TwoImages builds a glyph whose colours show which half is painted
 * and which pixels count as transparent. Further tests cover the flat frame, hint and
 * accessibility text, keyboard focus and clicks.
 */
#include "toolkit/qt/speedbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "toolkit/qt/inputevents.h"

namespace corvane::qt {
namespace {

// The grey in column 0 of the normal image, and the colour placed at (7, 7) of the disabled one.
const QRgb kGrey = qRgb(156, 156, 156);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBackground = qRgb(255, 255, 255);

// Each half of the glyph is 10 by 10, so the whole image is 20 by 10.
constexpr int kImage = 10;

// Normal image red, disabled image blue. Column 0 of each carries the colour of
// its bottom-left pixel: grey in the normal image, green in the disabled one,
// where a grey pixel at (7, 7) must therefore stay visible.
QImage TwoImages() {
    QImage image(kImage * 2, kImage, QImage::Format_RGB32);
    for (int y = 0; y < kImage; ++y) {
        for (int x = 0; x < kImage; ++x) {
            image.setPixel(x, y, x == 0 ? kGrey : kRed);
            image.setPixel(kImage + x, y, x == 0 ? kGreen : kBlue);
        }
    }
    // In the disabled half the transparent colour is green, so this grey pixel must still be
    // drawn.
    image.setPixel(kImage + 7, 7, kGrey);
    return image;
}

class SpeedButtonTest : public testing::Test {
protected:
    // The white background makes transparent pixels read as kBackground. The 40 by 30 size puts
    // the 10 by 10 glyph at (40 - 10) / 2 = 15 and (30 - 10) / 2 = 10.
    SpeedButtonTest() {
        QPalette palette = button.palette();
        palette.setColor(QPalette::Window, QColor(kBackground));
        button.setPalette(palette);
        button.resize(40, 30);
    }

    // The glyph stands centred: its pixel (x, y) is the button's (15 + x, 10 + y).
    QRgb Shown(int x, int y) { return button.grab().toImage().pixel(15 + x, 10 + y) | 0xff000000u; }

    SpeedButton button;
};

TEST_F(SpeedButtonTest, EnabledButtonShowsTheNormalImageDisabledTheDisabledOne) {
    button.SetGlyph(TwoImages());
    EXPECT_EQ(Shown(5, 5), kRed);
    button.setEnabled(false);
    EXPECT_EQ(Shown(5, 5), kBlue);
    // Checks that a grey pixel in the disabled image is not dropped as transparent.
    EXPECT_EQ(Shown(7, 7), kGrey);
    button.setEnabled(true);
    EXPECT_EQ(Shown(5, 5), kRed);
}

// Column 0 consists entirely of the bottom-left colour, so every row of it must show the
// background.
TEST_F(SpeedButtonTest, EachImageLeavesItsBottomLeftColourTransparent) {
    button.SetGlyph(TwoImages());
    for (int y = 0; y < kImage; ++y) {
        EXPECT_EQ(Shown(0, y), kBackground) << "enabled, row " << y;
    }
    button.setEnabled(false);
    for (int y = 0; y < kImage; ++y) {
        EXPECT_EQ(Shown(0, y), kBackground) << "disabled, row " << y;
    }
}

TEST_F(SpeedButtonTest, FlatButtonShowsItsFrameOnlyUnderThePointerFramedAlways) {
    // The right edge: a raised frame draws it in the palette's dark colour.
    const auto edge = [&] { return button.grab().toImage().pixel(39, 15) | 0xff000000u; };
    button.SetFlat(true);
    EXPECT_EQ(edge(), kBackground);
    button.setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_NE(edge(), kBackground);
    button.setAttribute(Qt::WA_UnderMouse, false);

    // The framed and flat buttons must render differently when the pointer is away.
    button.SetFlat(false);
    button.SetCaption("..");
    const QImage framed = button.grab().toImage();
    button.SetFlat(true);
    EXPECT_NE(framed, button.grab().toImage());
}

TEST_F(SpeedButtonTest, HintIsTheTooltipUnlessHintsAreOffButAlwaysTheDescription) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new SpeedButton;
    auto* silent = new SpeedButton;
    layout->addWidget(shown);
    layout->addWidget(silent);
    shown->SetHint("Just Do It");
    silent->SetHint("Stop Encode");
    silent->SetShowHint(false);
    window.show();

    const struct {
        SpeedButton* button;
        const char* tooltip;
    } cases[] = {{silent, ""}, {shown, "Just Do It"}};
    for (const auto& c : cases) {
        // A ToolTip help event sent straight to the button stands in for the pointer resting over
        // it.
        QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), c.button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(c.button, &rest);
        // QToolTip::text is read only while the tooltip is visible; otherwise an empty string is
        // expected.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tooltip);
        EXPECT_EQ(c.button->toolTip(), c.tooltip);
        // Even with hints off, the hint is still the accessible name and description.
        EXPECT_EQ(c.button->accessibleDescription(), c.button->Hint());
        EXPECT_EQ(c.button->accessibleName(), c.button->Hint());
    }
    QToolTip::hideText();
}

TEST_F(SpeedButtonTest, CaptionIsTheAccessibleName) {
    button.SetCaption("..");
    EXPECT_EQ(button.accessibleName(), "..");
    EXPECT_EQ(button.accessibleDescription(), "");
    button.SetHint("Choose a folder");
    EXPECT_EQ(button.accessibleName(), "..");
    EXPECT_EQ(button.accessibleDescription(), "Choose a folder");
}

TEST_F(SpeedButtonTest, KeyboardFocusPassesOverIt) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    auto* speed = new SpeedButton;
    auto* push = new QPushButton("push");
    layout->addWidget(edit);
    layout->addWidget(speed);
    layout->addWidget(push);
    window.show();
    // The window must be active for setFocus and the Tab key to move focus.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    test::KeyClick(edit, Qt::Key_Tab);

    // Tab from the edit skips the SpeedButton, whose NoFocus policy keeps it out of the focus
    // chain.
    EXPECT_TRUE(push->hasFocus());
    EXPECT_EQ(speed->focusPolicy(), Qt::NoFocus);
}

TEST_F(SpeedButtonTest, ClickRaisesClicked) {
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.show();
    test::Click(&button);
    EXPECT_EQ(clicks, 1);
    button.setEnabled(false);
    // A click on the disabled button must not emit clicked, so the count stays at 1.
    test::Click(&button);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace corvane::qt
