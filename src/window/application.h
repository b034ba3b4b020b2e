#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "system/errordisplay.h"
#include "system/processes.h"
#include "window/dialogs.h"

namespace corvane {

class TForm;

inline constexpr const char* kApplicationTitle = "Corvane 0.5";

// The application object: its title, its main window, the message loop and the
// application's boxes. Each toolkit implements it over its own.
class TApplication : public ErrorDisplay {
public:
    explicit TApplication(Dialogs& dialogs) : dialogs_(dialogs) {}

    // The title: the text of the taskbar entry and the caption of the standard
    // error display. The text last given to SetTitle comes back byte for byte.
    virtual std::string Title() const = 0;
    virtual void SetTitle(const std::string& title) = 0;

    // The window that Minimize and Restore act on; not owned.
    virtual void SetMainForm(TForm* form) = 0;
    virtual TForm* MainForm() const = 0;

    virtual void Minimize() = 0;
    // Shows a minimized main window again in its former state and activates it;
    // nothing otherwise.
    virtual void Restore() = 0;

    // Makes the main window visible at start-up as the program's start asks;
    // by default in its normal state.
    virtual void ShowMainForm();

    // Handles the pending messages, and those they post, until none is left.
    virtual void ProcessMessages() = 0;
    // Handles messages as they arrive until one of `notices` is ready,
    // `timeout` has passed or `stop` is true after the messages that arrived
    // were handled; then handles what has arrived meanwhile. Uses no processor
    // time while nothing arrives.
    virtual void WaitHandlingMessages(std::span<const EndNotice> notices,
                                      std::chrono::milliseconds timeout,
                                      const std::function<bool()>& stop) = 0;
    // Runs `action` from the message loop, after the messages already queued.
    virtual void Post(std::function<void()> action) = 0;
    // The message loop: dispatches messages until the main window has closed.
    virtual void Run() = 0;
    virtual void Beep() = 0;

    // The progress on the application's taskbar entry: `fraction` (0 to 1) done,
    // `count` still to go.
    virtual void ShowTaskbarProgress(double fraction, int64_t count) = 0;
    virtual void HideTaskbarProgress() = 0;

    // The plain box: the text, one OK button, no icon, the caption "Error".
    void MessageBox(const std::string& text);
    // The standard error display: ErrorDisplayText of the message, the title as
    // caption, one OK button, the stop icon.
    void ShowError(const Exception& error) override;

    Dialogs& DialogBoxes() const { return dialogs_; }

    static constexpr const char* kMessageBoxCaption = "Error";

protected:
    // Brings a title given to SetTitle to the desktop now, where the toolkit
    // delays it: a box shown next may carry the title beside its caption.
    virtual void ShowGivenTitle() {}

private:
    Dialogs& dialogs_;
};

}  // namespace corvane
