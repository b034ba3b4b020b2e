/*
 * Checks the built window against the layout table and fixed expectations: where each named
 * control stands, its size and text, the pages and tabs, states before showing, hints and
 * accessible names, keyboard order, frame placement, the status bar's accessible text and that
 * texts fit. Most tests call Start(false) and measure the window unshown; the frame, fit and
 * display checks show it first. Controls are found by object name beneath Shown(), the window's
 * native widget.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <cstdlib>
#include <tuple>

#include "window/layouttable.h"
#include "window/qt/mainwindow.h"

namespace corvane::test {
namespace {

using Row = LayoutRow;
constexpr const auto& kRows = kLayoutRows;

// QCheckBox is a QAbstractButton, so check boxes come back through the button branch; any other
// widget gives an empty string.
QString TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        return box->title();
    }
    return {};
}

// Every control stands where the description puts it, with its text. A label
// or a check box is sized to its text: where the face in use is wider than the
// described size, it grows just enough, to the right or evenly about its middle.
TEST_F(MainWindowTest, EveryControlStandsWhereTheDescriptionPutsIt) {
    TAacMain& w = Start(false);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.control);
        auto* control = Shown().findChild<QWidget*>(QString::fromLatin1(row.control));
        ASSERT_NE(control, nullptr);
        // A parent name matching no child falls back to the window, and the next assertion then
        // requires the window itself to bear that name, so a misspelt parent fails instead of
        // passing.
        QWidget* parent = Shown().findChild<QWidget*>(QString::fromLatin1(row.parent));
        if (parent == nullptr) {
            parent = &Shown();
        }
        ASSERT_EQ(parent->objectName(), QString::fromLatin1(row.parent));
        ASSERT_TRUE(parent->isAncestorOf(control));
        // The offset is taken in the parent's coordinates, even when the control sits several
        // levels below it.
        const QPoint at = control->mapTo(parent, QPoint(0, 0));
        EXPECT_EQ(at.y(), row.y);
        EXPECT_EQ(control->height(), row.h);
        auto* label = qobject_cast<QLabel*>(control);
        auto* box = qobject_cast<QCheckBox*>(control);
        // Needed width is the text advance for a single-line label with text, the size hint for a
        // check box, and zero otherwise, so those keep the described width.
        int needed = 0;
        if (label != nullptr && !label->wordWrap() && !label->text().isEmpty()) {
            needed = label->fontMetrics().horizontalAdvance(label->text());
        } else if (box != nullptr) {
            needed = box->sizeHint().width();
        }
        if (needed > row.w) {
            EXPECT_EQ(control->width(), needed);
            // Centred labels must keep their middle; widths are doubled to avoid halving. For
            // row.x 100, row.w 40 and a width of 52, 2 * at.x + 52 must be within 2 of 240, so
            // at.x is about 94.
            if (label != nullptr && (label->alignment() & Qt::AlignHCenter)) {
                EXPECT_LE(std::abs((2 * at.x() + control->width()) - (2 * row.x + row.w)), 2);
            } else {
                EXPECT_EQ(at.x(), row.x);
            }
        } else {
            EXPECT_EQ(at.x(), row.x);
            EXPECT_EQ(control->width(), row.w);
        }
        if (row.text != nullptr) {
            EXPECT_EQ(TextOf(control), QString::fromUtf8(row.text));
        }
    }
    // The pages' client area, and the centred lines of the about page.
    for (const char* page : {"Corvane", "Settings", "About"}) {
        auto* sheet = Shown().findChild<QWidget*>(QString::fromLatin1(page));
        // Each page's client area starts at (4, 24) inside the page control and measures 474 by
        // 308.
        EXPECT_EQ(sheet->mapTo(Native(w.PageControl), QPoint(0, 0)), QPoint(4, 24)) << page;
        EXPECT_EQ(sheet->size(), QSize(474, 308)) << page;
    }
    for (QLabel* line :
         {Native(w.Label9), Native(w.Label10), Native(w.Label12), Native(w.Label13),
          Native(w.Label14), Native(w.Label11), Native(w.Label6), Native(w.Label7)}) {
        // 237 is half the page width of 474; a tolerance of 2 in doubled units is one pixel.
        EXPECT_LE(std::abs(2 * line->x() + line->width() - 2 * 237), 2)
            << line->objectName().toStdString();
    }
    const QStringList tabs = {"Corvane", "Settings", "About"};
    ASSERT_EQ(Native(w.PageControl)->Tabs()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Native(w.PageControl)->Tabs()->tabText(i), tabs[i]);
    }
}

// The freeware notice wraps into three lines of its label, each within it.
TEST_F(MainWindowTest, FreewareNoticeWrapsIntoThreeLines) {
    TAacMain& w = Start(false);
    QLabel* label11 = Native(w.Label11);
    const QFontMetrics metrics(label11->font());
    // The height of 1000 leaves the width as the only limit on where the text wraps.
    const QRect needed = metrics.boundingRect(QRect(0, 0, label11->width(), 1000),
                                              Qt::TextWordWrap | Qt::AlignHCenter, label11->text());
    EXPECT_LE(needed.height(), label11->height());
    // More than two line spacings means at least three lines, and the line before shows they fit
    // within the label.
    EXPECT_GT(needed.height(), 2 * metrics.lineSpacing());
    EXPECT_TRUE(label11->text().endsWith(QStringLiteral("issue tracker.")));
}

TEST_F(MainWindowTest, NewWindowHasTheDescribedStatesBeforeItIsShown) {
    TAacMain& w = Start(false);
    EXPECT_EQ(Shown().windowTitle().toStdString(), TAacMain::kCaption);
    EXPECT_EQ(Shown().pos(), QPoint(201, 106));
    // Equal minimum and maximum sizes fix the window at 482 by 396, which is why no maximize
    // button is offered.
    EXPECT_EQ(Shown().minimumSize(), QSize(482, 396));
    EXPECT_EQ(Shown().maximumSize(), QSize(482, 396));
    EXPECT_FALSE(Shown().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(Shown().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Shown().windowIcon().isNull());
    EXPECT_EQ(Native(w.PageControl)->ActivePage(), Native(w.Corvane));
    EXPECT_FALSE(Native(w.EncodeBtn)->isHidden());
    EXPECT_TRUE(Native(w.KillEncode)->isHidden());
    EXPECT_TRUE(Native(w.StatusBar)->Message().isEmpty());
    EXPECT_FALSE(Native(w.StatusBar)->isSizeGripEnabled());
    // Before showing, no box has an entry selected, and the settings record is still null below.
    EXPECT_EQ(w.BitrateBox->ItemIndex(), -1);
    EXPECT_EQ(w.PriorityBox->ItemIndex(), -1);
    EXPECT_EQ(w.EncoderBox->ItemIndex(), -1);
    EXPECT_EQ(w.EncoderBox->Text(), "");
    EXPECT_EQ(Native(w.BitrateBox)->BoxStyle(), ComboStyle::DropDownList);
    EXPECT_EQ(Native(w.PriorityBox)->BoxStyle(), ComboStyle::DropDownList);
    EXPECT_EQ(Native(w.EncoderBox)->BoxStyle(), ComboStyle::DropDown);
    EXPECT_FALSE(Native(w.CheckMinimize)->isChecked());
    EXPECT_TRUE(Native(w.CheckHideEnc)->isChecked());
    EXPECT_TRUE(Native(w.CheckBeep)->isChecked());
    EXPECT_EQ(w.HomeDir->Caption(), "None");
    EXPECT_EQ(w.QuarDir->Caption(), "None");
    EXPECT_EQ(w.OutputDir->Caption(), "Default");
    EXPECT_EQ(w.DestList->Count(), 0);
    EXPECT_EQ(w.FileListBox->Directory(), work.Path());
    EXPECT_EQ(w.DirectoryListBox->Directory(), work.Path());
    EXPECT_EQ(w.SettingsRecord(), nullptr);
    // The global AacMain points at this window while it exists.
    EXPECT_EQ(AacMain, &w);
    for (qt::SpeedButton* flat : {Native(w.AddFileBtn), Native(w.AddAllBtn), Native(w.RemoveAllBtn),
                                  Native(w.RemoveBtn), Native(w.EncodeBtn), Native(w.KillEncode)}) {
        // The list and run buttons are flat with a picture, while the ".." buttons have a frame,
        // no picture and no hint.
        EXPECT_TRUE(flat->Flat());
        EXPECT_FALSE(flat->NormalGlyph().isNull());
    }
    for (qt::SpeedButton* framed :
         {Native(w.BrowseButton1), Native(w.BrowseButton2), Native(w.BrowseButton3)}) {
        EXPECT_FALSE(framed->Flat());
        EXPECT_TRUE(framed->NormalGlyph().isNull());
        EXPECT_TRUE(framed->toolTip().isEmpty());
    }
}

// Hints show on the four list buttons and the start button, never on Stop;
// every hint is the control's accessible description.
TEST_F(MainWindowTest, HintsAndAccessibleNames) {
    TAacMain& w = Start(false);
    const std::pair<qt::SpeedButton*, const char*> hinted[] = {
        {Native(w.AddFileBtn), "Add Selected"}, {Native(w.AddAllBtn), "Add All"},
        {Native(w.RemoveAllBtn), "Remove All"}, {Native(w.RemoveBtn), "Remove Selected"},
        {Native(w.EncodeBtn), "Just Do It"},
    };
    for (const auto& [button, hint] : hinted) {
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(hint));
        EXPECT_EQ(button->accessibleDescription(), QString::fromLatin1(hint));
    }
    EXPECT_TRUE(Native(w.KillEncode)->toolTip().isEmpty());
    EXPECT_EQ(Native(w.KillEncode)->accessibleDescription(), QStringLiteral("Stop Encode"));

    for (QWidget* control : Shown().findChildren<QWidget*>()) {
        // Unnamed widgets and those named with qt_ are Qt's own internals and are not held to the
        // naming rule.
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) {
            continue;
        }
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr) << control->objectName().toStdString();
        // Pages, panels and the page control are containers and may have no accessible name.
        const bool container = control == Native(w.Corvane) || control == Native(w.Settings) ||
                               control == Native(w.About) || control == Native(w.Panel1) ||
                               control == Native(w.ButtonPanel) || control == Native(w.PageControl);
        if (control == Native(w.StatusBar)) {
            // The status bar's name is its message, empty before showing, so it is held to that
            // instead of to a non-empty name.
            EXPECT_EQ(face->text(QAccessible::Name), Native(w.StatusBar)->Message());
        } else if (!container) {
            EXPECT_FALSE(face->text(QAccessible::Name).isEmpty())
                << control->objectName().toStdString();
        }
    }
    EXPECT_EQ(Native(w.BitrateBox)->accessibleName(), QStringLiteral("Bitrate:"));
    EXPECT_EQ(Native(w.DestList)->accessibleName(), QStringLiteral("Encode List:"));
    w.DestList->Add("a.wav");
    w.DestList->Add("b.wav");
    // Each entry of the encode list is one accessible child, so two additions give two.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Native(w.DestList))->childCount(), 2);
}

// Keyboard order: folder list, file list, encode list, drive selector; then on
// the second page bitrate, priority, the three check boxes, the encoder box.
TEST_F(MainWindowTest, TabOrderFollowsTheDescription) {
    TAacMain& w = Start(false);
    const std::vector<QWidget*> order = {Native(w.DirectoryListBox), Native(w.FileListBox),
                                         Native(w.DestList),         Native(w.DriveComboBox),
                                         Native(w.BitrateBox),       Native(w.PriorityBox),
                                         Native(w.CheckMinimize),    Native(w.CheckHideEnc),
                                         Native(w.CheckBeep),        Native(w.EncoderBox)};
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // Widgets that take no focus are skipped; each expected control must be the next focusable
        // one after the last.
        while (next != order[i + 1] && next->focusPolicy() == Qt::NoFocus) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }
    for (qt::SpeedButton* button : Shown().findChildren<qt::SpeedButton*>()) {
        // No speed button takes focus, so none of them sits between two controls of the expected
        // order.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
}

// The window's frame, not its client area, stands at the described place.
TEST_F(MainWindowTest, TheFrameStandsAtTheDescribedPlace) {
    Start();
    // Checked after showing, when the frame's place is known; the frame's top-left sits where the
    // unshown window's pos was.
    EXPECT_EQ(Shown().frameGeometry().topLeft(), QPoint(201, 106));
    EXPECT_EQ(Shown().size(), QSize(482, 396));
}

// The status bar's message is what assistive technology reads of it.
TEST_F(MainWindowTest, StatusBarMessageIsItsAccessibleText) {
    TAacMain& w = Start(false);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Native(w.StatusBar));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::StatusBar);
    for (const char* message : {"AAC Encoding a.wav", "Done Encoding", ""}) {
        w.SetStatusText(message);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(message));
        // Both the name and the value follow each message, including a return to the empty one.
        EXPECT_EQ(face->text(QAccessible::Value), QString::fromUtf8(message));
    }
}

// What was announced: the object, the kind of change, the name read then.
std::vector<std::tuple<QObject*, QAccessible::Event, QString>> g_announced;

// Each change of the status bar's message is announced to assistive
// technology. Needs a platform with accessibility (X11, not offscreen).
TEST_F(MainWindowTest, EveryChangeOfTheStatusBarMessageIsAnnounced) {
    TAacMain& w = Start(false);
    // The previous handler is kept so that both the skip path and the normal end can put it back.
    const QAccessible::UpdateHandler previous =
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            QAccessibleInterface* face = event->accessibleInterface();
            g_announced.emplace_back(event->object(), event->type(),
                                     face != nullptr ? face->text(QAccessible::Name) : QString());
        });
    // An accessibility bus, where there is one, is joined from the event loop.
    QElapsedTimer waited;
    waited.start();
    // Waits up to 2000 ms for the accessibility bus, turning the event loop in 20 ms steps.
    while (!QAccessible::isActive() && waited.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (!QAccessible::isActive()) {
        QAccessible::installUpdateHandler(previous);
        GTEST_SKIP() << "no accessibility on the " << qPrintable(QGuiApplication::platformName())
                     << " platform";
    }
    for (const char* message : {"AAC Encoding a.wav", "Done Encoding", ""}) {
        g_announced.clear();
        w.SetStatusText(message);
        const std::tuple<QObject*, QAccessible::Event, QString> changed{
            Native(w.StatusBar), QAccessible::NameChanged, QString::fromUtf8(message)};
        // Other announcements may come with the change; exactly one must be the status bar's
        // NameChanged carrying the new message.
        EXPECT_EQ(std::count(g_announced.begin(), g_announced.end(), changed), 1) << message;
    }
    QAccessible::installUpdateHandler(previous);
}

// Every caption, label and check box shows its whole text with the window's
// real font, on the platform the test runs on; the display test runs this on
// an X11 display, whose metrics differ from the offscreen ones.
TEST_F(MainWindowTest, EveryTextShowsWhole) {
    TAacMain& w = Start();
    for (QWidget* control : Shown().findChildren<QWidget*>()) {
        const std::string name = control->objectName().toStdString();
        // Measured with the control's own font, which may differ from the window's.
        const QFontMetrics metrics(control->font());
        if (auto* label = qobject_cast<QLabel*>(control);
            label != nullptr && !label->wordWrap() && !label->text().isEmpty()) {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
                << name;
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            // SE_CheckBoxContents is the room the style leaves for the text beside the indicator.
            const QRect room =
                box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            EXPECT_LE(metrics.horizontalAdvance(box->text()), room.width()) << name;
            // The text's room must also end within the box itself, not only be wide enough.
            EXPECT_LE(room.right(), box->rect().right()) << name;
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect room = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                              QStyle::SC_GroupBoxLabel, group);
            EXPECT_LE(metrics.horizontalAdvance(group->title()), room.width()) << name;
            EXPECT_LE(room.right(), group->rect().right()) << name;
        } else if (auto* button = qobject_cast<qt::SpeedButton*>(control);
                   button != nullptr && !button->Caption().isEmpty()) {
            // Only speed buttons with a caption are measured; picture-only buttons are skipped.
            EXPECT_LE(metrics.horizontalAdvance(button->Caption()), button->width()) << name;
        }
    }
    QTabBar* tabs = Native(w.PageControl)->Tabs();
    const QFontMetrics tabMetrics(tabs->font());
    for (int i = 0; i < tabs->count(); ++i) {
        // Each tab's text must fit the tab the bar drew for it.
        EXPECT_LE(tabMetrics.horizontalAdvance(tabs->tabText(i)), tabs->tabRect(i).width())
            << tabs->tabText(i).toStdString();
    }
}

}  // namespace
}  // namespace corvane::test
