#pragma once

#include <windows.h>

namespace corvane::win32 {

// A control that stands on a native window of its own.
class NativeControl {
public:
    virtual ~NativeControl() = default;
    virtual HWND Handle() const = 0;
};

// Gives `message` to the keyboard navigation of the window it is meant for;
// true when that handled it and it must not be dispatched.
bool TranslateWindowMessage(MSG& message);

}  // namespace corvane::win32
