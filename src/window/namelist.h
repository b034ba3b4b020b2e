#pragma once

#include <climits>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/progress.h"
#include "system/useraction.h"
#include "system/volumes.h"
#include "window/controls.h"

namespace corvane {

// The native list box that shows a NameList: extended multiple selection, a
// double-click event. It shows the list's names (raw bytes, decoded for showing)
// with each entry's mark, and keeps, as a native list box does, each entry's
// selection flag and the focus; a list box that has entries and no focus gives
// it to the first one. The list tells it of every change of its names, between
// Begin and End, and of its marks.
class NameListView : public TControl {
public:
    // The names and marks shown (no marks: none is marked); they belong to the
    // list and outlive the view's use of them.
    virtual void ShowNames(const std::vector<std::string>& names,
                           const std::vector<EntryMark>& marks) = 0;
    virtual void EntryMarked(int row) = 0;
    virtual void MarksCleared() = 0;

    virtual bool Selected(int index) const = 0;
    virtual void SetSelected(int index, bool selected) = 0;
    // Selects exactly `rows` (ascending, no repeats) in one step.
    virtual void SelectOnly(const std::vector<int>& rows) = 0;
    virtual int SelectedCount() const = 0;
    // One flag per entry, in entry order.
    virtual const std::vector<char>& SelectionFlags() const = 0;
    // The entry that has the focus, -1 when there is none.
    virtual int ItemIndex() const = 0;
    // Moves the focus to entry `index` without changing the selection.
    virtual void SetItemIndex(int index) = 0;

    // All names are rewritten; afterwards `selected` (one flag per new entry; a
    // short one leaves the rest clear) are selected and `current` has the focus
    // (-1: none given).
    virtual void BeginReset() = 0;
    virtual void EndReset(const std::vector<char>& selected, int current) = 0;
    // One name is inserted before entry `row`, not selected.
    virtual void BeginInsert(int row) = 0;
    virtual void EndInsert(int row) = 0;
    virtual void BeginRemove(int row) = 0;
    virtual void EndRemove(int row) = 0;

    // Raised by a double click of the left button anywhere in the list.
    virtual void SetOnDblClick(std::function<void()> handler) = 0;
};

// The names of a list box, apart from the native list box that shows them:
// the common part of the file list and the encode list.
class NameList {
public:
    explicit NameList(NameListView& view);
    virtual ~NameList() = default;
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;

    NameListView& View() const { return view_; }

    int Count() const { return static_cast<int>(names_.size()); }
    // The raw name of entry `index`; EStringListError when there is no such entry.
    const std::string& Item(int index) const;
    const std::vector<std::string>& Items() const { return names_; }

    // Whether entry `index` is selected; EStringListError when there is no such entry.
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    // Selects exactly the entries `rows` (any order, repeats allowed) in one step.
    void SelectOnly(std::vector<int> rows);
    int SelectedCount() const { return view_.SelectedCount(); }

    // The entry that has the focus, -1 when there is none: only when the list is empty.
    int ItemIndex() const { return view_.ItemIndex(); }
    // Moves the focus to entry `index` without changing the selection.
    void SetItemIndex(int index);

    // Where entry `index` stands in the run last started, shown beside its name;
    // an index that names no entry is passed over. Every change of the names
    // clears the marks.
    void MarkEntry(int index, const EntryMark& mark);
    const EntryMark& EntryMarkOf(int index) const;

    // Runs inside the guard.
    void SetOnDblClick(std::function<void()> handler) { onDblClick_ = std::move(handler); }
    void SetGuard(UserActionGuard guard) { guard_ = std::move(guard); }

protected:
    struct Rebuilt {
        std::vector<char> selected;  // per entry of the new names; empty: none selected
        int current = -1;
    };
    // Rewrites all entries in one step: `edit` changes the names in place and says
    // which of the new entries are selected and which has the focus.
    void RebuildEntries(
        const std::function<Rebuilt(std::vector<std::string>& names,
                                    const std::vector<char>& selected, int current)>& edit);
    // Inserts one entry, not selected, before entry `row`.
    void InsertEntry(int row, std::string name);
    void RemoveEntry(int row);
    void CheckIndex(int index) const;

private:
    void ClearMarks();

    NameListView& view_;
    std::vector<std::string> names_;
    std::vector<EntryMark> marks_;  // empty while no entry is marked
    std::function<void()> onDblClick_;
    UserActionGuard guard_;
};

// The encode list: a sorted list box with extended multiple selection. Its
// entries are always in list order (CompareListOrder), an added name going
// after any equal entries. It accepts duplicates. Adding beyond its capacity
// raises EStringListError "Unable to insert a line".
class TListBox : public NameList {
public:
    // The most entries an index can reach.
    static constexpr int kMaxCapacity = INT_MAX;

    explicit TListBox(NameListView& view, int capacity = kMaxCapacity);

    int Capacity() const { return capacity_; }

    // Inserts `name` at its sorted place and returns that index.
    int Add(const std::string& name);
    // The same entries, selection and focus as Add for each name in turn, in one
    // step. When the list fills up, the names before the first that does not fit
    // are added and EStringListError follows.
    void AddNames(std::vector<std::string> names);

    // The index of the first entry equal to `name` byte for byte, -1 when none:
    // what comparing with every entry from index 0 upward finds, by binary search.
    int IndexOf(std::string_view name) const;

    void Delete(int index);
    // The same entries as deleting every selected entry from the last index down,
    // in one pass.
    void DeleteSelected();
    void Clear();

    static constexpr const char* kFullMessage = "Unable to insert a line";

private:
    int capacity_;
};

// The file list: the names of the files in one folder that match "*.wav", with
// extended multiple selection. The names are read when the list enters a folder
// (and when it is created, from the current directory) and at no other time;
// within a folder list's change event they come from the folder list's read of
// the same folder (VolumeState::OfferWavFiles).
class TFileListBox : public NameList {
public:
    explicit TFileListBox(NameListView& view, VolumeState& volumes = VolumeState::Process());

    static constexpr const char* kMask = "*.wav";

    // The folder shown, as the platform reported it on entering; empty when the
    // current directory could not be read at creation.
    const std::string& Directory() const { return directory_; }

    // When `drive` is not the volume of Directory, shows the platform's current
    // folder on `drive` (as ApplyFilePath); otherwise nothing.
    void SetDrive(const std::string& drive);

    // An empty path does nothing; a path equal to Directory (as file names) does
    // nothing; any other is entered and its names read. A folder that cannot be
    // entered raises EInOutError and the list stays as it was.
    void ApplyFilePath(const std::string& path);

private:
    void ShowFiles(std::vector<std::string> names);

    VolumeState& volumes_;
    std::string directory_;
};

}  // namespace corvane
