#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/win32/window.h"
#include "window/description.h"
#include "window/namelist.h"

namespace corvane::win32 {

// The list box of the file list and the encode list: extended multiple
// selection, owner-drawn without data (LBS_NODATA), so that the box holds only
// the count and the selection, and a list of tens of thousands of names fills
// at once. Each entry shows its name and, while marked, its mark's picture; a
// tooltip tells the entry's state under the pointer ("failed: " and the reason).
class NameListView : public WindowControl<corvane::NameListView> {
public:
    NameListView(const ControlDescription& description, HWND parent, HFONT font);
    ~NameListView() override;

    void ShowNames(const std::vector<std::string>& names,
                   const std::vector<EntryMark>& marks) override;
    void EntryMarked(int row) override;
    void MarksCleared() override;

    bool Selected(int index) const override;
    void SetSelected(int index, bool selected) override;
    void SelectOnly(const std::vector<int>& rows) override;
    int SelectedCount() const override;
    const std::vector<char>& SelectionFlags() const override;
    // Whenever the list holds entries and none has the focus, the first one
    // takes it; so -1 means the list is empty.
    int ItemIndex() const override;
    void SetItemIndex(int index) override;

    void BeginReset() override;
    void EndReset(const std::vector<char>& selected, int current) override;
    void BeginInsert(int row) override;
    void EndInsert(int row) override;
    void BeginRemove(int row) override;
    void EndRemove(int row) override;

    void SetOnDblClick(std::function<void()> handler) override { onDblClick_ = std::move(handler); }

    int Count() const;
    // What the tooltip says of entry `row`: its state, empty while unmarked.
    std::string StateText(int row) const;
    // What screen readers and other tools read for entry `row`: its name, and
    // its state when it is marked ("b.wav, failed: exit code 3").
    std::string EntryText(int row) const;
    HWND Tooltip() const { return tooltip_; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Draw(const DRAWITEMSTRUCT& item) const;
    void SelectRuns(const std::vector<char>& flags, int count);
    void KeepCurrent();
    int Caret() const;
    void PlaceCaret(int caret);
    const EntryMark& Mark(int row) const;

    HFONT font_;
    const std::vector<std::string>* names_ = nullptr;
    const std::vector<EntryMark>* marks_ = nullptr;
    mutable std::vector<char> flags_;
    HWND tooltip_ = nullptr;
    int tipRow_ = -1;
    // The focused entry before an insert or removal: the box leaves its caret
    // at the same position, the list wants it on the same entry.
    int caretBefore_ = -1;
    std::string tipText_;
    std::function<void()> onDblClick_;
};

}  // namespace corvane::win32
