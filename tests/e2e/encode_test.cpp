/*
 * End-to-end tests of the main window over the Qt toolkit: each test writes WAV files into
 * temporary folders, drives the window's controls as a user would, and checks the status text, the
 * recorded message boxes, the idle state of the controls and the encoded files. The /proc helpers
 * find child processes and read their state, process group, pending signals and file read
 * positions. The stop test uses them to press Stop only once a grandchild process has read well
 * into a long file, and then to check that the encoder's whole process group has ended. SetUp
 * builds a fresh window per test; TearDown closes it and requires that no save failure was
 * reported.
 */
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "encoding/commandline.h"
#include "settings/choices.h"
#include "support/audiofiles.h"
#include "support/testsupport.h"
#include "system/posix/childprocess.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/native.h"
#include "toolkit/qt/toolkit.h"
#include "window/mainaac.h"
#include "window/recordingdialogs.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ExpectEncoding;
using test::Names;
using test::TempDir;
using test::Tone;
using test::WriteWav;

// Every child of `pid`, over all its threads; the files under /proc vanish
// with the processes, so no step may throw.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code ec;
    // The error_code overloads let a vanished task folder end the loop instead of throwing;
    // /proc/<pid>/task has one entry per thread, and each entry has its own children file.
    for (fs::directory_iterator task("/proc/" + std::to_string(pid) + "/task", ec), end;
         !ec && task != end; task.increment(ec)) {
        std::ifstream list(task->path() / "children");
        // Reads whitespace-separated pids until extraction fails, so an empty or vanished file
        // adds none.
        for (pid_t child = 0; list >> child;) {
            children.push_back(child);
        }
    }
    return children;
}

// The state letter and process group read from /proc/<pid>/stat.
struct ProcessState {
    char state = 0;  // 0 when the process is gone
    pid_t group = 0;
};

// Parses after the last ')', because the command name in parentheses may itself hold spaces or
// ')'. The fields after it are state, parent pid and group, e.g. ") S 100 4242 ..." gives state
// 'S' and group 4242. A missing file or a line without ')' gives the zero state.
ProcessState StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
        return {};
    }
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    ProcessState process;
    pid_t parent = 0;
    fields >> process.state >> parent >> process.group;
    return process;
}

// A zombie ('Z') counts as ended: it has exited and only waits to be reaped.
bool Running(pid_t pid) {
    const char state = StateOf(pid).state;
    return state != 0 && state != 'Z';
}

// The processes of group `group` that have not ended.
std::vector<pid_t> LiveMembers(pid_t group) {
    std::vector<pid_t> members;
    std::error_code ec;
    // Scans every /proc entry; a process that vanishes mid-scan reads as state 0 and is left out.
    for (fs::directory_iterator entry("/proc", ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        // Only all-digit names are processes; names such as self are skipped, which also keeps
        // stoi from throwing.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const pid_t pid = std::stoi(name);
        const ProcessState process = StateOf(pid);
        if (process.group == group && process.state != 0 && process.state != 'Z') {
            members.push_back(pid);
        }
    }
    return members;
}

// True when SIGKILL is queued for the thread or its thread group. ShdPnd and SigPnd are hex masks
// in which signal n is bit n-1, so SIGKILL (9) is bit 8, mask 0x100.
bool KillPending(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0) {
            // substr(7) drops the seven-character tag; stoull in base 16 then skips the leading
            // tab.
            const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
            if ((pending & (1ull << (SIGKILL - 1))) != 0) {
                return true;
            }
        }
    }
    return false;
}

// How far the process has read into the file `path`.
long long ReadSoFar(pid_t pid, const std::string& path) {
    const std::string proc = "/proc/" + std::to_string(pid);
    long long furthest = 0;
    std::error_code ec;
    // Counts each open descriptor whose link target equals `path` exactly; the first fdinfo line
    // is "pos:" with the current offset. The result is the largest offset found, or 0 when no
    // descriptor is open.
    for (fs::directory_iterator fd(proc + "/fd", ec), end; !ec && fd != end; fd.increment(ec)) {
        if (fs::read_symlink(fd->path(), ec).string() != path) {
            continue;
        }
        std::ifstream info(proc + "/fdinfo/" + fd->path().filename().string());
        std::string key;
        long long position = 0;
        if (info >> key >> position && key == "pos:") {
            furthest = std::max(furthest, position);
        }
    }
    return furthest;
}

