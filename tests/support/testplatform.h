#pragma once

#include <string>

namespace corvane::test {

// What the test support needs of the platform.

// Readies the test process before GoogleTest starts.
void PrepareTestProcess();

// A new, empty folder under the system's temporary folder, private to the user.
std::string MakeTempFolder();

void SetTestEnvironment(const std::string& name, const std::string& value);

}  // namespace corvane::test
