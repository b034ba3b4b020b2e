/*
 * Gives tests a real top-level window that implements TForm. The window procedure finds the object
 * through the window's user data, stored from the creation parameter at WM_NCCREATE. It counts
 * explicit shows and close requests, runs the show and close handlers, and hides the window when
 * the close handler agrees or none is set. The destructor detaches the object before destroying
 * the window.
 */
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/win32/nativecontrol.h"
#include "window/controls.h"

namespace corvane::test {

// A top-level window owned by `owner` that acts as the window's form does:
// its show event on each explicit hidden-to-shown change (WM_SHOWWINDOW from
// ShowWindow), its close event on WM_CLOSE, hidden when the handler agrees.
class TestForm : public TForm, public win32::NativeControl {
public:
    explicit TestForm(HWND owner, const char* caption = "AAC Encoder") {
        // The class is registered once per process through a function-local static; if that fails,
        // handle_ stays null.
        static const bool registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = &TestForm::Procedure;
            windowClass.hInstance = ::GetModuleHandleA(nullptr);
            windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
            windowClass.lpszClassName = "CorvaneTestForm";
            return ::RegisterClassA(&windowClass) != 0;
        }();
        if (registered) {
            handle_ =
                ::CreateWindowExA(0, "CorvaneTestForm", caption, WS_OVERLAPPEDWINDOW, 100, 80, 400,
                                  300, owner, nullptr, ::GetModuleHandleA(nullptr), this);
        }
    }
    // User data is cleared first, so messages sent while the window is destroyed no longer reach
    // this object.
    ~TestForm() override {
        if (handle_ != nullptr) {
            ::SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
            ::DestroyWindow(handle_);
        }
    }
    TestForm(const TestForm&) = delete;
    TestForm& operator=(const TestForm&) = delete;

    HWND Handle() const override { return handle_; }
    bool Enabled() const override { return ::IsWindowEnabled(handle_) != FALSE; }
    void SetEnabled(bool enabled) override { ::EnableWindow(handle_, enabled); }
    bool Visible() const override { return ::IsWindowVisible(handle_) != FALSE; }
    void SetVisible(bool visible) override { ::ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE); }
    void SetOnShow(std::function<void()> handler) override { onShow_ = std::move(handler); }
    void SetOnClose(std::function<bool()> handler) override { onClose_ = std::move(handler); }
    // WM_CLOSE is handled synchronously, so the window is already hidden if the handler agreed.
    bool Close() override {
        ::SendMessageA(handle_, WM_CLOSE, 0, 0);
        return !Visible();
    }
    void SetTabOrder(const std::vector<TControl*>&) override {}

    int shows = 0;
    int closes = 0;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* form = static_cast<TestForm*>(
                reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
            ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        }
        // Before WM_NCCREATE stores the pointer, the user data is zero and messages go straight to
        // DefWindowProc.
        auto* form = reinterpret_cast<TestForm*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (form != nullptr) {
            // A zero lParam means ShowWindow caused the change, not an owner being minimized or
            // restored, so only explicit shows are counted.
            if (message == WM_SHOWWINDOW && wParam != FALSE && lParam == 0) {
                ++form->shows;
                if (form->onShow_) {
                    form->onShow_();
                }
            } else if (message == WM_CLOSE) {
                ++form->closes;
                if (!form->onClose_ || form->onClose_()) {
                    ::ShowWindow(window, SW_HIDE);
                }
                // Returns without calling DefWindowProc, which would destroy the window on
                // WM_CLOSE.
                return 0;
            }
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }

    HWND handle_ = nullptr;
    std::function<void()> onShow_;
    std::function<bool()> onClose_;
};

}  // namespace corvane::test
