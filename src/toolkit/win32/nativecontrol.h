#pragma once

#include <windows.h>

namespace corvane::win32 {

// Every control of the Win32 toolkit is one native window; this reaches it
// from the control's toolkit-neutral interface.
class NativeControl {
public:
    virtual ~NativeControl() = default;
    virtual HWND Handle() const = 0;
};

// The keyboard handling of the window that `message` is for: Tab and the arrow
// keys between its controls, Enter and Escape, as a dialog box has them. True
// when the message was handled and must not be dispatched. Message loops call
// it for every message before TranslateMessage and DispatchMessageA.
bool TranslateWindowMessage(MSG& message);

}  // namespace corvane::win32
