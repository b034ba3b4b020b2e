/*
 * Exercises Application on the test thread with its dialogs replaced by RecordingDialogs and a
 * TestForm as main form, owned by the application's own window. Posted actions are only queued;
 * they run when ProcessMessages, Run or WaitHandlingMessages pump messages on the application's
 * thread, even when posted from another thread. Minimizing and restoring act on the application's
 * window and hide or reshow the form. A close on the taskbar window goes through the form's close
 * handler to MainFormClosed, which lets Run return, and boxes go to the dialogs object.
 */
#include "toolkit/win32/application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "toolkit/win32/testform.h"
#include "window/recordingdialogs.h"

namespace corvane::win32 {
namespace {

using namespace std::chrono_literals;
using test::RecordingDialogs;
using test::TestForm;

// Reads the text as raw bytes through the ANSI call so titles compare byte for byte; longer text
// is cut to fit the 512-byte buffer.
std::string WindowText(HWND window) {
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

class ApplicationTest : public ::testing::Test {
protected:
    // Declared in this order because each member needs the one before: the application is built on
    // the dialogs, and the form is created owned by the application's window; destruction runs in
    // reverse, so the form goes first.
    RecordingDialogs dialogs;
    Application application{dialogs};
    TestForm form{application.Handle()};

    void SetUp() override {
        // A null handle means the test window could not be created, and ASSERT stops the test
        // before SetMainForm is handed a form without a window.
        ASSERT_NE(form.Handle(), nullptr);
        application.SetMainForm(&form);
    }
};

TEST_F(ApplicationTest, TitleIsTheTaskbarWindowsTextByteForByteAndNotTheCaption) {
    // The literal is split because a hex escape takes every hex digit after it, so an escape
    // written straight before "ck" would swallow the c.
    const std::string title =
        "Encoding tr\xE4"
        "ck 01.wav";
    application.SetTitle(title);

    EXPECT_EQ(application.Title(), title);
    EXPECT_EQ(WindowText(application.Handle()), title);
    EXPECT_EQ(WindowText(form.Handle()), "AAC Encoder");
    EXPECT_EQ(::GetWindow(form.Handle(), GW_OWNER), application.Handle());
    EXPECT_EQ(application.MainForm(), &form);
    EXPECT_NE(::SendMessageA(application.Handle(), WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(ApplicationTest, PostedActionsRunFromTheLoopInOrderWithThoseTheyPost) {
    std::vector<int> order;
    application.Post([&] { order.push_back(1); });
    application.Post([&] {
        order.push_back(2);
        // Action 4 is posted while 2 runs, so it queues behind 3, yet the single ProcessMessages
        // call below still runs it.
        application.Post([&] { order.push_back(4); });
    });
    application.Post([&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());

    application.ProcessMessages();

    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ApplicationTest, AStreamOfMessagesCannotHoldProcessMessagesForever) {
    bool flooding = true;
    int runs = 0;
    // Each run posts itself again, so the queue never empties while flooding holds.
    std::function<void()> again = [&] {
        ++runs;
        if (flooding) {
            application.Post(again);
        }
    };
    application.Post(again);
    const auto started = std::chrono::steady_clock::now();
    application.ProcessMessages();
    const auto took = std::chrono::steady_clock::now() - started;
    // Turning flooding off and pumping once more runs the last reposted action, which refers to
    // these locals and must not outlive them.
    flooding = false;
    application.ProcessMessages();
    // More than two runs shows the first call did run reposted actions before returning, rather
    // than stopping after one.
    EXPECT_GT(runs, 2);
    EXPECT_LT(took, 2s);
}

TEST_F(ApplicationTest, ActionPostedFromAnotherThreadRunsOnTheApplicationsThread) {
    const DWORD own = ::GetCurrentThreadId();
    DWORD ranOn = 0;
    std::thread poster([&] { application.Post([&] { ranOn = ::GetCurrentThreadId(); }); });
    poster.join();
    // No end notices; the wait ends once the predicate sees ranOn set, or after two seconds.
    application.WaitHandlingMessages({}, 2s, [&] { return ranOn != 0; });
    EXPECT_EQ(ranOn, own);
}

struct Event {
    // A manual-reset event that starts unsignalled; once set it stays set.
    HANDLE handle = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Event() { ::CloseHandle(handle); }
};

double ProcessorSeconds() {
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    // FILETIME counts 100-nanosecond units in two 32-bit halves; joining them and dividing by 1e7
    // gives seconds, so 25,000,000 units give 2.5.
    const auto seconds = [](const FILETIME& time) {
        return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime) /
               1e7;
    };
    return seconds(kernel) + seconds(user);
}

TEST_F(ApplicationTest, WaitEndsWhenANoticeIsSignalledPassingOverMissingOnes) {
    Event event;
    std::thread signaller([&] {
        std::this_thread::sleep_for(150ms);
        ::SetEvent(event.handle);
    });
    // kNoEndNotice comes first, so the wait has to pass over it and still end on the real event.
    const std::vector<EndNotice> notices{kNoEndNotice, event.handle};
    const auto started = std::chrono::steady_clock::now();
    // An empty stop predicate leaves the event or the ten-second timeout as the only ways out.
    application.WaitHandlingMessages(notices, 10s, {});
    const auto waited = std::chrono::steady_clock::now() - started;
    signaller.join();
    EXPECT_GE(waited, 140ms);
    EXPECT_LT(waited, 3s);
}

TEST_F(ApplicationTest, WaitEndsAfterItsTimeoutWithoutUsingTheProcessor) {
    Event never;
    const EndNotice notices[] = {never.handle};
    const double before = ProcessorSeconds();
    const auto started = std::chrono::steady_clock::now();
    // Nothing signals and the predicate stays false, so only the 400 ms timeout can end the wait.
    application.WaitHandlingMessages(notices, 400ms, [] { return false; });
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 390ms);
    EXPECT_LT(waited, 3s);
    // Under 0.2 processor seconds across 400 ms of waiting shows the wait blocks rather than
    // spins.
    EXPECT_LT(ProcessorSeconds() - before, 0.2);
}

TEST_F(ApplicationTest, WaitHandlesAPostedMessageAndEndsWhenStopTurnsTrue) {
    Event never;
    const EndNotice notices[] = {never.handle};
    bool stopRequested = false;
    std::thread poster([&] {
        std::this_thread::sleep_for(100ms);
        // The posted message wakes the blocked wait, and the action it runs makes the predicate
        // true.
        application.Post([&] { stopRequested = true; });
    });
    const auto started = std::chrono::steady_clock::now();
    application.WaitHandlingMessages(notices, 10s, [&] { return stopRequested; });
    const auto waited = std::chrono::steady_clock::now() - started;
    poster.join();
    EXPECT_TRUE(stopRequested);
    EXPECT_LT(waited, 3s);
}

TEST_F(ApplicationTest, MinimizeHidesTheFormAndRestoreBringsItBackWithoutAShowEvent) {
    application.ShowMainForm(SW_SHOWNORMAL);
    ASSERT_EQ(form.shows, 1);
    ASSERT_TRUE(form.Visible());

    application.Minimize();
    EXPECT_TRUE(application.IsMinimized());
    EXPECT_TRUE(::IsIconic(application.Handle()));
    EXPECT_FALSE(::IsWindowVisible(form.Handle()));

    application.Restore();
    EXPECT_FALSE(application.IsMinimized());
    EXPECT_TRUE(::IsWindowVisible(form.Handle()));
    // Still 1: the form reappears without the explicit ShowWindow that TestForm counts, so its
    // show event does not run again.
    EXPECT_EQ(form.shows, 1);

    // Restoring an application that is not minimized changes nothing.
    application.Restore();
    EXPECT_TRUE(::IsWindowVisible(form.Handle()));
    EXPECT_FALSE(application.IsMinimized());
}

TEST_F(ApplicationTest, FormsMinimizeButtonMinimizesTheApplication) {
    application.ShowMainForm(SW_SHOWNORMAL);
    ::SendMessageA(form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(application.IsMinimized());
    EXPECT_FALSE(::IsWindowVisible(form.Handle()));
    // Only the application window becomes iconic; the form is merely hidden.
    EXPECT_FALSE(::IsIconic(form.Handle()));

    ::SendMessageA(application.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(application.IsMinimized());
    EXPECT_TRUE(::IsWindowVisible(form.Handle()));
}

TEST_F(ApplicationTest, StartedMinimizedTheFormIsFirstShownWhenTheUserRestores) {
    application.ShowMainForm(SW_SHOWMINNOACTIVE);
    application.ProcessMessages();
    EXPECT_EQ(form.shows, 0);
    EXPECT_FALSE(::IsWindowVisible(form.Handle()));
    EXPECT_TRUE(application.IsMinimized());

    ::SendMessageA(application.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);

    EXPECT_EQ(form.shows, 1);
    EXPECT_TRUE(::IsWindowVisible(form.Handle()));
    EXPECT_FALSE(application.IsMinimized());
}

TEST_F(ApplicationTest, StartShowCommandsOtherThanMinimizedShowTheForm) {
    struct Case {
        int command;
        bool maximized;
    };
    // Every command listed, SW_HIDE included, shows the form once; only SW_SHOWMAXIMIZED leaves it
    // zoomed.
    for (const Case& item : {Case{SW_SHOWMAXIMIZED, true}, Case{SW_SHOWNORMAL, false},
                             Case{SW_SHOWDEFAULT, false}, Case{SW_HIDE, false}}) {
        SCOPED_TRACE(item.command);
        TestForm another(application.Handle());
        application.SetMainForm(&another);
        application.ShowMainForm(item.command);
        EXPECT_EQ(another.shows, 1);
        EXPECT_TRUE(::IsWindowVisible(another.Handle()));
        EXPECT_EQ(::IsZoomed(another.Handle()) != FALSE, item.maximized);
        EXPECT_FALSE(application.IsMinimized());
        // The original form is made main again before `another` is destroyed at the end of the
        // pass, so the application never points at a destroyed form.
        application.SetMainForm(&form);
    }
}

TEST_F(ApplicationTest, RunEndsOnceTheMainFormHasClosed) {
    form.SetOnClose([this] {
        application.MainFormClosed();
        return true;
    });
    application.ShowMainForm(SW_SHOWNORMAL);
    bool queuedAfterClose = false;
    application.Post([&] {
        form.Close();
        // Posted after the close yet expected to run, so Run still runs actions already queued
        // before it returns.
        application.Post([&] { queuedAfterClose = true; });
    });
    application.Run();
    EXPECT_EQ(form.closes, 1);
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(queuedAfterClose);
}

TEST_F(ApplicationTest, CloseOnTheTaskbarEntryClosesTheMainForm) {
    int refusals = 1;
    form.SetOnClose([&] {
        // Refuses the first close and accepts every later one.
        if (refusals-- > 0) {
            return false;
        }
        application.MainFormClosed();
        return true;
    });
    application.ShowMainForm(SW_SHOWNORMAL);
    ::PostMessageA(application.Handle(), WM_CLOSE, 0, 0);
    application.ProcessMessages();
    EXPECT_EQ(form.closes, 1);
    // The refused close leaves the form visible and Run not yet started.
    EXPECT_TRUE(form.Visible());

    ::PostMessageA(application.Handle(), WM_CLOSE, 0, 0);
    application.Run();
    EXPECT_EQ(form.closes, 2);
    EXPECT_FALSE(form.Visible());
}

TEST_F(ApplicationTest, BoxesGoThroughTheDialogsWithTheTitleAsErrorCaption) {
    application.SetTitle("Corvane 0.5");
    application.MessageBox("Error - Encoder Not Found");
    // The exception text gains a full stop and takes the title as caption, while MessageBox gets
    // the fixed caption "Error".
    application.ShowError(Exception("Failed to create key Software\\Corvane"));
    EXPECT_EQ(dialogs.messageBoxes,
              (std::vector<RecordingDialogs::Box>{{"Error - Encoder Not Found", "Error"}}));
    EXPECT_EQ(dialogs.errorBoxes, (std::vector<RecordingDialogs::Box>{
                                      {"Failed to create key Software\\Corvane.", "Corvane 0.5"}}));
}

}  // namespace
}  // namespace corvane::win32
