/*
 * Checks an encode run through the real Win32 main window: while it runs, the locked controls are
 * disabled, Stop replaces Encode and the status bar names the file, and Stop ends the run and
 * restores all of these. Win32RunTest's SetUp installs the two-second helper as the encoder and
 * stores settings pointing at two empty WAV files. The test's checks must run after Encode is
 * clicked but before that click returns, which only happens once the run is over. So they go into
 * g_duringRun, and a thread timer calls them from inside the run's message handling.
 */
#include "window/win32/mainwindow.h"

#include <filesystem>
#include <functional>
#include <vector>

#include "encoding/batchrun.h"
#include "toolkit/win32/statusbar.h"

namespace corvane::test {
namespace {

// Holds the checks to run once during the run; it is set before the timer starts and emptied when
// RunTimer takes it.
std::function<void()> g_duringRun;

void CALLBACK RunTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    // The timer is killed before the checks run, because they click buttons and pump messages,
    // which could fire this timer again.
    KillTimer(nullptr, timer);
    auto during = std::move(g_duringRun);
    g_duringRun = nullptr;
    if (during) {
        during();
    }
}

// A run with a stand-in encoder that takes two seconds a file.
class Win32RunTest : public Win32WindowTest {
protected:
    void SetUp() override {
        Win32WindowTest::SetUp();
        // The two-second encoder keeps the first file busy long enough for the 300 ms timer to
        // land inside the run.
        InstallHelper("slowenc.exe", encoder.Path(), "aacenc.exe");
        for (const char* name : {"a.wav", "b.wav"}) {
            // Empty contents are enough, because the helper never reads its input and the test
            // only counts entries.
            WriteFile(music.Child(name), "");
        }
        // These are written before Start, so the window opens in the music folder with this
        // encoder, output folder and helper directory.
        StoredSettings stored;
        stored.lastDir = music.Path();
        stored.encoder = 0;
        stored.homeBoyDir = encoder.Path();
        stored.outputDir = output.Path();
        stored.beepDone = false;
        WriteStore(stored);
    }

    TempDir music;
    TempDir encoder;
    TempDir output;
};

// During a run the seventeen controls are locked, Stop stands in for the start
// button and the status bar tells the file; Stop ends the run and unlocks them.
// What `button` draws, as pixels.
std::vector<DWORD> Look(HWND button) {
    // Renders the button's client area into a 32-bit DIB through WM_PRINTCLIENT. The two looks are
    // compared only for equality, so the bottom-up row order does not matter.
    RECT area;
    GetClientRect(button, &area);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = area.right;
    info.bmiHeader.biHeight = area.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    std::vector<DWORD> look(pixels, pixels + area.right * area.bottom);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return look;
}

TEST_F(Win32RunTest, RunLocksTheSeventeenControlsAndStopEndsIt) {
    TAacMain& w = Start();
    Click(Handle(w.AddAllBtn));
    ASSERT_EQ(w.DestList->Count(), 2);
    // The enabled appearance, taken before the run, that the locked and unlocked buttons are
    // compared against.
    const std::vector<DWORD> enabledLook = Look(Handle(w.AddFileBtn));
    bool ran = false;
    g_duringRun = [&] {
        ran = true;
        EXPECT_TRUE(w.RunInProgress());
        for (LockedControl control : kLockList) {
            EXPECT_FALSE(IsWindowEnabled(Handle(w.LockedControlOf(control))))
                << static_cast<int>(control);
        }
        EXPECT_TRUE(IsWindowEnabled(Handle(w.BrowseButton3)));
        EXPECT_TRUE(IsWindowEnabled(Handle(w.PageControl)));
        EXPECT_FALSE(IsWindowVisible(Handle(w.EncodeBtn)));
        EXPECT_TRUE(IsWindowVisible(Handle(w.KillEncode)));
        EXPECT_EQ(Native<win32::StatusBar>(w.StatusBar).ShownText(), "AAC Encoding a.wav");
        // A locked list button shows its disabled image and takes no click.
        EXPECT_NE(Look(Handle(w.AddFileBtn)), enabledLook);
        // The list is locked, so Remove All must leave both entries in place.
        Click(Handle(w.RemoveAllBtn));
        EXPECT_EQ(w.DestList->Count(), 2);
        // Stop is clicked from inside the run, so Encode's click can return.
        Click(Handle(w.KillEncode));
    };
    // A thread timer with no window, fired by whatever loop the run pumps messages with.
    SetTimer(nullptr, 0, 300, RunTimer);
    Click(Handle(w.EncodeBtn));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(w.RunInProgress());
    EXPECT_EQ(Native<win32::StatusBar>(w.StatusBar).ShownText(), "Encoding Aborted By User");
    for (LockedControl control : kLockList) {
        EXPECT_TRUE(IsWindowEnabled(Handle(w.LockedControlOf(control))));
    }
    EXPECT_TRUE(IsWindowVisible(Handle(w.EncodeBtn)));
    EXPECT_FALSE(IsWindowVisible(Handle(w.KillEncode)));
    EXPECT_EQ(Look(Handle(w.AddFileBtn)), enabledLook);
    // The run was stopped during a.wav, so the second file never produced output.
    EXPECT_FALSE(std::filesystem::exists(output.Child("b.aac")));
}

}  // namespace
}  // namespace corvane::test
