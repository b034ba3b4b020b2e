/*
 * Wires four browser and list controls, each built over its own Qt widget, into a window object
 * whose methods repeat the main window's handlers, and adds helpers that feed synthetic mouse and
 * key events to Qt views. The constructor gives every control one guard that routes user-driven
 * actions through Guard, so an Exception becomes a message in errors, and it connects the change
 * and double-click callbacks to the handlers. Folder changes are only counted until FormShow sets
 * LastDir. After that, each one rereads the file list and empties the destination list.
 */
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "system/exception.h"
#include "system/volumes.h"
#include "toolkit/qt/drivebox.h"
#include "toolkit/qt/folderlistview.h"
#include "toolkit/qt/namelistview.h"
#include "window/browsers.h"
#include "window/namelist.h"

namespace corvane::test {

// Each browser and list of the window over its Qt control, `view`, which is
// made first and goes last.
template <typename View>
struct WithView {
    View view;
};

// WithView comes first in each base list, so the widget exists before the T base constructor takes
// a reference to it; swapping the two bases would pass an unbuilt widget.
struct QtDriveComboBox : WithView<qt::DriveBox>, TDriveComboBox {
    explicit QtDriveComboBox(VolumeState& volumes) : TDriveComboBox(view, volumes) {}
};

struct QtDirectoryListBox : WithView<qt::FolderListView>, TDirectoryListBox {
    explicit QtDirectoryListBox(VolumeState& volumes) : TDirectoryListBox(view, volumes) {}
};

struct QtFileListBox : WithView<qt::NameListView>, TFileListBox {
    explicit QtFileListBox(VolumeState& volumes) : TFileListBox(view, volumes) {}
};

struct QtListBox : WithView<qt::NameListView>, TListBox {
    explicit QtListBox(int capacity = TListBox::kMaxCapacity) : TListBox(view, capacity) {}
};

// A stand-in for the main window: the four browser controls wired to the six
// handlers, each written step by step as the window writes them. `LastDir` is
// empty until FormShow, where the window creates its settings record.
class BrowserWindow {
public:
    // Handlers are installed before RaiseInitialChange, so the initial drive change reaches
    // DriveComboBoxChange; a folder change it sets off finds LastDir empty and is only counted.
    explicit BrowserWindow(VolumeState& volumes, int capacity = TListBox::kMaxCapacity)
        : DriveComboBox(volumes),
          DirectoryListBox(volumes),
          FileListBox(volumes),
          DestList(capacity) {
        // One guard serves all four controls, so an Exception from any action they run is recorded
        // in errors rather than propagated.
        const UserActionGuard guard = [this](const std::function<void()>& action) {
            Guard(action);
        };
        DriveComboBox.SetGuard(guard);
        DirectoryListBox.SetGuard(guard);
        FileListBox.SetGuard(guard);
        DestList.SetGuard(guard);
        DriveComboBox.SetOnChange([this] {
            ++driveChanges;
            DriveComboBoxChange();
        });
        DirectoryListBox.SetOnChange([this] {
            ++folderChanges;
            DirectoryListBoxChange();
        });
        FileListBox.SetOnDblClick([this] { FileListBoxDblClick(); });
        DestList.SetOnDblClick([this] { RemoveBtnClick(); });
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 &DriveComboBox.view, &DirectoryListBox.view, &FileListBox.view, &DestList.view}) {
            // A size and a shown window give the rows on-screen rectangles, which Click and
            // DoubleClick aim at.
            widget->resize(200, 400);
            widget->show();
        }
        DriveComboBox.RaiseInitialChange();
    }

    void DriveComboBoxChange() { DirectoryListBox.SetDrive(DriveComboBox.Drive()); }

    void DirectoryListBoxChange() {
        if (!LastDir) {
            ++changesBeforeShow;
            return;
        }
        // Order matters: the file list takes the drive, LastDir takes the folder, the file list
        // rereads it, and only then is the destination list emptied, so every folder change after
        // FormShow discards the chosen names.
        FileListBox.SetDrive(DirectoryListBox.Drive());
        *LastDir = DirectoryListBox.Directory();
        FileListBox.ApplyFilePath(*LastDir);
        DestList.Clear();
    }

    // Add Selected. The file list's names are distinct (one folder's listing), so
    // collecting the missing ones and adding them in one step gives what adding
    // each at once would.
    void FileListBoxDblClick() {
        if (FileListBox.ItemIndex() == -1) {
            return;
        }
        std::vector<std::string> names;
        for (int i = 0; i < FileListBox.Count(); ++i) {
            // IndexOf matches case exactly. Example: with charlie.WAV and delta.wav listed and
            // rows 1, 2 and 4 selected, names becomes bravo.wav and echo.wav.
            if (FileListBox.Selected(i) && DestList.IndexOf(FileListBox.Item(i)) == -1) {
                names.push_back(FileListBox.Item(i));
            }
        }
        // A full list makes AddNames throw, keeping what it already added; the caller's Guard
        // records the error.
        DestList.AddNames(std::move(names));
    }

    void AddAllBtnClick() {
        DestList.Clear();
        DestList.AddNames(FileListBox.Items());
    }

    void RemoveBtnClick() {
        if (DestList.ItemIndex() == -1) {
            return;
        }
        DestList.DeleteSelected();
    }

    void RemoveAllBtnClick() { DestList.Clear(); }

    // The show step's part that positions the browsers at the stored folder.
    void FormShow(const std::string& storedLastDir) {
        // Under Guard, an empty stored folder lands in errors. LastDir is set before the check, so
        // later folder changes are handled anyway.
        Guard([&] {
            LastDir = storedLastDir;
            // The copy keeps the stored folder for SetDirectory, since SetDrive can set off a
            // folder change whose handler overwrites *LastDir.
            const std::string copy = *LastDir;
            if (LastDir->empty()) {
                throw ERangeError("LastDir is empty");
            }
            DriveComboBox.SetDrive(*LastDir);
            DirectoryListBox.SetDirectory(copy);
            FileListBox.ApplyFilePath(*LastDir);
        });
    }

    void Guard(const std::function<void()>& action) {
        try {
            action();
        } catch (const Exception& error) {
            errors.push_back(error.Message());
        }
    }

    std::vector<std::string> errors;
    int driveChanges = 0;
    int folderChanges = 0;
    int changesBeforeShow = 0;
    std::optional<std::string> LastDir;

    QtDriveComboBox DriveComboBox;
    QtDirectoryListBox DirectoryListBox;
    QtFileListBox FileListBox;
    QtListBox DestList;
};

