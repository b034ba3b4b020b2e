#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/win32/corvaneprocess.h"
#include "support/testsupport.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using namespace test;

// The window's controls as the user meets them: found in another process by
// where they stand in the main window's client area (the page's client area
// starts at 4, 24; the button panel at 0, 336), and worked with the messages
// that the mouse and the keyboard give.
struct ChildSearch {
    HWND main;
    POINT at;
    HWND found = nullptr;
};

BOOL CALLBACK FindChildAt(HWND child, LPARAM data) {
    auto& search = *reinterpret_cast<ChildSearch*>(data);
    RECT frame;
    ::GetWindowRect(child, &frame);
    POINT corner{frame.left, frame.top};
    ::ScreenToClient(search.main, &corner);
    if (corner.x == search.at.x && corner.y == search.at.y && ::IsWindowVisible(child)) {
        search.found = child;
        return FALSE;
    }
    return TRUE;
}

HWND ChildAt(HWND main, int x, int y) {
    ChildSearch search{main, {x, y}};
    ::EnumChildWindows(main, &FindChildAt, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Click(HWND control) {
    ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    ::PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
}

// Selects entry `index` and presses Enter, as the keyboard does.
void OpenEntry(HWND folderList, int index) {
    ::SendMessageA(folderList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::PostMessageA(folderList, WM_KEYDOWN, VK_RETURN, 1);
    ::PostMessageA(folderList, WM_KEYUP, VK_RETURN, 0xC0000001);
}

bool FileExists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What the window answers when asked for its text: for another process's
// window GetWindowTextA gives the text the system keeps, not the window's answer.
std::string AnswerOf(HWND window) {
    char text[512] = {};
    ::SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

LRESULT Count(HWND list) {
    return ::SendMessageA(list, LB_GETCOUNT, 0, 0);
}

struct BoxSearch {
    DWORD process;
    HWND box = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<BoxSearch*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    char name[16] = {};
    ::GetClassNameA(window, name, sizeof name);
    if (process == search.process && std::string(name) == "#32770" && ::IsWindowVisible(window)) {
        search.box = window;
        return FALSE;
    }
    return TRUE;
}

std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        ::GetClassNameA(child, name, sizeof name);
        if (std::string(name) == "Static") {
            text += TextOf(child);
        }
    }
    return text;
}

void Store(const char* name, DWORD type, const void* data, DWORD size) {
    ::RegSetKeyValueA(HKEY_CURRENT_USER, kKey, name, type, data, size);
}

void StoreText(const char* name, const std::string& text) {
    Store(name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void StoreNumber(const char* name, DWORD number) {
    Store(name, REG_DWORD, &number, sizeof number);
}

std::string StandInEncoder() {
    return FullPath(ExecutableFolder() + "\\..\\helpers\\standinenc.exe");
}

// corvane.exe as a user has it: a copy on its own, so that no aacenc.exe
// lies beside it (Windows would run that one first), started from a shortcut
// after an earlier session chose the encoder and output folders; the user
// browses to the WAV files, encodes them, then encodes a long file and stops it.
class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
        for (const std::string& folder : {app, encoders, out, wav}) {
            ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        }
        ASSERT_TRUE(::CopyFileA((CorvaneFolder() + "\\corvane.exe").c_str(),
                                (app + "\\corvane.exe").c_str(), FALSE));
        ASSERT_TRUE(
            ::CopyFileA(StandInEncoder().c_str(), (encoders + "\\aacenc.exe").c_str(), FALSE));
        for (const char* name : {"a.wav", "broken.wav", "long.wav"}) {
            WriteFile(wav + "\\" + name, "RIFF");
        }
        StoreText("Bitrate", "128000 ");
        StoreText("LastDir", app + "\\");
        StoreText("HomeBoyDir", "None");
        StoreText("QuartexDir", encoders);
        StoreText("OutputDir", out);
        StoreNumber("Encoder", 1);
        StoreNumber("Priority", 32);
        StoreNumber("Minimize", 0);
        StoreNumber("BeepDone", 0);
        StoreNumber("Visibility", 1);
        StoreNumber("BitrateIndex", 8);
        StoreNumber("PriorityIndex", 1);
    }

    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }

    // The folder list's entries run from the drive's root folder down to the
    // current one, then its subfolders: the root is entry 0 and the test's
    // folder the entry as deep as it is.
    int Depth(const std::string& folder) const {
        int depth = 0;
        for (size_t at = 3; at < folder.size(); ++at) {
            depth += folder[at] == '\\' ? 1 : 0;
        }
        return depth + 1;
    }

    std::string Quartex(const std::string& name) const {
        return encoders + "|aacenc.exe \"" + wav + "\\" + name + ".wav\" \"" + out + "\\" + name +
               ".aac\" 128";
    }

    TempDir root;
    std::string app = root.Child("app");
    std::string encoders = root.Child("enc");
    std::string out = root.Child("out");
    std::string wav = root.Child("wav");
};

TEST_F(UserTest, BrowsesEncodesReportsAFailureStopsALongFileAndKeepsTheFolder) {
    Corvane corvane(std::nullopt, app + "\\corvane.exe", root.Path());
    ASSERT_TRUE(corvane.Started());
    const HWND main = corvane.MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitFor([main] { return ::IsWindowVisible(main) != FALSE; }));
    const HWND folders = ChildAt(main, 4, 58);
    const HWND files = ChildAt(main, 156, 58);
    const HWND encodeList = ChildAt(main, 340, 58);
    const HWND addAll = ChildAt(main, 300, 136);
    const HWND addSelected = ChildAt(main, 300, 96);
    const HWND removeAll = ChildAt(main, 300, 176);
    const HWND statusBar = ChildAt(main, 0, 377);
    for (HWND control : {folders, files, encodeList, addAll, addSelected, removeAll, statusBar}) {
        ASSERT_NE(control, nullptr);
    }

    // Up to the test's folder, then into its WAV folder (subfolders app, enc,
    // out, wav follow the current folder's entry).
    ASSERT_EQ(Count(folders), Depth(app) + 1);
    OpenEntry(folders, Depth(root.Path()));
    ASSERT_TRUE(WaitFor([&] { return Count(folders) == Depth(root.Path()) + 5; }));
    OpenEntry(folders, Depth(root.Path()) + 4);
    ASSERT_TRUE(WaitFor([&] { return Count(files) == 3; }));

    // a.wav and broken.wav: one encodes, one fails and is reported.
    ::SendMessageA(files, LB_SETSEL, FALSE, -1);
    ::SendMessageA(files, LB_SETSEL, TRUE, 0);
    ::SendMessageA(files, LB_SETSEL, TRUE, 1);
    Click(addSelected);
    ASSERT_TRUE(WaitFor([&] { return Count(encodeList) == 2; }));
    Click(ChildAt(main, 176, 342));
    BoxSearch box{corvane.ProcessId()};
    ASSERT_TRUE(WaitFor([&] {
        ::EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&box));
        return box.box != nullptr;
    }));
    EXPECT_EQ(BoxText(box.box).rfind("This file failed to encode:\nbroken.wav", 0), 0u)
        << BoxText(box.box);
    ::PostMessageA(box.box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] {
        return AnswerOf(statusBar) == "Done Encoding - 1 of 2 files failed";
    })) << AnswerOf(statusBar);
    EXPECT_EQ(ReadLines(encoders + "\\calls.txt"),
              (std::vector<std::string>{Quartex("a"), Quartex("broken")}));

    // long.wav alone, stopped while it runs.
    Click(removeAll);
    ASSERT_TRUE(WaitFor([&] { return Count(encodeList) == 0; }));
    ::SendMessageA(files, LB_SETSEL, FALSE, -1);
    ::SendMessageA(files, LB_SETSEL, TRUE, 2);
    Click(addSelected);
    ASSERT_TRUE(WaitFor([&] { return Count(encodeList) == 1; }));
    Click(ChildAt(main, 176, 342));
    ASSERT_TRUE(WaitFor([&] { return FileExists(encoders + "\\long-started"); }));
    EXPECT_EQ(TextOf(corvane.ApplicationWindow()), "Encoding long.wav");
    const HWND stop = ChildAt(main, 176, 342);
    ASSERT_NE(stop, nullptr);
    Click(stop);
    EXPECT_TRUE(WaitFor([&] { return AnswerOf(statusBar) == "Encoding Aborted By User"; }, 10s))
        << AnswerOf(statusBar);
    EXPECT_EQ(TextOf(corvane.ApplicationWindow()), "Corvane 0.5");
    EXPECT_EQ(ReadLines(encoders + "\\calls.txt").size(), 3u);

    EXPECT_EQ(corvane.CloseAndWait(), std::optional<DWORD>(0));
    EXPECT_EQ(StoredValues()["LastDir"].text, wav);
}

}  // namespace
}  // namespace corvane
