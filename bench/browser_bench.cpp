// The source browser and encode list on one folder of N WAV files: entering the
// folder (folder list and file list read), Add All, Add Selected of every file
// into a list holding half of them, Remove Selected of every other entry and
// Remove All. Each step is timed together with the event processing it causes
// (layout and painting on the offscreen platform); the heap and RSS growth of
// each step are reported as counters.
//
//   build/default/bench/browser_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "system/volumes.h"
#include "toolkit/qt/browserwindow.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Root temporary folder; main sets it before any benchmark runs, and WavFolder and EnterFolder
// build their paths under it.
std::string g_root;

// Bytes that glibc's mallinfo2 reports as handed out by malloc (uordblks), in MiB; Measure takes
// differences of this, so only the change matters.
double HeapInUseMb() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The second field of /proc/self/statm is the resident page count, so bytes are pages × page size:
// 25600 pages of 4096 bytes give 100 MiB. If the file cannot be read, resident stays 0 and the
// result is 0.
double RssMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    // The first field, the total size, is read only to reach the second.
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// A folder of `count` empty WAV files, made once per count.
const std::string& WavFolder(int count) {
    // Keyed by count and static, so the six benchmarks share one folder per count (three folders
    // in all) instead of creating the files again.
    static std::map<int, std::string> folders;
    auto found = folders.find(count);
    if (found != folders.end()) {
        return found->second;
    }
    const std::string folder = g_root + "/wav" + std::to_string(count);
    // An existing folder is not an error here; create_directory just returns false.
    fs::create_directory(folder);
    // Each name is 30 characters: "/track " (7), six zero-padded digits (6) and " of the
    // album.wav" (17), well within the 64-byte buffer.
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "/track %06d of the album.wav", i);
        // The file is opened only to create it empty. A failed create is passed over here;
        // EnterFolder's count check is where a short folder shows.
        const int fd = ::open((folder + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // std::map nodes never move, so the returned reference stays valid after later insertions.
    return folders.emplace(count, folder).first->second;
}

// The four browser controls wired as the main window wires them.
class Browser {
public:
    // Members are built in declaration order and volumes is declared first, so the three controls
    // receive a constructed VolumeState.
    Browser() : drives(volumes), folders(volumes), files(volumes) {
        // Every folder change refills the file list for the new drive and folder and empties the
        // encode list, so each SetDirectory in the benchmarks also clears encodeList.
        folders.SetOnChange([this] {
            files.SetDrive(folders.Drive());
            lastDir = folders.Directory();
            files.ApplyFilePath(lastDir);
            encodeList.Clear();
        });
        // A drive change is passed on to the folder list.
        drives.SetOnChange([this] { folders.SetDrive(drives.Drive()); });
        // Each of the four widgets gets a fixed 200×400 size and is shown, so the events that
        // Settle runs include their layout and painting.
        for (QWidget* widget : std::initializer_list<QWidget*>{&drives.view, &folders.view,
                                                               &files.view, &encodeList.view}) {
            widget->resize(200, 400);
            widget->show();
        }
        // The show and resize events are handled now, so their cost does not fall into the first
        // measured step.
        Settle();
    }

    void AddSelected() {
        // With no current item in the file list nothing is added, even if rows are selected.
        if (files.ItemIndex() == -1) {
            return;
        }
        std::vector<std::string> names;
        for (int i = 0; i < files.Count(); ++i) {
            // Names already in the encode list are skipped. Adding every file into a list that
            // holds half of them therefore adds only the other half: 12500 names for 25000 files.
            if (files.Selected(i) && encodeList.IndexOf(files.Item(i)) == -1) {
                names.push_back(files.Item(i));
            }
        }
        encodeList.AddNames(std::move(names));
    }

    void AddAll() {
        // The list is cleared first, so it ends with exactly the file list's items and no
        // duplicates.
        encodeList.Clear();
        encodeList.AddNames(files.Items());
    }

    void RemoveSelected() {
        // With no current item in the encode list nothing is removed.
        if (encodeList.ItemIndex() == -1) {
            return;
        }
        encodeList.DeleteSelected();
    }

    // Handles the events queued so far and returns without waiting for new ones.
    static void Settle() { QCoreApplication::processEvents(); }

    // A single volume record for the root folder.
    VolumeState volumes{{{"/", "", "ext4", ""}}};
    test::QtDriveComboBox drives;
    test::QtDirectoryListBox folders;
    test::QtFileListBox files;
    test::QtListBox encodeList;
    // The folder that the folder list's change handler last applied to the file list.
    std::string lastDir;
};

// Even row indexes from 0 up to count − 1: count 5 gives {0, 2, 4}, count 4 gives {0, 2}.
std::vector<int> EveryOther(int count) {
    std::vector<int> rows;
    for (int i = 0; i < count; i += 2) {
        rows.push_back(i);
    }
    return rows;
}

// Runs `setup` untimed and `step` timed in each iteration, and records the heap
// and RSS growth of the first timed step.
template <typename Setup, typename Step>
void Measure(benchmark::State& state, Setup setup, Step step) {
    double heapGrowth = 0;
    double rssGrowth = 0;
    // Growth is recorded for the first iteration only; later iterations still run and are timed.
    bool first = true;
    for (auto _ : state) {
        // Setup and the events it causes run with the timer paused, so only the step and its own
        // events are timed.
        state.PauseTiming();
        setup();
        // Setup's queued work is finished before memory is read, so it is not counted as the
        // step's growth.
        Browser::Settle();
        const double heapBefore = HeapInUseMb();
        const double rssBefore = RssMb();
        state.ResumeTiming();
        step();
        Browser::Settle();
        // The memory reads, which open and parse a file, stay outside the timed part.
        state.PauseTiming();
        if (first) {
            heapGrowth = HeapInUseMb() - heapBefore;
            rssGrowth = RssMb() - rssBefore;
            first = false;
        }
        // The timer must be running again when the next iteration's PauseTiming is called.
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = heapGrowth;
    state.counters["rss_MB"] = rssGrowth;
    // Heap bytes per file name: 5 MiB of growth over 25000 names gives 5 × 1048576 / 25000 ≈ 210
    // bytes. It always divides by the full count, even for steps that touch only half the names.
    state.counters["heap_B_per_name"] =
        heapGrowth * 1024 * 1024 / static_cast<double>(state.range(0));
}

void EnterFolder(benchmark::State& state) {
    const std::string& folder = WavFolder(static_cast<int>(state.range(0)));
    Browser browser;
    // Setup switches to the empty folder, so each timed step enters the WAV folder afresh.
    Measure(
        state, [&] { browser.folders.SetDirectory(g_root + "/empty"); },
        [&] { browser.folders.SetDirectory(folder); });
    // The check reads the state left by the last iteration, after all the timing is done.
    if (browser.files.Count() != state.range(0)) {
        state.SkipWithError("the file list does not show the folder");
    }
}

void AddAll(benchmark::State& state) {
    Browser browser;
    // Entering the folder fills the file list; Add All copies all of it.
    browser.folders.SetDirectory(WavFolder(static_cast<int>(state.range(0))));
    Measure(
        state, [&] { browser.encodeList.Clear(); }, [&] { browser.AddAll(); });
    if (browser.encodeList.Count() != state.range(0)) {
        state.SkipWithError("Add All missed names");
    }
}

void AddSelectedIntoHalf(benchmark::State& state) {
    Browser browser;
    browser.folders.SetDirectory(WavFolder(static_cast<int>(state.range(0))));
    // Selects every row of the file list's view.
    browser.files.view.selectAll();
    std::vector<std::string> half;
    // Names at even rows: ⌈N/2⌉ of them, which is exactly half for the even counts used here.
    for (int i = 0; i < browser.files.Count(); i += 2) {
        half.push_back(browser.files.Item(i));
    }
    Measure(
        state,
        [&] {
            // Setup restores the half-filled list each time, because the step fills it up to N.
            browser.encodeList.Clear();
            browser.encodeList.AddNames(half);
        },
        [&] { browser.AddSelected(); });
    // After the step the list holds every name: the setup's half plus the added rest.
    if (browser.encodeList.Count() != state.range(0)) {
        state.SkipWithError("Add Selected missed names");
    }
}

void SelectEveryOther(benchmark::State& state) {
    Browser browser;
    browser.folders.SetDirectory(WavFolder(static_cast<int>(state.range(0))));
    browser.AddAll();
    // Rows are computed once from the full list; each step selects this same half out of a list of
    // N entries.
    const std::vector<int> rows = EveryOther(browser.encodeList.Count());
    Measure(
        state, [&] { browser.encodeList.view.clearSelection(); },
        [&] { browser.encodeList.SelectOnly(rows); });
}

void RemoveSelectedEveryOther(benchmark::State& state) {
    Browser browser;
    browser.folders.SetDirectory(WavFolder(static_cast<int>(state.range(0))));
    // Removing the even rows of N entries leaves N / 2 of them: 12500 for 25000.
    const std::vector<int> rows = EveryOther(static_cast<int>(state.range(0)));
    Measure(
        state,
        [&] {
            // AddAll clears and refills the list, because the previous step removed half of it.
            browser.AddAll();
            browser.encodeList.SelectOnly(rows);
        },
        [&] { browser.RemoveSelected(); });
    if (browser.encodeList.Count() != state.range(0) / 2) {
        state.SkipWithError("Remove Selected left the wrong entries");
    }
}

void RemoveAll(benchmark::State& state) {
    Browser browser;
    browser.folders.SetDirectory(WavFolder(static_cast<int>(state.range(0))));
    Measure(
        state, [&] { browser.AddAll(); }, [&] { browser.encodeList.Clear(); });
    if (browser.encodeList.Count() != 0) {
        state.SkipWithError("Remove All left entries");
    }
}

// Each step runs at 25000, 50000 and 100000 files for exactly ten iterations and is reported in
// milliseconds.
#define CORVANE_BROWSER_BENCH(step)                                             \
    BENCHMARK(step)->Arg(25000)->Arg(50000)->Arg(100000)->Iterations(10)->Unit( \
        benchmark::kMillisecond)

CORVANE_BROWSER_BENCH(EnterFolder);
CORVANE_BROWSER_BENCH(AddAll);
CORVANE_BROWSER_BENCH(AddSelectedIntoHalf);
CORVANE_BROWSER_BENCH(SelectEveryOther);
CORVANE_BROWSER_BENCH(RemoveSelectedEveryOther);
CORVANE_BROWSER_BENCH(RemoveAll);

}  // namespace
}  // namespace corvane

// The offscreen platform is selected unless QT_QPA_PLATFORM is already set, because the overwrite
// flag is 0.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // benchmark::Initialize removes the flags it recognizes from argv, so QApplication receives
    // only what is left.
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);

    // mkdtemp replaces the six X's in place; std::string::data() is writable since C++17.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    corvane::g_root = pattern;
    // The folder that EnterFolder's setup switches to.
    std::filesystem::create_directory(corvane::g_root + "/empty");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ignored;
    // The working directory is moved out of the tree before the tree is removed; errors go to an
    // error_code, so the cleanup never throws.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(corvane::g_root, ignored);
    return 0;
}
