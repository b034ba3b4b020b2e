#pragma once

#include "window/dialogs.h"

namespace corvane::qt {

// The Qt boxes: QMessageBox with plain text, and the FolderPicker, whose tree
// opens at the file system root when nothing is preselected.
Dialogs& SystemDialogs();

}  // namespace corvane::qt
