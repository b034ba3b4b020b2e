#pragma once

#include <windows.h>
// The application's boxes are called MessageBox; Windows' own is called by
// its A name.
#undef MessageBox

#include <string>

#include "window/dialogs.h"

namespace corvane::win32 {

// The Windows boxes: MessageBoxA, and the shell's folder browser
// (SHBrowseForFolderA) rooted at the desktop.
Dialogs& SystemDialogs();

// The folder browser's start: moves `dialog` over the foreground window
// (FolderDialogPosition), then selects `preselect` when it is not empty.
void PlaceFolderDialog(HWND dialog, HWND owner, const std::string& preselect);

}  // namespace corvane::win32
