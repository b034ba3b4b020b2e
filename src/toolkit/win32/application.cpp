/*
 * Win32 application object. A zero-sized popup window represents the whole program on the taskbar,
 * runs the message loop, and ties the main form's minimize and restore to its own. SetMainForm
 * links a form: closing it posts the quit message, and its window is subclassed so its minimize
 * button goes through Minimize. Minimize hides the form with SetWindowPos and minimizes the
 * application window. Restore reverses that, or gives the form its first showing when ShowMainForm
 * held it back for a minimized start. Run and Dispatch drive the loop until WM_QUIT.
 * WaitHandlingMessages waits on handles while still handling messages. Post queues actions under a
 * lock and wakes the loop with a private message. The taskbar progress interface and COM are set
 * up lazily on first use.
 */
#include "toolkit/win32/application.h"

#include <commctrl.h>
#include <objbase.h>
#include <shobjidl.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "toolkit/win32/form.h"
#include "toolkit/win32/images.h"
#include "toolkit/win32/nativecontrol.h"
#include "window/controls.h"

namespace corvane::win32 {

namespace {

constexpr const char* kWindowClass = "CorvaneApplication";
// Private message whose only job is to make HandleMessage run one queued action.
constexpr UINT kPostedAction = WM_APP + 1;
// Identifier of the form subclass; installation and both removals must use the same value.
constexpr UINT_PTR kFormSubclass = 1;

void RegisterWindowClass(WNDPROC procedure) {
    // Registration happens once per process with the first procedure given. A failure is cached
    // too, so every later construction throws.
    static const bool registered = [procedure] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        // Icon resource 1 of the executable, or the stock application icon when that resource is
        // missing.
        windowClass.hIcon = ::LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(1));
        if (windowClass.hIcon == nullptr) {
            windowClass.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
        }
        windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClass;
        return ::RegisterClassA(&windowClass) != 0;
    }();
    if (!registered) {
        throw std::runtime_error("cannot register the application's window class");
    }
}

