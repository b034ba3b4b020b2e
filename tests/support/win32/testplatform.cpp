#include "support/testplatform.h"

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace corvane::test {

// Without a console the run-time library would end GoogleTest's lines with
// CR LF, and test discovery would take the CR into every test's name.
void PrepareTestProcess() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // No error boxes: a test that makes a process fail must not wait for a click.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

std::string MakeTempFolder() {
    char base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH) {
        throw std::runtime_error("GetTempPathA failed");
    }
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::string folder = std::string(base) + "corvane-test-" +
                                   std::to_string(::GetCurrentProcessId()) + "-" +
                                   std::to_string(::GetTickCount() + attempt);
        if (::CreateDirectoryA(folder.c_str(), nullptr)) {
            return folder;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

void SetTestEnvironment(const std::string& name, const std::string& value) {
    ::_putenv((name + "=" + value).c_str());
}

}  // namespace corvane::test
