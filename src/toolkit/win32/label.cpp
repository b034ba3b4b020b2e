/*
 * Creates a STATIC control whose alignment style follows the description's centred and word-wrap
 * flags. After creation and after each caption change, Fit widens the control so the caption fits
 * in its font. The described left and width are kept as a base, so each fit measures from the
 * original place rather than from an earlier growth.
 */
#include "toolkit/win32/label.h"

#include <algorithm>

namespace corvane::win32 {

Label::Label(const ControlDescription& description, HWND parent, HFONT font)
    : caption_(description.text),
      font_(font),
      centred_(description.centred),
      wordWrap_(description.wordWrap),
      baseLeft_(description.left),
      baseWidth_(description.width) {
    DWORD style = WS_CHILD | WS_VISIBLE | SS_NOPREFIX;
    if (centred_) {
        style |= SS_CENTER;
    } else {
        style |= wordWrap_ ? SS_LEFT : SS_LEFTNOWORDWRAP;
    }
    CreateNative("STATIC", description.text, style, 0, parent, description.left, description.top,
                 description.width, description.height);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    Fit();
}

void Label::SetCaption(const std::string& caption) {
    caption_ = caption;
    SetWindowTextA(Handle(), caption_.c_str());
    Fit();
}

void Label::Fit() {
    // Word-wrapped labels keep their described size.
    if (wordWrap_) {
        return;
    }
    const SIZE text = TextExtent(font_, caption_.c_str(), static_cast<int>(caption_.size()));
    // Never narrower than described. With a base width of 80 and text 95 wide, the width becomes
    // 95.
    const int width = std::max(baseWidth_, static_cast<int>(text.cx));
    // A centred label grows on both sides. With a base left of 100 and growth from 80 to 95, left
    // = 100 - (15 + 1) / 2 = 92, so an odd extra pixel goes to the left.
    const int left = centred_ ? baseLeft_ - (width - baseWidth_ + 1) / 2 : baseLeft_;
    RECT place;
    GetWindowRect(Handle(), &place);
    // The window rectangle comes in screen coordinates. Mapping both corners into the parent's
    // client space keeps the current top and height.
    MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(Handle(), nullptr, left, place.top, width, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Erases the old area too, since the previous caption may have covered different pixels.
    InvalidateRect(Handle(), nullptr, TRUE);
}

}  // namespace corvane::win32
