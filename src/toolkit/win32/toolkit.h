#pragma once

#include <windows.h>

#include <memory>

#include "window/toolkit.h"

namespace corvane::win32 {

class Form;

// The controls over Win32's native controls. Forms are owned by `owner`, the
// application's window, so that the taskbar entry is the application's.
class Toolkit : public corvane::Toolkit {
public:
    explicit Toolkit(HWND owner = nullptr);

    std::unique_ptr<TForm> CreateForm(const FormDescription& form) override;
    TControl& CreateControl(const ControlDescription& control, TControl& parent) override;
    // Windows gives a shown encoder a console of its own: none is opened here.
    ConsoleFactory Consoles() override { return {}; }

private:
    HWND owner_;
    Form* form_ = nullptr;
    int formFontHeight_ = 0;
};

}  // namespace corvane::win32
