/*
 * NameList holds the names and their marks, while the view holds selection and focus. Every change
 * to the names goes through RebuildEntries, InsertEntry or RemoveEntry, which bracket the edit
 * with the view's Begin and End calls and drop the marks. TListBox keeps its names in list order,
 * so binary search finds both insertion points and matches. TFileListBox replaces its names with a
 * folder's wav listing whenever it enters a folder.
 */
#include "window/namelist.h"

#include <algorithm>

#include "system/exception.h"
#include "system/folderlisting.h"
#include "system/paths.h"

namespace corvane {

NameList::NameList(NameListView& view) : view_(view) {
    // The view receives the vectors by reference once and reads them in place from then on.
    view_.ShowNames(names_, marks_);
    view_.SetOnDblClick([this] {
        // A double click without a handler does nothing; one with a handler runs inside the guard.
        if (onDblClick_) {
            RunUserAction(guard_, onDblClick_);
        }
    });
}

void NameList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    }
}

const std::string& NameList::Item(int index) const {
    CheckIndex(index);
    return names_[static_cast<size_t>(index)];
}

bool NameList::Selected(int index) const {
    CheckIndex(index);
    return view_.Selected(index);
}

void NameList::SetSelected(int index, bool selected) {
    CheckIndex(index);
    view_.SetSelected(index, selected);
}

void NameList::SelectOnly(std::vector<int> rows) {
    // Sorting and removing repeats give the ascending, distinct rows the view requires; for
    // example, {5, 2, 2} becomes {2, 5}. Checking the first and last row then covers every row
    // between them.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (!rows.empty()) {
        CheckIndex(rows.front());
        CheckIndex(rows.back());
    }
    view_.SelectOnly(rows);
}

void NameList::SetItemIndex(int index) {
    CheckIndex(index);
    view_.SetItemIndex(index);
}

void NameList::MarkEntry(int index, const EntryMark& mark) {
    // Out-of-range indexes are passed over silently rather than raising, unlike CheckIndex.
    if (index < 0 || index >= Count()) {
        return;
    }
    if (marks_.empty()) {
        // marks_ is sized only on the first mark, which keeps it empty while nothing is marked.
        marks_.resize(names_.size());
    }
    marks_[static_cast<size_t>(index)] = mark;
    view_.EntryMarked(index);
}

const EntryMark& NameList::EntryMarkOf(int index) const {
    static const EntryMark kNoMark;
    // Any index past marks_, including every index while no entry is marked, gets the default
    // mark.
    return index < 0 || index >= static_cast<int>(marks_.size())
               ? kNoMark
               : marks_[static_cast<size_t>(index)];
}

void NameList::ClearMarks() {
    if (!marks_.empty()) {
        marks_.clear();
        view_.MarksCleared();
    }
}

void NameList::RebuildEntries(
    const std::function<Rebuilt(std::vector<std::string>& names, const std::vector<char>& selected,
                                int current)>& edit) {
    // The focus and selection flags are read before the reset, because EndReset replaces both.
    const int current = view_.ItemIndex();
    view_.BeginReset();
    const Rebuilt rebuilt = edit(names_, view_.SelectionFlags(), current);
    marks_.clear();
    view_.EndReset(rebuilt.selected, rebuilt.current);
}

void NameList::InsertEntry(int row, std::string name) {
    // Positions shift on insert or remove, so the old marks would point at the wrong entries.
    ClearMarks();
    view_.BeginInsert(row);
    names_.insert(names_.begin() + row, std::move(name));
    view_.EndInsert(row);
}

void NameList::RemoveEntry(int row) {
    ClearMarks();
    view_.BeginRemove(row);
    names_.erase(names_.begin() + row);
    view_.EndRemove(row);
}

TListBox::TListBox(NameListView& view, int capacity) : NameList(view), capacity_(capacity) {}

int TListBox::Add(const std::string& name) {
    // The capacity is checked before anything changes, so a full list stays unchanged.
    if (Count() >= capacity_) {
        throw EStringListError(kFullMessage);
    }
    const auto& names = Items();
    // upper_bound places the name after equal entries; adding b to [a, b, b, c] gives row 3.
    const int row = static_cast<int>(
        std::upper_bound(names.begin(), names.end(), name, ListOrderLess()) - names.begin());
    InsertEntry(row, name);
    return row;
}

