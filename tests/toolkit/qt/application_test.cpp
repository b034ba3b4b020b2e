#include "toolkit/qt/application.h"
#include "system/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <thread>

#include "toolkit/qt/modaldriver.h"
#include "window/recordingdialogs.h"

namespace corvane::qt {
namespace {

using test::ModalDriver;
using test::RecordingDialogs;
using Box = RecordingDialogs::Box;

TEST(TApplication, ErrorDisplayShowsTheMessageWithTheFullStopRuleUnderTheTitle) {
    RecordingDialogs dialogs;
    Application application(dialogs);
    application.SetTitle("Corvane 0.5");

    application.ShowError(EInOutError(2));
    application.ShowError(ERegistryException("Failed to get data for 'Encoder'"));

    const std::vector<Box> expected{{"File not found.", "Corvane 0.5"},
                                    {"Failed to get data for 'Encoder'", "Corvane 0.5"}};
    EXPECT_EQ(dialogs.errorBoxes, expected);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST(TApplication, RefusedStoreWriteNamesTheFileAfterItsMessage) {
    RecordingDialogs dialogs;
    Application application(dialogs);
    application.SetTitle("Corvane 0.5");
    application.ShowError(ERegistryWriteError("Failed to set data for 'Bitrate'",
                                              "The settings store /x/registry.sqlite3 is full"));
    ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
    EXPECT_EQ(dialogs.errorBoxes[0].text,
              "Failed to set data for 'Bitrate'\n\nThe settings store /x/registry.sqlite3 is full");
}

TEST(TApplication, ErrorDisplayCaptionFollowsTheCurrentTitle) {
    RecordingDialogs dialogs;
    Application application(dialogs);
    application.SetTitle("Encoding track01.wav");
    application.ShowError(Exception("Failed to create key Software\\Corvane"));
    ASSERT_EQ(dialogs.errorBoxes.size(), 1u);
    EXPECT_EQ(dialogs.errorBoxes[0],
              (Box{"Failed to create key Software\\Corvane.", "Encoding track01.wav"}));
}

TEST(TApplication, PlainMessageBoxHasTheDefaultCaption) {
    RecordingDialogs dialogs;
    Application application(dialogs);
    application.SetTitle("Corvane 0.5");
    application.MessageBox("Invalid Encoder Selected");
    EXPECT_EQ(dialogs.messageBoxes, (std::vector<Box>{{"Invalid Encoder Selected", "Error"}}));
    EXPECT_TRUE(dialogs.errorBoxes.empty());
}

struct ShownBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool onlyOk = false;
    Qt::TextFormat format = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
};

// Reads the open box and presses its OK button, as a user would.
ShownBox ReadAndPressOk(QWidget* modal) {
    ShownBox shown;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
        ADD_FAILURE() << "the modal widget is not a message box";
        return shown;
    }
    shown.text = box->text();
    shown.title = box->windowTitle();
    shown.icon = box->icon();
    shown.buttonCount = static_cast<int>(box->buttons().size());
    shown.onlyOk = box->standardButtons() == QMessageBox::Ok;
    shown.format = box->textFormat();
    shown.modality = box->windowModality();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    }
    return shown;
}

