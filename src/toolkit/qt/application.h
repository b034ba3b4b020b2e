#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "toolkit/qt/dialogs.h"
#include "toolkit/qt/displaythrottle.h"
#include "toolkit/qt/endwatch.h"
#include "toolkit/qt/launcherentry.h"
#include "window/application.h"

namespace corvane::qt {

// The application object over QApplication. Its title is Qt's application
// display name, the caption of the standard error display and what the desktop
// shows beside the main window's caption. Create it after the QApplication.
class Application : public TApplication {
public:
    explicit Application(Dialogs& dialogs = SystemDialogs());

    // The text last given to SetTitle; Qt's display name while none was given.
    std::string Title() const override;
    // The title reaches the desktop from the event loop, at most ten times a
    // second (DisplayThrottle): Qt's display name, and the title of every shown
    // window set again, because Qt composes the display name into a window
    // title only when that title is set.
    void SetTitle(const std::string& title) override;
    // Whether a title given is still to reach the desktop.
    bool TitlePending() const { return titleShower_.Pending(); }

    void SetMainForm(TForm* form) override;
    TForm* MainForm() const override;
    // The window that Minimize and Restore act on; not owned.
    void SetMainWindow(QWidget* window);
    QWidget* MainWindow() const { return mainWindow_; }

    void Minimize() override;
    void Restore() override;
    bool IsMinimized() const;

    // Runs the pending events, and those they post, until none is left (bounded
    // by kMessageBudget, so a stream of events cannot hold the caller forever).
    void ProcessMessages() override;
    static constexpr std::chrono::milliseconds kMessageBudget{50};

    // Runs the event loop, handling events as they arrive, until one of
    // `notices` is readable (negative ones are not watched), `timeout` has
    // passed or `stop` is true after the events that arrived were handled.
    // The pass that notices a readable one handles everything else that had
    // arrived by then, and the wait returns after it; a stop first handles
    // what its handlers posted. The thread sleeps in the loop's own wait while
    // nothing arrives. One wait is a pass or two of the loop for a child that
    // ends at once: a run of short files does little else between starts.
    void WaitHandlingMessages(std::span<const EndNotice> notices, std::chrono::milliseconds timeout,
                              const std::function<bool()>& stop) override;

    void Post(std::function<void()> action) override;
    void Run() override;
    void Beep() override;

    // On the desktop's launcher entry (LauncherEntry), as often as the title
    // (DisplayThrottle): each update is a message on the session bus that the
    // dock handles in turn.
    void ShowTaskbarProgress(double fraction, int64_t count) override;
    void HideTaskbarProgress() override;

protected:
    // Qt writes the display name after a box's caption on the desktop, and a
    // run that ends with a box restores the title just before it.
    void ShowGivenTitle() override;

private:
    // What a wait at one depth keeps between waits. Its timer is left running
    // when a wait ends, and a later wait whose deadline it does not pass goes
    // on with it: a run of short files would otherwise start and stop a timer
    // for every file.
    struct WaitLevel {
        QTimer timer;
        std::chrono::steady_clock::time_point firesAt;
        std::chrono::steady_clock::time_point deadline;
        bool expired = false;
        std::vector<int> armed;
    };
    void ShowTitle();

    EndWatch endWatch_;
    std::vector<std::unique_ptr<WaitLevel>> waitLevels_;
    size_t waitDepth_ = 0;

    DisplayThrottle titleShower_;
    double taskbarFraction_ = 0;
    int64_t taskbarCount_ = 0;
    DisplayThrottle taskbarShower_;
    std::string title_;
    bool titleGiven_ = false;
    QPointer<QWidget> mainWindow_;
    LauncherEntry launcher_;
};

}  // namespace corvane::qt
