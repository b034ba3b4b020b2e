// Runs with: build/default/bench/run_bench [--rounds=N] [--encoder-folder=DIR]
// 200 WAV files of 0.5 s (stereo, 44.1 kHz) are encoded at 128 kbit/s, in each
// round by the whole run through the real window offscreen (the bundled
// aacenc.exe, Tavrin/Quartex form, bitrate position 8) with one encoder at a
// time and with two at once, by a shell loop calling ffmpeg with the same
// settings one file at a time, and by xargs -P 2 running the same ffmpeg
// commands two at a time; the order reverses between rounds. The encoder
// folder defaults to bin/ beside this program's folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/choices.h"
#include "support/wavfile.h"
#include "system/paths.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/native.h"
#include "toolkit/qt/toolkit.h"
#include "window/mainaac.h"

// Passed to posix_spawnp, so the shell inherits this process's environment, including the HOME
// that Main sets.
extern char** environ;

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 200 files, each with 0.5 s of 44.1 kHz stereo, all with the same bytes.
constexpr int kFiles = 200;
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr double kSeconds = 0.5;
// The BitrateBox index that Main selects for both window runs.
constexpr int kQuartex128 = 8;

// ${f%.wav} strips the extension; -nostdin keeps ffmpeg off standard input, and -y overwrites
// existing outputs. out/ is relative, so the script has to run inside the WAV folder.
constexpr const char* kShellLoop =
    "for f in *.wav; do ffmpeg -hide_banner -nostdin -loglevel error -y -f wav -i \"$f\" -vn "
    "-c:a aac -b:a 128k -f adts \"out/${f%.wav}.aac\"; done";
// The same commands, two at a time, with no shell per file.
constexpr const char* kXargsPair =
    "printf '%s\\n' *.wav | sed 's/\\.wav$//' | xargs -P 2 -I{} ffmpeg -hide_banner -nostdin "
    "-loglevel error -y -f wav -i {}.wav -vn -c:a aac -b:a 128k -f adts out/{}.aac";

// Boxes would wait for a person; the benchmark prints their texts instead.
class PrintedDialogs : public Dialogs {
public:
    // Each box is printed and counted, and Main adds the count to failures, so any box during the
    // runs makes the exit status 1.
    void MessageBox(const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        ++boxes;
    }
    // Error boxes are printed and counted exactly like message boxes.
    void ErrorBox(const std::string& text, const std::string& caption) override {
        MessageBox(text, caption);
    }
    // Answers every folder prompt with no folder, as if it were cancelled.
    std::optional<std::string> ChooseFolder(TForm*, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }
    // A settings save failure is printed, and the window closes without saving; it is not counted
    // as a failure.
    SaveFailureChoice AskAfterSaveFailure(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "run_bench: settings not stored: %s\n", text.c_str());
        return SaveFailureChoice::CloseWithoutSaving;
    }
    int boxes = 0;
};

// Counts only non-empty .aac files, so zero-length outputs do not count as encoded.
// directory_iterator throws if the folder does not exist.
int CountAac(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.path().extension() == ".aac" && fs::file_size(entry.path()) > 0 ? 1 : 0;
    }
    return count;
}

// Removes the previous run's outputs, so CountAac sees only this run's files.
void FreshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

