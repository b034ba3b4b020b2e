// Runs with: build/default/bench/window_bench [--rounds=N] [--files=N]
// The real window offscreen, its runs going through the whole of EncodeBtnClick:
// (a) the delay from an input event reaching the window (a pointer move posted
//     from another thread, as the window system's reader delivers it) to the
//     window handling it, while an encoder runs 3 s: median, 90th percentile
//     and largest;
// (b) a run of N (1,000) files through the window with an encoder that exits
//     at once, against a bare posix_spawn + waitpid loop starting the same
//     program with the same arguments N times; the rounds alternate, and the
//     medians and their ratio are printed, and the median of each round's own
//     ratio, which a machine whose speed drifts between rounds upsets less;
//     then the processor time a file of the program itself and of its
//     encoders, which shows which side a difference comes from;
// (c) the processor time of the whole program while an encoder runs 3 s, in
//     milliseconds per second of the run.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "encoding/commandline.h"
#include "settings/choices.h"
#include "system/cmdline.h"
#include "toolkit/qt/application.h"
#include "toolkit/qt/native.h"
#include "toolkit/qt/toolkit.h"
#include "window/mainaac.h"

// Passed to posix_spawn, so the bare loop's children get this process's environment.
extern char** environ;

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The BitrateBox index used for every window run.
constexpr int kQuartex128 = 8;

// Boxes would wait for a person; the failed-files box of the no-op runs is
// expected and only counted.
class CountedDialogs : public Dialogs {
public:
    // Message boxes are only counted; throughWindow expects exactly one per no-op run.
    void MessageBox(const std::string&, const std::string&) override { ++boxes; }
    // Error boxes are printed, and Main adds their count to failures at the end.
    void ErrorBox(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "window_bench: %s\n", text.c_str());
        ++errors;
    }
    std::optional<std::string> ChooseFolder(TForm*, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }
    SaveFailureChoice AskAfterSaveFailure(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "window_bench: settings not stored: %s\n", text.c_str());
        return SaveFailureChoice::CloseWithoutSaving;
    }
    int boxes = 0;
    int errors = 0;
};

double Millis(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

double Percentile(std::vector<double> samples, double share) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<size_t>(share * samples.size()))];
}

// User plus system time in milliseconds for RUSAGE_SELF or RUSAGE_CHILDREN.
double CpuMillis(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto millis = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return millis(usage.ru_utime) + millis(usage.ru_stime);
}

double ProcessCpuMillis() {
    return CpuMillis(RUSAGE_SELF);
}

// The encoders' time, counted once each has been waited for.
double ChildrenCpuMillis() {
    return CpuMillis(RUSAGE_CHILDREN);
}

// The script gets owner read, write and execute permission, so it can be started as the encoder
// program through its #! line.
void WriteEncoder(const fs::path& folder, const std::string& script) {
    fs::create_directories(folder);
    const fs::path program = folder / std::string(kEncoderProgram);
    std::ofstream(program) << script;
    fs::permissions(program, fs::perms::owner_all);
}

// Creates empty files track0000.wav, track0001.wav and so on; four digits keep the names in
// numeric order up to 10000 files.
void FillFolder(const fs::path& folder, int files) {
    fs::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "track%04d.wav", i);
        std::ofstream(folder / name);
    }
}

// Records when each posted pointer move reaches the window's handling.
class MoveTimer : public QObject {
public:
    // The move's timestamp carries its index into sent. Only the first handling of an index is
    // kept, and events with other timestamps are passed over. Returning false lets the window
    // still handle the event.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // The lock is needed because the sender thread writes sent at the same time.
            std::lock_guard<std::mutex> lock(mutex);
            const size_t index = static_cast<size_t>(move->timestamp());
            if (index < sent.size() && handled[index] == Clock::time_point{}) {
                handled[index] = Clock::now();
            }
        }
        return false;
    }
    std::mutex mutex;
    std::vector<Clock::time_point> sent;
    std::vector<Clock::time_point> handled;
};

