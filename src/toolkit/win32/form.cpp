/*
 * Creates a fixed-size top-level window whose client area matches the description, and sets its
 * font and icon. The window holds the controls made on it until it is destroyed. Close sends
 * WM_CLOSE and reports, through closed_, whether OnMessage hid the window after the onClose_
 * check. The Tab order is a list of native handles. MoveFocus walks that list, wrapping round, to
 * the next control that is visible, enabled and a tab stop.
 */
#include "toolkit/win32/form.h"

#include "toolkit/win32/images.h"

namespace corvane::win32 {

namespace {
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
}  // namespace

Form::Form(const FormDescription& description, HWND owner) {
    RECT frame{0, 0, description.clientWidth, description.clientHeight};
    // The description gives the client size. This grows the rectangle by the frame and caption of
    // the chosen style, so the outer size passed on yields that client area.
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    CreateOwn(description.caption, kStyle, kExStyle, owner, description.left, description.top,
              frame.right - frame.left, frame.bottom - frame.top);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(WindowFont(description.fontHeight)),
                 FALSE);
    // PictureIcon keeps one handle per picture, so forms share it. It is null for Picture::None,
    // and then no icon is set.
    icon_ = PictureIcon(description.icon);
    if (icon_ != nullptr) {
        SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    }
}

Form::~Form() {
    if (Handle() != nullptr) {
        // Destroying the window also destroys its child windows before the control objects are
        // released.
        DestroyWindow(Handle());
    }
    controls_.clear();
}

void Form::SetVisible(bool visible) {
    ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE);
}

bool Form::Close() {
    // Reset first so that a close refused by onClose_ reads as false. SendMessage runs the
    // WM_CLOSE case before returning, so closed_ holds the outcome.
    closed_ = false;
    SendMessageA(Handle(), WM_CLOSE, 0, 0);
    return closed_;
}

void Form::SetTabOrder(const std::vector<TControl*>& order) {
    tabOrder_.clear();
    for (TControl* control : order) {
        // Controls that are not native windows are left out of the order.
        if (auto* native = dynamic_cast<NativeControl*>(control); native != nullptr) {
            tabOrder_.push_back(native->Handle());
            // Sending each control to the bottom in turn leaves the siblings stacked in the order
            // of the list. The first entry ends on top.
            SetWindowPos(native->Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

// The dialog manager cannot have the page control in the order: as the pages'
// parent it is passed over as a container. So Tab is handled here.
bool Form::MoveFocus(bool backwards) {
    const int count = static_cast<int>(tabOrder_.size());
    if (count == 0) {
        return false;
    }
    HWND focus = GetFocus();
    // When no listed control holds the focus, the first step lands on index 0 going forward (count
    // - 1 + 1) or on count - 1 going back (0 - 1).
    int at = backwards ? 0 : count - 1;
    for (int i = 0; i < count; ++i) {
        HWND entry = tabOrder_[static_cast<size_t>(i)];
        // IsChild also matches focus inside a listed container such as the page control. The last
        // match wins.
        if (entry == focus || IsChild(entry, focus)) {
            at = i;
        }
    }
    // At most count steps, so when nothing else qualifies the walk can come back round to the
    // focused control itself.
    for (int step = 1; step <= count; ++step) {
        // The second modulo keeps the index non-negative. With at 0 and 3 entries, going back one
        // step gives ((-1 % 3) + 3) % 3 = 2.
        const int next = ((backwards ? at - step : at + step) % count + count) % count;
        HWND candidate = tabOrder_[static_cast<size_t>(next)];
        if (IsWindowVisible(candidate) && IsWindowEnabled(candidate) &&
            (GetWindowLongA(candidate, GWL_STYLE) & WS_TABSTOP) != 0) {
            SetFocus(candidate);
            return true;
        }
    }
    return false;
}

LRESULT Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW:
            // Sent just before the window appears, so what the show event puts
            // into the controls is there in its first picture.
            if (wParam != FALSE && !IsWindowVisible(Handle()) && onShow_) {
                onShow_();
            }
            break;
        case WM_CLOSE:
            // A false answer from onClose_ vetoes the close. Returning 0 without Default keeps the
            // default procedure from destroying the window.
            if (onClose_ && !onClose_()) {
                return 0;
            }
            // Hidden rather than destroyed, so the same form can be shown again.
            ShowWindow(Handle(), SW_HIDE);
            closed_ = true;
            if (onClosed_) {
                onClosed_();
            }
            return 0;
        case WM_COMMAND:
            // Enter and Escape reach the window as these; nothing answers them.
            if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                return 0;
            }
            break;
        default:
            break;
    }
    return Default(message, wParam, lParam);
}

}  // namespace corvane::win32
