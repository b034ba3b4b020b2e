/*
 * An owner-drawn drive combo box. ShowEntries keeps a copy of the entries, asks the shell for a
 * small icon for each root and adds each text, so entries_, icons_ and the box's items share one
 * index. The box owns the icons and destroys them on each refresh and on destruction. The parent
 * forwards WM_DRAWITEM and WM_COMMAND to OnNotify: rows are drawn from the two vectors, and a
 * user's pick goes to onPick_.
 */
#include "toolkit/win32/drivebox.h"

#include <shellapi.h>

#include "toolkit/win32/combobox.h"

namespace corvane::win32 {

namespace {
constexpr int kIconSize = 16;
constexpr int kItemHeight = 18;
constexpr int kDroppedHeight = 160;
}  // namespace

DriveBox::DriveBox(const ControlDescription& description, HWND parent, HFONT font) : font_(font) {
    CreateNative("COMBOBOX", "",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                     CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                 0, parent, description.left, description.top, description.width,
                 description.height + kDroppedHeight);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // wParam 0 sets the height of the list items; SetClosedHeight then sets the field's.
    SendMessageA(Handle(), CB_SETITEMHEIGHT, 0, kItemHeight);
    SetClosedHeight(Handle(), description.height);
}

DriveBox::~DriveBox() {
    DropIcons();
}

void DriveBox::DropIcons() {
    for (HICON icon : icons_) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
    icons_.clear();
}

void DriveBox::ShowEntries(const std::vector<DriveEntry>& entries) {
    entries_ = entries;
    // The old icons are destroyed and the items cleared before refilling, so indices line up
    // again.
    DropIcons();
    SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
    for (const DriveEntry& entry : entries_) {
        SHFILEINFOA info{};
        const bool found = SHGetFileInfoA(entry.root.c_str(), 0, &info, sizeof info,
                                          SHGFI_ICON | SHGFI_SMALLICON) != 0;
        // A failed lookup keeps a null entry, so icons_ still matches entries_ index for index.
        icons_.push_back(found ? info.hIcon : nullptr);
        SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text.c_str()));
    }
}

int DriveBox::ItemIndex() const {
    return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
}

void DriveBox::SetItemIndex(int index) {
    // -1 clears the selection.
    SendMessageA(Handle(), CB_SETCURSEL, index, 0);
}

bool DriveBox::OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_DRAWITEM) {
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
        const int index = ItemIndex();
        // A change to no selection (-1) is not reported.
        if (index >= 0 && onPick_) {
            onPick_(index);
        }
        result = 0;
        return true;
    }
    return false;
}

void DriveBox::Draw(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // The background is filled even for a row with no entry, such as the empty field of a box
    // without items.
    FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int row = static_cast<int>(item.itemID);
    // With no items itemID is -1 as unsigned, which the cast turns negative.
    if (row < 0 || row >= static_cast<int>(entries_.size())) {
        return;
    }
    int x = area.left + 2;
    if (HICON icon = icons_[static_cast<size_t>(row)]; icon != nullptr) {
        // The icon is centred vertically: in an 18-pixel row a 16-pixel icon sits 1 pixel down.
        DrawIconEx(dc, x, area.top + (area.bottom - area.top - kIconSize) / 2, icon, kIconSize,
                   kIconSize, 0, nullptr, DI_NORMAL);
    }
    // The text column starts after the icon slot even when there is no icon, so all texts line up.
    x += kIconSize + 4;
    const std::string& text = entries_[static_cast<size_t>(row)].text;
    HGDIOBJ previous = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT place{x, area.top, area.right, area.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &place,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    // The focus rectangle is drawn in the dropped list only, not in the closed field.
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_COMBOBOXEDIT) == 0) {
        DrawFocusRect(dc, &area);
    }
}

}  // namespace corvane::win32
