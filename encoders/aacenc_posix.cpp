// aacenc.exe on POSIX: ffmpeg started with posix_spawnp from PATH; SIGTERM,
// SIGINT and SIGHUP passed on to it.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aacenc.h"

// Handed to posix_spawnp so ffmpeg runs with this program's environment.
extern char** environ;

namespace corvane::aacenc {
namespace {

// Time ffmpeg gets to end after a forwarded stop signal before it is killed.
constexpr long kSliceNanoseconds = 100'000'000;
// 3000 ms in 100 ms slices gives 30 waits without a signal before SIGKILL.
constexpr int kStopGraceSlices = kStopGraceMilliseconds / 100;

std::string ErrorText(int error) {
    return std::strerror(error);
}

// The input's identity, which PrepareOutput compares with the output's so that an output reaching
// the input by another path or a hard link is refused.
struct InputFile {
    dev_t device = 0;
    ino_t inode = 0;
};

// Opening without blocking keeps a FIFO given as input from hanging the check.
std::optional<std::string> CheckInput(const std::string& source, InputFile& input) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return "cannot read input " + Quoted(source) + ": " + ErrorText(errno);
    }
    struct stat info {};
    std::optional<std::string> error;
    char head[kWavHeadSize] = {};
    if (::fstat(fd, &info) != 0) {
        error = "cannot read input " + Quoted(source) + ": " + ErrorText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "input " + Quoted(source) + " is not a regular file";
    } else {
        // A file shorter than kWavHeadSize bytes yields a short read, which IsWavHead refuses.
        const ssize_t got = ::pread(fd, head, sizeof head, 0);
        if (got < 0) {
            error = "cannot read input " + Quoted(source) + ": " + ErrorText(errno);
        } else if (!IsWavHead(std::string_view(head, static_cast<size_t>(got)))) {
            error = "input " + Quoted(source) + " is not a WAV file";
        }
    }
    ::close(fd);
    input.device = info.st_dev;
    input.inode = info.st_ino;
    return error;
}

// Builds the temporary path beside the output from this process id, with the file name limited to
// NAME_MAX. An output with no folder part gives a name relative to the working folder.
std::string TempName(const std::filesystem::path& folder, const std::string& fileName) {
    const std::string name =
        TempFileName(fileName, static_cast<unsigned long>(::getpid()), NAME_MAX);
    return folder.empty() ? name : (folder / name).string();
}

// Temporary files of this output whose encoder ended without removing them; a
// process that still runs, or that we may not signal, keeps its file.
void RemoveStaleTempFiles(const std::filesystem::path& folder, const std::string& fileName) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<unsigned long> owner = TempFileOwner(entry->d_name, fileName, NAME_MAX);
        // Numbers above INT_MAX cannot be a pid_t, so they are passed over instead of cast.
        if (!owner || *owner > static_cast<unsigned long>(INT_MAX)) {
            continue;
        }
        const auto pid = static_cast<pid_t>(*owner);
        // kill with signal 0 only tests the process. ESRCH means there is no such process; EPERM
        // means it exists, so its file stays. This process's own name is left for PrepareOutput to
        // recreate.
        if (pid != self && ::kill(pid, 0) != 0 && errno == ESRCH) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Fills `temp` with the path of a new empty file beside the output and returns none, or else a
// failure with exit code 4. Missing folders are created first, so the stale-file scan and the
// exclusive create both find the folder.
std::optional<Failure> PrepareOutput(const std::string& output, const InputFile& input,
                                     std::string& temp) {
    namespace fs = std::filesystem;
    const fs::path outputPath(output);
    const std::string fileName = outputPath.filename().string();
    if (fileName.empty() || fileName == "." || fileName == "..") {
        return Failure{kBadOutput, "output " + Quoted(output) + " names a folder"};
    }
    const fs::path folder = outputPath.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            return Failure{kBadOutput,
                           "cannot create folder " + Quoted(folder.string()) + ": " + ec.message()};
        }
    }
    struct stat existing {};
    if (::stat(output.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            return Failure{kBadOutput, "output " + Quoted(output) + " is a folder"};
        }
        // The same device and inode means the output path leads to the input file, which the final
        // rename would replace.
        if (existing.st_dev == input.device && existing.st_ino == input.inode) {
            return Failure{kBadOutput, "output " + Quoted(output) + " is the input file"};
        }
    }
    RemoveStaleTempFiles(folder, fileName);
    temp = TempName(folder, fileName);
    // O_EXCL ensures the file is new; ffmpeg later opens it again by name.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier run with the same process id that was killed.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        const std::string where = folder.empty() ? std::string(".") : folder.string();
        return Failure{kBadOutput,
                       "cannot write in folder " + Quoted(where) + ": " + ErrorText(errno)};
    }
    ::close(fd);
    return std::nullopt;
}

struct Signals {
    sigset_t stop;     // the stop signals this program handles
    sigset_t waited;   // those and SIGCHLD
    sigset_t restore;  // reset to their defaults in ffmpeg
};

// The signals stay blocked and are taken with sigwaitinfo, so no handler runs
// and a signal that comes before ffmpeg starts is not lost. A stop signal that
// was ignored when this program started (nohup) stays ignored.
Signals BlockSignals() {
    Signals signals{};
    sigemptyset(&signals.stop);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&signals.stop, sig);
        }
    }
    // SIGCHLD is set back to its default, because an inherited ignore would let the system reap
    // ffmpeg, and waitpid could then not report its status. SIGPIPE is ignored so that a closed
    // standard error gives a write error instead of ending the program.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &byDefault, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);

    signals.waited = signals.stop;
    sigaddset(&signals.waited, SIGCHLD);
    // restore also holds SIGPIPE, so ffmpeg gets the default actions back for all of these. A stop
    // signal that was ignored at start is in none of the sets and stays ignored across the spawn.
    signals.restore = signals.waited;
    sigaddset(&signals.restore, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &signals.waited, nullptr);
    return signals;
}

