#pragma once

#include <functional>

#include "window/application.h"
#include "window/toolkit.h"

namespace corvane {

class TAacMain;

// The program's life over a toolkit whose application object is `application`:
// the title, the one main window AacMain shown as the application's
// ShowMainForm decides, the message loop. An error of the exception family
// that leaves them is shown with the standard error display. `shown` runs
// from the message loop once the window is shown. Returns 0.
int ProgramEntry(Toolkit& toolkit, TApplication& application,
                 const std::function<void(TAacMain&)>& shown = {});

}  // namespace corvane
