#include "system/posix/childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#include "system/cmdline.h"
#include "system/paths.h"

extern char** environ;

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// The child's standard descriptors are made by dup3 onto 0, 1 and 2, so every
// source must lie above them (ours may not when Corvane runs with one closed).
bool MoveAboveStandard(Descriptor& fd) {
    if (fd.Get() >= 3) {
        return true;
    }
    const int moved = ::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 3);
    fd.Reset(moved);
    return moved >= 0;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// The errors of execve for a file that the lookup passes over.
bool MissedInLookup(int error) {
    return error == ENOENT || error == EACCES || error == ENOTDIR || error == ELOOP ||
           error == ENAMETOOLONG;
}

std::string InFolder(std::string_view folder, std::string_view name) {
    std::string path(folder.empty() ? std::string_view(".") : folder);
    if (path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// Everything the child does between clone and execve, prepared by the parent:
// the child shares our memory and must neither allocate nor resolve symbols.
struct ChildPlan {
    long (*syscallFn)(long, ...) = nullptr;
    void (*exitFn)(int) = nullptr;
    const char* path = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    int inputFd = -1;
    int outputFd = -1;
    int nice = 0;
    bool keepNice = false;  // the child's inherited nice is already the one asked for
    int permittedNice = 0;
    bool idle = false;
    struct sched_param idleParam {};
    uint64_t resetSignals = ~uint64_t{0};  // bit n - 1 for signal n
    volatile int error = 0;
    volatile bool execFailed = false;  // the error is execve's
};

struct KernelSigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};

constexpr int kSignalCount = 64;
constexpr long kSignalSetSize = sizeof(uint64_t);

#define CORVANE_CHILD_SIDE __attribute__((no_sanitize("address", "undefined")))

[[noreturn]] CORVANE_CHILD_SIDE void ChildFails(ChildPlan* plan) {
    plan->error = errno != 0 ? errno : EINVAL;
    plan->exitFn(127);
    __builtin_unreachable();
}

// Runs on its own small stack in the parent's memory until execve; it calls
// only the kernel, through pointers the parent resolved.
CORVANE_CHILD_SIDE int ChildMain(void* argument) {
    ChildPlan* plan = static_cast<ChildPlan*>(argument);
    const auto sys = plan->syscallFn;

    // A group of its own, for Stop to end the encoder with whatever it started;
    // but our session, because a session of its own is a scheduling group of
    // its own where the kernel groups by session: its priority would then
    // count only against itself, and an Idle encoder would take as much
    // processor time as the whole desktop.
    if (sys(SYS_setpgid, 0, 0) < 0) {
        ChildFails(plan);
    }
    if (!plan->keepNice && sys(SYS_setpriority, PRIO_PROCESS, 0, plan->nice) < 0) {
        if ((errno != EACCES && errno != EPERM) ||
            sys(SYS_setpriority, PRIO_PROCESS, 0, plan->permittedNice) < 0) {
            ChildFails(plan);
        }
    }
    if (plan->idle && sys(SYS_sched_setscheduler, 0, SCHED_IDLE, &plan->idleParam) < 0) {
        ChildFails(plan);
    }
    if (sys(SYS_dup3, plan->inputFd, 0, 0) < 0 || sys(SYS_dup3, plan->outputFd, 1, 0) < 0 ||
        sys(SYS_dup3, plan->outputFd, 2, 0) < 0) {
        ChildFails(plan);
    }
    if (sys(SYS_close_range, 3, ~0U, 0) < 0) {
        struct rlimit64 limit {};
        const long closeLimit =
            sys(SYS_prlimit64, 0, RLIMIT_NOFILE, nullptr, &limit) == 0 && limit.rlim_cur < LONG_MAX
                ? static_cast<long>(limit.rlim_cur)
                : 1024 * 1024;
        for (long fd = 3; fd < closeLimit; ++fd) {
            sys(SYS_close, fd);
        }
    }
    // The child has handlers of its own (no CLONE_SIGHAND): none of ours may run
    // here, and the encoder starts with its signals at their default, unblocked.
    const KernelSigaction standard{SIG_DFL, 0, nullptr, 0};
    for (int signal = 1; signal <= kSignalCount; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP &&
            (plan->resetSignals >> (signal - 1) & 1) != 0) {
            sys(SYS_rt_sigaction, signal, &standard, nullptr, kSignalSetSize);
        }
    }
    const uint64_t noSignals = 0;
    sys(SYS_rt_sigprocmask, SIG_SETMASK, &noSignals, nullptr, kSignalSetSize);

    sys(SYS_execve, plan->path, plan->argv, plan->envp);
    plan->execFailed = true;
    ChildFails(plan);
}

