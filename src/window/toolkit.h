#pragma once

#include <memory>

#include "system/consolesink.h"
#include "window/description.h"

namespace corvane {

class TControl;
class TForm;

// What a toolkit offers the window: its native controls, made from their
// descriptions. Each control class is made as the interface the window drives
// it through:
//   StatusBar: TStatusBar          PageControl: TPageControl
//   Label: TLabel                  SpeedButton: TSpeedButton
//   CheckBox: TCheckBox            ComboBox: TComboBox (no entries yet)
//   ListBox, FileListBox: NameListView
//   DirectoryListBox: FolderListView
//   DriveComboBox: DriveBoxView
//   TabSheet, Panel, GroupBox, Image: TControl
// with the place, size, texts, hint, fonts, pictures and settings of its
// description; the window itself gives the first states and the tab order.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    // The window described by `form`, hidden; it owns every control made on it.
    virtual std::unique_ptr<TForm> CreateForm(const FormDescription& form) = 0;
    // The control `control` describes, on `parent`: the form or a control made
    // on it before. A page is added behind the pages of its page control.
    virtual TControl& CreateControl(const ControlDescription& control, TControl& parent) = 0;
    // Opens the console window of a shown encoder.
    virtual ConsoleFactory Consoles() = 0;
};

}  // namespace corvane