void TListBox::AddNames(std::vector<std::string> names) {
    if (names.empty()) {
        return;
    }
    // Names past the remaining room are dropped, the rest are still added, and the error is raised
    // only after the list has been updated.
    const size_t room = static_cast<size_t>(capacity_ - Count());
    const bool full = names.size() > room;
    if (full) {
        names.resize(room);
    }
    if (!names.empty()) {
        // The first name is kept before sorting, which may move it, because it decides the focus
        // when the list was empty.
        const std::string firstAdded = names.front();
        if (!std::is_sorted(names.begin(), names.end(), ListOrderLess())) {
            std::stable_sort(names.begin(), names.end(), ListOrderLess());
        }
        RebuildEntries([&](std::vector<std::string>& entries, const std::vector<char>& selected,
                           int current) {
            std::vector<std::string> merged;
            merged.reserve(entries.size() + names.size());
            Rebuilt rebuilt;
            rebuilt.selected.reserve(entries.size() + names.size());
            size_t old = 0;
            size_t added = 0;
            // This is a merge of two sorted runs. Only a strictly smaller added name goes first,
            // so equal old entries stay ahead of it. Old entries keep their selection flags, added
            // ones start unselected, and the focus follows its old entry to that entry's new row.
            while (old < entries.size() || added < names.size()) {
                // An added name goes after the entries equal to it, as Add puts it.
                const bool takeAdded =
                    added < names.size() &&
                    (old == entries.size() || CompareListOrder(names[added], entries[old]) < 0);
                if (takeAdded) {
                    merged.push_back(std::move(names[added++]));
                    rebuilt.selected.push_back(0);
                } else {
                    if (static_cast<int>(old) == current) {
                        rebuilt.current = static_cast<int>(merged.size());
                    }
                    merged.push_back(std::move(entries[old]));
                    rebuilt.selected.push_back(old < selected.size() ? selected[old] : 0);
                    ++old;
                }
            }
            entries = std::move(merged);
            if (current == -1) {
                // Into an empty list: the first name added took the focus and kept it.
                rebuilt.current = static_cast<int>(
                    std::lower_bound(entries.begin(), entries.end(), firstAdded, ListOrderLess()) -
                    entries.begin());
            }
            return rebuilt;
        });
    }
    if (full) {
        throw EStringListError(kFullMessage);
    }
}

int TListBox::IndexOf(std::string_view name) const {
    const auto& names = Items();
    // lower_bound gives the first entry not less than the name; an exact byte-for-byte comparison
    // then decides whether it matches.
    const auto found = std::lower_bound(names.begin(), names.end(), name, ListOrderLess());
    if (found == names.end() || *found != name) {
        return -1;
    }
    return static_cast<int>(found - names.begin());
}

void TListBox::Delete(int index) {
    CheckIndex(index);
    RemoveEntry(index);
}

void TListBox::DeleteSelected() {
    if (SelectedCount() == 0) {
        return;
    }
    RebuildEntries(
        [](std::vector<std::string>& entries, const std::vector<char>& selected, int current) {
            // The loop compacts kept entries to the front in place. keptBeforeCurrent becomes the
            // new row of the focused entry, or of the entry that follows it. For example, with a,
            // b, c, d, where b and c are selected and c has the focus, it becomes 1, so d gets the
            // focus.
            size_t kept = 0;
            int keptBeforeCurrent = -1;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (static_cast<int>(i) == current) {
                    keptBeforeCurrent = static_cast<int>(kept);
                }
                if (i < selected.size() && selected[i] != 0) {
                    continue;
                }
                if (kept != i) {
                    entries[kept] = std::move(entries[i]);
                }
                ++kept;
            }
            entries.resize(kept);
            Rebuilt rebuilt;
            // The focus stays on its entry, or moves to the one that took its place.
            rebuilt.current = std::min(keptBeforeCurrent, static_cast<int>(kept) - 1);
            return rebuilt;
        });
}

void TListBox::Clear() {
    if (Count() == 0) {
        return;
    }
    RebuildEntries([](std::vector<std::string>& entries, const std::vector<char>&, int) {
        entries.clear();
        return Rebuilt{};
    });
}

TFileListBox::TFileListBox(NameListView& view, VolumeState& volumes)
    : NameList(view), volumes_(volumes), directory_(CurrentDirectory().value_or("")) {
    if (!directory_.empty()) {
        ShowFiles(ReadWavFiles(directory_));
    }
}

void TFileListBox::SetDrive(const std::string& drive) {
    if (drive != volumes_.DriveOf(directory_)) {
        ApplyFilePath(volumes_.CurrentFolderOn(drive));
    }
}

void TFileListBox::ApplyFilePath(const std::string& path) {
    if (path.empty() || SameFileName(path, directory_)) {
        return;
    }
    // Entering the folder or reading it may raise before directory_ changes. Names already read
    // for this folder by the folder list are taken instead of reading again.
    std::string folder = volumes_.Enter(WithoutTrailingSeparator(path));
    std::optional<std::vector<std::string>> offered = volumes_.TakeWavFiles(folder);
    std::vector<std::string> names = offered ? std::move(*offered) : ReadWavFiles(folder);
    directory_ = std::move(folder);
    ShowFiles(std::move(names));
}

void TFileListBox::ShowFiles(std::vector<std::string> names) {
    // The new listing starts with no selection and no focus given.
    RebuildEntries([&names](std::vector<std::string>& entries, const std::vector<char>&, int) {
        entries = std::move(names);
        return Rebuilt{};
    });
}

}  // namespace corvane
