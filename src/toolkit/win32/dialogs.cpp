/*
 * Implements Dialogs with the Windows message box and the shell folder browser. Every box goes
 * through ShowBox; the save-failure box first installs a thread CBT hook whose first HCBT_ACTIVATE
 * renames and widens its buttons and then removes the hook. The folder browser runs inside a COM
 * apartment scope and is placed by its BFFM_INITIALIZED callback through PlaceFolderDialog, which
 * receives the owner and the preselected path through the browser's lParam. SystemDialogs returns
 * one shared instance.
 */
#include "toolkit/win32/dialogs.h"

#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "toolkit/win32/nativecontrol.h"
#include "window/controls.h"

namespace corvane::win32 {

namespace {

// Every box is modal for the whole application: with no owner, MB_TASKMODAL
// disables all of this thread's windows while it is open.
int ShowBox(const std::string& text, const std::string& caption, UINT flags) {
    // MB_SETFOREGROUND brings the box to the foreground even when the application is not active.
    return ::MessageBoxA(nullptr, text.c_str(), caption.c_str(),
                         flags | MB_TASKMODAL | MB_SETFOREGROUND);
}

constexpr const char* kRetry = "&Retry";
constexpr const char* kCloseWithoutSaving = "&Close without saving";

// The Retry and Cancel box with its buttons named "Retry" and "Close without
// saving", the second widened to its text, once the box exists and before it
// shows.
HHOOK saveFailureHook = nullptr;

void RenameCancelButton(HWND box) {
    HWND retry = ::GetDlgItem(box, IDRETRY);
    HWND cancel = ::GetDlgItem(box, IDCANCEL);
    // A box without both Retry and Cancel buttons is left unchanged.
    if (retry == nullptr || cancel == nullptr) {
        return;
    }
    ::SetWindowTextA(retry, kRetry);
    ::SetWindowTextA(cancel, kCloseWithoutSaving);
    HDC context = ::GetDC(cancel);
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(cancel, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = ::SelectObject(context, font);
    SIZE extent{};
    ::GetTextExtentPoint32A(context, kCloseWithoutSaving,
                            static_cast<int>(std::strlen(kCloseWithoutSaving)), &extent);
    ::SelectObject(context, previous);
    ::ReleaseDC(cancel, context);

    RECT cancelRect;
    ::GetWindowRect(cancel, &cancelRect);
    ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&cancelRect), 2);
    const int width = cancelRect.right - cancelRect.left;
    // Text width plus both borders plus 16 pixels of padding: text 120 wide with 2-pixel edges
    // wants 140, so a 75-pixel button grows by 65.
    const int wanted = extent.cx + 2 * ::GetSystemMetrics(SM_CXEDGE) + 16;
    if (wanted <= width) {
        return;
    }
    // The box widens by the growth and moves left by half of it, so it stays centred where it was;
    // the Cancel button keeps its place in the box's client coordinates and takes the wanted
    // width.
    const int growth = wanted - width;
    RECT boxRect;
    ::GetWindowRect(box, &boxRect);
    ::SetWindowPos(box, nullptr, boxRect.left - growth / 2, boxRect.top,
                   boxRect.right - boxRect.left + growth, boxRect.bottom - boxRect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(cancel, nullptr, cancelRect.left, cancelRect.top, wanted,
                   cancelRect.bottom - cancelRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK SaveFailureHookProcedure(int code, WPARAM wParam, LPARAM lParam) {
    // HCBT_ACTIVATE comes just before the box is activated, when its buttons exist; wParam is the
    // box's window.
    if (code == HCBT_ACTIVATE) {
        RenameCancelButton(reinterpret_cast<HWND>(wParam));
        ::UnhookWindowsHookEx(saveFailureHook);
        saveFailureHook = nullptr;
        // Returning 0 lets the activation go ahead.
        return 0;
    }
    // Every other CBT code is passed on down the hook chain.
    return ::CallNextHookEx(saveFailureHook, code, wParam, lParam);
}

struct FolderDialogStart {
    // A reference: the struct lives on ChooseFolder's stack only for the modal browser call, so
    // the string outlives it.
    HWND owner;
    const std::string& preselect;
};

int CALLBACK FolderDialogCallback(HWND dialog, UINT message, LPARAM, LPARAM data) {
    // `data` is the browser's lParam, the address of ChooseFolder's FolderDialogStart.
    if (message == BFFM_INITIALIZED) {
        const auto* start = reinterpret_cast<const FolderDialogStart*>(data);
        PlaceFolderDialog(dialog, start->owner, start->preselect);
    }
    return 0;
}

class ComScope {
public:
    // CoUninitialize runs only when CoInitializeEx succeeded, and S_FALSE from an already
    // initialised thread counts as success, so calls stay balanced; a thread in another apartment
    // mode gets neither.
    ComScope() : initialized_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (initialized_) {
            ::CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialized_;
};

class Win32Dialogs : public Dialogs {
public:
    void MessageBox(const std::string& text, const std::string& caption) override {
        ShowBox(text, caption, MB_OK);
    }

    void ErrorBox(const std::string& text, const std::string& caption) override {
        ShowBox(text, caption, MB_OK | MB_ICONSTOP);
    }

    std::optional<std::string> ChooseFolder(TForm* owner, const std::string& title,
                                            const std::string& preselect) override {
        const ComScope com;
        // Only a NativeControl has a window handle; any other owner leaves the browser without
        // one.
        const auto* native = dynamic_cast<const NativeControl*>(owner);
        FolderDialogStart start{native != nullptr ? native->Handle() : nullptr, preselect};
        char displayName[MAX_PATH] = {};
        BROWSEINFOA browse{};
        browse.hwndOwner = start.owner;
        browse.pidlRoot = nullptr;
        browse.pszDisplayName = displayName;
        browse.lpszTitle = title.c_str();
        // BIF_RETURNONLYFSDIRS lets the user confirm only file-system folders.
        browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
        browse.lpfn = &FolderDialogCallback;
        browse.lParam = reinterpret_cast<LPARAM>(&start);
        PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderA(&browse);
        // A null result means the user cancelled.
        if (chosen == nullptr) {
            return std::nullopt;
        }
        char path[MAX_PATH] = {};
        // The ID list is freed whether or not a file-system path came from it.
        const bool converted = ::SHGetPathFromIDListA(chosen, path) != FALSE;
        ::CoTaskMemFree(chosen);
        if (!converted) {
            return std::nullopt;
        }
        return std::string(path);
    }

    SaveFailureChoice AskAfterSaveFailure(const std::string& text,
                                          const std::string& caption) override {
        // Hooked on this thread only, and before the box exists, so the hook sees its activation.
        saveFailureHook =
            ::SetWindowsHookExA(WH_CBT, &SaveFailureHookProcedure, nullptr, ::GetCurrentThreadId());
        const int pressed = ShowBox(text + "\n\n" + kNotStoredText, caption,
                                    MB_RETRYCANCEL | MB_ICONSTOP | MB_DEFBUTTON1);
        // When the hook never fired, it is removed here.
        if (saveFailureHook != nullptr) {
            ::UnhookWindowsHookEx(saveFailureHook);
            saveFailureHook = nullptr;
        }
        // Anything but Retry, closing with Escape included, counts as closing without saving.
        return pressed == IDRETRY ? SaveFailureChoice::Retry
                                  : SaveFailureChoice::CloseWithoutSaving;
    }
};

}  // namespace

void PlaceFolderDialog(HWND dialog, HWND owner, const std::string& preselect) {
    // The dialog is placed over the foreground window, or over the owner when there is none or the
    // dialog itself is in front.
    HWND over = ::GetForegroundWindow();
    if (over == nullptr || over == dialog) {
        over = owner;
    }
    RECT overRect;
    RECT dialogRect;
    if (over != nullptr && ::GetWindowRect(over, &overRect) &&
        ::GetWindowRect(dialog, &dialogRect)) {
        // Only the position changes; FolderDialogPosition picks it from the covered window's
        // rectangle and the dialog's width.
        const DialogPosition position = FolderDialogPosition(
            overRect.left, overRect.top, overRect.right - overRect.left,
            overRect.bottom - overRect.top, dialogRect.right - dialogRect.left);
        ::SetWindowPos(dialog, nullptr, position.x, position.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // wParam TRUE tells the browser that lParam is a path string, not an ID list.
    if (!preselect.empty()) {
        ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE,
                       reinterpret_cast<LPARAM>(preselect.c_str()));
    }
}

Dialogs& SystemDialogs() {
    // A function-local static: made on the first call and shared by every later one.
    static Win32Dialogs dialogs;
    return dialogs;
}

}  // namespace corvane::win32