constexpr size_t kChildStackSize = 64 * 1024;

struct Clone {
    pid_t pid = -1;
    int pidfd = -1;
    int error = 0;
};

// The child runs on this stack until execve while the parent waits
// (CLONE_VFORK), so one stack, kept mapped, serves every start: a map and an
// unmap per child (the unmap flushing every processor's view of our memory)
// cost more than the rest of a start.
class ChildStack {
public:
    static ChildStack& Shared() {
        static ChildStack stack;
        return stack;
    }
    std::mutex& Lock() { return lock_; }
    // The top of the stack; null when it could not be mapped (errno says why).
    char* Top() {
        if (base_ == nullptr) {
            void* mapped = ::mmap(nullptr, kChildStackSize, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
            if (mapped == MAP_FAILED) {
                return nullptr;
            }
            base_ = static_cast<char*>(mapped);
        }
        return base_ + kChildStackSize;
    }

private:
    std::mutex lock_;
    char* base_ = nullptr;
};

constexpr uint64_t SignalBit(int signal) {
    return uint64_t{1} << (signal - 1);
}

// Ignored signals survive execve and CLONE_CLEAR_SIGHAND alike, so the child
// resets them itself: those ignored when the first child starts (Corvane's
// own parent may ignore some, as nohup does) and SIGPIPE, which libraries
// ignore later (D-Bus does). Asking for all 62 at every start would cost as
// much as resetting them all.
uint64_t IgnoredSignals() {
    static const uint64_t ignored = [] {
        uint64_t signals = 0;
        for (int signal = 1; signal <= kSignalCount; ++signal) {
            struct sigaction current {};
            if (signal != SIGKILL && signal != SIGSTOP &&
                ::sigaction(signal, nullptr, &current) == 0 &&
                (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) {
                signals |= SignalBit(signal);
            }
        }
        return signals;
    }();
    return ignored | SignalBit(SIGPIPE);
}

#if defined(__x86_64__)
// clone3 has no C library wrapper, and a child on a stack of its own can only
// be started in a function by assembly: the child calls fn(arg) and exits with
// its result; the parent gets the system call's result (a negative errno on
// failure).
extern "C" long CorvaneClone3(void* args, size_t size, int (*fn)(void*), void* arg);
asm(R"(
    .pushsection .text
    .p2align 4
    .globl CorvaneClone3
    .hidden CorvaneClone3
    .type CorvaneClone3, @function
CorvaneClone3:
    .cfi_startproc
    mov %rdx, %r8
    mov %rcx, %r9
    mov $435, %eax
    syscall
    test %rax, %rax
    jz 1f
    ret
1:
    .cfi_undefined %rip
    xor %ebp, %ebp
    mov %r9, %rdi
    call *%r8
    mov %eax, %edi
    mov $60, %eax
    syscall
    hlt
    .cfi_endproc
    .size CorvaneClone3, .-CorvaneClone3
    .popsection
)");

struct CloneArgs {
    uint64_t flags = 0;
    uint64_t pidfd = 0;
    uint64_t childTid = 0;
    uint64_t parentTid = 0;
    uint64_t exitSignal = 0;
    uint64_t stack = 0;
    uint64_t stackSize = 0;
    uint64_t tls = 0;
};

constexpr uint64_t kCloneClearSighand = 0x100000000ULL;

// With CLONE_CLEAR_SIGHAND the kernel sets every handled signal back to its
// default in the child, which then resets only the ignored ones. False when
// this kernel (or a sandbox) refuses clone3 or the flag; nothing was started.
bool CloneWithClearedHandlers(ChildPlan& plan, bool wantPidfd, char* stackBase, Clone& result) {
    static std::atomic<bool> refused{false};
    if (refused.load(std::memory_order_relaxed)) {
        return false;
    }
    plan.resetSignals = IgnoredSignals();
    int pidfd = -1;
    CloneArgs args;
    args.flags = CLONE_VM | CLONE_VFORK | kCloneClearSighand | (wantPidfd ? CLONE_PIDFD : 0);
    args.pidfd = wantPidfd ? reinterpret_cast<uint64_t>(&pidfd) : 0;
    args.exitSignal = SIGCHLD;
    args.stack = reinterpret_cast<uint64_t>(stackBase);
    args.stackSize = kChildStackSize;
    const long pid = CorvaneClone3(&args, sizeof args, ChildMain, &plan);
    if (pid == -ENOSYS || pid == -EINVAL || pid == -EPERM) {
        refused.store(true, std::memory_order_relaxed);
        plan.resetSignals = ~uint64_t{0};
        return false;
    }
    result.pid = pid < 0 ? -1 : static_cast<pid_t>(pid);
    result.pidfd = pid < 0 ? -1 : pidfd;
    result.error = pid < 0 ? static_cast<int>(-pid) : 0;
    return true;
}
#else
bool CloneWithClearedHandlers(ChildPlan&, bool, char*, Clone&) {
    return false;
}
#endif

Clone CloneChild(ChildPlan& plan, bool wantPidfd) {
    Clone result;
    ChildStack& shared = ChildStack::Shared();
    const std::lock_guard<std::mutex> hold(shared.Lock());
    char* stackTop = shared.Top();
    if (stackTop == nullptr) {
        result.error = errno;
        return result;
    }
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    if (CloneWithClearedHandlers(plan, wantPidfd, stackTop - kChildStackSize, result)) {
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return result;
    }
    const int flags = CLONE_VM | CLONE_VFORK | SIGCHLD;
    errno = 0;
    if (wantPidfd) {
        result.pid = ::clone(ChildMain, stackTop, flags | CLONE_PIDFD, &plan, &result.pidfd);
        if (result.pid < 0 && errno == EINVAL) {
            result.pidfd = -1;
            errno = 0;
        }
    }
    if (result.pid < 0 && errno == 0) {
        result.pid = ::clone(ChildMain, stackTop, flags, &plan);
    }
    result.error = result.pid < 0 ? errno : 0;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return result;
}

// /dev/null, opened once: a hidden child's standard input, output and error.
// -1 when it cannot be opened (errno says why).
int NullDescriptor() {
    static const int fd = [] {
        Descriptor opened(::open("/dev/null", O_RDWR | O_CLOEXEC));
        return opened.Get() >= 0 && MoveAboveStandard(opened) ? opened.Release() : -1;
    }();
    return fd;
}

pid_t WaitInterrupted(pid_t pid, int* status) {
    pid_t reaped;
    do {
        reaped = ::waitpid(pid, status, 0);
    } while (reaped < 0 && errno == EINTR);
    return reaped;
}

ChildStartResult Failure(int error) {
    return {nullptr, error};
}

}  // namespace

bool WaitReadable(int fd, std::chrono::milliseconds timeout) {
    return WaitAnyReadable(std::span(&fd, 1), timeout);
}

bool WaitAnyReadable(std::span<const int> fds, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::vector<pollfd> watched;
    for (const int fd : fds) {
        watched.push_back({fd, POLLIN, 0});
    }
    for (;;) {
        const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec wait{static_cast<time_t>(seconds.count()),
                            static_cast<long>((left - seconds).count())};
        const int ready = ::ppoll(watched.data(), watched.size(), &wait, nullptr);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            std::this_thread::sleep_until(deadline);
            return false;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
    }
}

std::optional<NicePlan> NiceForPriorityClass(int32_t priorityClass) {
    switch (priorityClass) {
        case 64:
            return NicePlan{19, true};
        case 16384:
            return NicePlan{5, false};
        case 0:
        case 32:
            return NicePlan{0, false};
        case 32768:
            return NicePlan{-5, false};
        case 128:
            return NicePlan{-10, false};
        case 256:
            return NicePlan{-20, false};
        default:
            return std::nullopt;
    }
}

int StrongestPermittedNice(int requested, int current, rlim_t niceLimit) {
    const int floor = niceLimit >= 40 ? -20 : 20 - static_cast<int>(niceLimit);
    return std::max(requested, std::min(current, floor));
}

std::optional<std::string> FindProgram(std::string_view name, bool searchCurrentDirectory,
                                       const char* pathVariable,
                                       const std::vector<std::string>& fallbackFolders) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string_view::npos) {
        return std::string(name);
    }
    // Checked as they come: the first candidate is nearly always the one.
    std::string candidate;
    const auto executableIn = [&](std::string_view folder) {
        candidate = InFolder(folder, name);
        return IsExecutableFile(candidate);
    };
    if (searchCurrentDirectory && executableIn(".")) {
        return candidate;
    }
    if (pathVariable != nullptr) {
        std::string_view rest(pathVariable);
        while (true) {
            const size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            const bool absolute = !folder.empty() && folder.front() == '/';
            if ((absolute || searchCurrentDirectory) && executableIn(folder)) {
                return candidate;
            }
            if (colon == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(colon + 1);
        }
    }
    for (const std::string& folder : fallbackFolders) {
        if (executableIn(folder)) {
            return candidate;
        }
    }
    return std::nullopt;
}

