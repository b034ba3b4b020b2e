/*
 * Lists a folder's subfolders and the files whose names pass MatchesWavMask, each list sorted with
 * ListOrderLess, and joins or trims paths with '/' as the separator. One readdir pass in Scan
 * serves all three readers, and its two flags choose which lists get filled. A folder that cannot
 * be opened gives empty lists rather than an error.
 */
#include "system/folderlisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace corvane {

namespace {

enum class EntryType { Folder, File, Other };

// d_type decides when the filesystem reports it; a symbolic link or an unknown type is settled by
// fstatat relative to the open folder, which follows links, so a link to a folder counts as a
// folder and a dangling link as Other.
EntryType TypeOf(DIR* folder, const dirent& entry) {
    switch (entry.d_type) {
        case DT_DIR:
            return EntryType::Folder;
        case DT_REG:
            return EntryType::File;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryType::Other;
    }
    struct stat info {};
    if (::fstatat(::dirfd(folder), entry.d_name, &info, 0) != 0) {
        return EntryType::Other;
    }
    return S_ISDIR(info.st_mode) ? EntryType::Folder
                                 : (S_ISREG(info.st_mode) ? EntryType::File : EntryType::Other);
}

FolderScan Scan(const std::string& path, bool wantFolders, bool wantWavFiles) {
    FolderScan scan;
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) {
        return scan;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        // Every name starting with '.' is skipped, which drops "." and ".." along with hidden
        // entries.
        if (name[0] == '.') {
            continue;
        }
        // The mask is tested before the type, so when only files are wanted a name that cannot
        // match never costs an fstatat.
        const bool wavName = wantWavFiles && MatchesWavMask(name);
        if (!wantFolders && !wavName) {
            continue;
        }
        const EntryType type = TypeOf(folder, *entry);
        if (type == EntryType::Folder && wantFolders) {
            scan.subfolders.emplace_back(name);
        } else if (type == EntryType::File && wavName) {
            scan.wavFiles.emplace_back(name);
        }
    }
    ::closedir(folder);
    std::sort(scan.subfolders.begin(), scan.subfolders.end(), ListOrderLess());
    std::sort(scan.wavFiles.begin(), scan.wavFiles.end(), ListOrderLess());
    return scan;
}

}  // namespace

// Names compare byte for byte, so names differing only in letter case are different names.
bool SameFileName(std::string_view a, std::string_view b) noexcept {
    return a == b;
}

std::string WithoutTrailingSeparator(std::string path) {
    // A lone "/" is kept: "/a//" becomes "/a", and "/" stays "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string ChildPath(const std::string& folder, const std::string& name) {
    // "/" and "x" give "/x", "a" and "x" give "a/x", and an empty folder gives "/x".
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

std::vector<std::string> ReadSubfolders(const std::string& folder) {
    return Scan(folder, true, false).subfolders;
}

std::vector<std::string> ReadWavFiles(const std::string& folder) {
    return Scan(folder, false, true).wavFiles;
}

FolderScan ScanFolder(const std::string& folder) {
    return Scan(folder, true, true);
}

}  // namespace corvane
