#pragma once

#include <functional>
#include <vector>

#include "toolkit/win32/window.h"
#include "window/browsers.h"
#include "window/description.h"

namespace corvane::win32 {

// The drive selector: an owner-drawn drop-down list, each entry with the icon
// the shell gives its drive. A user's pick arrives as CBN_SELCHANGE.
class DriveBox : public WindowControl<DriveBoxView> {
public:
    DriveBox(const ControlDescription& description, HWND parent, HFONT font);
    ~DriveBox() override;

    void ShowEntries(const std::vector<DriveEntry>& entries) override;
    int ItemIndex() const override;
    void SetItemIndex(int index) override;
    void SetOnPick(std::function<void(int index)> handler) override {
        onPick_ = std::move(handler);
    }

    const std::vector<DriveEntry>& Entries() const { return entries_; }

protected:
    bool OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Draw(const DRAWITEMSTRUCT& item) const;
    void DropIcons();

    HFONT font_;
    std::vector<DriveEntry> entries_;
    std::vector<HICON> icons_;
    std::function<void(int index)> onPick_;
};

}  // namespace corvane::win32
