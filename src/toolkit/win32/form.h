#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/win32/window.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::win32 {

// The window: fixed in size, with system menu, minimize and close buttons and
// no maximize button, owned by the application's window so that the taskbar
// entry is the application's. It owns every control made on it. The show event
// comes with each change from hidden to shown; a close that the close event
// allows hides the window.
class Form : public WindowControl<TForm> {
public:
    Form(const FormDescription& description, HWND owner);
    ~Form() override;

    void SetVisible(bool visible) override;
    void SetOnShow(std::function<void()> handler) override { onShow_ = std::move(handler); }
    void SetOnClose(std::function<bool()> handler) override { onClose_ = std::move(handler); }
    // Runs after a close has hidden the window, for the application's loop.
    void SetOnClosed(std::function<void()> handler) { onClosed_ = std::move(handler); }
    bool Close() override;
    // The order the Tab key follows; each control's window also goes there
    // among its siblings, for the dialog manager's arrow keys.
    void SetTabOrder(const std::vector<TControl*>& order) override;
    // Moves the focus to the next control in the Tab order (the previous one
    // when `backwards`) that is shown, enabled and takes the focus; false when
    // there is none.
    bool MoveFocus(bool backwards);

    // Takes ownership of a control made on the window.
    void Adopt(std::unique_ptr<TControl> control) { controls_.push_back(std::move(control)); }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::function<void()> onShow_;
    std::function<bool()> onClose_;
    std::function<void()> onClosed_;
    bool closed_ = false;
    std::vector<HWND> tabOrder_;
    HICON icon_ = nullptr;
    std::vector<std::unique_ptr<TControl>> controls_;
};

}  // namespace corvane::win32
