#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "system/exception.h"

namespace corvane {

// Registry value types as the store records them.
inline constexpr int kRegSz = 1;
inline constexpr int kRegExpandSz = 2;
inline constexpr int kRegBinary = 3;
inline constexpr int kRegDword = 4;

// $XDG_CONFIG_HOME/corvane/registry.sqlite3, or under $HOME/.config when
// XDG_CONFIG_HOME is unset, empty or not absolute. On Windows the store is the
// registry itself: "HKEY_CURRENT_USER", and a path given to TRegistry only
// names the store in messages.
std::string DefaultStorePath();

// Accessor of the per-user store, rooted at HKEY_CURRENT_USER, holding at most
// one open key (the current key). Key paths use "\" between levels; a leading
// "\" starts from the root, any other path from the current key. Key paths and
// value names compare without regard to ASCII letter case.
//
// The store is opened on first use and never created before a key is. Once the
// store at its path has been removed or replaced, the next key operation lets
// the old one go, with the key it held open, rather than writing into a store
// nobody will read again. A store that is damaged raises EStoreError and is
// left as it is.
class TRegistry {
public:
    TRegistry();
    explicit TRegistry(std::string storePath);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    const std::string& StorePath() const;
    // The current key's path below the root as stored, or nothing when no key is open.
    const std::optional<std::string>& CurrentKey() const;

    // True when the key exists and the store can be written.
    bool KeyExists(const std::string& key);
    // Creates the key and its parents; the current key does not change.
    // Raises ERegistryWriteError "Failed to create key <key>" on failure.
    void CreateKey(const std::string& key);
    // Makes the key the current key, closing the previous one; false (and the
    // current key unchanged) when it does not exist, cannot be created, or the
    // store cannot be written.
    bool OpenKey(const std::string& key, bool canCreate = false);
    void CloseKey();

    // REG_SZ or REG_EXPAND_SZ data up to its first zero byte, taken literally;
    // a missing value or empty data reads as empty text.
    std::string ReadString(const std::string& name);
    // Queried into four bytes: missing or longer data raises "Failed to get
    // data for '<name>'", any type but REG_DWORD "Invalid data type for '<name>'".
    int32_t ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name);

    // Into the current key, each committed at once; a refusal raises
    // ERegistryWriteError "Failed to set data for '<name>'".
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int32_t value);
    void WriteBool(const std::string& name, bool value);

private:
    // The platform's store behind the accessor.
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane
