#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "support/testsupport.h"
#include "system/paths.h"

namespace corvane::test {

// The helper program that stands in for encoders, built beside the tests.
inline std::string WinChildPath() {
    const std::string relative = ExecutableFolder() + "\\..\\helpers\\winchild.exe";
    char full[MAX_PATH * 4];
    const DWORD length = ::GetFullPathNameA(relative.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : relative;
}

// A command line starting the helper with `commands`, each quoted.
inline std::string WinChildLine(const std::vector<std::string>& commands) {
    std::string line = "\"" + WinChildPath() + "\"";
    for (const std::string& command : commands) {
        line += " \"" + command + "\"";
    }
    return line;
}

inline bool FileExists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits up to `timeoutMs` for `path` to exist and returns its content.
inline std::optional<std::string> WaitForFile(const std::string& path, int timeoutMs = 20000) {
    for (int waited = 0; !FileExists(path); waited += 10) {
        if (waited >= timeoutMs) {
            return std::nullopt;
        }
        ::Sleep(10);
    }
    return ReadFile(path);
}

// True when the process `pid` has ended, or ends within `timeoutMs`.
inline bool ProcessEnds(DWORD pid, DWORD timeoutMs = 5000) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return true;
    }
    const bool ended = ::WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

}  // namespace corvane::test