// Member order matters: dialogs_ comes before application_, which takes it, and both application_
// and toolkit_ come before window_, which uses them. Members are destroyed in reverse order, so
// window_ goes first.
class EndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        // The save-failure callback records the text and answers CloseWithoutSaving, so a failed
        // settings write never waits on a dialog; TearDown expects the text to stay empty.
        window_ = std::make_unique<TAacMain>(toolkit_, application_,
                                             [this](const std::string& text, const std::string&) {
                                                 saveFailure_ = text;
                                                 return SaveFailureChoice::CloseWithoutSaving;
                                             });
        window_->Show();
        // Lets queued events from Show run before the settings record is checked.
        QApplication::processEvents();
        ASSERT_NE(window_->SettingsRecord(), nullptr);
    }

    void TearDown() override {
        // Close runs before the check, so a failure reported while closing is seen as well.
        window_->Close();
        EXPECT_EQ(saveFailure_, "");
    }

    // What a double click on the folder in the folder list does.
    void Open(const std::string& folder) { window_->DirectoryListBox->SetDirectory(folder); }

    // What the user's choice in the encoder and bitrate boxes does.
    void Choose(int32_t encoder, int bitratePosition) {
        // Each index is set and its change handler is then called directly; the encoder is handled
        // first, so the bitrate index is set after the encoder's handler has run.
        window_->EncoderBox->SetItemIndex(encoder);
        window_->EncoderBoxChange();
        window_->BitrateBox->SetItemIndex(bitratePosition);
        window_->BitrateBoxChange();
    }

    // Add All, then the start button; the run has ended when the click returns.
    void AddAllAndStart() {
        test::Native(window_->AddAllBtn)->click();
        // Stops the test if Add All listed nothing, so an empty run is never taken for a success.
        ASSERT_GT(window_->DestList->Count(), 0);
        test::Native(window_->EncodeBtn)->click();
        EXPECT_FALSE(window_->RunInProgress());
    }

    std::string Status() const { return window_->StatusBar->SimpleText(); }

    // Idle means Encode is shown, Stop is hidden, and every control in kLockList is enabled again;
    // the streamed int names the control that failed.
    void ExpectIdle() const {
        EXPECT_TRUE(test::Native(window_->EncodeBtn)->isVisible());
        EXPECT_FALSE(test::Native(window_->KillEncode)->isVisible());
        for (LockedControl control : kLockList) {
            EXPECT_TRUE(test::Native(window_->LockedControlOf(control))->isEnabled())
                << static_cast<int>(control);
        }
    }

    test::RecordingDialogs dialogs_;
    qt::Application application_{dialogs_};
    qt::Toolkit toolkit_;
    TempDir music_;
    test::ScopedCurrentDirectory keepDirectory_;
    std::string saveFailure_;
    std::unique_ptr<TAacMain> window_;
};

