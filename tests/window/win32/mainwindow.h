#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The window's headers before windows.h, whose MessageBox macro would rename
// the window's own MessageBox.
#include "support/testsupport.h"
#include "system/paths.h"
#include "window/fakecontrols.h"
#include "window/mainaac.h"
#include "window/recordingdialogs.h"
#include "window/storedsettings.h"

#include <windows.h>

#include "toolkit/win32/nativecontrol.h"
#include "toolkit/win32/toolkit.h"

namespace corvane::test {

// An application object that handles the window's messages as a message loop
// does, through the toolkit's keyboard handling; the rest is recorded.
class MessageLoopApplication : public FakeApplication {
public:
    using FakeApplication::FakeApplication;

    // Dispatches every message waiting for this thread.
    static void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!win32::TranslateWindowMessage(message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }

    void ProcessMessages() override {
        Pump();
        FakeApplication::ProcessMessages();
        Pump();
    }

    void WaitHandlingMessages(std::span<const EndNotice> notices, std::chrono::milliseconds timeout,
                              const std::function<bool()>& stop) override {
        std::vector<HANDLE> handles;
        for (EndNotice notice : notices) {
            if (notice != kNoEndNotice) {
                handles.push_back(notice);
            }
        }
        const DWORD deadline = GetTickCount() + static_cast<DWORD>(timeout.count());
        for (;;) {
            const auto left = static_cast<LONG>(deadline - GetTickCount());
            const DWORD woke =
                MsgWaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                                          left > 0 ? static_cast<DWORD>(left) : 0, QS_ALLINPUT);
            ProcessMessages();
            if (woke < WAIT_OBJECT_0 + handles.size() || woke == WAIT_TIMEOUT || left <= 0 ||
                (stop && stop())) {
                return;
            }
        }
    }
};

// The real main window over the Win32 controls, owned by a hidden window as
// the application's, with its settings in a fresh registry key and every box
// recorded instead of shown.
class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvane");
        ASSERT_EQ(ChangeDirectory(work.Path()), 0);
    }

    void TearDown() override {
        window.reset();
        MessageLoopApplication::Pump();
    }

    ~Win32WindowTest() override { DestroyWindow(owner); }

    TAacMain& Start(bool show = true) {
        window = std::make_unique<TAacMain>(toolkit, application);
        if (show) {
            window->Show();
            application.ProcessMessages();
        }
        return *window;
    }

    TAacCfg& Cfg() { return *window->SettingsRecord(); }

    static HWND Handle(const TControl* control) {
        const auto* native = dynamic_cast<const win32::NativeControl*>(control);
        return native == nullptr ? nullptr : native->Handle();
    }
    static HWND Handle(const NameList* list) { return Handle(&list->View()); }
    static HWND Handle(const TDirectoryListBox* list) { return Handle(&list->View()); }
    static HWND Handle(const TDriveComboBox* box) { return Handle(&box->View()); }
    HWND FormHandle() const { return Handle(window->Form()); }

    template <typename T, typename Control>
    static T& Native(Control* control) {
        return dynamic_cast<T&>(*dynamic_cast<win32::NativeControl*>(control));
    }

    static HWND MakeOwner() {
        return CreateWindowExA(0, "STATIC", kApplicationTitle, WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    }

    ScopedCurrentDirectory restoreDirectory_;
    TempDir work;
    RecordingDialogs dialogs;
    MessageLoopApplication application{dialogs};
    HWND owner = MakeOwner();
    win32::Toolkit toolkit{owner};
    std::unique_ptr<TAacMain> window;
};

// Where `control` stands in the client area of `parent`.
inline RECT PlaceIn(HWND control, HWND parent) {
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

inline std::string WindowText(HWND window) {
    char text[512] = {};
    const int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, static_cast<size_t>(length > 0 ? length : 0));
}

// What the user's click on a button sends.
inline void Click(HWND button) {
    SendMessageA(button, BM_CLICK, 0, 0);
    MessageLoopApplication::Pump();
}

// The notification a control sends its parent, as the user's action would.
inline void Notify(HWND control, WORD code) {
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

// The user's choice of entry `index` from a combo box's list.
inline void Choose(HWND box, int index) {
    SendMessageA(box, CB_SETCURSEL, index, 0);
    Notify(box, CBN_SELCHANGE);
}

// The user's double click on entry `index` of a list box.
inline void DoubleClickEntry(HWND list, int index) {
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    MessageLoopApplication::Pump();
}

}  // namespace corvane::test