ChildStartResult ChildProcess::Start(const ChildStart& start) {
    std::vector<std::string> args = SplitCommandLine(start.commandLine);
    if (args.empty() || args.front().empty()) {
        return Failure(ENOENT);
    }
    const std::optional<NicePlan> nice = NiceForPriorityClass(start.priorityClass);
    if (!nice) {
        return Failure(EINVAL);
    }
    static const std::vector<std::string> ownFolder{ExecutableFolder()};
    const std::string& name = args.front();
    const auto lookUp = [&] {
        return FindProgram(name, start.searchCurrentDirectory, std::getenv("PATH"),
                           start.fallbackFolders ? *start.fallbackFolders : ownFolder);
    };
    // The current directory comes first in the lookup, so a program found there
    // by the last start is started there again without looking: execve tells
    // whether it still is, and only when it is not does the lookup run in full.
    thread_local std::string foundHere;
    const std::string here = start.searchCurrentDirectory && name.find('/') == std::string::npos
                                 ? InFolder(".", name)
                                 : std::string();
    const bool unchecked = !here.empty() && foundHere == name;
    std::optional<std::string> path = unchecked ? std::optional<std::string>(here) : lookUp();
    if (!path) {
        return Failure(ENOENT);
    }
    if (!here.empty()) {
        foundHere = *path == here ? name : std::string();
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    const int nullFd = NullDescriptor();
    if (nullFd < 0) {
        return Failure(errno != 0 ? errno : EBADF);
    }
    Descriptor consoleRead;
    Descriptor consoleWrite;
    if (start.showMode != 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) < 0) {
            return Failure(errno);
        }
        consoleRead.Reset(ends[0]);
        consoleWrite.Reset(ends[1]);
        if (!MoveAboveStandard(consoleRead) || !MoveAboveStandard(consoleWrite) ||
            ::fcntl(consoleRead.Get(), F_SETFL, O_NONBLOCK) < 0) {
            return Failure(errno);
        }
    }

    ChildPlan plan;
    plan.syscallFn = &::syscall;
    plan.exitFn = &::_exit;
    plan.path = path->c_str();
    plan.argv = argv.data();
    plan.envp = environ;
    plan.inputFd = nullFd;
    plan.outputFd = consoleWrite.Get() >= 0 ? consoleWrite.Get() : nullFd;
    plan.nice = nice->nice;
    plan.idle = nice->idle;
    errno = 0;
    int currentNice = ::getpriority(PRIO_PROCESS, 0);
    // -1 is a valid nice value as well as the error return.
    const bool niceKnown = errno == 0;
    currentNice = niceKnown ? currentNice : 0;
    plan.keepNice = niceKnown && nice->nice == currentNice;
    plan.permittedNice = nice->nice;
    // Only a stronger priority than ours can be refused.
    if (nice->nice < currentNice) {
        struct rlimit limit {};
        const rlim_t niceLimit = ::getrlimit(RLIMIT_NICE, &limit) == 0 ? limit.rlim_cur : 0;
        plan.permittedNice = StrongestPermittedNice(nice->nice, currentNice, niceLimit);
    }

    const bool wantPidfd = start.endNotice == ChildEndNotice::kProcessDescriptor;
    Clone clone = CloneChild(plan, wantPidfd);
    if (clone.pid >= 0 && unchecked && plan.execFailed && MissedInLookup(plan.error)) {
        Descriptor missed(clone.pidfd);
        int status = 0;
        WaitInterrupted(clone.pid, &status);
        foundHere.clear();
        path = lookUp();
        if (!path) {
            return Failure(ENOENT);
        }
        plan.path = path->c_str();
        plan.error = 0;
        plan.execFailed = false;
        clone = CloneChild(plan, wantPidfd);
    }
    consoleWrite.Reset();
    if (clone.pid < 0) {
        return Failure(clone.error);
    }
    Descriptor pidfd(clone.pidfd);
    if (plan.error != 0) {
        int status = 0;
        WaitInterrupted(clone.pid, &status);
        return Failure(plan.error);
    }

    std::unique_ptr<ChildProcess> child(new ChildProcess);
    child->pid_ = clone.pid;
    child->consoleFd_ = consoleRead.Release();
    if (pidfd.Get() >= 0) {
        child->endFd_ = pidfd.Release();
    } else {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) < 0) {
            return Failure(errno);
        }
        child->endFd_ = ends[0];
        try {
            child->waiter_ = std::thread([pid = clone.pid, signalEnd = ends[1]]() {
                siginfo_t info;
                while (::waitid(P_PID, pid, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
                }
                ::close(signalEnd);
            });
        } catch (const std::system_error& error) {
            ::close(ends[1]);
            return Failure(error.code().value());
        }
    }
    if (start.showMode != 0 && start.console) {
        child->console_ = start.console(start.commandLine);
        if (child->console_ != nullptr && child->consoleFd_ >= 0) {
            ChildProcess* watched = child.get();
            child->consoleWatch_ = child->console_->WatchOutput(
                child->consoleFd_, [watched] { watched->DrainConsole(); });
        }
    }
    return {std::move(child), 0};
}