// The script's exit status, or -1.
int RunShellScript(const fs::path& folder, const char* text) {
    std::string sh = "sh";
    std::string dashC = "-c";
    std::string script = text;
    // posix_spawnp takes non-const char*, and these strings keep writable storage alive until the
    // spawn.
    char* argv[] = {sh.data(), dashC.data(), script.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input of the shell and its commands is /dev/null, so nothing can wait for terminal
    // input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A glibc extension that changes the child's working directory, so *.wav in the script matches
    // the WAV folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    // posix_spawnp looks up sh on PATH. A spawn error is its return value, not errno.
    const int error = ::posix_spawnp(&pid, "sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return -1;
    }
    int status = 0;
    // waitpid is retried while it returns an error, such as an interrupting signal.
    while (::waitpid(pid, &status, 0) < 0) {
    }
    // A child killed by a signal also gives -1, the same as a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(Clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

// Returns the upper of the two middle values for an even count: indexes 0–3 give index 2. It needs
// at least one sample; rounds is at least 1, so Main always has one.
double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

int Main(int argc, char** argv) {
    int rounds = 3;
    // The default is bin beside the executable's folder: build/default/bench/run_bench gives
    // build/default/bin.
    std::string encoderFolder =
        (fs::path(ExecutablePath()).parent_path().parent_path() / "bin").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rounds=", 0) == 0) {
            // 9 is the length of "--rounds="; a value of 0, a negative value or non-numeric text
            // becomes 1.
            rounds = std::max(1, std::atoi(arg.c_str() + 9));
        } else if (arg.rfind("--encoder-folder=", 0) == 0) {
            // 17 is the length of "--encoder-folder=".
            encoderFolder = arg.substr(17);
        } else {
            std::fprintf(stderr, "usage: run_bench [--rounds=N] [--encoder-folder=DIR]\n");
            return 2;
        }
    }
    if (!fs::is_regular_file(fs::path(encoderFolder) / kEncoderProgram)) {
        std::fprintf(stderr, "run_bench: no %s in %s\n", kEncoderProgram.data(),
                     encoderFolder.c_str());
        return 1;
    }

    // The settings store and every file live in a folder of the benchmark's own.
    std::string rootTemplate = (fs::temp_directory_path() / "run_bench.XXXXXX").string();
    if (::mkdtemp(rootTemplate.data()) == nullptr) {
        std::perror("run_bench: mkdtemp");
        return 1;
    }
    // HOME and XDG_CONFIG_HOME are always overwritten so settings land inside root, while the
    // platform setting keeps a value the user already gave.
    const fs::path root = rootTemplate;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    const fs::path wavFolder = root / "wav";
    const fs::path corvaneOut = root / "corvane-out";
    // Inside the WAV folder, because both scripts write to out/ relative to that folder.
    const fs::path loopOut = wavFolder / "out";
    fs::create_directories(wavFolder);
    // The WAV bytes are built once and written to every file.
    const std::string wav = test::WavBytes({kSampleRate, kChannels, kSeconds});
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "track%03d.wav", i);
        std::ofstream(wavFolder / name, std::ios::binary) << wav;
    }

    int failures = 0;
    std::vector<double> windowTimes;
    std::vector<double> pairTimes;
    std::vector<double> loopTimes;
    std::vector<double> xargsTimes;
    {
        // The scope ends before remove_all, so the window and QApplication are gone by the time
        // their files are deleted.
        QApplication app(argc, argv);
        PrintedDialogs dialogs;
        qt::Application application(dialogs);
        qt::Toolkit toolkit;
        TAacMain window(toolkit, application);
        window.Show();
        QApplication::processEvents();
        window.SetQuarDirCaption(encoderFolder);
        window.SetOutputDirCaption(corvaneOut.string());
        window.SetCheckHideEncChecked(true);
        window.SetCheckBeepChecked(false);
        window.SetCheckMinimizeChecked(false);
        window.EncoderBox->SetItemIndex(kQuartexEncoder);
        // Each change handler is called directly after its SetItemIndex, as a user's choice in the
        // box would call it.
        window.EncoderBoxChange();
        window.BitrateBox->SetItemIndex(kQuartex128);
        window.BitrateBoxChange();
        window.DirectoryListBox->SetDirectory(wavFolder.string());
        // Add All must put all 200 files in the encode list; otherwise the run stops before any
        // timing.
        test::Native(window.AddAllBtn)->click();
        if (window.DestList->Count() != kFiles) {
            std::fprintf(stderr, "run_bench: the encode list holds %d files\n",
                         window.DestList->Count());
            return 1;
        }

        // atOnce 1 or 2 selects ParallelBox index 0 or 1.
        const auto throughWindow = [&](int atOnce, std::vector<double>& times) {
            window.ParallelBox->SetItemIndex(atOnce - 1);
            window.ParallelBoxChange();
            FreshFolder(corvaneOut);
            const auto start = Clock::now();
            // The time is taken when click returns, and the status bar is read right after, so
            // this relies on the click running the whole encode before it returns.
            test::Native(window.EncodeBtn)->click();
            times.push_back(Seconds(Clock::now() - start));
            const std::string status = window.StatusBar->SimpleText();
            // Success needs both the final status text and 200 non-empty outputs.
            if (status != "Done Encoding" || CountAac(corvaneOut) != kFiles) {
                std::fprintf(stderr, "run_bench: window run: \"%s\", %d AAC files\n",
                             status.c_str(), CountAac(corvaneOut));
                ++failures;
            }
        };
        const auto throughShell = [&](const char* script, std::vector<double>& times) {
            FreshFolder(loopOut);
            const auto start = Clock::now();
            const int status = RunShellScript(wavFolder, script);
            times.push_back(Seconds(Clock::now() - start));
            if (status != 0 || CountAac(loopOut) != kFiles) {
                std::fprintf(stderr, "run_bench: shell: status %d, %d AAC files\n", status,
                             CountAac(loopOut));
                ++failures;
            }
        };
        // The order within a round is: window one at a time, shell loop, window two at once,
        // xargs.
        const std::vector<std::function<void()>> runs = {
            [&] { throughWindow(1, windowTimes); },
            [&] { throughShell(kShellLoop, loopTimes); },
            [&] { throughWindow(2, pairTimes); },
            [&] { throughShell(kXargsPair, xargsTimes); },
        };
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < runs.size(); ++i) {
                // Even-numbered rounds run in list order and odd-numbered ones in reverse: round 1
                // starts with the window, round 2 starts with xargs. A slow or fast period
                // therefore does not always fall on the same way.
                runs[round % 2 == 0 ? i : runs.size() - 1 - i]();
            }
            // Each run appends one time even when it fails, so back() is always this round's
            // value.
            std::printf(
                "round %d: window %.3f s, shell loop %.3f s, window with 2 at once %.3f s, "
                "xargs -P 2 %.3f s\n",
                round + 1, windowTimes.back(), loopTimes.back(), pairTimes.back(),
                xargsTimes.back());
            std::fflush(stdout);
        }
        window.Close();
        // Any dialog box shown during the session counts as a failure.
        failures += dialogs.boxes;
    }
    // Runs after the window and QApplication have been destroyed.
    fs::remove_all(root);

    const double windowMedian = Median(windowTimes);
    const double loopMedian = Median(loopTimes);
    const double pairMedian = Median(pairTimes);
    const double xargsMedian = Median(xargsTimes);
    std::printf("%d files of %.1f s, %d rounds, wall time medians:\n", kFiles, kSeconds, rounds);
    std::printf("  whole run through the window: %.3f s (%.1f ms a file)\n", windowMedian,
                windowMedian * 1000 / kFiles);
    std::printf("  shell loop calling ffmpeg:    %.3f s (%.1f ms a file)\n", loopMedian,
                loopMedian * 1000 / kFiles);
    std::printf("  two at once through the window: %.3f s\n", pairMedian);
    std::printf("  xargs -P 2 calling ffmpeg:    %.3f s\n", xargsMedian);
    // A ratio of 1.05 means the window took 5% longer than the loop: 10.5 s against 10 s.
    std::printf("one at a time, window / loop: %.3f (goal at most 1.05)\n",
                windowMedian / loopMedian);
    // The loop's time over the two-at-once window time: 10 s against 5.2 s gives 1.92.
    std::printf("two at once, loop / window: %.3f (goal at least 1.85 on 2 processors)\n",
                loopMedian / pairMedian);
    std::printf("two at once, window / xargs -P 2: %.3f (goal at most 1.05)\n",
                pairMedian / xargsMedian);
    return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::Main(argc, argv);
}
