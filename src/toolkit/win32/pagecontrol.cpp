/*
 * Wraps a native tab control whose pages are separate windows, kept in pages_ in tab order, while
 * the native control holds only the captions and the selection. Every change of the selection,
 * whether from AddPage, SetActivePageIndex or the user's TCN_SELCHANGE, ends in ShowActivePage,
 * which shows the page at the selected index and hides all others.
 */
#include "toolkit/win32/pagecontrol.h"

#include <commctrl.h>

namespace corvane::win32 {

PageControl::PageControl(const ControlDescription& description, HWND parent, HFONT font) {
    CreateNative(WC_TABCONTROLA, "",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                 WS_EX_CONTROLPARENT, parent, description.left, description.top, description.width,
                 description.height);
    SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

RECT PageControl::PageRect() const {
    RECT area;
    GetClientRect(Handle(), &area);
    // With a client area 400 wide and 300 high, the page rectangle is left 4, top 24, right 396,
    // bottom 296.
    return RECT{kFrame, kTabRow, area.right - kFrame, area.bottom - kFrame};
}

void PageControl::AddPage(TabSheet& page, const char* caption) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(caption);
    // The insert index is pages_.size() taken before the push_back, so the new tab goes last and
    // tab index i always matches pages_[i].
    SendMessageA(Handle(), TCM_INSERTITEMA, pages_.size(), reinterpret_cast<LPARAM>(&item));
    pages_.push_back(&page);
    ShowActivePage();
}

int PageControl::ActivePageIndex() const {
    return static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0));
}

void PageControl::SetActivePageIndex(int index) {
    SendMessageA(Handle(), TCM_SETCURSEL, index, 0);
    ShowActivePage();
}

void PageControl::ShowActivePage() {
    const int active = ActivePageIndex();
    for (int i = 0; i < PageCount(); ++i) {
        // SW_SHOWNA shows the page without activating it; when no tab is selected (index -1),
        // every page is hidden.
        ShowWindow(pages_[static_cast<size_t>(i)]->Handle(), i == active ? SW_SHOWNA : SW_HIDE);
    }
}

bool PageControl::OnNotify(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGE) {
        ShowActivePage();
        result = 0;
        return true;
    }
    return false;
}

}  // namespace corvane::win32
