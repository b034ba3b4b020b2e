/*
 * Creates a native auto check box, widened where needed so its whole text fits beside the square,
 * and reads and sets its state through BM_GETCHECK and BM_SETCHECK.
 */
#include "toolkit/win32/checkbox.h"

#include <algorithm>
#include <cstring>

namespace corvane::win32 {

namespace {
// The room a check box keeps beside its square and after its text.
constexpr int kSpacing = 6;
}  // namespace

CheckBox::CheckBox(const ControlDescription& description, HWND parent, HFONT font) {
    // The description's width is only a floor: with a 13-pixel square and text 60 pixels wide,
    // NeededWidth gives 13 + 6 + 60 + 6 = 85, so a description of 70 still yields 85.
    const int width = std::max(description.width, NeededWidth(font, description.text));
    CreateNative("BUTTON", description.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                 0, parent, description.left, description.top, width, description.height);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

bool CheckBox::Checked() const {
    // Only BST_CHECKED counts as checked; any other state reads as false.
    return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int CheckBox::NeededWidth(HFONT font, const char* text) {
    const SIZE size = TextExtent(font, text, static_cast<int>(std::strlen(text)));
    // The spacing is counted twice: once between the square and the text, once as a margin after
    // the text.
    return GetSystemMetrics(SM_CXMENUCHECK) + kSpacing + size.cx + kSpacing;
}

}  // namespace corvane::win32
