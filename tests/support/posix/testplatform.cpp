/*
 * POSIX side of the test platform: nothing to prepare, temporary folders made by mkdtemp, and
 * environment values set with setenv, overwriting any earlier value.
 */
#include "support/testplatform.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace corvane::test {

void PrepareTestProcess() {}

std::string MakeTempFolder() {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
    // pattern; the returned string is that filled-in copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return buffer.data();
}

void SetTestEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace corvane::test