ChildProcess::~ChildProcess() {
    if (!released_) {
        if (!HasEnded()) {
            ::kill(-pid_, SIGKILL);
        }
        Release();
    }
}

bool ChildProcess::HasEnded() {
    if (!ended_ && !released_) {
        siginfo_t info{};
        if (::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
            ended_ = true;
        }
    }
    return ended_ || released_;
}

bool ChildProcess::ReapIfEnded() {
    siginfo_t info{};
    int result;
    do {
        result = ::waitid(P_PID, pid_, &info, WEXITED | WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        // Reaped by someone else (SIGCHLD ignored): ended, with no status left.
        ended_ = errno == ECHILD;
        return ended_;
    }
    if (info.si_pid != pid_) {
        return false;
    }
    ended_ = true;
    reaped_ = true;
    reapedStatus_ = info.si_code == CLD_EXITED ? (info.si_status & 0xff) << 8 : info.si_status;
    return true;
}

bool ChildProcess::WaitForEnd(std::chrono::milliseconds timeout) {
    if (ended_ || released_) {
        DrainConsole();
        return true;
    }
    // One call both asks and reaps, where a look at the end descriptor and a
    // wait in Release would take two.
    if (timeout.count() <= 0 && consoleFd_ < 0) {
        return ReapIfEnded();
    }
    const Clock::time_point deadline = Clock::now() + timeout;
    while (true) {
        std::array<pollfd, 2> fds{{{endFd_, POLLIN, 0}, {consoleFd_, POLLIN, 0}}};
        const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec wait{static_cast<time_t>(seconds.count()),
                            static_cast<long>((left - seconds).count())};
        const int ready = ::ppoll(fds.data(), consoleFd_ >= 0 ? 2 : 1, &wait, nullptr);
        if (ready < 0 && errno != EINTR) {
            std::this_thread::sleep_until(deadline);
            return HasEnded();
        }
        if (ready > 0 && fds[1].revents != 0) {
            DrainConsole();
        }
        if (ready > 0 && fds[0].revents != 0) {
            ended_ = true;
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
    }
}

void ChildProcess::Terminate() {
    if (HasEnded()) {
        return;
    }
    if (::kill(-pid_, SIGKILL) == 0) {
        terminated_ = true;
    }
}

int ChildProcess::Release() {
    if (released_) {
        return -1;
    }
    int status = reapedStatus_;
    const pid_t reaped = reaped_ ? pid_ : WaitInterrupted(pid_, &status);
    released_ = true;
    ended_ = true;
    if (waiter_.joinable()) {
        waiter_.join();
    }
    DrainConsole();
    CloseConsole();
    console_.reset();
    if (endFd_ >= 0) {
        ::close(endFd_);
        endFd_ = -1;
    }
    if (reaped != pid_) {
        return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return terminated_ && WTERMSIG(status) == SIGKILL ? 1 : 128 + WTERMSIG(status);
    }
    return -1;
}

void ChildProcess::DrainConsole() {
    // Bounded, so that a grandchild that keeps writing cannot hold us here.
    constexpr int kMaxReads = 64;
    std::array<char, 64 * 1024> buffer;
    for (int reads = 0; consoleFd_ >= 0 && reads < kMaxReads; ++reads) {
        const ssize_t count = ::read(consoleFd_, buffer.data(), buffer.size());
        if (count > 0) {
            if (console_) {
                console_->Append(std::string_view(buffer.data(), static_cast<size_t>(count)));
            }
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && errno == EAGAIN) {
            return;
        } else {
            CloseConsole();
        }
    }
}

void ChildProcess::CloseConsole() {
    // The event loop stops watching before the descriptor goes.
    consoleWatch_.reset();
    if (consoleFd_ >= 0) {
        ::close(consoleFd_);
        consoleFd_ = -1;
    }
}

}  // namespace corvane
