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
    std::string name;  // the text it shows (bytes): the mount point for the root
    int depth = 0;     // indentation level
    Kind kind = Kind::Path;

    bool operator==(const FolderEntry&) const = default;
};

// The entries of a folder list at `directory` on the volume mounted at `drive`:
// the volume's root and each folder down to `directory` (the last one Current),
// then `subfolders`, one level deeper.
std::vector<FolderEntry> FolderListEntries(const std::string& drive, const std::string& directory,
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

    // The mount point of the volume that holds Directory.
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

// What a drive selector's icon shows.
enum class DriveKind { Fixed, Network, Disc };

// The kind of a volume holding the file system `fileSystem`.
DriveKind DriveKindOf(std::string_view fileSystem);

struct DriveEntry {
    std::string text;
    DriveKind kind = DriveKind::Fixed;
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

// The drive selector: one entry per volume of the volume table (taken when the
// selector is created), each its mount point and label. It starts on the
// volume of the current directory.
class TDriveComboBox {
public:
    explicit TDriveComboBox(DriveBoxView& view, VolumeState& volumes = VolumeState::Process());
    TDriveComboBox(const TDriveComboBox&) = delete;
    TDriveComboBox& operator=(const TDriveComboBox&) = delete;

    DriveBoxView& View() const { return view_; }

    // The selected volume's mount point; empty when none is selected.
    const std::string& Drive() const { return drive_; }

    // Takes the volume that holds `mountPointOrPath` (a mount point is its own
    // volume). When an entry is selected and that volume is Drive, nothing
    // happens; otherwise it becomes Drive, its entry is selected (none for a
    // relative path) and the change event is raised.
    void SetDrive(const std::string& mountPointOrPath);

    // The change event that the platform raises once when the selector's window
    // is created. Call it after the handlers are installed.
    void RaiseInitialChange();

    // What a user's pick of entry `index` does, inside the guard: SetDrive to its
    // volume, then the change event once more in any case.
    void PickEntry(int index);

    // The mount point of entry `index`; EStringListError when there is no such entry.
    const std::string& EntryDrive(int index) const;

    // Runs inside the SetDrive or pick that raised it; what it raises leaves them.
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
    void SetGuard(UserActionGuard guard) { guard_ = std::move(guard); }

private:
    int EntryOf(const std::string& drive) const;
    void RaiseChange();

    DriveBoxView& view_;
    std::vector<std::string> mountPoints_;
    std::string drive_;
    std::function<void()> onChange_;
    UserActionGuard guard_;
};

}  // namespace corvane
