#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "support/testsupport.h"
#include "system/paths.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr const char* kKey = "Software\\Corvane";

std::string FullPath(const std::string& relative) {
    char full[MAX_PATH * 4];
    const DWORD length = ::GetFullPathNameA(relative.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : relative;
}

std::string CorvaneFolder() {
    return FullPath(ExecutableFolder() + "\\..\\..\\bin");
}

struct StoredValue {
    DWORD type = 0;
    std::string text;
    DWORD number = 0;
};

std::map<std::string, StoredValue> StoredValues() {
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
        if (type == REG_DWORD && dataLength == 4) {
            value.number = *reinterpret_cast<const DWORD*>(data);
        } else if (type == REG_SZ && dataLength > 0) {
            value.text.assign(reinterpret_cast<const char*>(data), dataLength - 1);
        }
    }
    ::RegCloseKey(key);
    return values;
}

bool KeyExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = 20s) {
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

BOOL CALLBACK FindApplicationWindow(HWND window, LPARAM data) {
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

BOOL CALLBACK FindOwnedWindow(HWND window, LPARAM data) {
    auto& owned = *reinterpret_cast<std::pair<HWND, HWND>*>(data);
    if (::GetWindow(window, GW_OWNER) == owned.first) {
        owned.second = window;
        return FALSE;
    }
    return TRUE;
}

std::string TextOf(HWND window) {
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// corvane.exe started as a user's shortcut starts it, with a show command when
// one is given; ended when the test ends.
class Corvane {
public:
    explicit Corvane(std::optional<WORD> showCommand = std::nullopt) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (showCommand) {
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = *showCommand;
        }
        std::string line = "\"";
        line += CorvaneFolder();
        line += "\\corvane.exe\"";
        if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process_)) {
            ::CloseHandle(process_.hThread);
        }
    }
    ~Corvane() {
        if (process_.hProcess != nullptr) {
            if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                ::TerminateProcess(process_.hProcess, 1);
            }
            ::CloseHandle(process_.hProcess);
        }
    }
    Corvane(const Corvane&) = delete;
    Corvane& operator=(const Corvane&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }

    HWND ApplicationWindow() const {
        ProcessWindows found{process_.dwProcessId};
        WaitFor([&] {
            ::EnumWindows(&FindApplicationWindow, reinterpret_cast<LPARAM>(&found));
            return found.application != nullptr;
        });
        return found.application;
    }

    HWND MainWindow() const {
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

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }
};