// With the settings of a first run, the run cannot enter the "None" encoder
// folder, so it stays in the folder shown, finds the bundled encoder in the
// program's own folder and writes beside the sources into "Default".
TEST_F(EndToEndTest, OutOfTheBoxTheFilesLandInDefaultBesideTheSources) {
    // Guards the first-run defaults the test relies on: both encoder folders, the output folder,
    // the encoder choice and the bitrate text.
    ASSERT_EQ(window_->HomeDirCaption(), kDefaultEncoderDir);
    ASSERT_EQ(window_->QuarDirCaption(), kDefaultEncoderDir);
    ASSERT_EQ(window_->OutputDirCaption(), kDefaultOutputDir);
    ASSERT_EQ(window_->SettingsRecord()->Encoder, kQuartexEncoder);
    ASSERT_EQ(window_->BitrateText(), "128000 ");
    ASSERT_FALSE(FindProgram(kEncoderProgram, false, std::getenv("PATH"), {}))
        << "an encoder on PATH would be found before the program's own folder";

    // The names cover spaces, quotes, bytes above 0x7F and an upper-case extension; each output
    // replaces the extension with .aac, e.g. LOUD.WAV gives LOUD.aac.
    const struct {
        std::string name;
        Tone tone;
        std::string aac;
    } files[] = {
        {"one.wav", {44100, 1, 0.3}, "one.aac"},
        {"two words here.wav", {48000, 2, 1.0}, "two words here.aac"},
        {"say \"hi\".wav", {48000, 1, 0.6}, "say \"hi\".aac"},
        {"caf\xe9 \xff\xfe.wav", {44100, 2, 2.0}, "caf\xe9 \xff\xfe.aac"},
        {"LOUD.WAV", {44100, 2, 1.3}, "LOUD.aac"},
    };
    std::vector<std::string> expected;
    for (const auto& file : files) {
        WriteWav(music_.Child(file.name), file.tone);
        expected.push_back(file.aac);
    }
    // Sorted, so the comparison below passes only if Names lists the folder in this order.
    std::sort(expected.begin(), expected.end());

    Open(music_.Path());
    AddAllAndStart();

    EXPECT_EQ(Status(), "Done Encoding");
    EXPECT_EQ(dialogs_.messageBoxes, std::vector<test::RecordingDialogs::Box>{});
    ExpectIdle();
    // Default is made under the opened folder, beside the sources.
    ASSERT_TRUE(fs::is_directory(music_.Child("Default")));
    EXPECT_EQ(Names(music_.Child("Default")), expected);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // Each output is checked against its own tone at 128000, the default bitrate.
        ExpectEncoding(music_.Child("Default/" + file.aac), file.tone, 128000);
    }
}

// One window, one run after another, as a user changes the choice between runs.
TEST_F(EndToEndTest, EachEncoderFormEncodesAtTheBitrateChosen) {
    // position is the bitrate box index; in these cases position 8 pairs with 128000, 6 with 96000
    // and 4 with 64000.
    const struct {
        int32_t encoder;
        int position;
        long bitrate;
    } cases[] = {
        {kHomeboyEncoder, 6, 96000},
        {kHomeboyEncoder, 8, 128000},
        {kQuartexEncoder, 4, 64000},
        {kQuartexEncoder, 6, 96000},
    };
    const Tone mono{44100, 1, 0.4};
    const Tone stereo{48000, 2, 0.7};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "encoder " << c.encoder << " position " << c.position);
        // A fresh folder per case keeps earlier outputs out of this case's Default.
        const TempDir folder;
        WriteWav(folder.Child("mono.wav"), mono);
        WriteWav(folder.Child("stereo.wav"), stereo);
        Open(folder.Path());
        Choose(c.encoder, c.position);
        ASSERT_EQ(window_->BitrateText(), kBitrateEntries.at(c.position));
        AddAllAndStart();

        EXPECT_EQ(Status(), "Done Encoding");
        EXPECT_EQ(Names(folder.Child("Default")),
                  (std::vector<std::string>{"mono.aac", "stereo.aac"}));
        ExpectEncoding(folder.Child("Default/mono.aac"), mono, c.bitrate);
        ExpectEncoding(folder.Child("Default/stereo.aac"), stereo, c.bitrate);
        // music_ is opened again before this case's TempDir goes out of scope, so the folder list
        // is not left on a deleted folder.
        Open(music_.Path());
    }
    EXPECT_EQ(dialogs_.messageBoxes, std::vector<test::RecordingDialogs::Box>{});
}

TEST_F(EndToEndTest, AFileThatIsNoWavIsReportedAndTheOthersStillEncode) {
    const Tone tone{44100, 2, 0.5};
    WriteWav(music_.Child("a.wav"), tone);
    // b.wav holds text, so its encode fails with exit code 3 and no output; the run still goes on
    // to c.wav and counts 1 failure of 3.
    test::WriteFile(music_.Child("b.wav"), "these are words, not audio\n");
    WriteWav(music_.Child("c.wav"), tone);
    Open(music_.Path());
    AddAllAndStart();

    EXPECT_EQ(Status(), "Done Encoding - 1 of 3 files failed");
    EXPECT_EQ(dialogs_.messageBoxes,
              (std::vector<test::RecordingDialogs::Box>{
                  {"This file failed to encode:\nb.wav - exit code 3, no output file", "Error"}}));
    ExpectIdle();
    EXPECT_EQ(Names(music_.Child("Default")), (std::vector<std::string>{"a.aac", "c.aac"}));
    ExpectEncoding(music_.Child("Default/a.aac"), tone, 128000);
    ExpectEncoding(music_.Child("Default/c.aac"), tone, 128000);
}

