/*
 * An owner-drawn list box that stores no strings, allows extended selection and shows names, each
 * with an optional state mark. ShowNames keeps pointers to the caller's names and marks vectors,
 * and drawing, the text answers and the tooltip read those vectors on each use. Callers report
 * changes through EntryMarked and MarksCleared, the BeginInsert/EndInsert and
 * BeginRemove/EndRemove pairs, or BeginReset/EndReset. Those calls adjust the row count, restore
 * selection and caret, and repaint. The tooltip asks for its text by callback and names the state
 * of the row under the mouse.
 */
#include "toolkit/win32/namelistview.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace corvane::win32 {

namespace {

// The shared mark that Mark returns for rows the marks vector does not cover.
const EntryMark kNoMark;
constexpr int kItemHeight = 13;
constexpr int kMarkWidth = 13;

// A small picture per state: a hollow dot waiting, a play mark encoding, a
// check mark done, a cross failed.
void DrawMark(HDC dc, EntryState state, int left, int top) {
    // Selects a new pen and returns the one it replaced. The created pen is deleted at the end
    // when the old one is selected back.
    const auto pen = [dc](COLORREF colour, int width) {
        return SelectObject(dc, CreatePen(PS_SOLID, width, colour));
    };
    HGDIOBJ previousPen = nullptr;
    // The null brush keeps the waiting ellipse hollow.
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    switch (state) {
        case EntryState::Waiting:
            previousPen = pen(RGB(128, 128, 128), 1);
            Ellipse(dc, left + 2, top + 2, left + 10, top + 10);
            break;
        case EntryState::Encoding: {
            previousPen = pen(RGB(0, 90, 200), 1);
            HBRUSH fill = CreateSolidBrush(RGB(0, 90, 200));
            // A solid brush fills only the play triangle and is restored and deleted right after.
            HGDIOBJ plain = SelectObject(dc, fill);
            const POINT play[] = {{left + 3, top + 1}, {left + 10, top + 6}, {left + 3, top + 11}};
            Polygon(dc, play, 3);
            SelectObject(dc, plain);
            DeleteObject(fill);
            break;
        }
        case EntryState::Done: {
            previousPen = pen(RGB(0, 140, 0), 2);
            const POINT check[] = {{left + 2, top + 6}, {left + 5, top + 9}, {left + 10, top + 2}};
            Polyline(dc, check, 3);
            break;
        }
        case EntryState::Failed:
            previousPen = pen(RGB(200, 0, 0), 2);
            MoveToEx(dc, left + 2, top + 2, nullptr);
            LineTo(dc, left + 10, top + 10);
            MoveToEx(dc, left + 10, top + 2, nullptr);
            LineTo(dc, left + 2, top + 10);
            break;
        case EntryState::None:
            break;
    }
    // The None state selected no pen, so there is nothing to restore.
    if (previousPen != nullptr) {
        // SelectObject returns the created pen as the old one goes back, and that pen is then
        // deleted.
        DeleteObject(SelectObject(dc, previousPen));
    }
    SelectObject(dc, previousBrush);
}

}  // namespace

NameListView::NameListView(const ControlDescription& description, HWND parent, HFONT font)
    : font_(font) {
    CreateNative("LISTBOX", "",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL |
                     LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOINTEGRALHEIGHT,
                 WS_EX_CLIENTEDGE, parent, description.left, description.top, description.width,
                 description.height);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, kItemHeight);
    // With LPSTR_TEXTCALLBACKA the tooltip asks for its text through TTN_GETDISPINFOA each time,
    // and OnMessage answers that.
    tooltip_ = AddTooltip(Handle(), LPSTR_TEXTCALLBACKA);
}

NameListView::~NameListView() {
    // The tooltip is destroyed only while it is still a window.
    if (tooltip_ != nullptr && IsWindow(tooltip_)) {
        DestroyWindow(tooltip_);
    }
}

int NameListView::Count() const {
    return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0));
}

void NameListView::ShowNames(const std::vector<std::string>& names,
                             const std::vector<EntryMark>& marks) {
    // Only the addresses are kept, so later changes in the caller's vectors show on the next
    // repaint.
    names_ = &names;
    marks_ = &marks;
    SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
    SendMessageA(Handle(), LB_SETCOUNT, names.size(), 0);
    KeepCurrent();
}

// Rows beyond the marks, or all rows when no marks are set, get kNoMark, so a marks vector shorter
// than names is tolerated.
const EntryMark& NameListView::Mark(int row) const {
    return marks_ == nullptr || row < 0 || row >= static_cast<int>(marks_->size())
               ? kNoMark
               : (*marks_)[static_cast<size_t>(row)];
}

void NameListView::EntryMarked(int row) {
    RECT item;
    // Only that row is repainted, without erasing, since Draw fills the row itself. A row outside
    // the list gives LB_ERR and nothing is invalidated.
    if (SendMessageA(Handle(), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item)) != LB_ERR) {
        InvalidateRect(Handle(), &item, FALSE);
    }
    // The tooltip is refreshed only when it is showing this row's state.
    if (row == tipRow_) {
        SendMessageA(tooltip_, TTM_UPDATE, 0, 0);
    }
}

