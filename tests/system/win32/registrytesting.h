/*
 * Test helpers that set up and inspect raw registry data under HKEY_CURRENT_USER without going
 * through TRegistry. RawKey creates or opens one key with full access and closes it when
 * destroyed. Its static Exists and DeleteTree act on a path without holding a key. SzData and
 * DwordData build the exact bytes that REG_SZ and REG_DWORD values hold.
 */
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::test {

// One key below HKEY_CURRENT_USER as the registry functions see it, for
// setting up and checking stored values by hand.
class RawKey {
public:
    // The type and raw bytes as stored. Equality compares both, so tests check encodings byte for
    // byte.
    struct Value {
        DWORD type = REG_NONE;
        std::string data;
        bool operator==(const Value&) const = default;
    };

    // Creates the key if it is missing. Options such as REG_OPTION_VOLATILE take effect only when
    // the key is created here.
    explicit RawKey(const std::string& path = "Software\\Corvane", DWORD options = 0) {
        ::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, options, KEY_ALL_ACCESS,
                          nullptr, &key_, nullptr);
    }
    ~RawKey() {
        if (key_ != nullptr) {
            ::RegCloseKey(key_);
        }
    }
    RawKey(const RawKey&) = delete;
    RawKey& operator=(const RawKey&) = delete;

    void Put(const std::string& name, DWORD type, const std::string& data) {
        ::RegSetValueExA(key_, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                         static_cast<DWORD>(data.size()));
    }
    // The first query gets the size and the second fills the buffer. The data is cut again to the
    // size the second query reports. A missing value gives nullopt.
    std::optional<Value> Get(const std::string& name) const {
        Value value;
        DWORD size = 0;
        if (::RegQueryValueExA(key_, name.c_str(), nullptr, &value.type, nullptr, &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        value.data.resize(size);
        if (::RegQueryValueExA(key_, name.c_str(), nullptr, &value.type,
                               reinterpret_cast<BYTE*>(value.data.data()),
                               &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        value.data.resize(size);
        return value;
    }
    void Delete(const std::string& name) { ::RegDeleteValueA(key_, name.c_str()); }

    static bool Exists(const std::string& path) {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        ::RegCloseKey(key);
        return true;
    }
    // RegDeleteTreeA removes the subkeys and values, then RegDeleteKeyA removes the key itself.
    // Return codes are not checked, so this can run when the key may be absent.
    static void DeleteTree(const std::string& path) {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
        ::RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
    }

private:
    HKEY key_ = nullptr;
};

// Adds the terminating zero a REG_SZ holds, so "abc" becomes four bytes.
inline std::string SzData(const std::string& text) {
    return text + std::string(1, '\0');
}

// Writes the two's-complement bits low byte first: DwordData(1) is 01 00 00 00 and DwordData(-1)
// is four 0xFF bytes.
inline std::string DwordData(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    std::string data(4, '\0');
    for (size_t i = 0; i < 4; ++i) {
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return data;
}

}  // namespace corvane::test