TEST(TApplication, RealErrorDisplayIsAnApplicationModalStopBoxWithOneOk) {
    Application application;
    application.SetTitle("Corvane 0.5");
    ShownBox shown;
    ModalDriver driver([&](QWidget* modal) { shown = ReadAndPressOk(modal); });

    application.ShowError(EInOutError(3));

    ASSERT_TRUE(driver.Answered());
    EXPECT_EQ(shown.text, "Invalid filename.");
    EXPECT_EQ(shown.title, "Corvane 0.5");
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttonCount, 1);
    EXPECT_TRUE(shown.onlyOk);
    EXPECT_EQ(shown.modality, Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(TApplication, RealPlainBoxHasNoIconOneOkAndShowsNamesAsPlainText) {
    Application application;
    application.SetTitle("Corvane 0.5");
    ShownBox shown;
    ModalDriver driver([&](QWidget* modal) { shown = ReadAndPressOk(modal); });

    application.MessageBox("Error - Encoder Not Found <b>x</b>");

    ASSERT_TRUE(driver.Answered());
    EXPECT_EQ(shown.text, "Error - Encoder Not Found <b>x</b>");
    EXPECT_EQ(shown.format, Qt::PlainText);
    EXPECT_EQ(shown.title, "Error");
    EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
    EXPECT_EQ(shown.buttonCount, 1);
    EXPECT_TRUE(shown.onlyOk);
    EXPECT_EQ(shown.modality, Qt::ApplicationModal);
}

// Lets the event loop run until the last title given has reached the desktop.
void ShowGivenTitle(const Application& application) {
    QElapsedTimer waited;
    waited.start();
    while (application.TitlePending() && waited.elapsed() < 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

TEST(TApplication, TitleIsTheDisplayNameAndComesBackByteForByte) {
    Application application;
    for (const std::string title :
         {"Corvane 0.5", "Encoding track01.wav", "Encoding caf\xE9.wav"}) {
        application.SetTitle(title);
        EXPECT_EQ(application.Title(), title);
        ShowGivenTitle(application);
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString::fromUtf8(title));
    }
}

// Notes the display name that the desktop shows after each box's caption.
class DisplayNameDialogs : public RecordingDialogs {
public:
    void MessageBox(const std::string& text, const std::string& caption) override {
        displayNames.push_back(QGuiApplication::applicationDisplayName().toStdString());
        RecordingDialogs::MessageBox(text, caption);
    }
    void ErrorBox(const std::string& text, const std::string& caption) override {
        displayNames.push_back(QGuiApplication::applicationDisplayName().toStdString());
        RecordingDialogs::ErrorBox(text, caption);
    }
    std::vector<std::string> displayNames;
};

// The title otherwise reaches the desktop at the display's next tick; a run
// that ends with a box restores the title just before it.
TEST(TApplication, ABoxShowsTheTitleGivenJustBeforeIt) {
    DisplayNameDialogs dialogs;
    Application application(dialogs);
    application.SetTitle("Encoding track01.wav");
    ShowGivenTitle(application);

    application.SetTitle("Corvane 0.5");
    application.MessageBox("These files failed to encode:");
    application.SetTitle("Encoding track02.wav");
    application.ShowError(EInOutError(2));

    EXPECT_EQ(dialogs.displayNames,
              (std::vector<std::string>{"Corvane 0.5", "Encoding track02.wav"}));
    EXPECT_FALSE(application.TitlePending());
}

TEST(TApplication, SettingTheTitleHandsEveryShownWindowItsCaptionAgain) {
    Application application;
    QWidget window;
    window.setWindowTitle("Corvane v0.5");
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    application.SetMainWindow(&window);
    QStringList handed;
    QObject::connect(window.windowHandle(), &QWindow::windowTitleChanged,
                     [&](const QString& title) { handed.append(title); });
    // An encoder's console, opened before the title changed.
    QWidget console;
    console.setWindowTitle("aacenc.exe in.wav out.aac 128");
    console.show();
    ASSERT_NE(console.windowHandle(), nullptr);
    QStringList consoleHanded;
    QObject::connect(console.windowHandle(), &QWindow::windowTitleChanged,
                     [&](const QString& title) { consoleHanded.append(title); });

    application.SetTitle("Encoding track01.wav");
    application.SetTitle("Encoding track02.wav");
    EXPECT_TRUE(handed.isEmpty());
    ShowGivenTitle(application);

    // Only the last title given reaches the desktop, from the event loop.
    EXPECT_EQ(handed.size(), 2);
    // The platform window composes "Corvane v0.5 — Encoding track02.wav" from
    // the caption it was last handed and the display name of that moment.
    ASSERT_FALSE(handed.isEmpty());
    EXPECT_EQ(handed.back(), "Corvane v0.5");
    EXPECT_EQ(window.windowTitle(), "Corvane v0.5");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Encoding track02.wav");
    EXPECT_EQ(consoleHanded,
              QStringList({"aacenc.exe in.wav out.aac 128 ", "aacenc.exe in.wav out.aac 128"}));
}

TEST(TApplication, MinimizeAndRestoreActOnTheMainWindow) {
    Application application;
    QWidget window;
    window.show();
    application.SetMainWindow(&window);

    application.Minimize();
    EXPECT_TRUE(application.IsMinimized());
    EXPECT_TRUE(window.isMinimized());

    application.Restore();
    EXPECT_FALSE(application.IsMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized),
              Qt::WindowNoState);
}

TEST(TApplication, RestoreDoesNothingUnlessMinimized) {
    Application application;
    application.Restore();  // no main window yet
    EXPECT_FALSE(application.IsMinimized());

    QWidget hidden;
    application.SetMainWindow(&hidden);
    application.Restore();
    EXPECT_FALSE(hidden.isVisible());

    QWidget maximized;
    maximized.showMaximized();
    application.SetMainWindow(&maximized);
    application.Restore();
    EXPECT_TRUE(maximized.isMaximized());
    EXPECT_TRUE(maximized.isVisible());
}

TEST(TApplication, RestoreBringsBackTheStateBeforeMinimizing) {
    Application application;
    QWidget window;
    window.showMaximized();
    application.SetMainWindow(&window);
    application.Minimize();
    application.Restore();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized());
}

// Counts its events; each one posts the next until `remaining` runs out.
class ChainReceiver : public QObject {
public:
    static constexpr QEvent::Type kType = QEvent::User;
    int received = 0;
    int remaining = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() != kType) {
            return QObject::event(e);
        }
        ++received;
        if (remaining-- > 0) {
            QCoreApplication::postEvent(this, new QEvent(kType));
        }
        return true;
    }
};