// Stop is pressed from a timer that fires while the runner dispatches the
// window's messages, once the encoder's ffmpeg is well into the long file.
TEST_F(EndToEndTest, StopInTheMiddleOfALongFileEndsTheEncoderAndItsFfmpeg) {
    const Tone tone{44100, 1, 0.3};
    WriteWav(music_.Child("a.wav"), tone);
    test::WriteLongWav(music_.Child("b long.wav"));
    WriteWav(music_.Child("c.wav"), tone);
    // Canonical, because the descriptor links under /proc hold the resolved absolute path, and
    // ReadSoFar compares them by exact string.
    const std::string source = fs::canonical(music_.Child("b long.wav")).string();

    pid_t encoder = 0;
    pid_t ffmpeg = 0;
    bool stoppedInTime = false;
    // Past 60 s, Stop is pressed anyway so the run ends, and the ASSERT on stoppedInTime then
    // fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    QTimer stopper;
    stopper.setInterval(10);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        // Looks two levels down: the children of this test process, then their children. Any
        // grandchild that has read at least 1000000 bytes of the long file marks the moment to
        // stop.
        for (const pid_t child : ChildrenOf(::getpid())) {
            for (const pid_t grandchild : ChildrenOf(child)) {
                if (ReadSoFar(grandchild, source) >= 1000000) {
                    encoder = child;
                    ffmpeg = grandchild;
                    stoppedInTime = true;
                }
            }
        }
        if (stoppedInTime || std::chrono::steady_clock::now() > deadline) {
            // The timer is stopped before the click so Stop is pressed only once.
            stopper.stop();
            test::Native(window_->KillEncode)->click();
        }
    });
    stopper.start();
    Open(music_.Path());
    AddAllAndStart();

    ASSERT_TRUE(stoppedInTime) << "ffmpeg never got going on the long file";
    EXPECT_EQ(Status(), "Encoding Aborted By User");
    EXPECT_EQ(dialogs_.messageBoxes, std::vector<test::RecordingDialogs::Box>{});
    ExpectIdle();
    // The abort flag must be cleared once the run ends, so a later run does not start already
    // aborted.
    EXPECT_FALSE(window_->SettingsRecord()->AbortRequested);

    // The encoder, leading a process group of its own, has been reaped; what is
    // left of its group is already under SIGKILL and ends within moments.
    EXPECT_EQ(ChildrenOf(::getpid()), std::vector<pid_t>{});
    EXPECT_FALSE(Running(encoder));
    // Every group member still alive must already have SIGKILL pending, which shows the kill
    // reached the whole group and not only the encoder.
    for (const pid_t member : LiveMembers(encoder)) {
        EXPECT_TRUE(KillPending(member)) << member;
    }
    const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 5 ms, for up to 10 s, until the group is empty.
    while (!LiveMembers(encoder).empty() && std::chrono::steady_clock::now() < gone) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(LiveMembers(encoder), std::vector<pid_t>{});
    EXPECT_FALSE(Running(ffmpeg));

    // a.aac finished before Stop; neither the long file nor c.wav may leave a finished output, and
    // any other name in Default must contain ".partial-".
    EXPECT_TRUE(fs::exists(music_.Child("Default/a.aac")));
    EXPECT_FALSE(fs::exists(music_.Child("Default/b long.aac")));
    EXPECT_FALSE(fs::exists(music_.Child("Default/c.aac")));
    for (const std::string& name : Names(music_.Child("Default"))) {
        if (name != "a.aac") {
            EXPECT_NE(name.find(".partial-"), std::string::npos) << name;
        }
    }
}

}  // namespace
}  // namespace corvane
