#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <span>
#include <string>

#include "system/errordisplay.h"
#include "toolkit/qt/dialogs.h"
#include "toolkit/qt/displaythrottle.h"

namespace corvane {

// The application object. Its title is Qt's application display name, the
// caption of the standard error display and what the desktop shows beside the
// main window's caption. Create it after the QApplication.
class TApplication : public ErrorDisplay {
public:
    explicit TApplication(Dialogs& dialogs = SystemDialogs());

    // The text last given to SetTitle; Qt's display name while none was given.
    std::string Title() const;
    // The title reaches the desktop from the event loop, at most once a frame
    // (DisplayThrottle): Qt's display name, and the main window's title set
    // again, because Qt composes the display name into a window title only
    // when that title is set.
    void SetTitle(const std::string& title);
    // Whether a title given is still to reach the desktop.
    bool TitlePending() const { return titleShower_.Pending(); }

    // The window that Minimize, Restore and SetTitle act on; not owned.
    void SetMainWindow(QWidget* window);
    QWidget* MainWindow() const { return mainWindow_; }

    void Minimize();
    // Shows a minimized main window again in its former state and activates it;
    // nothing otherwise.
    void Restore();
    bool IsMinimized() const;

    // Runs the pending events, and those they post, until none is left (bounded
    // by kMessageBudget, so a stream of events cannot hold the caller forever).
    void ProcessMessages();
    static constexpr std::chrono::milliseconds kMessageBudget{50};

    // Runs the event loop, handling events as they arrive, until one of
    // `descriptors` is readable (negative ones are not watched), `timeout` has
    // passed or `stop` is true after the events that arrived were handled;
    // then runs ProcessMessages. The thread sleeps in the loop's own wait while
    // nothing arrives.
    void WaitHandlingMessages(std::span<const int> descriptors, std::chrono::milliseconds timeout,
                              const std::function<bool()>& stop);

    // The plain box: the text, one OK button, no icon, the caption "Error".
    void MessageBox(const std::string& text);
    // The standard error display: ErrorDisplayText of the message, the title as
    // caption, one OK button, the stop icon.
    void ShowError(const Exception& error) override;
    void Beep();

    Dialogs& DialogBoxes() const { return dialogs_; }

    static constexpr const char* kMessageBoxCaption = "Error";

private:
    Dialogs& dialogs_;
    void ShowTitle();

    DisplayThrottle titleShower_;
    std::string title_;
    bool titleGiven_ = false;
    QPointer<QWidget> mainWindow_;
};

}  // namespace corvane
