#pragma once

#include <functional>

namespace corvane {
class TAacMain;
}

namespace corvane::win32 {

// The program over Win32: the common controls and COM made ready, the
// application object, the controls owned by its window, then the program's
// life (ProgramEntry). `shown` runs from the message loop once the window is
// shown. Returns 0.
int Main(const std::function<void(TAacMain&)>& shown = {});

}  // namespace corvane::win32
