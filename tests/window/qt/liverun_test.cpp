#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "system/posix/childtesting.h"
#include "toolkit/qt/inputevents.h"
#include "window/qt/mainwindow.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Click(TSpeedButton* button) {
    test::Click(Native(button));
}

// The real window running a stand-in encoder over a folder of files whose
// contents are the encoder's directives; every start is logged.
class LiveRunTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallHelper("fakeenc", encoder.Path(), "aacenc.exe");
        StoredSettings stored;
        stored.lastDir = music.Path();
        stored.encoder = 0;
        stored.homeBoyDir = encoder.Path();
        stored.outputDir = output.Path();
        stored.beepDone = false;
        WriteStore(stored);
    }

    void AddFiles(int count, const std::string& directives) {
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%03d.wav", i);
            WriteFile(music.Child(name), directives);
        }
    }

    int Starts() const {
        std::ifstream in(log_);
        return static_cast<int>(
            std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
    }

    // A press and release of the left button at the middle of `target`, queued
    // for the window as the window system delivers them.
    void QueueClick(QWidget* target) {
        QWindow* handle = Shown().windowHandle();
        const QPointF local(target->mapTo(&Shown(), target->rect().center()));
        const QPointF global(Shown().mapToGlobal(local.toPoint()));
        QCoreApplication::postEvent(
            handle, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            handle, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier));
    }

    TempDir encoder;
    TempDir output;
    TempDir music;
    TempDir logs;
    const std::string log_ = logs.Child("starts");
    ScopedEnvironment logging_{"CORVANE_FAKEENC_LOG", log_};
};

// Short files used to hold every event until the run had ended: the window
// froze, and a click on Stop was then taken by the start button, which ran the
// whole list again.
TEST_F(LiveRunTest, StopDuringARunOfShortFilesEndsItAndNeverStartsItAgain) {
    constexpr int kFiles = 60;
    AddFiles(kFiles, "sleep 15\n");
    TAacMain& w = Start();
    Click(w.AddAllBtn);
    ASSERT_EQ(w.DestList->Count(), kFiles);

    bool queuedDuringRun = false;
    Clock::time_point queuedAt;
    QTimer::singleShot(300, [&] {
        queuedDuringRun = w.RunInProgress();
        queuedAt = Clock::now();
        QueueClick(Native(w.KillEncode));
    });
    Click(w.EncodeBtn);
    const Clock::duration stopTook = Clock::now() - queuedAt;
    QApplication::processEvents();

    EXPECT_TRUE(queuedDuringRun);
    EXPECT_EQ(Native(w.StatusBar)->Message(), QStringLiteral("Encoding Aborted By User"));
    EXPECT_LT(stopTook, std::chrono::milliseconds(1000));
    const int starts = Starts();
    EXPECT_GT(starts, 0);
    EXPECT_LT(starts, kFiles);
    EXPECT_FALSE(w.RunInProgress());
    EXPECT_FALSE(Native(w.EncodeBtn)->isHidden());
}

// A click queued at the very moment the run ends, where Stop stood, is no
// click on the start button that takes its place.
TEST_F(LiveRunTest, AClickQueuedAsTheRunEndsIsNoClickOnTheStartButton) {
    constexpr int kFiles = 3;
    AddFiles(kFiles, "");
    TAacMain& w = Start();
    Click(w.AddAllBtn);
    bool queued = false;
    QObject::connect(Native(w.StatusBar), &QStatusBar::messageChanged, &Shown(),
                     [&](const QString& text) {
                         if (text == QStringLiteral("Done Encoding") && !queued) {
                             queued = true;
                             QueueClick(Native(w.KillEncode));
                         }
                     });
    Click(w.EncodeBtn);
    QApplication::processEvents();
    EXPECT_TRUE(queued);
    EXPECT_EQ(Starts(), kFiles);
    EXPECT_EQ(Native(w.StatusBar)->Message(), QStringLiteral("Done Encoding"));
    EXPECT_FALSE(w.RunInProgress());
}

// Events that reach the window while an encoder runs are handled as they
// arrive, not at the end of a 100 ms slice.
TEST_F(LiveRunTest, EventsAreHandledAsTheyArriveWhileAnEncoderRuns) {
    AddFiles(1, "sleep 1200\n");
    TAacMain& w = Start();
    Click(w.AddAllBtn);

    static const QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::registerEventType());
    struct Probe : QEvent {
        explicit Probe(Clock::time_point at) : QEvent(kProbe), sent(at) {}
        Clock::time_point sent;
    };
    struct Filter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == kProbe) {
                std::lock_guard<std::mutex> lock(mutex);
                delays.push_back(Clock::now() - static_cast<Probe*>(event)->sent);
                return true;
            }
            return false;
        }
        std::mutex mutex;
        std::vector<Clock::duration> delays;
    } filter;
    QWidget& shown = Shown();
    shown.installEventFilter(&filter);

    constexpr int kProbes = 15;
    std::thread sender([&shown] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        for (int i = 0; i < kProbes; ++i) {
            QCoreApplication::postEvent(&shown, new Probe(Clock::now()));
            std::this_thread::sleep_for(std::chrono::milliseconds(37));
        }
    });
    Click(w.EncodeBtn);
    sender.join();
    QApplication::processEvents();
    shown.removeEventFilter(&filter);

    EXPECT_EQ(Native(w.StatusBar)->Message(), QStringLiteral("Done Encoding"));
    ASSERT_EQ(filter.delays.size(), static_cast<size_t>(kProbes));
    std::sort(filter.delays.begin(), filter.delays.end());
    EXPECT_LT(filter.delays[kProbes / 2], std::chrono::milliseconds(20));
}

// With "Invisible Encoder" unticked, the encoder's output is read while the
// folder dialog runs its own loop, so an encoder that writes more than its
// pipe holds finishes all the same.
TEST_F(LiveRunTest, AShownEncoderWritesOnWhileTheFolderDialogIsOpen) {
    AddFiles(1, "sleep 300\nprint 1000000\n");
    TAacMain& w = Start();
    Native(w.CheckHideEnc)->setChecked(false);
    Click(w.AddAllBtn);
    const std::string written = output.Child("f000.aac");
    bool finishedWhileOpen = false;
    dialogs.whileChoosing = [&] {
        QEventLoop loop;
        QElapsedTimer open;
        open.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (fs::exists(written) || open.elapsed() > 5000) {
                loop.quit();
            }
        });
        poll.start(20);
        loop.exec();
        finishedWhileOpen = fs::exists(written);
    };
    QTimer::singleShot(150, [&] { Click(w.BrowseButton3); });
    Click(w.EncodeBtn);
    EXPECT_EQ(dialogs.folderRequests.size(), 1U);
    EXPECT_TRUE(finishedWhileOpen);
    EXPECT_EQ(Native(w.StatusBar)->Message(), QStringLiteral("Done Encoding"));
}

}  // namespace
}  // namespace corvane::test
