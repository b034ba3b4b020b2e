/*
 * Finds the running executable's path through /proc/self/exe, and reads or changes the current
 * directory, growing buffers as needed.
 */
#include "system/paths.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace corvane {

std::string ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    while (true) {
        // readlink neither adds a terminating null nor reports truncation, so a result that fills
        // the buffer may be cut short; the buffer doubles until the length falls below its size.
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    const auto cut = path.rfind('/');
    if (cut == std::string::npos) {
        return {};
    }
    // "/usr/bin/app" gives "/usr/bin", "/app" gives "/", and a path with no '/' (such as the empty
    // result of a failed readlink) gives an empty string.
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

std::optional<std::string> CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    // Only ERANGE, a buffer too small, retries with double the size.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

// 0 on success, otherwise the errno of the failed chdir.
int ChangeDirectory(const std::string& folder) {
    return ::chdir(folder.c_str()) == 0 ? 0 : errno;
}

}  // namespace corvane
