#pragma once

#include <functional>
#include <vector>

#include "toolkit/win32/window.h"
#include "window/browsers.h"
#include "window/description.h"

namespace corvane::win32 {

// The list box of the folder list, owner-drawn: entries indented by depth, the
// shell's open-folder icon for the path, the same with a dot for the current
// folder, the closed-folder icon for each subfolder. A double click on an
// entry, or Enter on the focused one, asks to open it.
class FolderListView : public WindowControl<corvane::FolderListView> {
public:
    static constexpr int kIndent = 8;
    static constexpr int kItemHeight = 17;

    FolderListView(const ControlDescription& description, HWND parent, HFONT font);

    void ShowEntries(const std::vector<FolderEntry>& entries, int current) override;
    void SetOnOpen(std::function<void(int index)> handler) override {
        onOpen_ = std::move(handler);
    }

    const std::vector<FolderEntry>& Entries() const { return entries_; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Draw(const DRAWITEMSTRUCT& item) const;
    void Open(int index);

    HFONT font_;
    std::vector<FolderEntry> entries_;
    std::function<void(int index)> onOpen_;
};

}  // namespace corvane::win32