void NameListView::MarksCleared() {
    InvalidateRect(Handle(), nullptr, FALSE);
}

bool NameListView::Selected(int index) const {
    return SendMessageA(Handle(), LB_GETSEL, index, 0) > 0;
}

void NameListView::SetSelected(int index, bool selected) {
    // LB_SETSEL takes the flag in wParam and the index in lParam.
    SendMessageA(Handle(), LB_SETSEL, selected ? TRUE : FALSE, index);
}

void NameListView::SelectOnly(const std::vector<int>& rows) {
    // An index of -1 clears the selection of every row first.
    SendMessageA(Handle(), LB_SETSEL, FALSE, -1);
    for (size_t first = 0; first < rows.size();) {
        size_t last = first;
        // Groups consecutive rows into one message each. For example, {2, 3, 4, 7} sends the
        // ranges 2-4 and 7-7.
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) {
            ++last;
        }
        SendMessageA(Handle(), LB_SELITEMRANGEEX, rows[first], rows[last]);
        first = last + 1;
    }
}

int NameListView::SelectedCount() const {
    return static_cast<int>(SendMessageA(Handle(), LB_GETSELCOUNT, 0, 0));
}

const std::vector<char>& NameListView::SelectionFlags() const {
    // The mutable buffer is rebuilt on each call, so the returned reference holds only until the
    // next call. With 5 rows and rows 1 and 3 selected, the result is {0, 1, 0, 1, 0}.
    flags_.assign(static_cast<size_t>(Count()), 0);
    const int selected = SelectedCount();
    if (selected > 0) {
        std::vector<int> rows(static_cast<size_t>(selected));
        const auto found = SendMessageA(Handle(), LB_GETSELITEMS, rows.size(),
                                        reinterpret_cast<LPARAM>(rows.data()));
        // Only as many rows as the list actually returned are marked.
        for (int i = 0; i < static_cast<int>(found); ++i) {
            flags_[static_cast<size_t>(rows[static_cast<size_t>(i)])] = 1;
        }
    }
    return flags_;
}

int NameListView::ItemIndex() const {
    // An empty list has no caret row, so -1 is returned.
    if (Count() == 0) {
        return -1;
    }
    return static_cast<int>(SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0));
}

void NameListView::SetItemIndex(int index) {
    // FALSE asks the list to scroll until the row is fully visible.
    SendMessageA(Handle(), LB_SETCARETINDEX, index, FALSE);
}

void NameListView::BeginReset() {
    // Redraw is off until EndReset, so the rebuild shows as a single repaint.
    SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
}

void NameListView::SelectRuns(const std::vector<char>& flags, int count) {
    // Flags past the new row count are ignored.
    const int flagged = std::min(count, static_cast<int>(flags.size()));
    for (int first = 0; first < flagged;) {
        if (flags[static_cast<size_t>(first)] == 0) {
            ++first;
            continue;
        }
        int last = first;
        // Each run of nonzero flags becomes one range. For example, {1, 1, 0, 1} gives 0-1 and
        // 3-3.
        while (last + 1 < flagged && flags[static_cast<size_t>(last + 1)] != 0) {
            ++last;
        }
        SendMessageA(Handle(), LB_SELITEMRANGEEX, first, last);
        first = last + 1;
    }
}

void NameListView::EndReset(const std::vector<char>& selected, int current) {
    // The row count is taken from the names as they are now, which may differ from when the flags
    // were taken.
    const int count = names_ == nullptr ? 0 : static_cast<int>(names_->size());
    // The reset clears the selection, and SelectRuns then puts it back.
    SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
    SendMessageA(Handle(), LB_SETCOUNT, count, 0);
    SelectRuns(selected, count);
    // A current index outside the new rows is left to KeepCurrent.
    if (current >= 0 && current < count) {
        SetItemIndex(current);
    }
    KeepCurrent();
    // Redraw is turned back on and the whole list invalidated, since nothing was painted while it
    // was off.
    SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

int NameListView::Caret() const {
    return Count() == 0 ? -1 : static_cast<int>(SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0));
}

void NameListView::PlaceCaret(int caret) {
    const int count = Count();
    // Clamps to the last row. A caret of 5 in 3 rows becomes 2. An empty list gives -1, which the
    // next test skips.
    if (caret >= count) {
        caret = count - 1;
    }
    if (caret >= 0 && caret != Caret()) {
        SetItemIndex(caret);
    }
    KeepCurrent();
}

void NameListView::BeginInsert(int) {
    // The caret is recorded before the names change, because EndInsert shifts it by the inserted
    // row.
    caretBefore_ = Caret();
}

void NameListView::EndInsert(int row) {
    SendMessageA(Handle(), LB_INSERTSTRING, row, 0);
    // An insert at or above the caret moves it down. With the caret at 4, an insert at 2 gives 5,
    // and an insert at 6 leaves 4.
    PlaceCaret(caretBefore_ >= row ? caretBefore_ + 1 : caretBefore_);
}

