/*
 * Helpers that start corvane.exe as a separate process and read what it leaves behind: the values
 * under its HKCU settings key, its application window found by class name, and the main window
 * owned by it. WaitFor polls a condition every 20 ms up to a limit; both window lookups use it, so
 * each returns null if its window has not appeared after 20 s. Corvane terminates a process that
 * is still running when the object is destroyed.
 */
#pragma once

#include <windows.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "system/paths.h"

// corvane.exe as a process of its own, and what the tests read of it: its
// windows, and its settings in the registry.
namespace corvane::test {

using namespace std::chrono_literals;

inline constexpr const char* kKey = "Software\\Corvane";

// Falls back to the relative path when the call fails and returns 0, or when the buffer is too
// small, in which case the returned length is the size needed and so at least sizeof full.
inline std::string FullPath(const std::string& relative) {
    char full[MAX_PATH * 4];
    const DWORD length = ::GetFullPathNameA(relative.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : relative;
}

inline std::string CorvaneFolder() {
    // The bin folder two levels above the test executable's folder.
    return FullPath(ExecutableFolder() + "\\..\\..\\bin");
}

struct StoredValue {
    DWORD type = 0;
    std::string text;
    DWORD number = 0;
};

// Enumerates by index until RegEnumValueA stops succeeding, at ERROR_NO_MORE_ITEMS or when a name
// or data item is too big for the buffer, which ends the loop early. A missing key gives an empty
// map.
inline std::map<std::string, StoredValue> StoredValues() {
    std::map<std::string, StoredValue> values;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return values;
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        BYTE data[1024];
        DWORD dataLength = sizeof data;
        DWORD type = 0;
        if (::RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength) !=
            ERROR_SUCCESS) {
            break;
        }
        StoredValue& value = values[std::string(name, nameLength)];
        value.type = type;
        // Only a 4-byte DWORD or a non-empty string fills in the value; values of any other type
        // keep only their type.
        if (type == REG_DWORD && dataLength == 4) {
            value.number = *reinterpret_cast<const DWORD*>(data);
        } else if (type == REG_SZ && dataLength > 0) {
            // dataLength includes the terminating null when the string was stored with one, so the
            // last byte is dropped.
            value.text.assign(reinterpret_cast<const char*>(data), dataLength - 1);
        }
    }
    ::RegCloseKey(key);
    return values;
}

inline bool KeyExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

template <typename Condition>
inline bool WaitFor(Condition condition, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

struct ProcessWindows {
    DWORD process;
    HWND application = nullptr;
};

// EnumWindows callback: returning FALSE stops the enumeration at the first top-level window of the
// process whose class is CorvaneApplication.
inline BOOL CALLBACK FindApplicationWindow(HWND window, LPARAM data) {
    auto& found = *reinterpret_cast<ProcessWindows*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    if (process == found.process && std::string(name) == "CorvaneApplication") {
        found.application = window;
        return FALSE;
    }
    return TRUE;
}

// Stops at the first top-level window whose owner is owned.first and stores it in owned.second.
inline BOOL CALLBACK FindOwnedWindow(HWND window, LPARAM data) {
    auto& owned = *reinterpret_cast<std::pair<HWND, HWND>*>(data);
    if (::GetWindow(window, GW_OWNER) == owned.first) {
        owned.second = window;
        return FALSE;
    }
    return TRUE;
}

inline std::string TextOf(HWND window) {
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// corvane.exe started as a user's shortcut starts it, with a show command when
// one is given; ended when the test ends.
class Corvane {
public:
    // `program` is corvane.exe of the build unless given; it starts in the
    // test's working folder unless `folder` is given.
    explicit Corvane(std::optional<WORD> showCommand = std::nullopt, std::string program = {},
                     const std::string& folder = {}) {
        // With STARTF_USESHOWWINDOW set, wShowWindow reaches the program as the show command a
        // shortcut would pass.
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (showCommand) {
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = *showCommand;
        }
        if (program.empty()) {
            program = CorvaneFolder() + "\\corvane.exe";
        }
        // Quoted so a path with spaces stays a single argument; CreateProcessA may write into the
        // command line, which is why it gets a mutable buffer.
        std::string line = "\"" + program + "\"";
        // Only the process handle is kept. On failure process_ stays zeroed, so Started returns
        // false and the destructor does nothing.
        if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.empty() ? nullptr : folder.c_str(), &startup, &process_)) {
            ::CloseHandle(process_.hThread);
        }
    }
    ~Corvane() {
        if (process_.hProcess != nullptr) {
            // A zero timeout only polls; a process that is still running is terminated with code 1
            // before its handle is closed.
            if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                ::TerminateProcess(process_.hProcess, 1);
            }
            ::CloseHandle(process_.hProcess);
        }
    }
    Corvane(const Corvane&) = delete;
    Corvane& operator=(const Corvane&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    DWORD ProcessId() const { return process_.dwProcessId; }

    HWND ApplicationWindow() const {
        ProcessWindows found{process_.dwProcessId};
        WaitFor([&] {
            ::EnumWindows(&FindApplicationWindow, reinterpret_cast<LPARAM>(&found));
            return found.application != nullptr;
        });
        return found.application;
    }

    HWND MainWindow() const {
        // The main window is the top-level window owned by the application window, so the
        // application window is looked up first.
        std::pair<HWND, HWND> owned{ApplicationWindow(), nullptr};
        WaitFor([&] {
            ::EnumWindows(&FindOwnedWindow, reinterpret_cast<LPARAM>(&owned));
            return owned.second != nullptr;
        });
        return owned.second;
    }

    // Close on the taskbar entry; the exit code, or nothing when it did not end.
    std::optional<DWORD> CloseAndWait() const {
        ::PostMessageA(ApplicationWindow(), WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        ::GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION process_{};
};

}  // namespace corvane::test
