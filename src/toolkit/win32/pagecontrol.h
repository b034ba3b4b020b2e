#pragma once

#include <vector>

#include "toolkit/win32/containers.h"
#include "toolkit/win32/window.h"
#include "window/controls.h"
#include "window/description.h"

namespace corvane::win32 {

// Pages on a tab control. Every page stands kFrame pixels in from the left,
// right and bottom and kTabRow pixels from the top, so that its client area is
// the control's size less those margins.
class PageControl : public WindowControl<TPageControl> {
public:
    static constexpr int kFrame = 4;
    static constexpr int kTabRow = 24;

    PageControl(const ControlDescription& description, HWND parent, HFONT font);

    // Where every page stands, in the control's client area.
    RECT PageRect() const;
    // Adds `page`, made at PageRect on the control, with its tab behind the
    // pages already there.
    void AddPage(TabSheet& page, const char* caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }

    int ActivePageIndex() const override;
    void SetActivePageIndex(int index) override;

protected:
    bool OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void ShowActivePage();

    std::vector<TabSheet*> pages_;
};

}  // namespace corvane::win32
