/*
 * Wraps the Windows calls that locate the running executable and read or change the process's
 * current directory. Failure shows as an empty string, an empty optional or an errno value.
 */
#include "system/paths.h"

#include <direct.h>
#include <windows.h>

#include <cerrno>
#include <vector>

namespace corvane {

std::string ExecutablePath() {
    std::vector<char> buffer(MAX_PATH);
    while (true) {
        const DWORD length =
            ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // GetModuleFileNameA truncates and returns the buffer size when the path does not fit, so
        // equal lengths double the buffer (260, 520, ...) and ask again.
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    const auto cut = path.rfind('\\');
    if (cut == std::string::npos) {
        return {};
    }
    // A drive's root keeps its separator: "C:\".
    return cut == 2 && path[1] == ':' ? path.substr(0, 3) : path.substr(0, cut);
}

std::optional<std::string> CurrentDirectory() {
    const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) {
        return std::nullopt;
    }
    std::vector<char> buffer(needed);
    const DWORD length = ::GetCurrentDirectoryA(needed, buffer.data());
    // The sizing call counts the terminating null and the reading call does not, so a length not
    // below needed means the directory changed in between.
    if (length == 0 || length >= needed) {
        return std::nullopt;
    }
    return std::string(buffer.data(), length);
}

int ChangeDirectory(const std::string& folder) {
    // 0 on success, otherwise the errno that _chdir set.
    return ::_chdir(folder.c_str()) == 0 ? 0 : errno;
}

}  // namespace corvane
