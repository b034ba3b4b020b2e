/*
 * Maps the window layer's controls to the Qt widgets behind them, so tests can check geometry,
 * pixels and focus and deliver input as events. Each overload uses dynamic_cast and therefore
 * returns null when the control is not backed by that Qt class.
 */
#pragma once

#include "toolkit/qt/combobox.h"
#include "toolkit/qt/controls.h"
#include "toolkit/qt/drivebox.h"
#include "toolkit/qt/folderlistview.h"
#include "toolkit/qt/label.h"
#include "toolkit/qt/namelistview.h"
#include "toolkit/qt/pagecontrol.h"
#include "toolkit/qt/speedbutton.h"
#include "toolkit/qt/statusbar.h"
#include "window/browsers.h"
#include "window/namelist.h"

namespace corvane::test {

// The Qt control behind a control of the window, for what only Qt shows:
// geometry, fonts, hints, focus, pixels, and input delivered as events.
inline QWidget* Native(TControl* control) {
    return dynamic_cast<QWidget*>(control);
}
inline qt::Form* Native(TForm* form) {
    return dynamic_cast<qt::Form*>(form);
}
inline qt::Label* Native(TLabel* label) {
    return dynamic_cast<qt::Label*>(label);
}
inline qt::CheckBox* Native(TCheckBox* box) {
    return dynamic_cast<qt::CheckBox*>(box);
}
inline qt::ComboBox* Native(TComboBox* box) {
    return dynamic_cast<qt::ComboBox*>(box);
}
inline qt::SpeedButton* Native(TSpeedButton* button) {
    return dynamic_cast<qt::SpeedButton*>(button);
}
inline qt::StatusBar* Native(TStatusBar* bar) {
    return dynamic_cast<qt::StatusBar*>(bar);
}
inline qt::PageControl* Native(TPageControl* pages) {
    return dynamic_cast<qt::PageControl*>(pages);
}
// Lists, folder lists and drive boxes reach their widget through View(), so the cast is applied to
// that object rather than to the control.
inline qt::NameListView* Native(const NameList* list) {
    return dynamic_cast<qt::NameListView*>(&list->View());
}
inline qt::FolderListView* Native(const TDirectoryListBox* list) {
    return dynamic_cast<qt::FolderListView*>(&list->View());
}
inline qt::DriveBox* Native(const TDriveComboBox* box) {
    return dynamic_cast<qt::DriveBox*>(&box->View());
}

}  // namespace corvane::test