int Main(int argc, char** argv) {
    int rounds = 3;
    int files = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rounds=", 0) == 0) {
            rounds = std::max(1, std::atoi(arg.c_str() + 9));
        } else if (arg.rfind("--files=", 0) == 0) {
            files = std::max(1, std::atoi(arg.c_str() + 8));
        } else {
            std::fprintf(stderr, "usage: window_bench [--rounds=N] [--files=N]\n");
            return 2;
        }
    }
    std::string rootTemplate = (fs::temp_directory_path() / "window_bench.XXXXXX").string();
    if (::mkdtemp(rootTemplate.data()) == nullptr) {
        std::perror("window_bench: mkdtemp");
        return 1;
    }
    const fs::path root = rootTemplate;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    const fs::path noop = root / "noop";
    const fs::path sleeper = root / "sleeper";
    fs::create_directories(noop);
    // /bin/true exits at once without writing anything, so every file of the no-op runs fails.
    fs::copy_file("/bin/true", noop / std::string(kEncoderProgram));
    // exec replaces the shell with sleep, so the encoder process itself lasts 3 s.
    WriteEncoder(sleeper, "#!/bin/sh\nexec sleep 3\n");
    const fs::path many = root / "many";
    const fs::path one = root / "one";
    FillFolder(many, files);
    // A one-file list makes each sleeper run start exactly one 3 s encoder.
    FillFolder(one, 1);
    const fs::path out = root / "out";
    fs::create_directories(out);

    int failures = 0;
    {
        // Qt receives only the program name, not --rounds or --files.
        int toolkitArgc = 1;
        QApplication app(toolkitArgc, argv);
        CountedDialogs dialogs;
        qt::Application application(dialogs);
        qt::Toolkit toolkit;
        TAacMain window(toolkit, application);
        window.Show();
        QWidget& shown = *test::Native(window.Form());
        QApplication::processEvents();
        window.SetOutputDirCaption(out.string());
        window.SetCheckHideEncChecked(true);
        window.SetCheckBeepChecked(false);
        window.SetCheckMinimizeChecked(false);
        window.EncoderBox->SetItemIndex(kQuartexEncoder);
        window.EncoderBoxChange();
        window.BitrateBox->SetItemIndex(kQuartex128);
        window.BitrateBoxChange();
        // Sets the folder list, then clicks Add All to fill the encode list from it.
        const auto listFolder = [&](const fs::path& folder) {
            window.DirectoryListBox->SetDirectory(folder.string());
            test::Native(window.AddAllBtn)->click();
        };

        // (a) input latency while an encoder runs.
        window.SetQuarDirCaption(sleeper.string());
        listFolder(one);
        MoveTimer timer;
        // 120 moves 17 ms apart take about 2 s after a 200 ms start delay, so they fall within the
        // 3 s encoder run.
        constexpr int kMoves = 120;
        timer.sent.resize(kMoves);
        timer.handled.resize(kMoves);
        std::vector<QMouseEvent*> moves;
        const QPointF at(240, 100);
        for (int i = 0; i < kMoves; ++i) {
            // The events are built before the sender starts. postEvent takes ownership of each
            // one, so they are never deleted here.
            auto* move = new QMouseEvent(QEvent::MouseMove, at, shown.mapToGlobal(at), Qt::NoButton,
                                         Qt::NoButton, Qt::NoModifier);
            move->setTimestamp(static_cast<quint64>(i));
            moves.push_back(move);
        }
        QWindow* handle = shown.windowHandle();
        // The filter sits on the QWindow, because that is where the moves are posted.
        handle->installEventFilter(&timer);
        std::thread sender([&] {
            // The delay lets EncodeBtnClick, which this thread calls next, start the encoder
            // before the first move is posted.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            for (int i = 0; i < kMoves; ++i) {
                {
                    std::lock_guard<std::mutex> lock(timer.mutex);
                    // The send time is stored before posting, so any handling time recorded for it
                    // comes later.
                    timer.sent[static_cast<size_t>(i)] = Clock::now();
                }
                QCoreApplication::postEvent(handle, moves[static_cast<size_t>(i)]);
                std::this_thread::sleep_for(std::chrono::milliseconds(17));
            }
        });
        // This blocks the main thread for the run; the moves are measured as they get handled
        // while it runs.
        window.EncodeBtnClick();
        sender.join();
        // Handles moves still queued after the run, before the filter is removed.
        QApplication::processEvents();
        handle->removeEventFilter(&timer);
        std::vector<double> delays;
        for (int i = 0; i < kMoves; ++i) {
            // Moves that were never handled are left out; the printed count shows how many were
            // used.
            if (timer.handled[static_cast<size_t>(i)] != Clock::time_point{}) {
                delays.push_back(Millis(timer.handled[static_cast<size_t>(i)] -
                                        timer.sent[static_cast<size_t>(i)]));
            }
        }
        std::printf("(a) input event to handling while an encoder runs, %zu of %d moves:\n",
                    delays.size(), kMoves);
        std::printf(
            "    median %.3f ms, 90th percentile %.3f ms, largest %.3f ms (goal: median"
            " under 5 ms)\n",
            Percentile(delays, 0.5), Percentile(delays, 0.9), Percentile(delays, 1.0));
        std::fflush(stdout);

        // (c) processor time while an encoder runs.
        const double cpuBefore = ProcessCpuMillis();
        // One more sleeper run on the one-file list left from (a); the figure counts every thread
        // of this process.
        const auto runStart = Clock::now();
        window.EncodeBtnClick();
        const double runMillis = Millis(Clock::now() - runStart);
        const double cpu = ProcessCpuMillis() - cpuBefore;
        std::printf(
            "(c) processor time of the program during a run of %.0f ms: %.2f ms, %.2f ms"
            " a second (goal at most 5)\n",
            runMillis, cpu, cpu / (runMillis / 1000));
        std::fflush(stdout);

        // (b) N no-op files through the window against a bare spawn loop.
        window.SetQuarDirCaption(noop.string());
        listFolder(many);
        // The no-op comparison needs every file in the encode list; otherwise the program stops
        // here with status 1.
        if (window.DestList->Count() != files) {
            std::fprintf(stderr, "window_bench: the encode list holds %d files\n",
                         window.DestList->Count());
            return 1;
        }
        // The same inputs the window uses, so that the loop starts the program with the window's
        // own argument lists.
        CommandLineInputs inputs;
        inputs.sourceFolder = many.string();
        inputs.outputFolder = out.string();
        inputs.bitrateText = window.BitrateBox->Text();
        inputs.bitratePosition = kQuartex128;
        inputs.encoder = kQuartexEncoder;
        inputs.separator = kPathSeparator;
        std::vector<std::vector<std::string>> argumentLists;
        for (int i = 0; i < files; ++i) {
            // One argument list per encode-list entry, in list order.
            argumentLists.push_back(
                SplitCommandLine(*BuildCommandLine(inputs, window.DestList->Item(i))));
        }
        const std::string program = (noop / std::string(kEncoderProgram)).string();

        std::vector<double> windowTimes;
        std::vector<double> loopTimes;
        std::vector<double> roundRatios;
        std::vector<double> windowCpu;
        std::vector<double> loopCpu;
        std::vector<double> windowChildrenCpu;
        std::vector<double> loopChildrenCpu;
        const auto throughWindow = [&] {
            // The box count before the run, for the check that the run ended with exactly one box.
            const int boxesBefore = dialogs.boxes;
            const double cpuStart = ProcessCpuMillis();
            const double childrenStart = ChildrenCpuMillis();
            const auto start = Clock::now();
            window.EncodeBtnClick();
            windowTimes.push_back(Millis(Clock::now() - start));
            windowCpu.push_back(ProcessCpuMillis() - cpuStart);
            windowChildrenCpu.push_back(ChildrenCpuMillis() - childrenStart);
            // Every file "fails" (no output), so the run ends with its box.
            if (dialogs.boxes != boxesBefore + 1) {
                std::fprintf(stderr, "window_bench: the run did not reach its end\n");
                ++failures;
            }
        };
        const auto throughLoop = [&] {
            const double cpuStart = ProcessCpuMillis();
            const double childrenStart = ChildrenCpuMillis();
            const auto start = Clock::now();
            for (std::vector<std::string>& args : argumentLists) {
                std::vector<char*> argv2;
                for (std::string& arg : args) {
                    argv2.push_back(arg.data());
                }
                argv2.push_back(nullptr);
                pid_t pid = -1;
                int status = 0;
                // No file actions and the absolute program path, the least work a spawn can do.
                if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv2.data(), environ) !=
                        0 ||
                    ::waitpid(pid, &status, 0) != pid) {
                    // A failed spawn or wait counts toward the exit status, but the loop goes on
                    // with the next file.
                    ++failures;
                }
            }
            loopTimes.push_back(Millis(Clock::now() - start));
            loopCpu.push_back(ProcessCpuMillis() - cpuStart);
            loopChildrenCpu.push_back(ChildrenCpuMillis() - childrenStart);
        };
        for (int round = 0; round < rounds; ++round) {
            // Even-numbered rounds run the window first and odd-numbered ones the loop first, so
            // drift in the machine's speed falls on both.
            if (round % 2 == 0) {
                throughWindow();
                throughLoop();
            } else {
                throughLoop();
                throughWindow();
            }
            // The ratio of this round's own two times.
            roundRatios.push_back(windowTimes.back() / loopTimes.back());
            std::printf("    round %d: window %.1f ms, spawn loop %.1f ms, ratio %.3f\n", round + 1,
                        windowTimes.back(), loopTimes.back(), roundRatios.back());
            std::fflush(stdout);
        }
        // Percentile with 0.5 gives the upper middle value for an even number of rounds.
        const double windowMedian = Percentile(windowTimes, 0.5);
        const double loopMedian = Percentile(loopTimes, 0.5);
        std::printf(
            "(b) %d no-op files, %d rounds, medians: window %.1f ms (%.3f ms a file),"
            " posix_spawn + waitpid %.1f ms (%.3f ms a file)\n",
            files, rounds, windowMedian, windowMedian / files, loopMedian, loopMedian / files);
        std::printf("    ratio of the medians: %.3f (goal at most 1.05)\n",
                    windowMedian / loopMedian);
        std::printf("    median of the rounds' own ratios: %.3f\n", Percentile(roundRatios, 0.5));
        // Milliseconds × 1000 / files gives microseconds a file: 250 ms over 1000 files is 250 µs.
        std::printf(
            "    the program's own processor time a file (medians): window %.1f us,"
            " spawn loop %.1f us\n",
            Percentile(windowCpu, 0.5) * 1000 / files, Percentile(loopCpu, 0.5) * 1000 / files);
        std::printf(
            "    the encoders' processor time a file (medians): window %.1f us,"
            " spawn loop %.1f us\n",
            Percentile(windowChildrenCpu, 0.5) * 1000 / files,
            Percentile(loopChildrenCpu, 0.5) * 1000 / files);
        window.Close();
        // Error boxes from the whole session count as failures.
        failures += dialogs.errors;
    }
    fs::remove_all(root);
    return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::Main(argc, argv);
}
