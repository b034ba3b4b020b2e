#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <string>

#include "toolkit/qt/dialogs.h"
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
    // Also sets the main window's title again, because Qt composes the display
    // name into a window title only when that title is set.
    void SetTitle(const std::string& title) override;

    void SetMainForm(TForm* form) override;
    TForm* MainForm() const override;
    // The window that Minimize, Restore and SetTitle act on; not owned.
    void SetMainWindow(QWidget* window);
    QWidget* MainWindow() const { return mainWindow_; }

    void Minimize() override;
    void Restore() override;
    bool IsMinimized() const;

    // Runs the pending events, and those they post, until none is left (bounded
    // by kMessageBudget, so a stream of events cannot hold the caller forever).
    void ProcessMessages() override;
    static constexpr std::chrono::milliseconds kMessageBudget{50};

    void Run() override;
    void Beep() override;

private:
    std::string title_;
    QPointer<QWidget> mainWindow_;
};

}  // namespace corvane::qt
