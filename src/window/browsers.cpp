/*
 * Keep the state behind the folder list and the drive selector, and pass it to views that draw
 * native controls. TDirectoryListBox holds the current folder, asks VolumeState to enter and scan
 * a new folder, and rebuilds its entries with FolderListEntries before showing them.
 * TDriveComboBox takes the drive table once, keeps a drive string for each entry, and tracks the
 * selected drive. A user's open or pick arrives from the view as an index and runs through
 * RunUserAction with the guard; each successful change raises the change handler.
 */
#include "window/browsers.h"

#include <algorithm>

#include "system/exception.h"
#include "system/folderlisting.h"
#include "system/paths.h"

namespace corvane {

std::vector<FolderEntry> FolderListEntries(const std::string& root, const std::string& directory,
                                           const std::vector<std::string>& subfolders) {
    std::vector<FolderEntry> entries;
    // An empty directory gives no entries at all.
    if (directory.empty()) {
        return entries;
    }
    // As file names: Windows reports a folder in the letter case it was entered with.
    if (root.empty() || !SameFileName(std::string_view(directory).substr(0, root.size()), root)) {
        entries.push_back({directory, directory, 0, FolderEntry::Kind::Current});
    } else {
        // The paths keep the folder's own spelling, so that the current entry's
        // path is the folder itself; the root shows as the drive's root.
        std::string path = directory.substr(0, root.size());
        entries.push_back({path, root, 0, FolderEntry::Kind::Path});
        size_t at = root.size();
        while (at < directory.size()) {
            // Leading or doubled separators are skipped, so no entry gets an empty name.
            if (directory[at] == kPathSeparator) {
                ++at;
                continue;
            }
            // find returns npos for the last component, which min clamps to the end of the string.
            const size_t end = std::min(directory.find(kPathSeparator, at), directory.size());
            const std::string name = directory.substr(at, end - at);
            path = ChildPath(path, name);
            entries.push_back({path, name, entries.back().depth + 1, FolderEntry::Kind::Path});
            at = end;
        }
        // The last entry pushed is the deepest folder; when the directory is the root itself, the
        // root entry becomes Current.
        entries.back().kind = FolderEntry::Kind::Current;
    }
    const int depth = entries.back().depth + 1;
    for (const std::string& name : subfolders) {
        entries.push_back({ChildPath(directory, name), name, depth, FolderEntry::Kind::Subfolder});
    }
    return entries;
}

TDirectoryListBox::TDirectoryListBox(FolderListView& view, VolumeState& volumes)
    : view_(view), volumes_(volumes), directory_(CurrentDirectory().value_or("")) {
    view_.SetOnOpen([this](int index) { OpenEntry(index); });
    if (!directory_.empty()) {
        Rebuild(ReadSubfolders(directory_));
    }
}

void TDirectoryListBox::SetDirectory(const std::string& path) {
    if (path.empty() || SameFileName(path, directory_)) {
        return;
    }
    // The folder is entered and scanned before directory_ changes, so an exception from either
    // leaves the folder and the entries as they were.
    std::string folder = volumes_.Enter(WithoutTrailingSeparator(path));
    FolderScan scan = ScanFolder(folder);
    directory_ = std::move(folder);
    Rebuild(scan.subfolders);
    const auto offer = volumes_.OfferWavFiles(directory_, std::move(scan.wavFiles));
    if (onChange_) {
        onChange_();
    }
}

std::string TDirectoryListBox::Drive() const {
    return volumes_.DriveOf(directory_);
}

void TDirectoryListBox::SetDrive(const std::string& drive) {
    if (drive != Drive()) {
        // SetDirectory does nothing when the drive's current folder is already Directory.
        SetDirectory(volumes_.CurrentFolderOn(drive));
    }
}

void TDirectoryListBox::OpenEntry(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) {
        return;
    }
    // The path is copied because SetDirectory rebuilds entries_, and a reference into it would not
    // survive that.
    const std::string path = entries_[static_cast<size_t>(index)].path;
    RunUserAction(guard_, [this, &path] { SetDirectory(path); });
}

void TDirectoryListBox::Rebuild(const std::vector<std::string>& subfolders) {
    entries_ = FolderListEntries(volumes_.RootOf(Drive()), directory_, subfolders);
    currentEntry_ = -1;
    // FolderListEntries marks at most one entry Current, so this finds it or leaves -1 for an
    // empty list.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].kind == FolderEntry::Kind::Current) {
            currentEntry_ = static_cast<int>(i);
        }
    }
    view_.ShowEntries(entries_, currentEntry_);
}

TDriveComboBox::TDriveComboBox(DriveBoxView& view, VolumeState& volumes)
    : view_(view), volumes_(volumes) {
    std::vector<DriveEntry> entries;
    for (const DriveInfo& drive : volumes_.Drives()) {
        entries.push_back({drive.text, drive.kind, drive.root});
        // drives_ keeps the same order as the shown entries, so a view index is also an index into
        // drives_.
        drives_.push_back(drive.drive);
    }
    view_.ShowEntries(entries);
    if (const auto current = CurrentDirectory()) {
        drive_ = volumes_.DriveOf(*current);
    }
    // EntryOf gives -1 when no drive was found or the drive is not listed, and the box then shows
    // no selection.
    view_.SetItemIndex(EntryOf(drive_));
    view_.SetOnPick([this](int index) { PickEntry(index); });
}

void TDriveComboBox::SetDrive(const std::string& driveOrPath) {
    const std::string drive = volumes_.DriveOf(driveOrPath);
    // With no entry selected, even the same drive is selected again and raises the change event.
    if (view_.ItemIndex() >= 0 && drive == drive_) {
        return;
    }
    drive_ = drive;
    view_.SetItemIndex(EntryOf(drive_));
    RaiseChange();
}

void TDriveComboBox::RaiseInitialChange() {
    RaiseChange();
}

void TDriveComboBox::PickEntry(int index) {
    if (index < 0 || index >= static_cast<int>(drives_.size())) {
        return;
    }
    const std::string drive = drives_[static_cast<size_t>(index)];
    // When the picked drive differs, the change event is raised twice: once by SetDrive and once
    // here.
    RunUserAction(guard_, [this, &drive] {
        SetDrive(drive);
        RaiseChange();
    });
}

const std::string& TDriveComboBox::EntryDrive(int index) const {
    if (index < 0 || index >= static_cast<int>(drives_.size())) {
        // Index 5 on a shorter list gives "List index out of bounds (5)".
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return drives_[static_cast<size_t>(index)];
}

int TDriveComboBox::EntryOf(const std::string& drive) const {
    const auto found = std::find(drives_.begin(), drives_.end(), drive);
    // An empty drive always maps to -1, even when drives_ holds an empty string.
    return found == drives_.end() || drive.empty() ? -1 : static_cast<int>(found - drives_.begin());
}

void TDriveComboBox::RaiseChange() {
    if (onChange_) {
        onChange_();
    }
}

}  // namespace corvane
