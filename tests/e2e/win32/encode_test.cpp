/*
 * Tests that drive the real main window over Win32 controls inside the test process. An encoder
 * folder holds helpers\standinenc.exe copied in as aacenc.exe, and the tests read back from
 * calls.txt in that folder the command lines it was run with. SetUp clears the settings key, makes
 * the three folders and points the folder captions at them; TearDown closes the window and clears
 * the key again. The checks compare calls.txt with the lines Homeboy and Quartex build, and also
 * cover the status text, the recorded dialogs, the title and the Stop button.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/testsupport.h"
#include "system/paths.h"
#include "toolkit/win32/application.h"
#include "toolkit/win32/nativecontrol.h"
#include "toolkit/win32/toolkit.h"
#include "window/mainaac.h"
#include "window/recordingdialogs.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// The helpers folder is a sibling of the test's folder; it is resolved to a full path for
// CopyFileA.
std::string StandInEncoder() {
    char full[MAX_PATH * 4];
    const std::string relative = ExecutableFolder() + "\\..\\helpers\\standinenc.exe";
    const DWORD length = ::GetFullPathNameA(relative.c_str(), sizeof full, full, nullptr);
    return std::string(full, length);
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The real window over the Win32 controls, shown as on a first start, with a
// folder of WAV files, an encoder folder holding the stand-in aacenc.exe and
// an output folder.
class EncodeTest : public ::testing::Test {
protected:
    // The key is deleted first so the window starts as on a first run; CreateDirectoryA fails on a
    // folder that already exists, so each test needs a fresh root.
    void SetUp() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvane");
        for (const std::string& folder : {wav, encoders, out}) {
            ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
        }
        ASSERT_TRUE(
            ::CopyFileA(StandInEncoder().c_str(), (encoders + "\\aacenc.exe").c_str(), FALSE));
        application.SetTitle(kApplicationTitle);
        window.emplace(toolkit, application, [](const std::string&, const std::string&) {
            return SaveFailureChoice::CloseWithoutSaving;
        });
        application.ShowMainForm(SW_SHOWNORMAL);
        ASSERT_NE(window->SettingsRecord(), nullptr);
        // Set after the window is shown, replacing the first-run folders, so runs find aacenc.exe
        // in enc and write into out.
        window->HomeDir->SetCaption(encoders);
        window->QuarDir->SetCaption(encoders);
        window->OutputDir->SetCaption(out);
    }

    void TearDown() override {
        if (window) {
            window->Close();
            window.reset();
        }
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvane");
    }

    void AddWavs(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            // Every file gets the same four bytes; only the names differ.
            test::WriteFile(wav + "\\" + name, "RIFF");
        }
    }

    // Browses to the WAV folder and lists all its files.
    void ListAll() {
        // Processing messages lets the file list refill for the new folder before Add All copies
        // its entries.
        window->DirectoryListBox->SetDirectory(wav);
        application.ProcessMessages();
        window->AddAllBtnClick();
    }

    void Choose(int encoder, int bitratePosition) {
        window->EncoderBox->SetItemIndex(encoder);
        window->EncoderBoxChange();
        window->BitrateBox->SetItemIndex(bitratePosition);
        window->BitrateBoxChange();
    }

    // The line expected for a Homeboy run: the encoder folder, '|', then the arguments. stem drops
    // the last four characters (".wav"). The bitrate is the box text, trailing space included, so
    // "128000 " yields "-r 128000 -c".
    std::string Homeboy(const std::string& name, const std::string& bitrate) const {
        const std::string stem = name.substr(0, name.size() - 4);
        return encoders + "|aacenc.exe -m tf -eb .aac -r " + bitrate +
               "-c -aac_raw -vr -eo .wav  \"" + wav + "\\" + name + "\" -o \"" + out + "\\" + stem +
               ".aac\"";
    }

    // The bitrate comes last, e.g. ("a.wav", "64") ends in "...\a.aac\" 64".
    std::string Quartex(const std::string& name, const std::string& bitrate) const {
        const std::string stem = name.substr(0, name.size() - 4);
        return encoders + "|aacenc.exe \"" + wav + "\\" + name + "\" \"" + out + "\\" + stem +
               ".aac\" " + bitrate;
    }

    test::TempDir root;
    std::string wav = root.Child("Wav Files");
    std::string encoders = root.Child("enc");
    std::string out = root.Child("out");
    test::RecordingDialogs dialogs;
    win32::Application application{dialogs};
    // Takes the application's handle, so application must be declared before toolkit.
    win32::Toolkit toolkit{application.Handle()};
    std::optional<TAacMain> window;
};

TEST_F(EncodeTest, EachEncoderGetsExactlyItsCommandLinesAndAFailedFileIsReported) {
    AddWavs({"b.wav", "a.wav", "broken.wav"});
    ListAll();
    ASSERT_EQ(window->DestList->Count(), 3);
    // Encoder 0 at position 8 shows "128000 "; later, encoder 1 at position 4 yields "64".
    Choose(0, 8);

    window->EncodeBtnClick();

    // Calls come in the order a, b, broken even though the files were written b, a, broken; the
    // failing file is still run.
    EXPECT_EQ(test::ReadLines(encoders + "\\calls.txt"),
              (std::vector<std::string>{Homeboy("a.wav", "128000 "), Homeboy("b.wav", "128000 "),
                                        Homeboy("broken.wav", "128000 ")}));
    EXPECT_TRUE(Exists(out + "\\a.aac"));
    EXPECT_TRUE(Exists(out + "\\b.aac"));
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text.rfind("This file failed to encode:\nbroken.wav", 0), 0u)
        << dialogs.messageBoxes[0].text;
    EXPECT_EQ(window->StatusBar->SimpleText(), "Done Encoding - 1 of 3 files failed");
    EXPECT_EQ(application.Title(), "Corvane 0.5");
    char shown[64] = {};
    ::GetWindowTextA(application.Handle(), shown, sizeof shown);
    EXPECT_STREQ(shown, "Corvane 0.5");

    ::DeleteFileA((encoders + "\\calls.txt").c_str());
    Choose(1, 4);
    window->EncodeBtnClick();
    EXPECT_EQ(test::ReadLines(encoders + "\\calls.txt"),
              (std::vector<std::string>{Quartex("a.wav", "64"), Quartex("b.wav", "64"),
                                        Quartex("broken.wav", "64")}));
}

TEST_F(EncodeTest, StopEndsALongFileAndNoFurtherFileStarts) {
    AddWavs({"long.wav", "next.wav"});
    ListAll();
    ASSERT_EQ(window->DestList->Count(), 2);
    Choose(1, 8);
    // The native handle lets the user thread check visibility on its own.
    HWND stop = dynamic_cast<win32::NativeControl*>(window->KillEncode)->Handle();
    bool stopShown = false;
    char titleDuring[64] = {};
    // The user thread waits up to 20 s for the long-started marker, then posts the checks and the
    // Stop click to the window's thread, where EncodeBtnClick is still dispatching messages, so
    // the checks see the window mid-run.
    std::thread user([&] {
        for (int waited = 0; waited < 20000 && !Exists(encoders + "\\long-started"); waited += 20) {
            std::this_thread::sleep_for(20ms);
        }
        application.Post([&] {
            stopShown = ::IsWindowVisible(stop) != FALSE;
            ::GetWindowTextA(application.Handle(), titleDuring, sizeof titleDuring);
            window->KillEncodeClick();
        });
    });

    const auto started = std::chrono::steady_clock::now();
    window->EncodeBtnClick();
    const auto took = std::chrono::steady_clock::now() - started;
    user.join();

    EXPECT_TRUE(stopShown);
    EXPECT_STREQ(titleDuring, "Encoding long.wav");
    // EncodeBtnClick must return within 20 s of the start.
    EXPECT_LT(took, 20s);
    EXPECT_EQ(window->StatusBar->SimpleText(), "Encoding Aborted By User");
    // Only long.wav's line: next.wav was never started.
    EXPECT_EQ(test::ReadLines(encoders + "\\calls.txt"),
              (std::vector<std::string>{Quartex("long.wav", "128")}));
    EXPECT_FALSE(window->SettingsRecord()->AbortRequested);
    EXPECT_FALSE(window->RunInProgress());
    EXPECT_FALSE(::IsWindowVisible(stop));
}

}  // namespace
}  // namespace corvane
