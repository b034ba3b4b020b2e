/*
 * Implements TRegistry as a pimpl over the Windows registry: each public method forwards to Impl,
 * which holds at most one open key handle under HKEY_CURRENT_USER together with that key's path. A
 * key name starting with a backslash counts from the root; any other name counts from the open key
 * when one is open. Reads and writes act on the open key, so OpenKey has to succeed first. An
 * absent or empty string reads as an empty text, while a failed integer read or a wrong type
 * throws ERegistryException, and failed writes throw ERegistryWriteError.
 */
#include "system/registry.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "system/win32/errortext.h"

namespace corvane {

namespace {

// The text DefaultStorePath gives, which then prefixes key paths in write error messages.
constexpr const char* kRootName = "HKEY_CURRENT_USER";

// `path`'s levels joined by single backslashes, without a leading one.
std::string Normalized(const std::string& path) {
    std::string result;
    size_t start = 0;
    // The loop runs once with start equal to the size, so the last level is taken; find gives npos
    // there, which min clamps to the size. For example "\Software\\A\" gives "Software\A".
    while (start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        // Empty levels from doubled, leading or trailing backslashes are skipped here.
        if (end > start) {
            if (!result.empty()) {
                result += '\\';
            }
            result.append(path, start, end - start);
        }
        // After the final level, start becomes size plus one, which ends the loop.
        start = end + 1;
    }
    return result;
}

}  // namespace

// The registry itself, under HKEY_CURRENT_USER, through the A functions: names
// and texts pass in the system code page, and the registry's own rules decide
// what a read gives.
class TRegistry::Impl {
public:
    explicit Impl(std::string storePath) : storePath_(std::move(storePath)) {}
    ~Impl() { CloseKey(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    const std::string& StorePath() const { return storePath_; }
    const std::optional<std::string>& CurrentKey() const { return currentKey_; }
    bool KeyExists(const std::string& key);
    void CreateKey(const std::string& key);
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    std::string ReadString(const std::string& name);
    int32_t ReadInteger(const std::string& name);
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int32_t value);

private:
    // A key path as the registry functions take it: a base key and the path below it.
    struct Target {
        HKEY base;
        // Handed to the registry call as given, so it is relative to base.
        std::string subKey;
        std::string path;  // below the root, for CurrentKey and messages
    };

    Target Resolve(const std::string& key);
    void LetGoOfDeletedKey();
    void PutValue(const std::string& name, DWORD type, const BYTE* data, DWORD size);
    std::string KeyText(const std::string& path) const { return storePath_ + "\\" + path; }

    // Used for StorePath and messages; the keys themselves always resolve under HKEY_CURRENT_USER,
    // whatever it holds.
    std::string storePath_;
    // The open key's handle, closed and nulled by CloseKey; null when no key is open.
    HKEY current_ = nullptr;
    // Set together with current_ in OpenKey and reset by CloseKey, so it holds a value whenever
    // current_ is non-null.
    std::optional<std::string> currentKey_;
};

std::string DefaultStorePath() {
    return kRootName;
}

TRegistry::Impl::Target TRegistry::Impl::Resolve(const std::string& key) {
    // A leading backslash means from the root: the normalized path serves both as the subkey and
    // as the reported path.
    if (!key.empty() && key.front() == '\\') {
        const std::string path = Normalized(key);
        return {HKEY_CURRENT_USER, path, path};
    }
    // Relative to the open key, the registry gets the subkey unchanged, while the reported path is
    // joined onto the open one: with "Software\A" open, "B\C" reports "Software\A\B\C".
    if (current_ != nullptr) {
        return {current_, key, Normalized(*currentKey_ + "\\" + key)};
    }
    return {HKEY_CURRENT_USER, key, Normalized(key)};
}

// A current key that something else deleted meanwhile takes no more values:
// like a store file that was removed, it is let go, so that a save creates the
// key afresh rather than failing on the dead handle.
void TRegistry::Impl::LetGoOfDeletedKey() {
    if (current_ != nullptr &&
        ::RegQueryInfoKeyA(current_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr) == ERROR_KEY_DELETED) {
        CloseKey();
    }
}

bool TRegistry::Impl::KeyExists(const std::string& key) {
    // Runs before Resolve so that a name relative to a deleted key resolves from the root rather
    // than from the dead handle.
    LetGoOfDeletedKey();
    const Target target = Resolve(key);
    HKEY opened = nullptr;
    // Opened with full access, so a key that exists but cannot be opened that way counts as
    // missing.
    if (::RegOpenKeyExA(target.base, target.subKey.c_str(), 0, KEY_ALL_ACCESS, &opened) !=
        ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(opened);
    return true;
}

void TRegistry::Impl::CreateKey(const std::string& key) {
    LetGoOfDeletedKey();
    const Target target = Resolve(key);
    HKEY created = nullptr;
    // RegCreateKeyExA creates every missing level and also succeeds on an existing key; the handle
    // is closed at once, which leaves the open key unchanged.
    const LONG rc =
        ::RegCreateKeyExA(target.base, target.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &created, nullptr);
    if (rc != ERROR_SUCCESS) {
        // The first text names the key as the caller gave it; the second gives the full path and
        // the system's reason.
        throw ERegistryWriteError("Failed to create key " + key,
                                  "The registry key " + KeyText(target.path) +
                                      " cannot be created: " + SystemErrorText(rc));
    }
    ::RegCloseKey(created);
}

bool TRegistry::Impl::OpenKey(const std::string& key, bool canCreate) {
    LetGoOfDeletedKey();
    const Target target = Resolve(key);
    HKEY opened = nullptr;
    // With canCreate, the key and its missing parents are created; without it, a missing key makes
    // the open fail.
    const LONG rc =
        canCreate
            ? ::RegCreateKeyExA(target.base, target.subKey.c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened, nullptr)
            : ::RegOpenKeyExA(target.base, target.subKey.c_str(), 0, KEY_ALL_ACCESS, &opened);
    // On failure, the key that was open before stays open and current.
    if (rc != ERROR_SUCCESS) {
        return false;
    }
    // The old key is closed only after the new one opened, because a relative name was resolved
    // against the old handle.
    CloseKey();
    current_ = opened;
    currentKey_ = target.path;
    return true;
}

void TRegistry::Impl::CloseKey() {
    // With no key open, only the path is cleared, so calling it twice does no harm.
    if (current_ != nullptr) {
        ::RegCloseKey(current_);
        current_ = nullptr;
    }
    currentKey_.reset();
}

std::string TRegistry::Impl::ReadString(const std::string& name) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The first query asks only for the size; an absent value or an empty one gives an empty text
    // without any type check.
    if (::RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0) {
        return {};
    }
    // The size asked first may be more than the text needs (the registry holds
    // it in UTF-16); the read says what it gave.
    std::vector<BYTE> data;
    LONG rc = ERROR_MORE_DATA;
    while (rc == ERROR_MORE_DATA) {
        // The first pass uses the reported size; each ERROR_MORE_DATA at least doubles the buffer
        // and never leaves it below the size the failed call reported, for example 10, then 20,
        // then 40 bytes.
        data.resize(std::max<size_t>(size, data.size() * 2));
        size = static_cast<DWORD>(data.size());
        rc = ::RegQueryValueExA(current_, name.c_str(), nullptr, &type, data.data(), &size);
    }
    if (rc != ERROR_SUCCESS) {
        throw ERegistryException("Failed to get data for '" + name + "'");
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        throw ERegistryException("Invalid data type for '" + name + "'");
    }
    // size is what the read gave, which may include a terminating null, so the text is cut at the
    // first null; without a null, all the data is kept.
    std::string text(reinterpret_cast<const char*>(data.data()), size);
    return text.substr(0, text.find('\0'));
}

int32_t TRegistry::Impl::ReadInteger(const std::string& name) {
    DWORD type = REG_NONE;
    DWORD value = 0;
    // Only four bytes are offered, so a larger value fails with ERROR_MORE_DATA and throws before
    // its type is checked.
    DWORD size = sizeof value;
    if (::RegQueryValueExA(current_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                           &size) != ERROR_SUCCESS) {
        throw ERegistryException("Failed to get data for '" + name + "'");
    }
    if (type != REG_DWORD) {
        throw ERegistryException("Invalid data type for '" + name + "'");
    }
    // The 32 bits are reinterpreted: 0xFFFFFFFF reads as -1.
    return static_cast<int32_t>(value);
}

void TRegistry::Impl::PutValue(const std::string& name, DWORD type, const BYTE* data, DWORD size) {
    const std::string failure = "Failed to set data for '" + name + "'";
    // Without an open key, nothing is written and the failure names the store path instead of a
    // key.
    if (current_ == nullptr) {
        throw ERegistryWriteError(failure, "No registry key is open under " + storePath_);
    }
    const LONG rc = ::RegSetValueExA(current_, name.c_str(), 0, type, data, size);
    if (rc != ERROR_SUCCESS) {
        throw ERegistryWriteError(failure, "The registry key " + KeyText(*currentKey_) +
                                               " cannot be written: " + SystemErrorText(rc));
    }
}

void TRegistry::Impl::WriteString(const std::string& name, const std::string& value) {
    // The size counts the terminating null: "abc" writes 4 bytes.
    PutValue(name, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
             static_cast<DWORD>(value.size() + 1));
}

void TRegistry::Impl::WriteInteger(const std::string& name, int32_t value) {
    // A negative value keeps its bit pattern: -1 is stored as 0xFFFFFFFF and ReadInteger gives -1
    // back.
    const DWORD bits = static_cast<DWORD>(value);
    PutValue(name, REG_DWORD, reinterpret_cast<const BYTE*>(&bits), sizeof bits);
}

TRegistry::TRegistry() : impl_(std::make_unique<Impl>(DefaultStorePath())) {}

TRegistry::TRegistry(std::string storePath) : impl_(std::make_unique<Impl>(std::move(storePath))) {}

TRegistry::~TRegistry() = default;

const std::string& TRegistry::StorePath() const {
    return impl_->StorePath();
}

const std::optional<std::string>& TRegistry::CurrentKey() const {
    return impl_->CurrentKey();
}

bool TRegistry::KeyExists(const std::string& key) {
    return impl_->KeyExists(key);
}

void TRegistry::CreateKey(const std::string& key) {
    impl_->CreateKey(key);
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    return impl_->OpenKey(key, canCreate);
}

void TRegistry::CloseKey() {
    impl_->CloseKey();
}

std::string TRegistry::ReadString(const std::string& name) {
    return impl_->ReadString(name);
}

int32_t TRegistry::ReadInteger(const std::string& name) {
    return impl_->ReadInteger(name);
}

// Any nonzero DWORD reads as true; an absent value or another type throws, as in ReadInteger.
bool TRegistry::ReadBool(const std::string& name) {
    return impl_->ReadInteger(name) != 0;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    impl_->WriteString(name, value);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    impl_->WriteInteger(name, value);
}

void TRegistry::WriteBool(const std::string& name, bool value) {
    // Stored as a DWORD of 1 or 0, so ReadInteger reads it too.
    impl_->WriteInteger(name, value ? 1 : 0);
}

}  // namespace corvane
