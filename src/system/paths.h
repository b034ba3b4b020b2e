#pragma once

#include <optional>
#include <string>

namespace corvane {

// The platform's path separator; the folder texts and command lines use it.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Full path of the running executable, bytes as the system gives them.
std::string ExecutablePath();

// Folder holding the running executable, without a trailing separator (except "/").
std::string ExecutableFolder();

// The process's current directory as the platform reports it, or nothing when
// it cannot be read (removed under us).
std::optional<std::string> CurrentDirectory();

// Makes `folder` the current directory (the run-time library's chdir); returns
// 0 or the errno of the failure.
int ChangeDirectory(const std::string& folder);

}  // namespace corvane