inline void SendMouse(QAbstractItemView& view, QEvent::Type type, const QPoint& at,
                      Qt::KeyboardModifiers modifiers) {
    // Buttons still held after the event: none on release, the left button otherwise.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, buttons,
                      modifiers);
    QApplication::sendEvent(view.viewport(), &event);
}

// The events of a left double click on entry `row`, as the platform delivers them.
inline void DoubleClick(QAbstractItemView& view, int row,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QModelIndex index = view.model()->index(row, 0);
    // Scrolling first puts the row's centre inside the viewport.
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    SendMouse(view, QEvent::MouseButtonPress, at, modifiers);
    SendMouse(view, QEvent::MouseButtonRelease, at, modifiers);
    SendMouse(view, QEvent::MouseButtonDblClick, at, modifiers);
    SendMouse(view, QEvent::MouseButtonRelease, at, modifiers);
}

// With Shift a click extends the selection and with Ctrl it toggles the entry, as the selection
// test shows.
inline void Click(QAbstractItemView& view, int row,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QModelIndex index = view.model()->index(row, 0);
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    SendMouse(view, QEvent::MouseButtonPress, at, modifiers);
    SendMouse(view, QEvent::MouseButtonRelease, at, modifiers);
}

inline void PressKey(QWidget& widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

}  // namespace corvane::test
