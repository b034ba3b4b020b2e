#include "toolkit/win32/combobox.h"

#include <vector>

namespace corvane::win32 {

namespace {
// The room the drop-down list takes below the field.
constexpr int kDroppedHeight = 160;
}  // namespace

// The field's height is set by its own measure, which systems count with or
// without its inner border; each step corrects by what the last one missed.
void SetClosedHeight(HWND box, int height) {
    auto field = static_cast<int>(SendMessageA(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 4; ++attempt) {
        RECT place;
        GetWindowRect(box, &place);
        const int difference = height - static_cast<int>(place.bottom - place.top);
        if (difference == 0) {
            return;
        }
        field += difference;
        SendMessageA(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

ComboBox::ComboBox(const ControlDescription& description, HWND parent, HFONT font)
    : style_(description.style) {
    const DWORD kind =
        style_ == ComboStyle::DropDown ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST;
    CreateNative("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | kind, 0, parent,
                 description.left, description.top, description.width,
                 description.height + kDroppedHeight);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetClosedHeight(Handle(), description.height);
}

int ComboBox::ItemIndex() const {
    return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
}

void ComboBox::SetItemIndex(int index) {
    SendMessageA(Handle(), CB_SETCURSEL, index >= 0 && index < ItemCount() ? index : -1, 0);
}

std::string ComboBox::Text() const {
    std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(Handle())) + 1);
    const int length = GetWindowTextA(Handle(), text.data(), static_cast<int>(text.size()));
    return std::string(text.data(), static_cast<size_t>(length > 0 ? length : 0));
}

int ComboBox::ItemCount() const {
    return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0));
}

void ComboBox::AddItem(const std::string& text) {
    SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool ComboBox::OnNotify(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_COMMAND) {
        return false;
    }
    switch (HIWORD(wParam)) {
        case CBN_SELCHANGE:
            if (onChange_) {
                onChange_();
            }
            result = 0;
            return true;
        case CBN_EDITCHANGE:
            if (!restoring_) {
                TextEdited();
            }
            result = 0;
            return true;
        default:
            return false;
    }
}

// The box selects an entry that the typed text begins; here only a choice from
// the list selects one, so the selection goes and the typed text comes back.
void ComboBox::TextEdited() {
    if (ItemIndex() != -1) {
        const std::string typed = Text();
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        restoring_ = true;
        SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetWindowTextA(Handle(), typed.c_str());
        SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, end));
        restoring_ = false;
    }
    if (onChange_) {
        onChange_();
    }
}

}  // namespace corvane::win32
