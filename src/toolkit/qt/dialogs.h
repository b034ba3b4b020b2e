#pragma once

#include "window/dialogs.h"

namespace corvane::qt {

// The Qt boxes: QMessageBox with plain text, and Qt's own (non-native) folder
// dialog over its owner, opened at the file system root when nothing is
// preselected.
Dialogs& SystemDialogs();

}  // namespace corvane::qt
