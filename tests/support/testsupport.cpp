/*
 * Filesystem helpers shared by the tests. TempDir takes its folder from the platform's
 * MakeTempFolder. When it goes, it first grants the owner full rights throughout the tree so that
 * folders a test made read-only can be emptied, then removes the tree, ignoring errors. The file
 * helpers work in binary mode. HelperPath and InstallHelper locate and copy programs from the
 * folder that CORVANE_TEST_HELPER_DIR names.
 */
#include "support/testsupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/testplatform.h"
#include "system/paths.h"

namespace fs = std::filesystem;

namespace corvane::test {

namespace {

// Adds owner read, write and execute to root and to every entry below it, passing ec throughout so
// that no call throws. Entries that are links are skipped, and the iterator does not descend into
// linked folders.
void MakeWritable(const fs::path& root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    // A plain file or a link needs nothing more; only a real folder is walked.
    if (!fs::is_directory(root, ec) || fs::is_symlink(root, ec)) {
        return;
    }
    // Each folder gets its owner rights when the iterator reaches it, before increment descends
    // into it. That lets folders that lacked read or execute rights still be entered, and
    // skip_permission_denied passes over any that still cannot be opened.
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
}

}  // namespace

TempDir::TempDir() : path_(MakeTempFolder()) {}

// Rights first: remove_all cannot delete entries from a folder that lacks owner write and execute.
TempDir::~TempDir() {
    std::error_code ec;
    MakeWritable(path_);
    fs::remove_all(path_, ec);
}

// Saves the current directory at construction; the destructor changes back to it and ignores any
// error.
ScopedCurrentDirectory::ScopedCurrentDirectory() : saved_(fs::current_path().string()) {}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    std::error_code ec;
    fs::current_path(saved_, ec);
}

// Creates or truncates the file. The stream state is checked after the write, so a failed open and
// a failed write both throw.
void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// No error check: a file that cannot be opened gives an empty string, which ProcessState relies
// on.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// getline drops each '\n'. A '\r' before it stays, since the file is read in binary mode, and a
// last line without an end is still returned.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// std::sort on std::string orders by char values, not by locale. directory_iterator throws if the
// folder cannot be opened.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string HelperPath(const std::string& name) {
    return std::string(CORVANE_TEST_HELPER_DIR) + "/" + name;
}

// Overwrites any file at the target, then sets its mode to owner rwx with group read and execute,
// replacing whatever mode copy_file gave it.
void InstallHelper(const std::string& name, const std::string& folder, const std::string& as) {
    const fs::path target = fs::path(folder) / as;
    fs::copy_file(HelperPath(name), target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

}  // namespace corvane::test
