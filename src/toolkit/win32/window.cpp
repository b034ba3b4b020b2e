/*
 * Connects each native window to the Window object behind it and routes that window's messages to
 * the object. A native control is made by CreateNative and then subclassed, with the object as the
 * subclass data. A window of the toolkit's own class gets the object through CreateWindowExA's
 * creation parameter and attaches it on WM_NCCREATE. Either way Attach stores the object as a
 * window property that FromHandle reads back, and Dispatch offers a notification to the control
 * that sent it before OnMessage, then detaches the object on WM_NCDESTROY. Free helpers supply the
 * cached window font, tooltips and text measurement.
 */
#include "toolkit/win32/window.h"

#include <commctrl.h>

#include <map>
#include <string>

namespace corvane::win32 {

namespace {

constexpr const char* kOwnClass = "CorvaneWindow";
constexpr const char* kObjectProperty = "CorvaneObject";
// SubclassProcedure is installed and removed under this one identifier, so both calls must use the
// same value.
constexpr UINT_PTR kSubclassId = 1;

// Each child gets an identifier of its own, which owner-drawn controls and
// the dialog manager go by.
int NextControlId() {
    // Counts up from 100 for the process's life, so the first child gets 100, the next 101, and an
    // identifier is never handed out twice.
    static int next = 100;
    return next++;
}

void RegisterOwnClass(WNDPROC procedure) {
    // The static initializer runs once, so only the first call registers the class; a later call
    // with another procedure changes nothing, and a failed registration is not tried again.
    static const bool registered = [procedure] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        // A system colour index plus one stands for that colour's brush, here the face colour.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kOwnClass;
        return RegisterClassExA(&windowClass) != 0;
    }();
    (void)registered;
}

// The control that sent the notification `message` to its parent, if it is
// one of the toolkit's.
Window* NotificationSender(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // A WM_COMMAND with a zero lParam comes from a menu or an accelerator, not from a
            // control.
            return lParam != 0 ? Window::FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr;
        case WM_NOTIFY:
            return Window::FromHandle(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom);
        case WM_DRAWITEM:
            // A zero wParam in WM_DRAWITEM means a menu item, which has no control window.
            return wParam != 0 ? Window::FromHandle(
                                     reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem)
                               : nullptr;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLOREDIT:
            return Window::FromHandle(reinterpret_cast<HWND>(lParam));
        default:
            return nullptr;
    }
}

}  // namespace

Window::~Window() {
    // Dispatch clears hwnd_ on WM_NCDESTROY, so a window the system has already destroyed is not
    // destroyed a second time.
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
}

Window* Window::FromHandle(HWND window) {
    return window == nullptr ? nullptr : static_cast<Window*>(GetPropA(window, kObjectProperty));
}

