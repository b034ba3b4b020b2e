#pragma once

#include <string>

namespace corvane {

// The system's own text for a Windows error code, without a trailing line
// break, followed by the code in brackets.
std::string SystemErrorText(unsigned long errorCode);

}  // namespace corvane
