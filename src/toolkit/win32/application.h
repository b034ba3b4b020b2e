#pragma once

#include <windows.h>
// The application's boxes are called MessageBox; Windows' own is called by
// its A name.
#undef MessageBox

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>

#include "toolkit/win32/dialogs.h"
#include "window/application.h"

struct ITaskbarList3;

namespace corvane::win32 {

// The application object as the VCL has it: a hidden window of its own owns
// the main window and carries the taskbar entry, whose text is the title.
// Minimizing the application minimizes that entry and hides the main window.
class Application : public TApplication {
public:
    explicit Application(Dialogs& dialogs = SystemDialogs());
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application window: the owner of the main window.
    HWND Handle() const { return handle_; }

    // The text last given to SetTitle; the application window's text before.
    std::string Title() const override;
    void SetTitle(const std::string& title) override;

    // The toolkit's form tells the application when it has closed.
    void SetMainForm(TForm* form) override;
    TForm* MainForm() const override { return mainForm_; }

    void Minimize() override;
    void Restore() override;
    bool IsMinimized() const;

    // By the start-up show command (StartupShowCommand).
    void ShowMainForm() override;
    // SW_SHOWMINNOACTIVE: the application minimized, the main window not shown
    // until the user restores it; SW_SHOWMAXIMIZED: maximized; else normal.
    void ShowMainForm(int showCommand);
    // The show value of the process's start-up information when that gives
    // one, else SW_SHOWDEFAULT.
    static int StartupShowCommand();
    // The main window has closed: the message loop ends after the messages
    // already queued. The toolkit's form says so by itself.
    void MainFormClosed();

    // Dispatches the pending messages, and those they post, until none is left
    // (bounded by kMessageBudget, so a stream of messages cannot hold the
    // caller forever).
    void ProcessMessages() override;
    static constexpr std::chrono::milliseconds kMessageBudget{50};

    // Sleeps in MsgWaitForMultipleObjectsEx on the notices (kNoEndNotice ones
    // are not watched) and the thread's input, dispatching messages as they
    // arrive, until a notice is signalled, `timeout` has passed or `stop` is
    // true after the messages that arrived were handled; then ProcessMessages.
    void WaitHandlingMessages(std::span<const EndNotice> notices, std::chrono::milliseconds timeout,
                              const std::function<bool()>& stop) override;

    // Thread-safe: the action runs on the thread that made the application.
    void Post(std::function<void()> action) override;
    // Dispatches messages until the main window has closed.
    void Run() override;
    void Beep() override;

    // The progress on the taskbar button through ITaskbarList3 where Windows
    // offers it; Windows has no place for the count.
    void ShowTaskbarProgress(double fraction, int64_t count) override;
    void HideTaskbarProgress() override;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR data);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Dispatches one message taken from the queue; false for WM_QUIT, which
    // is put back for the outermost loop.
    bool Dispatch(MSG& message);
    void RunPostedAction();
    HWND FormHandle() const;
    void ActivateMainForm();
    ITaskbarList3* Taskbar();

    HWND handle_ = nullptr;
    std::string title_;
    TForm* mainForm_ = nullptr;
    HWND subclassed_ = nullptr;
    // Held back at start-up until the user restores the application.
    bool formHeldBack_ = false;
    // Hidden by Minimize, shown again by Restore.
    bool formHidden_ = false;
    bool quitting_ = false;
    std::mutex postedLock_;
    std::deque<std::function<void()>> posted_;
    ITaskbarList3* taskbar_ = nullptr;
    bool taskbarTried_ = false;
    bool comInitialized_ = false;
};

}  // namespace corvane::win32