void NameListView::BeginRemove(int) {
    caretBefore_ = Caret();
}

void NameListView::EndRemove(int row) {
    SendMessageA(Handle(), LB_DELETESTRING, row, 0);
    // A removal above the caret moves it up. With the caret at 4, removing row 2 gives 3. Removing
    // the caret's own row keeps index 4, the entry that followed, and PlaceCaret clamps it when
    // the last row went.
    PlaceCaret(caretBefore_ > row ? caretBefore_ - 1 : caretBefore_);
}

void NameListView::KeepCurrent() {
    const int count = Count();
    if (count == 0) {
        return;
    }
    const auto caret = SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0);
    // A caret outside the rows is moved to the first row, so a non-empty list always has a current
    // row.
    if (caret < 0 || caret >= count) {
        SetItemIndex(0);
    }
}

std::string NameListView::StateText(int row) const {
    const EntryMark& mark = Mark(row);
    switch (mark.state) {
        case EntryState::Waiting:
            return "waiting";
        case EntryState::Encoding:
            return "encoding";
        case EntryState::Done:
            return "done";
        case EntryState::Failed:
            // A failed state adds its reason after the word.
            return "failed: " + mark.reason;
        case EntryState::None:
            break;
    }
    // Unmarked rows have no state text, so the tooltip is empty for them.
    return {};
}

std::string NameListView::EntryText(int row) const {
    // Callers keep row within the names. LB_GETTEXT checks it before calling.
    std::string text = (*names_)[static_cast<size_t>(row)];
    if (Mark(row).state != EntryState::None) {
        // Marked rows read as the name, a comma, then the state, such as ", done".
        text += ", " + StateText(row);
    }
    return text;
}

LRESULT NameListView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // A list box without strings answers these with nothing, so the
        // accessibility proxies of list boxes would read no entry at all:
        // the entries' texts come from the names instead.
        case LB_GETTEXTLEN:
        case LB_GETTEXT: {
            const int row = static_cast<int>(wParam);
            if (names_ == nullptr || row < 0 || row >= static_cast<int>(names_->size())) {
                return LB_ERR;
            }
            const std::string text = EntryText(row);
            // LB_GETTEXTLEN returns only the length. For LB_GETTEXT the caller's buffer must hold
            // that length plus the terminator written after it.
            if (message == LB_GETTEXT && lParam != 0) {
                text.copy(reinterpret_cast<char*>(lParam), text.size());
                reinterpret_cast<char*>(lParam)[text.size()] = '\0';
            }
            return static_cast<LRESULT>(text.size());
        }
        case WM_MOUSEMOVE: {
            const auto hit = SendMessageA(Handle(), LB_ITEMFROMPOINT, 0, lParam);
            // A nonzero high word means the point lies outside the client area, and then no row is
            // under the mouse.
            const int row = HIWORD(hit) == 0 ? static_cast<int>(LOWORD(hit)) : -1;
            if (row != tipRow_) {
                tipRow_ = row;
                // TTM_UPDATE makes the tooltip ask for its text again. It is sent only when the
                // row under the mouse changes.
                SendMessageA(tooltip_, TTM_UPDATE, 0, 0);
            }
            break;
        }
        case WM_NOTIFY: {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            if (info->hdr.hwndFrom == tooltip_ && info->hdr.code == TTN_GETDISPINFOA) {
                // The text is kept in a member so the pointer handed to the tooltip stays valid
                // after this returns.
                tipText_ = StateText(tipRow_);
                info->lpszText = tipText_.data();
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return Default(message, wParam, lParam);
}

bool NameListView::OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_DRAWITEM) {
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    }
    // The handler gets no row. It reads the selection or the caret itself.
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) {
        if (onDblClick_) {
            onDblClick_();
        }
        result = 0;
        return true;
    }
    return false;
}

void NameListView::Draw(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    const int row = static_cast<int>(item.itemID);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // Unlike the folder list, the highlight fills the whole row.
    FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (names_ != nullptr && row >= 0 && row < static_cast<int>(names_->size())) {
        int x = area.left + 2;
        const EntryMark& mark = Mark(row);
        if (mark.state != EntryState::None) {
            // Centres the 12-pixel mark in the row. For a 13-pixel row the offset is 0.
            DrawMark(dc, mark.state, x, area.top + (area.bottom - area.top - 12) / 2);
            // Names move right by the mark's width only on marked rows.
            x += kMarkWidth;
        }
        const std::string& name = (*names_)[static_cast<size_t>(row)];
        HGDIOBJ previous = SelectObject(dc, font_);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{x, area.top, area.right, area.bottom};
        DrawTextA(dc, name.c_str(), static_cast<int>(name.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, previous);
    }
    if ((item.itemState & ODS_FOCUS) != 0) {
        // Here the focus rectangle spans the whole row.
        DrawFocusRect(dc, &area);
    }
}

}  // namespace corvane::win32
