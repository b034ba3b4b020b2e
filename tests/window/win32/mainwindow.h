#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The window's headers before windows.h, whose MessageBox macro would rename
// the window's own MessageBox.
#include "support/testsupport.h"
#include "system/paths.h"
#include "window/mainaac.h"
#include "window/recordingdialogs.h"
#include "window/storedsettings.h"

#include <windows.h>

#include "toolkit/win32/application.h"
#include "toolkit/win32/nativecontrol.h"
#include "toolkit/win32/toolkit.h"

namespace corvane::test {

// Dispatches every message waiting for this thread, as the message loop does.
inline void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!win32::TranslateWindowMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// The real main window over the Win32 controls and the Win32 application
// object, with its settings in a fresh registry key and every box recorded
// instead of shown.
class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvane");
        ASSERT_EQ(ChangeDirectory(work.Path()), 0);
    }

    void TearDown() override {
        window.reset();
        PumpMessages();
    }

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

    ScopedCurrentDirectory restoreDirectory_;
    TempDir work;
    RecordingDialogs dialogs;
    win32::Application application{dialogs};
    win32::Toolkit toolkit{application.Handle()};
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
    PumpMessages();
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
    PumpMessages();
}

}  // namespace corvane::test
