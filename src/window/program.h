#pragma once

#include <functional>

namespace corvane {

class TAacMain;

inline constexpr const char* kApplicationTitle = "Corvane 0.5";

// The program entry: the application object and its title, the one main
// window AacMain shown in its normal state, the message loop. An error of the
// exception family that leaves them is shown with the standard error display.
// The arguments are not used: the toolkit's own options (-reverse,
// -stylesheet, ...) do not act either. `shown` runs from the message loop once
// the window is shown. Returns 0.
int ProgramEntry(int argc, char** argv, const std::function<void(TAacMain&)>& shown = {});

}  // namespace corvane