TEST_F(ProgramTest, FirstStartWritesTheTwelveFirstRunValuesWithTheirTypes) {
    Corvane corvane;
    ASSERT_TRUE(corvane.Started());
    ASSERT_TRUE(WaitFor([] { return StoredValues().size() >= 12; }));
    const auto values = StoredValues();

    std::string programFolder = CorvaneFolder();
    programFolder += '\\';
    const std::map<std::string, std::string> texts{{"Bitrate", "128000 "},
                                                   {"LastDir", programFolder},
                                                   {"HomeBoyDir", "None"},
                                                   {"QuartexDir", "None"},
                                                   {"OutputDir", "Default"}};
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        ASSERT_EQ(values.count(name), 1u);
        EXPECT_EQ(values.at(name).type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(values.at(name).text, text);
    }
    const std::map<std::string, DWORD> numbers{
        {"Encoder", 1},    {"Priority", 32},    {"Minimize", 0},     {"BeepDone", 1},
        {"Visibility", 1}, {"BitrateIndex", 8}, {"PriorityIndex", 1}};
    for (const auto& [name, number] : numbers) {
        SCOPED_TRACE(name);
        ASSERT_EQ(values.count(name), 1u);
        EXPECT_EQ(values.at(name).type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(values.at(name).number, number);
    }

    const HWND application = corvane.ApplicationWindow();
    const HWND main = corvane.MainWindow();
    EXPECT_EQ(TextOf(application), "Corvane 0.5");
    EXPECT_NE(TextOf(main), "Corvane 0.5");
    // The values are stored by the show step, just before the window appears.
    EXPECT_TRUE(WaitFor([main] { return ::IsWindowVisible(main) != FALSE; }));
    EXPECT_FALSE(::IsZoomed(main));
    EXPECT_EQ(corvane.CloseAndWait(), std::optional<DWORD>(0));
    EXPECT_GE(StoredValues().size(), 12u);
}

void StoreText(const char* name, const std::string& text) {
    ::RegSetKeyValueA(HKEY_CURRENT_USER, kKey, name, REG_SZ, text.c_str(),
                      static_cast<DWORD>(text.size() + 1));
}

TEST_F(ProgramTest, ARestartShowsAndStoresBackWhatTheLastRunStored) {
    {
        Corvane first;
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(WaitFor([] { return StoredValues().size() >= 12; }));
        ASSERT_EQ(first.CloseAndWait(), std::optional<DWORD>(0));
    }
    test::TempDir music;
    StoreText("LastDir", music.Path() + "\\");
    StoreText("OutputDir", "C:\\Aac Out");
    StoreText("HomeBoyDir", "C:\\Encoders\\Homeboy");
    const DWORD encoder = 0;
    ::RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "Encoder", REG_DWORD, &encoder, sizeof encoder);

    Corvane second;
    ASSERT_TRUE(second.Started());
    ASSERT_NE(second.MainWindow(), nullptr);
    ASSERT_EQ(second.CloseAndWait(), std::optional<DWORD>(0));

    const auto values = StoredValues();
    ASSERT_GE(values.size(), 12u);
    EXPECT_EQ(values.at("LastDir").text, music.Path());
    EXPECT_EQ(values.at("OutputDir").text, "C:\\Aac Out");
    EXPECT_EQ(values.at("HomeBoyDir").text, "C:\\Encoders\\Homeboy");
    EXPECT_EQ(values.at("QuartexDir").text, "None");
    EXPECT_EQ(values.at("Encoder").number, 0u);
}

TEST_F(ProgramTest, StartedMinimizedItStoresNothingUntilTheUserRestoresIt) {
    Corvane corvane(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(corvane.Started());
    const HWND application = corvane.ApplicationWindow();
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(WaitFor([&] { return ::IsIconic(application) != FALSE; }));
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(KeyExists());
    EXPECT_FALSE(::IsWindowVisible(corvane.MainWindow()));

    ::PostMessageA(application, WM_SYSCOMMAND, SC_RESTORE, 0);

    EXPECT_TRUE(WaitFor([] { return StoredValues().size() >= 12; }));
    const HWND main = corvane.MainWindow();
    EXPECT_TRUE(WaitFor([main] { return ::IsWindowVisible(main) != FALSE; }));
    EXPECT_FALSE(::IsIconic(application));
    EXPECT_EQ(corvane.CloseAndWait(), std::optional<DWORD>(0));
}

TEST_F(ProgramTest, ClosedBeforeItWasEverShownItStoresNothing) {
    Corvane corvane(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(corvane.Started());
    ASSERT_TRUE(WaitFor([&] { return ::IsIconic(corvane.ApplicationWindow()) != FALSE; }));
    EXPECT_EQ(corvane.CloseAndWait(), std::optional<DWORD>(0));
    EXPECT_FALSE(KeyExists());
}

TEST_F(ProgramTest, StartedMaximizedTheWindowShowsMaximized) {
    Corvane corvane(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(corvane.Started());
    const HWND main = corvane.MainWindow();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(main) != FALSE; }));
    EXPECT_TRUE(WaitFor([&] { return ::IsZoomed(main) != FALSE; }));
    EXPECT_TRUE(WaitFor([] { return StoredValues().size() >= 12; }));
    EXPECT_EQ(corvane.CloseAndWait(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace corvane