// Polls with a zero timeout. It returns a stop signal that is already pending and removes it from
// the queue, or returns 0 when none is pending.
int TakePendingStop(const Signals& signals) {
    const timespec now{0, 0};
    siginfo_t info{};
    const int sig = ::sigtimedwait(&signals.stop, &info, &now);
    return sig > 0 ? sig : 0;
}

// Returns 0 or the error number from posix_spawnp, which searches PATH for ffmpeg. The argv
// pointers point into `args`, which outlives the spawn. ffmpeg starts with an empty signal mask,
// since the blocked mask would otherwise carry over.
int StartFfmpeg(const Job& job, const std::string& temp, const Signals& signals, pid_t& child) {
    std::vector<std::string> args = FfmpegArguments(job, temp);
    args.insert(args.begin(), "ffmpeg");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &signals.restore);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int error = ::posix_spawnp(&child, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

struct Ending {
    std::optional<int> status;  // none when the child was lost
    int stopSignal = 0;
};

// Waits for ffmpeg; a stop signal is passed on to it, and an ffmpeg that does
// not end within the grace time after that is killed.
Ending WaitForFfmpeg(pid_t child, const Signals& signals) {
    // Each pass reaps ffmpeg without blocking and only then waits for SIGCHLD or a stop signal.
    // Both stay blocked, so a signal that arrives between the two calls stays pending and wakes
    // the wait at once.
    Ending ending;
    int graceSlices = 0;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            ending.status = status;
            return ending;
        }
        // Any error except EINTR, such as ECHILD, means the child is lost and ends the wait with
        // no status.
        if (done < 0 && errno != EINTR) {
            return ending;
        }
        siginfo_t info{};
        int sig = 0;
        if (ending.stopSignal == 0) {
            sig = ::sigwaitinfo(&signals.waited, &info);
        } else {
            const timespec slice{0, kSliceNanoseconds};
            sig = ::sigtimedwait(&signals.waited, &info, &slice);
            // Only empty 100 ms slices count, so ffmpeg is killed after about 3 seconds without
            // exiting, and its SIGCHLD then ends the loop.
            if (sig < 0 && errno == EAGAIN && ++graceSlices == kStopGraceSlices) {
                ::kill(child, SIGKILL);
            }
        }
        if (sig > 0 && sig != SIGCHLD) {
            // The first stop signal decides the exit status, and every stop signal, later ones
            // included, is forwarded to ffmpeg.
            if (ending.stopSignal == 0) {
                ending.stopSignal = sig;
            }
            ::kill(child, sig);
        }
    }
}

// The steps run in order: check the input, prepare the temporary file, start ffmpeg unless a stop
// is already pending, wait, then rename onto the output. Every failure after the temporary file
// exists removes it.
int Encode(const Job& job, const Signals& signals) {
    InputFile input;
    if (auto error = CheckInput(job.source, input)) {
        Report(*error);
        return kBadInput;
    }
    std::string temp;
    if (auto failure = PrepareOutput(job.output, input, temp)) {
        Report(failure->message);
        return failure->code;
    }
    const auto stopped = [&](int sig) {
        ::unlink(temp.c_str());
        Report(StoppedMessage(sig, job.output));
        // For example, SIGINT (2) gives exit status 130.
        return kStoppedBase + sig;
    };
    if (const int sig = TakePendingStop(signals)) {
        return stopped(sig);
    }
    pid_t child = 0;
    if (const int error = StartFfmpeg(job, temp, signals, child)) {
        ::unlink(temp.c_str());
        Report(error == ENOENT ? "ffmpeg not found on PATH"
                               : "cannot start ffmpeg: " + ErrorText(error));
        return kEncoderMissing;
    }
    const Ending ending = WaitForFfmpeg(child, signals);
    if (ending.stopSignal != 0) {
        return stopped(ending.stopSignal);
    }
    if (!ending.status || !WIFEXITED(*ending.status) || WEXITSTATUS(*ending.status) != 0) {
        ::unlink(temp.c_str());
        std::string how = "ended abnormally";
        if (ending.status && WIFEXITED(*ending.status)) {
            how = "failed with exit status " + std::to_string(WEXITSTATUS(*ending.status));
        } else if (ending.status && WIFSIGNALED(*ending.status)) {
            how = "was killed by signal " + std::to_string(WTERMSIG(*ending.status));
        }
        Report("ffmpeg " + how + " encoding " + Quoted(job.source));
        return kEncoderFailed;
    }
    // The temporary file sits in the output's folder, so this rename stays on one file system.
    if (::rename(temp.c_str(), job.output.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Report("cannot write output " + Quoted(job.output) + ": " + ErrorText(error));
        return kBadOutput;
    }
    return kEncoded;
}

}  // namespace
}  // namespace corvane::aacenc

int main(int argc, char** argv) {
    using namespace corvane::aacenc;
    // Signals are blocked before anything else, so a stop that arrives during parsing or the
    // checks stays pending for TakePendingStop.
    const Signals signals = BlockSignals();
    // Drops the program name. An argc of 0 gives an empty list, which ParseArguments refuses.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Parsed parsed = ParseArguments(args);
    if (!parsed.job) {
        Report(parsed.error);
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    return Encode(*parsed.job, signals);
}
