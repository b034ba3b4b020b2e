/*
 * Wraps an owner-drawn list box that stores no strings and shows folder entries. ShowEntries
 * copies the entries and sets only the row count. Draw then paints each row from that copy
 * whenever the parent passes WM_DRAWITEM through OnNotify. Enter (let through by WM_GETDLGCODE,
 * acted on in WM_KEYDOWN) and a double click both call Open with the caret row, which hands the
 * index to the onOpen_ handler. The two shell folder icons are looked up once per process and
 * reused.
 */
#include "toolkit/win32/folderlistview.h"

#include <shellapi.h>

namespace corvane::win32 {

namespace {

constexpr int kIconSize = 16;

// The shell's small icon of a folder, open or closed; kept for the process's life.
HICON FolderIcon(bool open) {
    // Slot 0 holds the closed-folder icon and slot 1 the open one. A failed lookup leaves its slot
    // null, so the next call asks the shell again.
    static HICON icons[2] = {};
    HICON& icon = icons[open ? 1 : 0];
    if (icon == nullptr) {
        SHFILEINFOA info{};
        // With SHGFI_USEFILEATTRIBUTES the shell answers from the directory attribute alone, so no
        // folder of that name has to exist.
        if (SHGetFileInfoA("folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                           SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES |
                               (open ? SHGFI_OPENICON : 0)) != 0) {
            icon = info.hIcon;
        }
    }
    return icon;
}

}  // namespace

FolderListView::FolderListView(const ControlDescription& description, HWND parent, HFONT font)
    : font_(font) {
    CreateNative("LISTBOX", "",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                     LBS_NODATA | LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE, parent, description.left, description.top, description.width,
                 description.height);
    // FALSE skips a repaint, since the list has just been created and holds nothing yet.
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // One height serves every row of a fixed owner-drawn list. 17 pixels leaves room for the
    // 16-pixel icon.
    SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, kItemHeight);
}

void FolderListView::ShowEntries(const std::vector<FolderEntry>& entries, int current) {
    // Kept as a copy because Draw reads rows from it at each repaint, after this call has
    // returned.
    entries_ = entries;
    // The reset drops the old selection and caret. LB_SETCOUNT then only declares how many rows
    // exist, since the list keeps no item data.
    SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
    SendMessageA(Handle(), LB_SETCOUNT, entries_.size(), 0);
    // A current index out of range, such as -1, leaves no row selected.
    if (current >= 0 && current < static_cast<int>(entries_.size())) {
        SendMessageA(Handle(), LB_SETCURSEL, current, 0);
    }
}

void FolderListView::Open(int index) {
    // Rejects the -1 that an empty list reports as its caret, and does nothing while no handler is
    // set.
    if (index >= 0 && index < static_cast<int>(entries_.size()) && onOpen_) {
        onOpen_(index);
    }
}

LRESULT FolderListView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE:
            // The dialog manager asks before each key. Claiming only the Enter keydown lets the
            // list see VK_RETURN instead of the dialog's own Enter handling. Tab, arrows and the
            // rest keep the list box's default answer.
            if (lParam != 0 && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
                reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN) {
                return DLGC_WANTMESSAGE | Default(message, wParam, lParam);
            }
            break;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                // The caret row is the focused entry, the one the focus rectangle marks.
                Open(static_cast<int>(SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0)));
                // Returning here keeps the list box's default handling from seeing Enter.
                return 0;
            }
            break;
        default:
            break;
    }
    return Default(message, wParam, lParam);
}

bool FolderListView::OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_DRAWITEM) {
        // The parent receives WM_DRAWITEM and WM_COMMAND for the list and passes them here. TRUE
        // tells it the item was drawn.
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) {
        Open(static_cast<int>(SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0)));
        result = 0;
        return true;
    }
    return false;
}

void FolderListView::Draw(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    const int row = static_cast<int>(item.itemID);
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    // When the cast gives a row outside the entries, for example -1 for an empty list, the row
    // stays blank and no focus rectangle is drawn.
    if (row < 0 || row >= static_cast<int>(entries_.size())) {
        return;
    }
    const FolderEntry& entry = entries_[static_cast<size_t>(row)];
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // Each depth level indents by kIndent. Depth 2 puts the icon at left + 2 + 16.
    int x = area.left + 2 + entry.depth * kIndent;
    // Centres the 16-pixel icon in the row. For a 17-pixel row, (17 - 16) / 2 truncates to 0.
    const int top = area.top + (area.bottom - area.top - kIconSize) / 2;
    // The path entries and the current folder get the open icon, and subfolders the closed one.
    if (HICON icon = FolderIcon(entry.kind != FolderEntry::Kind::Subfolder); icon != nullptr) {
        DrawIconEx(dc, x, top, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    }
    if (entry.kind == FolderEntry::Kind::Current) {
        HBRUSH dot = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        HGDIOBJ previousBrush = SelectObject(dc, dot);
        HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
        // A 7 x 7 dot in the icon's lower-right corner, from (9, 9) to (16, 16) relative to the
        // icon.
        Ellipse(dc, x + 9, top + 9, x + 16, top + 16);
        SelectObject(dc, previousPen);
        SelectObject(dc, previousBrush);
        DeleteObject(dot);
    }
    // The text starts 3 pixels past the icon.
    x += kIconSize + 3;
    HGDIOBJ previous = SelectObject(dc, font_);
    SIZE size{};
    GetTextExtentPoint32A(dc, entry.name.c_str(), static_cast<int>(entry.name.size()), &size);
    // The highlight and the focus rectangle cover only the name plus 4 pixels, not the whole row
    // width.
    RECT text{x, area.top, x + size.cx + 4, area.bottom};
    if (selected) {
        FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The text sits 2 pixels inside the highlight and may run on to the row's right edge.
    RECT inner{x + 2, area.top, area.right, area.bottom};
    DrawTextA(dc, entry.name.c_str(), static_cast<int>(entry.name.size()), &inner,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    if ((item.itemState & ODS_FOCUS) != 0) {
        DrawFocusRect(dc, &text);
    }
}

}  // namespace corvane::win32
