#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system/useraction.h"
#include "system/volumes.h"
#include "window/controls.h"

namespace corvane {

// One entry of the folder list.
struct FolderEntry {
    enum class Kind { Path, Current, Subfolder };

    std::string path;  // the folder the entry opens
    std::string name;  // the text it shows (bytes): the drive's root folder for the root
    int depth = 0;     // indentation level
    Kind kind = Kind::Path;

    bool operator==(const FolderEntry&) const = default;
};

// The entries of a folder list at `directory` on the drive whose top folder is
// `root`: the root and each folder down to `directory` (the last one Current),
// then `subfolders`, one level deeper.
std::vector<FolderEntry> FolderListEntries(const std::string& root, const std::string& directory,
                                           const std::vector<std::string>& subfolders);

// The native list box that shows a folder list's entries, indented by depth,
// with an icon for each kind. A double click on an entry, or Enter on the
// focused one, asks to open it.
class FolderListView : public TControl {
public:
    // Shows `entries`, with the entry `current` (-1: none) focused, selected
    // and scrolled into view.
    virtual void ShowEntries(const std::vector<FolderEntry>& entries, int current) = 0;
    virtual void SetOnOpen(std::function<void(int index)> handler) = 0;
};

// The folder list. Its folder is the process's current directory after each
// change; a double click on an entry, or Enter, opens that entry's folder.
class TDirectoryListBox {
public:
    explicit TDirectoryListBox(FolderListView& view, VolumeState& volumes = VolumeState::Process());
    TDirectoryListBox(const TDirectoryListBox&) = delete;
    TDirectoryListBox& operator=(const TDirectoryListBox&) = delete;

    FolderListView& View() const { return view_; }

    // The current folder, as the platform reported it on entering; at creation
    // the current directory (empty when it could not be read).
    const std::string& Directory() const { return directory_; }

    // An empty path, or one equal to Directory (as file names), does nothing.
    // Otherwise the folder (a trailing separator dropped) is entered, Directory
    // becomes the folder as the platform then reports it, the entries are
    // rebuilt and the change event is raised. A folder that cannot be entered
    // raises EInOutError and the list stays as it was.
    void SetDirectory(const std::string& path);

    // The drive that holds Directory.
    std::string Drive() const;
    // When `drive` differs from Drive, opens the platform's current folder on it.
    void SetDrive(const std::string& drive);

    const std::vector<FolderEntry>& Entries() const { return entries_; }
    // The index of the current folder's entry; -1 when there are no entries.
    int CurrentEntry() const { return currentEntry_; }

    // What a double click on entry `index` or Enter on it does: opens its folder,
    // inside the guard.
    void OpenEntry(int index);

    // Raised after each successful change of folder, and at no other time. It
    // runs inside the SetDirectory that caused it; what it raises leaves SetDirectory.
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
    void SetGuard(UserActionGuard guard) { guard_ = std::move(guard); }

private:
    void Rebuild(const std::vector<std::string>& subfolders);

    FolderListView& view_;
    VolumeState& volumes_;
    std::string directory_;
    std::vector<FolderEntry> entries_;
    int currentEntry_ = -1;
    std::function<void()> onChange_;
    UserActionGuard guard_;
};

struct DriveEntry {
    std::string text;
    DriveKind kind = DriveKind::Fixed;
    std::string root;  // the drive's top folder, for a toolkit that asks the system for its icon

    bool operator==(const DriveEntry&) const = default;
};

// The native combo box of the drive selector: a drop-down list of entries,
// each drawn with the icon of its kind. A user's pick, with the mouse or the
// keyboard, arrives as the picked entry's index.
class DriveBoxView : public TControl {
public:
    virtual void ShowEntries(const std::vector<DriveEntry>& entries) = 0;
    virtual int ItemIndex() const = 0;
    // -1 selects no entry.
    virtual void SetItemIndex(int index) = 0;
    virtual void SetOnPick(std::function<void(int index)> handler) = 0;
};

// The drive selector: one entry per drive of the drive table (taken when the
// selector is created). It starts on the drive of the current directory.
class TDriveComboBox {
public:
    explicit TDriveComboBox(DriveBoxView& view, VolumeState& volumes = VolumeState::Process());
    TDriveComboBox(const TDriveComboBox&) = delete;
    TDriveComboBox& operator=(const TDriveComboBox&) = delete;

    DriveBoxView& View() const { return view_; }

    // The selected drive; empty when none is selected.
    const std::string& Drive() const { return drive_; }

    // Takes the drive that holds `driveOrPath` (a drive holds itself). When an
    // entry is selected and that drive is Drive, nothing happens; otherwise it
    // becomes Drive, its entry is selected (none for a path on no drive, or a
    // drive not listed) and the change event is raised.
    void SetDrive(const std::string& driveOrPath);

    // The change event that the platform raises once when the selector's window
    // is created. Call it after the handlers are installed.
    void RaiseInitialChange();

    // What a user's pick of entry `index` does, inside the guard: SetDrive to its
    // drive, then the change event once more in any case.
    void PickEntry(int index);

    // The drive of entry `index`; EStringListError when there is no such entry.
    const std::string& EntryDrive(int index) const;

    // Runs inside the SetDrive or pick that raised it; what it raises leaves them.
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
    void SetGuard(UserActionGuard guard) { guard_ = std::move(guard); }

private:
    int EntryOf(const std::string& drive) const;
    void RaiseChange();

    DriveBoxView& view_;
    VolumeState& volumes_;
    std::vector<std::string> drives_;
    std::string drive_;
    std::function<void()> onChange_;
    UserActionGuard guard_;
};

}  // namespace corvane