void Window::CreateNative(const char* className, const char* text, DWORD style, DWORD exStyle,
                          HWND parent, int left, int top, int width, int height) {
    // Only a child window takes a control identifier in the menu parameter; for a top-level window
    // that parameter would be a menu handle.
    const bool child = (style & WS_CHILD) != 0;
    HWND window = CreateWindowExA(
        exStyle, className, text, style, left, top, width, height, parent,
        child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr,
        GetModuleHandleA(nullptr), nullptr);
    // On failure hwnd_ stays null, nothing is attached and Handle reports null.
    if (window == nullptr) {
        return;
    }
    Attach(window);
    // The subclass is installed after Attach, and its data is this object, which SubclassProcedure
    // reads back.
    SetWindowSubclass(window, SubclassProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void Window::CreateOwn(const char* text, DWORD style, DWORD exStyle, HWND parent, int left, int top,
                       int width, int height) {
    RegisterOwnClass(OwnProcedure);
    // Set before creating, because messages are dispatched during CreateWindowExA itself and
    // Default must already choose DefWindowProcA for them.
    own_ = true;
    const bool child = (style & WS_CHILD) != 0;
    // The handle returned here is not kept: Attach sets hwnd_ from WM_NCCREATE, and a failed
    // creation leaves it null.
    CreateWindowExA(
        exStyle, kOwnClass, text, style, left, top, width, height, parent,
        child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr,
        GetModuleHandleA(nullptr), this);
}

void Window::Attach(HWND window) {
    hwnd_ = window;
    SetPropA(window, kObjectProperty, this);
}

LRESULT CALLBACK Window::OwnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that come before WM_NCCREATE find no object and go to DefWindowProcA; from this
    // point on, creation messages such as WM_CREATE reach the object.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (self != nullptr) {
            self->Attach(window);
        }
    }
    Window* self = FromHandle(window);
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK Window::SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Window*>(data);
    // A missing object, or one whose hwnd_ no longer names this window, leaves the message to the
    // next procedure in the chain.
    if (self == nullptr || self->hwnd_ != window) {
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return self->Dispatch(message, wParam, lParam);
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = hwnd_;
    // WM_NCDESTROY is the last message a window gets. The default handling runs first while hwnd_
    // is still valid; only then are the subclass and the property removed and hwnd_ cleared, so a
    // stale handle finds no object.
    if (message == WM_NCDESTROY) {
        const LRESULT result = Default(message, wParam, lParam);
        if (!own_) {
            RemoveWindowSubclass(window, SubclassProcedure, kSubclassId);
        }
        RemovePropA(window, kObjectProperty);
        hwnd_ = nullptr;
        return result;
    }
    try {
        // A notification reaches the parent's procedure, but it goes first to the control that
        // sent it. For example, a button's WM_COMMAND arriving at the form goes to the button's
        // OnNotify, and the form's OnMessage sees it only when the button declines.
        if (Window* sender = NotificationSender(message, wParam, lParam); sender != nullptr) {
            LRESULT result = 0;
            if (sender->OnNotify(message, wParam, lParam, result)) {
                return result;
            }
        }
        return OnMessage(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return Default(message, wParam, lParam);
}

LRESULT Window::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    // A window of the toolkit's own class falls back to DefWindowProcA; a subclassed control falls
    // back to the next procedure in its chain, which ends at the native control's own.
    return own_ ? DefWindowProcA(hwnd_, message, wParam, lParam)
                : DefSubclassProc(hwnd_, message, wParam, lParam);
}

bool Window::OnNotify(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

namespace {

int CALLBACK FaceFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Returning 0 stops the enumeration at the first match.
    return 0;
}

bool FaceExists(const char* face) {
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE bytes including the terminator, so a longer face name is cut
    // short.
    lstrcpynA(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExA(screen, &wanted, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

const char* WindowFace() {
    // The face is chosen once per process: the candidates are tried in order, and Arial is used
    // when none exists.
    static const char* face = [] {
        for (const char* candidate : {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma"}) {
            if (FaceExists(candidate)) {
                return candidate;
            }
        }
        return "Arial";
    }();
    return face;
}

}  // namespace

HFONT WindowFont(int pixelHeight) {
    static std::map<int, HFONT> fonts;
    // operator[] inserts a null handle for a height not seen before, which the lines below fill
    // in. A creation that fails leaves it null, so the next call tries again.
    HFONT& font = fonts[pixelHeight];
    if (font == nullptr) {
        LOGFONTA description{};
        // A negative lfHeight asks for that character height rather than cell height; a request
        // for 13 becomes -13.
        description.lfHeight = -pixelHeight;
        description.lfWeight = FW_NORMAL;
        description.lfCharSet = DEFAULT_CHARSET;
        description.lfQuality = DEFAULT_QUALITY;
        lstrcpynA(description.lfFaceName, WindowFace(), LF_FACESIZE);
        font = CreateFontIndirectA(&description);
    }
    return font;
}

HWND AddTooltip(HWND window, char* text) {
    HWND tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    TOOLINFOA tool{};
    // The size of the structure's first version.
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    // TTF_IDISHWND makes uId the window handle, so the tool covers the whole window; TTF_SUBCLASS
    // makes the tooltip watch the window's mouse messages itself, so nothing has to be relayed to
    // it.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = text;
    SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    return tooltip;
}

SIZE TextExtent(HFONT font, const char* text, int length) {
    SIZE size{};
    HDC screen = GetDC(nullptr);
    // The font is selected only for the measurement, and the screen context's previous font is put
    // back before the context is released.
    HGDIOBJ previous = SelectObject(screen, font);
    GetTextExtentPoint32A(screen, text, length, &size);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return size;
}

}  // namespace corvane::win32
