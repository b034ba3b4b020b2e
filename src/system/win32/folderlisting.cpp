#include "system/folderlisting.h"

#include <windows.h>

#include <algorithm>

namespace corvane {

namespace {

constexpr DWORD kLeftOut = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

char UpperCase(char c) {
    // CharUpperA takes a single character in the low word of its pointer argument.
    const auto converted = reinterpret_cast<ULONG_PTR>(::CharUpperA(
        reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<unsigned char>(c)))));
    return static_cast<char>(converted & 0xFF);
}

bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The names that the platform's file search gives for `mask` in `folder`,
// folders or files as asked, hidden and system entries left out, in list order.
std::vector<std::string> Find(const std::string& folder, const char* mask, bool folders) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    const HANDLE search = ::FindFirstFileA(ChildPath(folder, mask).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == folders && (entry.dwFileAttributes & kLeftOut) == 0 &&
            !IsDotEntry(entry.cFileName)) {
            names.emplace_back(entry.cFileName);
        }
    } while (::FindNextFileA(search, &entry));
    ::FindClose(search);
    std::sort(names.begin(), names.end(), ListOrderLess());
    return names;
}

bool IsRoot(const std::string& path) {
    return path.size() == 3 && path[1] == ':' && path[2] == '\\';
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && UpperCase(a[i]) != UpperCase(b[i])) {
            return false;
        }
    }
    return true;
}

std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '\\' && !IsRoot(path)) {
        path.pop_back();
    }
    return path;
}

std::string ChildPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '\\') {
        return folder + name;
    }
    return folder + "\\" + name;
}

std::vector<std::string> ReadSubfolders(const std::string& folder) {
    return Find(folder, "*", true);
}

// The mask is matched by the platform's search, as the file list's own would
// be, so its rules (letter case, short names) are the system's.
std::vector<std::string> ReadWavFiles(const std::string& folder) {
    return Find(folder, "*.wav", false);
}

FolderScan ScanFolder(const std::string& folder) {
    return FolderScan{ReadSubfolders(folder), ReadWavFiles(folder)};
}

}  // namespace corvane
