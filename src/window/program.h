#pragma once

#include "window/application.h"
#include "window/toolkit.h"

namespace corvane {

// The program's life over a toolkit whose application object is `application`:
// the title, the one main window AacMain shown in its normal state, the message
// loop. An error of the exception family that leaves them is shown with the
// standard error display. Returns 0.
int ProgramEntry(Toolkit& toolkit, TApplication& application);

}  // namespace corvane
