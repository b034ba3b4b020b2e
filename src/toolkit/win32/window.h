#pragma once

#include <windows.h>

#include "toolkit/win32/nativecontrol.h"

namespace corvane::win32 {

// One native window and the object behind it. A native control class (a list
// box, a button, ...) is subclassed; the toolkit's own windows (the form, the
// pages, panels and frames) are of one class registered here. Either way the
// object sees the window's messages in OnMessage, and the notifications the
// window sends its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLOR*)
// come back to it in OnNotify, so each control handles its own. No exception
// leaves a window procedure.
class Window : public NativeControl {
public:
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Handle() const override { return hwnd_; }

    // The object behind `window`; null for a window made elsewhere.
    static Window* FromHandle(HWND window);

protected:
    Window() = default;

    // A native control of the window class `className` on `parent`.
    void CreateNative(const char* className, const char* text, DWORD style, DWORD exStyle,
                      HWND parent, int left, int top, int width, int height);
    // A window of the toolkit's own class: painted by OnMessage, the face
    // colour as its background.
    void CreateOwn(const char* text, DWORD style, DWORD exStyle, HWND parent, int left, int top,
                   int width, int height);

    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Raises what the window does by default with `message`.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification this window sent its parent; true when handled, with the
    // parent's answer in `result`.
    virtual bool OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    static LRESULT CALLBACK OwnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR id, DWORD_PTR data);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND window);

    HWND hwnd_ = nullptr;
    bool own_ = false;
};

// The TControl part of a control over its window: its own enabled and visible
// states, whatever its parents'.
template <typename Interface>
class WindowControl : public Interface, public Window {
public:
    bool Enabled() const override {
        return (GetWindowLongA(Handle(), GWL_STYLE) & WS_DISABLED) == 0;
    }
    void SetEnabled(bool enabled) override { EnableWindow(Handle(), enabled ? TRUE : FALSE); }
    bool Visible() const override {
        return (GetWindowLongA(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    void SetVisible(bool visible) override { ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE); }
};

// The window's font at `pixelHeight` (character height): "MS Sans Serif"
// where the system has it, else a face of the same height. Kept for the
// process's life.
HFONT WindowFont(int pixelHeight);

// The width and height of `text` in `font`.
SIZE TextExtent(HFONT font, const char* text, int length);

// A tooltip over the whole of `window`, showing `text` (LPSTR_TEXTCALLBACKA: the
// window is asked for it with TTN_GETDISPINFOA each time); the tooltip window
// goes with `window`, its owner.
HWND AddTooltip(HWND window, char* text);

}  // namespace corvane::win32
