/*
 * Draws and drives a button window of the toolkit's own from raw mouse messages. Three flags hold
 * its state: hot_ while the pointer is over it, pressed_ from a left press until release or lost
 * capture, and down_ while pressed with the pointer inside, which Paint draws sunken. The press
 * captures the mouse so the release arrives even outside the button, and only a release inside
 * fires Clicked, which calls onClick_ when set. Paint centres the glyph image and the caption as
 * one row.
 */
#include "toolkit/win32/speedbutton.h"

#include <commctrl.h>

#include "toolkit/win32/images.h"

namespace corvane::win32 {

namespace {
// Gap in pixels between glyph and caption, used only when the button has both.
constexpr int kGlyphCaptionSpacing = 4;
}  // namespace

SpeedButton::SpeedButton(const ControlDescription& description, HWND parent, HFONT font)
    : flat_(description.flat),
      glyph_(PictureBitmap(description.picture)),
      caption_(description.text),
      hint_(description.hint),
      font_(font) {
    CreateOwn(description.text, WS_CHILD | WS_VISIBLE, 0, parent, description.left, description.top,
              description.width, description.height);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The tooltip exists only when the hint is to be shown and is not empty; otherwise tooltip_
    // stays null.
    if (description.showHint && !hint_.empty()) {
        tooltip_ = AddTooltip(Handle(), hint_.data());
    }
}

SpeedButton::~SpeedButton() {
    if (tooltip_ != nullptr && IsWindow(tooltip_)) {
        DestroyWindow(tooltip_);
    }
}

bool SpeedButton::Under(LPARAM point) const {
    RECT area;
    GetClientRect(Handle(), &area);
    // The coordinates go through short first so that points left of or above the button, which
    // arrive negative while the mouse is captured, stay negative instead of becoming large
    // positive values.
    const POINT at{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    return PtInRect(&area, at) != FALSE;
}

void SpeedButton::Clicked() {
    if (onClick_) {
        onClick_();
    }
}

LRESULT SpeedButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Handle(), &paint);
            Paint(dc);
            EndPaint(Handle(), &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ENABLE:
            InvalidateRect(Handle(), nullptr, FALSE);
            break;
        case WM_LBUTTONDOWN:
        // A double click counts as another press, so quick repeated clicks each fire.
        case WM_LBUTTONDBLCLK:
            SetCapture(Handle());
            pressed_ = true;
            down_ = true;
            InvalidateRect(Handle(), nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE: {
            // TrackMouseEvent asks for a single WM_MOUSELEAVE, so it is requested only on
            // entering; WM_MOUSELEAVE clears hot_, and the next move asks again.
            if (!hot_) {
                hot_ = true;
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
                TrackMouseEvent(&track);
                InvalidateRect(Handle(), nullptr, FALSE);
            }
            // While the button is held, moving out raises it and moving back in sinks it again; it
            // repaints only when that changes.
            const bool down = pressed_ && Under(lParam);
            if (down != down_) {
                down_ = down;
                InvalidateRect(Handle(), nullptr, FALSE);
            }
            return 0;
        }
        case WM_MOUSELEAVE:
            hot_ = false;
            InvalidateRect(Handle(), nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            // The click is decided before the state is cleared, and Clicked runs last, after the
            // capture is released and the repaint is queued, so the handler runs with the button
            // already up.
            const bool click = pressed_ && Under(lParam);
            pressed_ = false;
            down_ = false;
            if (GetCapture() == Handle()) {
                ReleaseCapture();
            }
            InvalidateRect(Handle(), nullptr, FALSE);
            if (click) {
                Clicked();
            }
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Losing the capture to anything else cancels the press without a click.
            if (pressed_) {
                pressed_ = false;
                down_ = false;
                InvalidateRect(Handle(), nullptr, FALSE);
            }
            return 0;
        case BM_CLICK:
            // BM_CLICK clicks only while the button is enabled.
            if (IsWindowEnabled(Handle())) {
                Clicked();
            }
            return 0;
        default:
            break;
    }
    return Default(message, wParam, lParam);
}

void SpeedButton::Paint(HDC dc) const {
    RECT area;
    GetClientRect(Handle(), &area);
    const bool enabled = IsWindowEnabled(Handle()) != FALSE;
    const bool down = down_;
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (!flat_) {
        DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0));
    } else if (enabled && (down || hot_)) {
        DrawEdge(dc, &area, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }

    SIZE glyph{};
    if (glyph_ != nullptr) {
        BITMAP info{};
        GetObjectA(glyph_, sizeof info, &info);
        // The bitmap holds both images side by side, so one image is half its width: a 32 by 16
        // bitmap gives a 16 by 16 glyph.
        glyph = {info.bmWidth / 2, info.bmHeight};
    }
    HGDIOBJ previousFont = SelectObject(dc, font_);
    SIZE caption{};
    if (!caption_.empty()) {
        GetTextExtentPoint32A(dc, caption_.c_str(), static_cast<int>(caption_.size()), &caption);
    }
    const int spacing = glyph_ != nullptr && !caption_.empty() ? kGlyphCaptionSpacing : 0;
    // The content moves one pixel down and right while pressed, as on a key.
    const int shift = down && enabled ? 1 : 0;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // Glyph, spacing and caption are centred together: in a button 100 wide with a 16-pixel glyph,
    // spacing 4 and a caption 40 wide, x = (100 - 60) / 2 = 20, or 21 while pressed.
    int x = area.left + (width - (glyph.cx + spacing + caption.cx)) / 2 + shift;
    if (glyph_ != nullptr) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, glyph_);
        // The source x picks the image: 0 for the enabled left half, glyph.cx for the disabled
        // right half; pixels of kGlyphTransparent are not copied.
        TransparentBlt(dc, x, area.top + (height - glyph.cy) / 2 + shift, glyph.cx, glyph.cy,
                       source, enabled ? 0 : glyph.cx, 0, glyph.cx, glyph.cy, kGlyphTransparent);
        SelectObject(source, previous);
        DeleteDC(source);
        x += glyph.cx + spacing;
    }
    if (!caption_.empty()) {
        SetBkMode(dc, TRANSPARENT);
        const int y = area.top + (height - caption.cy) / 2 + shift;
        // A disabled caption gets the engraved look: a highlight copy one pixel down and right,
        // under the grey text.
        if (!enabled) {
            SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
            TextOutA(dc, x + 1, y + 1, caption_.c_str(), static_cast<int>(caption_.size()));
        }
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        TextOutA(dc, x, y, caption_.c_str(), static_cast<int>(caption_.size()));
    }
    // The previous font is put back, leaving the DC as received; under WM_PRINTCLIENT that DC
    // belongs to the caller.
    SelectObject(dc, previousFont);
}

}  // namespace corvane::win32