void SetShown(HWND window, bool shown) {
    // SetWindowPos sends no WM_SHOWWINDOW, so the form sees no show event: the
    // window's shown state stays as it was.
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE |
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Application::Application(Dialogs& dialogs) : TApplication(dialogs) {
    RegisterWindowClass(&Application::WindowProcedure);
    // As the VCL's: a popup with a caption and no size, centred on the screen,
    // whose taskbar button stands for the whole application.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    // Passing this as the creation parameter lets WindowProcedure bind handle_ and the user data
    // at WM_NCCREATE, before CreateWindowExA returns.
    handle_ = ::CreateWindowExA(
        0, kWindowClass, "", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
        x, y, 0, 0, nullptr, nullptr, ::GetModuleHandleA(nullptr), this);
    if (handle_ == nullptr) {
        throw std::runtime_error("cannot create the application window");
    }
    // The taskbar button shows the program icon.
    if (HICON icon = PictureIcon(Picture::ProgramIcon)) {
        ::SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        ::SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

Application::~Application() {
    // The subclass is removed only while the form window still exists. If the window is already
    // destroyed, there is nothing to remove.
    if (subclassed_ != nullptr && ::IsWindow(subclassed_)) {
        ::RemoveWindowSubclass(subclassed_, &Application::FormProcedure, kFormSubclass);
    }
    if (taskbar_ != nullptr) {
        taskbar_->Release();
    }
    // Only a successful CoInitializeEx in Taskbar is balanced. Clearing the user data afterwards
    // sends messages during destruction to DefWindowProcA rather than to this object.
    if (comInitialized_) {
        ::CoUninitialize();
    }
    ::SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    ::DestroyWindow(handle_);
}

std::string Application::Title() const {
    return title_;
}

void Application::SetTitle(const std::string& title) {
    title_ = title;
    ::SetWindowTextA(handle_, title_.c_str());
}

void Application::SetMainForm(TForm* form) {
    // The old form's subclass and close handler are detached first, so a replaced form no longer
    // minimizes the application or ends it on close.
    if (subclassed_ != nullptr && ::IsWindow(subclassed_)) {
        ::RemoveWindowSubclass(subclassed_, &Application::FormProcedure, kFormSubclass);
    }
    subclassed_ = nullptr;
    if (auto* previous = dynamic_cast<Form*>(mainForm_)) {
        previous->SetOnClosed({});
    }
    mainForm_ = form;
    if (auto* toolkitForm = dynamic_cast<Form*>(form)) {
        toolkitForm->SetOnClosed([this] { MainFormClosed(); });
    }
    // Both minimize flags belong to the previous form and are reset for the new one.
    formHeldBack_ = false;
    formHidden_ = false;
    if (HWND window = FormHandle();
        window != nullptr && ::SetWindowSubclass(window, &Application::FormProcedure, kFormSubclass,
                                                 reinterpret_cast<DWORD_PTR>(this))) {
        // subclassed_ is set only when SetWindowSubclass succeeds, so the destructor never removes
        // a hook that was not installed.
        subclassed_ = window;
    }
}

HWND Application::FormHandle() const {
    // A form that is not a NativeControl has no handle. The form-related steps then become no-ops.
    const auto* native = dynamic_cast<const NativeControl*>(mainForm_);
    return native != nullptr ? native->Handle() : nullptr;
}

void Application::Minimize() {
    // Only a visible form is hidden and flagged, so Restore shows again exactly what Minimize hid.
    if (HWND form = FormHandle(); form != nullptr && ::IsWindowVisible(form)) {
        SetShown(form, false);
        formHidden_ = true;
    }
    ::ShowWindow(handle_, SW_MINIMIZE);
}

void Application::Restore() {
    // Restore does nothing unless the application window is iconic.
    if (!IsMinimized()) {
        return;
    }
    ::ShowWindow(handle_, SW_RESTORE);
    // Example: a start with SW_SHOWMINNOACTIVE sets formHeldBack_. The first Restore then makes
    // the form visible through SetVisible, which runs its show event. Later cycles use formHidden_
    // and SetWindowPos, which run no show event.
    if (formHeldBack_) {
        // The first showing: the form's show event runs now.
        formHeldBack_ = false;
        mainForm_->SetVisible(true);
    } else if (formHidden_) {
        formHidden_ = false;
        SetShown(FormHandle(), true);
    }
    ActivateMainForm();
}

bool Application::IsMinimized() const {
    return ::IsIconic(handle_) != FALSE;
}

void Application::ActivateMainForm() {
    if (HWND form = FormHandle(); form != nullptr && ::IsWindowVisible(form)) {
        ::SetForegroundWindow(form);
        ::SetActiveWindow(form);
    }
}

int Application::StartupShowCommand() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);
    // Uses the show command from the launcher's startup information when it supplied one, and
    // otherwise the default.
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

void Application::ShowMainForm() {
    ShowMainForm(StartupShowCommand());
}

void Application::ShowMainForm(int showCommand) {
    if (mainForm_ == nullptr) {
        return;
    }
    // For a minimized start, only the application window is shown, minimized and without
    // activation. The form waits for Restore.
    if (showCommand == SW_SHOWMINNOACTIVE) {
        formHeldBack_ = true;
        ::ShowWindow(handle_, SW_SHOWMINNOACTIVE);
        return;
    }
    ::ShowWindow(handle_, SW_SHOWNA);
    mainForm_->SetVisible(true);
    if (showCommand == SW_SHOWMAXIMIZED) {
        if (HWND form = FormHandle()) {
            ::ShowWindow(form, SW_SHOWMAXIMIZED);
        }
    }
    ActivateMainForm();
}

void Application::MainFormClosed() {
    ::PostQuitMessage(0);
}

bool Application::Dispatch(MSG& message) {
    // The quit message has been removed from the queue by whoever fetched it, so quitting_ records
    // it for Run to see. This matters most when ProcessMessages took it.
    if (message.message == WM_QUIT) {
        quitting_ = true;
        return false;
    }
    // A message that TranslateWindowMessage reports as handled is neither translated nor
    // dispatched.
    if (!TranslateWindowMessage(message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return true;
}

void Application::ProcessMessages() {
    // The loop stops once the time budget has elapsed, leaving the rest in the queue. It also
    // stops on WM_QUIT.
    const auto end = std::chrono::steady_clock::now() + kMessageBudget;
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!Dispatch(message) || std::chrono::steady_clock::now() >= end) {
            break;
        }
    }
}

void Application::WaitHandlingMessages(std::span<const EndNotice> notices,
                                       std::chrono::milliseconds timeout,
                                       const std::function<bool()>& stop) {
    std::vector<HANDLE> handles;
    for (const EndNotice notice : notices) {
        // MsgWaitForMultipleObjectsEx accepts at most MAXIMUM_WAIT_OBJECTS - 1 handles. Notices
        // beyond that, and kNoEndNotice, are skipped.
        if (notice != kNoEndNotice && handles.size() < MAXIMUM_WAIT_OBJECTS - 1) {
            handles.push_back(static_cast<HANDLE>(notice));
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Rounding up keeps a sub-millisecond remainder from becoming 0. For example, 0.4 ms left
        // waits 1 ms instead of ending the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        const auto count = static_cast<DWORD>(handles.size());
        // MWMO_INPUTAVAILABLE also wakes for input that was already in the queue before the call.
        const DWORD woken =
            ::MsgWaitForMultipleObjectsEx(count, handles.data(), static_cast<DWORD>(left.count()),
                                          QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // WAIT_OBJECT_0 + count means messages arrived. The stop callback is checked only after
        // those messages have been handled.
        if (woken == WAIT_OBJECT_0 + count) {
            ProcessMessages();
            if (stop && stop()) {
                break;
            }
        } else if (woken == WAIT_FAILED) {
            // A notice that cannot be waited on: the rest of the time passes
            // handling messages alone rather than coming back at once, again
            // and again.
            if (handles.empty()) {
                break;
            }
            handles.clear();
        } else {
            // A signalled notice, a timeout or an abandoned handle ends the wait.
            break;
        }
    }
    // One last pass, so messages that came in with the ending event are not left until the next
    // wait.
    ProcessMessages();
}

// The lock guards posted_, so Post may be called from any thread.
void Application::Post(std::function<void()> action) {
    {
        std::lock_guard lock(postedLock_);
        posted_.push_back(std::move(action));
    }
    ::PostMessageA(handle_, kPostedAction, 0, 0);
}

// One action runs per private message. It runs outside the lock, so it may itself Post without
// deadlocking.
void Application::RunPostedAction() {
    std::function<void()> action;
    {
        std::lock_guard lock(postedLock_);
        if (posted_.empty()) {
            return;
        }
        action = std::move(posted_.front());
        posted_.pop_front();
    }
    action();
}

void Application::Run() {
    MSG message;
    // GetMessageA returns 0 for WM_QUIT and -1 on error, and either ends the loop. quitting_ is
    // reset afterwards, so Run can be entered again.
    while (!quitting_ && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
        Dispatch(message);
    }
    quitting_ = false;
}

void Application::Beep() {
    ::MessageBeep(0);
}

ITaskbarList3* Application::Taskbar() {
    // Setup is attempted only once. After a failure, every call returns null without retrying.
    if (taskbarTried_) {
        return taskbar_;
    }
    taskbarTried_ = true;
    // SUCCEEDED covers S_FALSE as well. Each successful call needs its CoUninitialize, which the
    // destructor provides.
    comInitialized_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ITaskbarList3* list = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ITaskbarList3, reinterpret_cast<void**>(&list)))) {
        if (SUCCEEDED(list->HrInit())) {
            taskbar_ = list;
        } else {
            list->Release();
        }
    }
    return taskbar_;
}

void Application::ShowTaskbarProgress(double fraction, int64_t) {
    if (ITaskbarList3* taskbar = Taskbar()) {
        // Progress is expressed in thousandths. For example, a fraction of 0.4567 sets 456 of
        // 1000, and values outside 0 to 1 are clamped first.
        constexpr ULONGLONG kSteps = 1000;
        taskbar->SetProgressState(handle_, TBPF_NORMAL);
        taskbar->SetProgressValue(
            handle_, static_cast<ULONGLONG>(std::clamp(fraction, 0.0, 1.0) * kSteps), kSteps);
    }
}

void Application::HideTaskbarProgress() {
    // Hiding never creates the interface; before any ShowTaskbarProgress call, it does nothing.
    if (taskbar_ != nullptr) {
        taskbar_->SetProgressState(handle_, TBPF_NOPROGRESS);
    }
}

LRESULT CALLBACK Application::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the creation parameters. Messages sent before
    // it find no user data and go to DefWindowProcA.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto* created = static_cast<Application*>(creation->lpCreateParams);
        created->handle_ = window;
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* application = reinterpret_cast<Application*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (application == nullptr) {
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    // Exceptions must not cross the system callback, so any exception becomes a return value of 0.
    try {
        return application->HandleMessage(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT Application::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kPostedAction:
            RunPostedAction();
            return 0;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command value, so they are masked off
            // before comparing.
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    Minimize();
                    return 0;
                case SC_RESTORE:
                    Restore();
                    return 0;
                default:
                    break;
            }
            break;
        case WM_CLOSE:
            // Close on the taskbar entry closes the main window, whose close
            // step ends the application.
            if (mainForm_ != nullptr) {
                // Without a main form, closing the taskbar entry ends the loop directly.
                mainForm_->Close();
            } else {
                ::PostQuitMessage(0);
            }
            return 0;
        case WM_SETFOCUS:
            // Focus given to the application window is passed on to the visible form.
            if (HWND form = FormHandle(); form != nullptr && ::IsWindowVisible(form)) {
                ::SetFocus(form);
            }
            return 0;
        default:
            break;
    }
    return ::DefWindowProcA(handle_, message, wParam, lParam);
}

// The main window's minimize button minimizes the application, as the
// application window's does.
LRESULT CALLBACK Application::FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR data) {
    try {
        // Only minimize is intercepted here. Every other message goes on to the form's own
        // procedure.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) {
            reinterpret_cast<Application*>(data)->Minimize();
            return 0;
        }
    } catch (...) {
        // Exceptions must not cross the system callback either.
        return 0;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace corvane::win32