TEST(TApplication, ProcessMessagesRunsPostedEventsAndThoseTheyPostThenReturns) {
    Application application;
    ChainReceiver receiver;
    receiver.remaining = 4;
    QCoreApplication::postEvent(&receiver, new QEvent(ChainReceiver::kType));
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });

    application.ProcessMessages();

    EXPECT_EQ(receiver.received, 5);
    EXPECT_TRUE(timerRan);
    application.ProcessMessages();  // nothing pending: returns at once
    EXPECT_EQ(receiver.received, 5);
}

}  // namespace
// The wait handles events as they arrive, and ends when the descriptor turns
// readable, when the time is up, or when a handler has asked for the stop test;
// what arrived by then is handled before it returns.
TEST(TApplication, WaitHandlingMessagesEndsOnTheDescriptorTheTimeOrAStop) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    Application application;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);

    // Readable later: a timer fires meanwhile, and the wait ends with the write.
    bool timerRan = false;
    QTimer::singleShot(20, [&] { timerRan = true; });
    std::thread writer([&] {
        std::this_thread::sleep_for(150ms);
        ASSERT_EQ(::write(ends[1], "x", 1), 1);
    });
    Clock::time_point start = Clock::now();
    application.WaitHandlingMessages(std::span(ends, 1), 5s, {});
    const Clock::duration untilReadable = Clock::now() - start;
    writer.join();
    EXPECT_TRUE(timerRan);
    EXPECT_GE(untilReadable, 140ms);
    EXPECT_LT(untilReadable, 3s);

    // Nothing to read from: the time is up.
    int quiet[2];
    ASSERT_EQ(::pipe(quiet), 0);
    start = Clock::now();
    application.WaitHandlingMessages(std::span(quiet, 1), 120ms, {});
    EXPECT_GE(Clock::now() - start, 110ms);

    // A handler sets the stop flag: the wait ends once that event is handled,
    // and an event posted with it is handled too.
    bool stop = false;
    ChainReceiver receiver;
    QTimer::singleShot(30, [&] {
        stop = true;
        QCoreApplication::postEvent(&receiver, new QEvent(ChainReceiver::kType));
    });
    start = Clock::now();
    application.WaitHandlingMessages(std::span(quiet, 1), 5s, [&] { return stop; });
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_EQ(receiver.received, 1);
    for (int fd : {ends[0], ends[1], quiet[0], quiet[1]}) {
        ::close(fd);
    }
}

}  // namespace corvane::qt

namespace corvane::qt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    void Write() { EXPECT_EQ(::write(ends[1], "x", 1), 1); }
    int ends[2] = {-1, -1};
};

// A descriptor that turns readable when no wait is running (a child ending
// while a modal dialog runs its own loop) must not wake that loop again and
// again; the next wait for it still returns at once.
TEST(TApplication, AnEndThatNobodyWaitsForLeavesTheLoopAsleepUntilTheNextWait) {
    Application application;
    Pipe child;
    application.WaitHandlingMessages(std::span(child.ends, 1), 10ms, {});
    child.Write();

    int passes = 0;
    QObject counter;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     &counter, [&passes] { ++passes; });
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_LT(passes, 50);

    const Clock::time_point start = Clock::now();
    application.WaitHandlingMessages(std::span(child.ends, 1), 5s, {});
    EXPECT_LT(Clock::now() - start, 1s);
}

// A wait that ends early leaves its timer running for the next one; each wait
// still lasts its own time, shorter or longer than the one before.
TEST(TApplication, EachWaitLastsItsOwnTimeWhateverTheWaitBeforeLeftRunning) {
    Application application;
    Pipe ready;
    ready.Write();
    Pipe quiet;

    application.WaitHandlingMessages(std::span(ready.ends, 1), 5s, {});
    Clock::time_point start = Clock::now();
    application.WaitHandlingMessages(std::span(quiet.ends, 1), 100ms, {});
    const Clock::duration shorter = Clock::now() - start;
    EXPECT_GE(shorter, 90ms);
    EXPECT_LT(shorter, 2s);

    application.WaitHandlingMessages(std::span(ready.ends, 1), 50ms, {});
    start = Clock::now();
    application.WaitHandlingMessages(std::span(quiet.ends, 1), 300ms, {});
    EXPECT_GE(Clock::now() - start, 290ms);
}

// A handler waits in turn while the outer wait's descriptor turns readable:
// the outer wait ends as soon as the inner one returns, not at its own time.
TEST(TApplication, AWaitInsideAWaitKeepsTheOuterEndForTheOuterWait) {
    Application application;
    Pipe outer;
    Pipe inner;
    Clock::duration innerTook{};
    QTimer::singleShot(10, [&] {
        std::thread writer([&] {
            std::this_thread::sleep_for(50ms);
            outer.Write();
        });
        const Clock::time_point innerStart = Clock::now();
        application.WaitHandlingMessages(std::span(inner.ends, 1), 300ms, {});
        innerTook = Clock::now() - innerStart;
        writer.join();
    });
    const Clock::time_point start = Clock::now();
    application.WaitHandlingMessages(std::span(outer.ends, 1), 5s, {});
    EXPECT_GE(innerTook, 290ms);
    EXPECT_LT(Clock::now() - start, 2s);
}

}  // namespace
}  // namespace corvane::qt
