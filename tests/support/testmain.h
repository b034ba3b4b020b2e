#pragma once

#include <functional>

namespace corvane::test {

// Gives the test process its own HOME and XDG_CONFIG_HOME, so no test touches
// the user's settings, initialises GoogleTest and returns what `run` returns.
int RunTestProcess(int& argc, char** argv, const std::function<int()>& run);

}  // namespace corvane::test
