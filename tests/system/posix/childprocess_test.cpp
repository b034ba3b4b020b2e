/*
 * Tests ChildProcess on POSIX by starting the testchild helper with HelperLine commands. The tests
 * check exit codes, termination of the child's process group, console output, the descriptors and
 * signal states the child inherits, scheduling priority, failed starts and the program lookup.
 * TearDown of every ChildTest demands that no unreaped child remains, so each test waits for and
 * releases what it starts. The end-notice tests run once for each ChildEndNotice the suite
 * instantiates.
 */
#include "system/posix/childprocess.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "system/paths.h"
#include "system/posix/childtesting.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using namespace corvane::test;
namespace fs = std::filesystem;

// An empty fallback list, not none: by default, as a later test shows, the test executable's own
// folder is searched as well.
ChildStart Launch(const std::string& line, ChildEndNotice notice = {}) {
    ChildStart start;
    start.commandLine = line;
    start.fallbackFolders = std::vector<std::string>{};
    start.endNotice = notice;
    return start;
}

// A failed start is reported with its errno text as a non-fatal failure and gives null, so callers
// still need their own ASSERT_NE.
std::unique_ptr<ChildProcess> MustStart(const ChildStart& start) {
    ChildStartResult started = ChildProcess::Start(start);
    EXPECT_NE(started.child, nullptr) << start.commandLine << ": " << std::strerror(started.error);
    return std::move(started.child);
}

// Polls in waits of 100 ms. The deadline is checked only after a wait, so it can overrun by up to
// one wait. On false the child is neither ended nor released.
bool WaitUpTo(ChildProcess& child, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!child.WaitForEnd(100ms)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
    }
    return true;
}

// Starts `start`, waits for the end and releases; the exit code, or nothing
// when the start failed or the child did not end within ten seconds.
std::optional<int> RunToEnd(const ChildStart& start) {
    // Release runs only once the end has been seen.
    std::unique_ptr<ChildProcess> child = MustStart(start);
    if (!child || !WaitUpTo(*child, 10s)) {
        return std::nullopt;
    }
    return child->Release();
}

// The state letter is two bytes after the last ')', the one closing the command name, which may
// itself hold ')'. The result is '?' when the stat file cannot be read, since ReadFile then gives
// an empty string.
char ProcessState(pid_t pid) {
    const std::string text = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = text.rfind(')');
    return end == std::string::npos || end + 2 >= text.size() ? '?' : text[end + 2];
}

// Reads whitespace-separated pairs of descriptor number and target; a repeated number keeps the
// later target.
std::map<int, std::string> ReadDescriptors(const std::string& path) {
    std::map<int, std::string> fds;
    std::istringstream in(ReadFile(path));
    int fd = 0;
    std::string target;
    while (in >> fd >> target) {
        fds[fd] = target;
    }
    return fds;
}

class ChildTest : public testing::Test {
protected:
    // Runs after every test body: any child not reaped by Release would show up here as a zombie.
    void TearDown() override { EXPECT_EQ(ZombieChildren(), std::vector<pid_t>{}); }

    TempDir dir_;
};

class EveryEndNotice : public ChildTest, public testing::WithParamInterface<ChildEndNotice> {};

// Names the two instances, so the test names read ProcessDescriptor and WaiterThread rather than 0
// and 1.
INSTANTIATE_TEST_SUITE_P(ChildProcess, EveryEndNotice,
                         testing::Values(ChildEndNotice::kProcessDescriptor,
                                         ChildEndNotice::kWaiterThread),
                         [](const testing::TestParamInfo<ChildEndNotice>& notice) {
                             return notice.param == ChildEndNotice::kProcessDescriptor
                                        ? "ProcessDescriptor"
                                        : "WaiterThread";
                         });

// Seven classes map to a nice value, and only 64 is marked idle. Every other value is refused with
// no plan, including 1, 16, 512, -1 and 65536, and values with extra bits set such as 0x110 = 256
// + 16.
TEST(PriorityClass, MapsEveryClassAndRefusesTheRest) {
    const struct {
        int32_t priorityClass;
        std::optional<int> nice;
        bool idle;
    } cases[] = {{64, 19, true},     {16384, 5, false},  {0, 0, false},          {32, 0, false},
                 {32768, -5, false}, {128, -10, false},  {256, -20, false},      {1, {}, false},
                 {0x30, {}, false},  {0x110, {}, false}, {-1, {}, false},        {65536, {}, false},
                 {16, {}, false},    {512, {}, false},   {0x7fffffff, {}, false}};
    for (const auto& c : cases) {
        const std::optional<NicePlan> plan = NiceForPriorityClass(c.priorityClass);
        ASSERT_EQ(plan.has_value(), c.nice.has_value()) << c.priorityClass;
        if (plan) {
            EXPECT_EQ(plan->nice, *c.nice) << c.priorityClass;
            EXPECT_EQ(plan->idle, c.idle) << c.priorityClass;
        }
    }
}

// RLIMIT_NICE allows a nice of 20 - limit at strongest. A request at or above the current value
// passes. A lower one is held at the smaller of the current value and 20 - limit, but never above
// the request: -10 from 0 with limit 25 gives -5, 5 from 10 with limit 12 gives 8, and -20 from 0
// with limit 40 or infinity gives -20.
TEST(PriorityClass, UnprivilegedNiceStopsAtTheLimit) {
    const struct {
        int requested;
        int current;
        rlim_t limit;
        int permitted;
    } cases[] = {
        {-20, 0, 0, 0},  {-20, 0, 23, -3}, {-20, 0, 40, -20}, {-20, 0, RLIM_INFINITY, -20},
        {-5, 0, 30, -5}, {-10, 0, 25, -5}, {5, 0, 0, 5},      {19, 0, 0, 19},
        {0, 10, 0, 10},  {0, 10, 20, 0},   {5, 10, 12, 8},    {-20, 5, 10, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrongestPermittedNice(c.requested, c.current, c.limit), c.permitted)
            << c.requested << " from " << c.current << " with limit " << c.limit;
    }
}

// Waited for with a time, or asked again and again with none (as a run asks
// after each wait of its own, which reaps the child at once).
TEST_P(EveryEndNotice, PassesTheExitCodeOn) {
    // A child killed by a signal reports 128 plus the signal number: 15 gives 143 and 9 gives 137.
    const struct {
        std::vector<std::string> commands;
        int exitCode;
    } cases[] = {
        {{"exit", "0"}, 0},     {{"exit", "3"}, 3},    {{"exit", "255"}, 255},
        {{"raise", "15"}, 143}, {{"raise", "9"}, 137}, {{"sleep", "150", "exit", "4"}, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunToEnd(Launch(HelperLine(c.commands), GetParam())), c.exitCode)
            << c.commands.front();

        std::unique_ptr<ChildProcess> child = MustStart(Launch(HelperLine(c.commands), GetParam()));
        ASSERT_NE(child, nullptr);
        // Up to 1000 zero-time asks, 10 ms apart, about ten seconds in all, so the end must be
        // noticed without any blocking wait.
        for (int i = 0; i < 1000 && !child->WaitForEnd(0ms); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        // Fails here if the ten seconds ran out; once the end has been seen, asking again must
        // still answer true.
        EXPECT_TRUE(child->WaitForEnd(0ms));
        EXPECT_EQ(child->Release(), c.exitCode) << c.commands.front() << ", asked with no time";
    }
}

// ignore-term makes the helper ignore SIGTERM, and Terminate must end it all the same. Either way
// the exit code after Terminate is 1, not a 128-based signal code.
TEST_P(EveryEndNotice, TerminateKillsARunningChildWhichThenExitsWithOne) {
    for (const std::vector<std::string>& commands :
         {std::vector<std::string>{"sleep", "30000"},
          std::vector<std::string>{"ignore-term", "sleep", "30000"}}) {
        std::unique_ptr<ChildProcess> child = MustStart(Launch(HelperLine(commands), GetParam()));
        ASSERT_NE(child, nullptr);
        const pid_t pid = child->Pid();
        // Still running, both with a wait and without one.
        EXPECT_FALSE(child->WaitForEnd(50ms));
        EXPECT_FALSE(child->WaitForEnd(0ms));
        child->Terminate();
        EXPECT_TRUE(child->WaitForEnd(5s));
        EXPECT_EQ(child->Release(), 1);
        // After Release the pid names no process, so no zombie was left.
        EXPECT_TRUE(ProcessGone(pid));
    }
}

// The helper starts a grandchild, whose pid ends up in pidFile, and then exits with 7. Polling
// /proc until the child shows 'Z' makes sure it has ended, but is not yet reaped, before
// Terminate.
TEST_P(EveryEndNotice, TerminateLeavesAChildThatHasEndedAndItsGroupAlone) {
    const std::string pidFile = dir_.Child("grandchild");
    std::unique_ptr<ChildProcess> child =
        MustStart(Launch(HelperLine({"grandchild", "30000", pidFile, "exit", "7"}), GetParam()));
    ASSERT_NE(child, nullptr);
    for (int i = 0; i < 500 && ProcessState(child->Pid()) != 'Z'; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(ProcessState(child->Pid()), 'Z');
    const pid_t grandchild = static_cast<pid_t>(std::stol(ReadFile(pidFile)));
    // Terminate on a child that has already ended must neither change its exit code nor kill the
    // grandchild left in its group.
    child->Terminate();
    EXPECT_TRUE(child->WaitForEnd(0ms));
    EXPECT_EQ(child->Release(), 7);
    // The grandchild must still be alive: neither a zombie nor gone, which shows as '?'.
    const char state = ProcessState(grandchild);
    EXPECT_TRUE(state != 'Z' && state != '?') << state;
    ::kill(grandchild, SIGKILL);
}

TEST_P(EveryEndNotice, TerminateKillsTheWholeProcessGroup) {
    // Orphans come to us instead of init, so the grandchild's end can be seen.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Turns subreaper off again however the test ends, so the process does not stay the parent of
    // later orphans.
    struct Restore {
        ~Restore() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } restore;
    const std::string pidFile = dir_.Child("grandchild");
    std::unique_ptr<ChildProcess> child = MustStart(
        Launch(HelperLine({"grandchild", "30000", pidFile, "sleep", "30000"}), GetParam()));
    ASSERT_NE(child, nullptr);
    // Waits up to about five seconds for the grandchild's pid file, checking meanwhile that the
    // child keeps running.
    for (int i = 0; i < 100 && !fs::exists(pidFile); ++i) {
        EXPECT_FALSE(child->WaitForEnd(50ms));
    }
    const pid_t grandchild = static_cast<pid_t>(std::stol(ReadFile(pidFile)));
    child->Terminate();
    EXPECT_TRUE(child->WaitForEnd(5s));
    EXPECT_EQ(child->Release(), 1);

    // The grandchild is now our child through the subreaper. It is polled for up to five seconds
    // and must have died of SIGKILL.
    int status = 0;
    pid_t reaped = 0;
    for (int i = 0; i < 500 && reaped == 0; ++i) {
        reaped = ::waitpid(grandchild, &status, WNOHANG);
        if (reaped == 0) {
            std::this_thread::sleep_for(10ms);
        }
    }
    ASSERT_EQ(reaped, grandchild);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_P(EveryEndNotice, ShownOutputAndErrorReachTheConsoleUntilRelease) {
    // The helper writes 16 bytes 8192 times, 128 KiB in all, then ERR! three times on the error
    // stream, then end once. Both streams reach the console in that order, and the console stays
    // open after the end until Release.
    auto console = std::make_shared<ConsoleRecord>();
    ChildStart start = Launch(HelperLine({"print", "0123456789abcdef", "8192", "eprint", "ERR!",
                                          "3", "print", "end", "1"}),
                              GetParam());
    // Show mode 10 asks for a console; the collecting factory records each console it opens and
    // the bytes it receives.
    start.showMode = 10;
    start.console = CollectingFactory(console);
    std::unique_ptr<ChildProcess> child = MustStart(start);
    ASSERT_NE(child, nullptr);
    // The console opens during Start, named by the whole command line.
    EXPECT_EQ(console->opened, std::vector<std::string>{start.commandLine});
    ASSERT_TRUE(WaitUpTo(*child, 10s));
    EXPECT_EQ(console->open, 1);
    EXPECT_EQ(child->Release(), 0);
    EXPECT_EQ(console->open, 0);

    std::string expected;
    for (int i = 0; i < 8192; ++i) {
        expected += "0123456789abcdef";
    }
    expected += "ERR!ERR!ERR!end";
    // Sizes are compared with EXPECT_EQ and contents with EXPECT_TRUE, so a mismatch prints two
    // counts rather than two 128 KiB strings.
    EXPECT_EQ(console->received.size(), expected.size());
    EXPECT_TRUE(console->received == expected);
}

TEST_F(ChildTest, ShowModesDecideWhereOutputGoes) {
    const struct {
        uint16_t showMode;
        bool factory;
        int consoles;
    } cases[] = {{0, true, 0}, {10, true, 1}, {1, true, 1}, {10, false, 0}};
    for (const auto& c : cases) {
        auto console = std::make_shared<ConsoleRecord>();
        // More than a pipe holds: a console that nobody reads would block the child.
        ChildStart start = Launch(HelperLine({"print", std::string(1000, 'x'), "1000"}));
        start.showMode = c.showMode;
        if (c.factory) {
            start.console = CollectingFactory(console);
        }
        EXPECT_EQ(RunToEnd(start), 0) << c.showMode;
        EXPECT_EQ(console->opened.size(), static_cast<size_t>(c.consoles)) << c.showMode;
        // With a console all 1000 × 1000 bytes arrive; without one nothing is received.
        EXPECT_EQ(console->received.size(), c.consoles == 0 ? 0U : 1000U * 1000U) << c.showMode;
    }
}

TEST_F(ChildTest, TheChildHoldsOnlyItsStandardDescriptors) {
    // Descriptors of ours that lack close-on-exec must still stay behind.
    const int plain = ::open("/dev/null", O_RDONLY);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // dup2 puts a copy at 57, well above the descriptors in use and without close-on-exec.
    const int high = ::dup2(plain, 57);
    ASSERT_GE(plain, 0);
    ASSERT_EQ(high, 57);

    // With mode 0 all three standard descriptors are /dev/null. With mode 10 stdin stays
    // /dev/null, and stdout and stderr share one pipe to the console.
    for (uint16_t showMode : {0, 10}) {
        const std::string file = dir_.Child("fds" + std::to_string(showMode));
        ChildStart start = Launch(HelperLine({"fds", file}));
        start.showMode = showMode;
        start.console = CollectingFactory(std::make_shared<ConsoleRecord>());
        ASSERT_EQ(RunToEnd(start), 0);
        const std::map<int, std::string> fds = ReadDescriptors(file);
        // Exactly three: none of plain, the two pipe ends or 57 may reach the helper.
        ASSERT_EQ(fds.size(), 3U) << ReadFile(file);
        EXPECT_EQ(fds.at(0), "/dev/null");
        if (showMode == 0) {
            EXPECT_EQ(fds.at(1), "/dev/null");
            EXPECT_EQ(fds.at(2), "/dev/null");
        } else {
            // rfind at position 0 checks that the target starts with "pipe:".
            EXPECT_EQ(fds.at(1).rfind("pipe:", 0), 0U) << fds.at(1);
            EXPECT_EQ(fds.at(2), fds.at(1));
        }
    }
    for (int fd : {plain, ends[0], ends[1], high}) {
        ::close(fd);
    }
}

TEST_F(ChildTest, TheChildStartsWithNoSignalBlockedOrIgnored) {
    sigset_t block;
    sigset_t previousMask;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    // SIGUSR1 blocked and SIGPIPE ignored here, both states a child would keep across fork and
    // execve. The helper writes its SigBlk and SigIgn masks, which must both be all zero.
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &block, &previousMask), 0);
    struct sigaction ignore {};
    struct sigaction previousPipe {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previousPipe), 0);

    const std::string file = dir_.Child("signals");
    const std::optional<int> exitCode = RunToEnd(Launch(HelperLine({"signals", file})));
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);

    // The signal settings were restored before these checks, so a failing check cannot leave them
    // changed for later tests.
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ReadFile(file), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

#if defined(__x86_64__)
// As sandboxes such as Flatpak's and Docker's default do.
bool RefuseClone3() {
    // Loads the system call number: clone3 returns ENOSYS as if the kernel lacked it, and every
    // other call is allowed.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // PR_SET_NO_NEW_PRIVS must be set before an unprivileged process may install a filter. The
    // filter stays for the rest of the process, which here is a death test's own.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Exit codes: 0 when the child's signals were all at their default, 1 when
// not, 2 and up when the test could not get that far.
int StartWithSignalsIgnored(const std::string& file, bool refuseClone3) {
    // SIGUSR2 and SIGHUP are ignored before any child has been started in this process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if ((refuseClone3 && !RefuseClone3()) || ::sigaction(SIGUSR2, &ignore, nullptr) != 0 ||
        ::sigaction(SIGHUP, &ignore, nullptr) != 0) {
        return 2;
    }
    ChildStartResult started = ChildProcess::Start(Launch(HelperLine({"signals", file})));
    if (started.child == nullptr) {
        return 3;
    }
    while (!started.child->WaitForEnd(100ms)) {
    }
    if (started.child->Release() != 0) {
        return 4;
    }
    // The same expectation as the previous test: no signal blocked or ignored in the child.
    return ReadFile(file) == "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n" ? 0 : 1;
}

// Handlers are cleared by the kernel at the start, but ignored signals
// outlive it and execve: the child resets those ignored before the first start
// and SIGPIPE. Where clone3 is refused it resets every signal itself. Each
// case runs in a process of its own (a death test run afresh), where no child
// has been started yet.
TEST_F(ChildTest, SignalsIgnoredBeforeTheFirstStartAreResetWithOrWithoutClone3) {
    // The threadsafe style executes the binary again for each EXPECT_EXIT, so the seccomp filter
    // and the ignored signals stay in that process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(StartWithSignalsIgnored(dir_.Child("allowed"), false)),
                testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(StartWithSignalsIgnored(dir_.Child("refused"), true)),
                testing::ExitedWithCode(0), "");
}
#endif

// Tests the given bit of the hexadecimal CapEff mask in /proc/self/status; stoull skips the tab
// after the label. Gives false when the line is missing.
bool HoldsCapability(int capability) {
    std::istringstream status(ReadFile("/proc/self/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) >> capability) & 1U;
        }
    }
    return false;
}

// Runs the priority helper under priorityClass and parses the nice value and scheduling policy it
// writes. Gives nullopt when the start fails or the exit code is not 0.
std::optional<std::pair<int, int>> ChildPriority(const std::string& file, int32_t priorityClass) {
    ChildStart start = Launch(HelperLine({"priority", file}));
    start.priorityClass = priorityClass;
    if (RunToEnd(start) != 0) {
        return std::nullopt;
    }
    std::istringstream in(ReadFile(file));
    int nice = 0;
    int policy = 0;
    in >> nice >> policy;
    return std::make_pair(nice, policy);
}

// A session of its own would also be a scheduling group of its own wherever
// the kernel groups by session, and the priority would count for nothing
// against the rest of the desktop.
TEST_F(ChildTest, TheChildLeadsAGroupOfItsOwnInOurSession) {
    std::unique_ptr<ChildProcess> child = MustStart(Launch(HelperLine({"sleep", "30000"})));
    ASSERT_NE(child, nullptr);
    // The process group id equals the pid, so the child leads its own group, the group Terminate
    // kills as a whole.
    EXPECT_EQ(::getpgid(child->Pid()), child->Pid());
    EXPECT_EQ(::getsid(child->Pid()), ::getsid(0));
    // Terminate and Release reap the sleeper so that TearDown finds no zombie.
    child->Terminate();
    EXPECT_EQ(child->Release(), 1);
}

TEST_F(ChildTest, EachPriorityClassSetsTheChildsScheduling) {
    // With CAP_SYS_NICE the child gets the plan's own nice; without it, whatever
    // StrongestPermittedNice allows from this process's nice under its RLIMIT_NICE. The idle class
    // must also switch the policy to SCHED_IDLE.
    const bool privileged = HoldsCapability(CAP_SYS_NICE);
    // getpriority can return -1 as a real value, so errno is cleared before the call.
    errno = 0;
    const int ownNice = ::getpriority(PRIO_PROCESS, 0);
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NICE, &limit), 0);
    for (int32_t priorityClass : {64, 16384, 0, 32, 32768, 128, 256}) {
        const NicePlan plan = *NiceForPriorityClass(priorityClass);
        const int nice =
            privileged ? plan.nice : StrongestPermittedNice(plan.nice, ownNice, limit.rlim_cur);
        EXPECT_EQ(ChildPriority(dir_.Child(std::to_string(priorityClass)), priorityClass),
                  std::make_pair(nice, plan.idle ? SCHED_IDLE : SCHED_OTHER))
            << priorityClass;
    }
    // Refused classes fail the start with EINVAL before the program runs, so the pid helper never
    // writes its file.
    for (int32_t refused : {1, 0x30, 0x110, -1, 65536}) {
        ChildStart start = Launch(HelperLine({"pid", dir_.Child("refused")}));
        start.priorityClass = refused;
        const ChildStartResult started = ChildProcess::Start(start);
        EXPECT_EQ(started.child, nullptr) << refused;
        EXPECT_EQ(started.error, EINVAL) << refused;
    }
    EXPECT_FALSE(fs::exists(dir_.Child("refused")));
}

// Drops CAP_SYS_NICE in a process of its own, so the refusal of a negative
// nice value shows even when the tests run as root.
TEST_F(ChildTest, ANegativeNiceThatTheLimitRefusesIsClampedToTheStrongestPermitted) {
    // The expected values assume a start at nice 0. errno tells a real -1 apart from an error.
    errno = 0;
    if (::getpriority(PRIO_PROCESS, 0) != 0 || errno != 0) {
        GTEST_SKIP() << "the test process does not run at nice 0";
    }
    const std::string results = dir_.Child("results");
    // Forked, so the lowered limit and the dropped capability stay in the tester and the test
    // process is left as it was.
    const pid_t tester = ::fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
        std::string text;
        // 23 first, then 0: an unprivileged process may lower a hard limit but not raise it, so
        // the order matters. A limit that cannot be set, such as 23 above the current hard limit,
        // is skipped.
        for (rlim_t niceLimit : {rlim_t{23}, rlim_t{0}}) {
            const struct rlimit limit { niceLimit, niceLimit };
            if (::setrlimit(RLIMIT_NICE, &limit) != 0) {
                continue;
            }
            // Clears only CAP_SYS_NICE from the effective set, through the raw capget and capset
            // calls. A tester that never held the capability is left as it was.
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2]{};
            ::syscall(SYS_capget, &header, data);
            data[0].effective &= ~(1U << CAP_SYS_NICE);
            ::syscall(SYS_capset, &header, data);
            for (int32_t priorityClass : {256, 128, 32768, 16384, 32}) {
                const auto priority =
                    ChildPriority(dir_.Child(std::to_string(priorityClass)), priorityClass);
                // One line per run: the limit, the class, and the child's nice or "failed".
                text += std::to_string(niceLimit) + " " + std::to_string(priorityClass) + " " +
                        (priority ? std::to_string(priority->first) : "failed") + "\n";
            }
        }
        WriteFile(results, text);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(tester, &status, 0), tester);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // With limit 0 no negative nice is allowed, so 256, 128 and 32768 run at 0 and 16384 at its
    // plan's 5. With 23 the first three stop at 20 - 23 = -3. Class 32 gives 0 under both limits.
    std::string expected = "0 256 0\n0 128 0\n0 32768 0\n0 16384 5\n0 32 0\n";
    // The limit-23 lines are expected only when the tester could set that limit.
    if (ReadFile(results).rfind("23 ", 0) == 0) {
        expected = "23 256 -3\n23 128 -3\n23 32768 -3\n23 16384 5\n23 32 0\n" + expected;
    }
    EXPECT_EQ(ReadFile(results), expected);
}

TEST_F(ChildTest, AStartThatFailsLeavesNothingBehind) {
    WriteFile(dir_.Child("garbage"), "this is no program\n");
    WriteFile(dir_.Child("script"), "#!/nonexistent/interpreter\n");
    for (const char* name : {"garbage", "script"}) {
        // Made executable, so the failures come from their content rather than from missing
        // rights.
        fs::permissions(dir_.Child(name), fs::perms::owner_all);
    }
    // An empty line or program name gives ENOENT, a folder EACCES, and a file of no known format
    // ENOEXEC. A script whose interpreter is missing gives ENOENT, as execve reports it. Each
    // failure must also leave no zombie.
    const struct {
        std::string line;
        int error;
    } cases[] = {
        {"", ENOENT},
        {"\"\" exit 0", ENOENT},
        {"corvane-no-such-encoder.exe exit 0", ENOENT},
        {Quoted(dir_.Child("missing")) + " exit 0", ENOENT},
        {Quoted(dir_.Path()) + " exit 0", EACCES},
        {Quoted(dir_.Child("garbage")) + " exit 0", ENOEXEC},
        {Quoted(dir_.Child("script")) + " exit 0", ENOENT},
    };
    for (const auto& c : cases) {
        const ChildStartResult started = ChildProcess::Start(Launch(c.line));
        EXPECT_EQ(started.child, nullptr) << c.line;
        EXPECT_EQ(started.error, c.error) << c.line << ": " << std::strerror(started.error);
        EXPECT_EQ(ZombieChildren(), std::vector<pid_t>{}) << c.line;
    }
}

TEST_F(ChildTest, ABareNameIsLookedUpInCwdOnlyWhenAskedThenPathThenTheFallbackFolders) {
    struct Case {
        std::vector<std::string> programs;     // folders holding an executable corv-enc
        std::vector<std::string> notPrograms;  // a plain file there
        std::vector<std::string> directories;  // a folder named corv-enc there
        std::string path;
        bool searchCurrentDirectory;
        std::string name;
        std::string expected;  // the folder whose corv-enc runs; empty: none
    };
    // The current directory is tried only with searchCurrentDirectory, then each PATH entry in
    // order, then the fallback folders. Plain files without execute rights and folders of the same
    // name are passed over. Empty or relative PATH entries such as "", "." and "sub" count only
    // with searchCurrentDirectory, and a name with a slash runs relative to the current directory
    // without any search.
    const Case cases[] = {
        {{"cwd", "path1", "fallback"}, {}, {}, "@path1", true, "corv-enc", "cwd"},
        {{"cwd", "path1", "fallback"}, {}, {}, "@path1", false, "corv-enc", "path1"},
        {{"cwd", "path2", "fallback"}, {}, {}, "@path1:@path2", false, "corv-enc", "path2"},
        {{"cwd", "fallback"}, {}, {}, "@path1:@path2", false, "corv-enc", "fallback"},
        {{"fallback"}, {"path1"}, {"path2"}, "@path1:@path2", true, "corv-enc", "fallback"},
        {{"cwd"}, {}, {}, ":@path1:.", false, "corv-enc", ""},
        {{"cwd/sub"}, {}, {}, "sub", false, "corv-enc", ""},
        {{"cwd/sub"}, {}, {}, "sub", true, "corv-enc", "cwd/sub"},
        {{"cwd/sub", "path1"}, {}, {}, "@path1", false, "sub/corv-enc", "cwd/sub"},
        {{}, {}, {}, "@path1", true, "corv-enc", ""},
    };
    for (const Case& c : cases) {
        TempDir root;
        for (const char* folder : {"cwd", "cwd/sub", "path1", "path2", "fallback"}) {
            fs::create_directories(root.Child(folder));
        }
        for (const std::string& folder : c.programs) {
            InstallHelper("testchild", root.Child(folder), "corv-enc");
        }
        for (const std::string& folder : c.notPrograms) {
            WriteFile(root.Child(folder) + "/corv-enc", "#!/bin/sh\n");
            fs::permissions(root.Child(folder) + "/corv-enc",
                            fs::perms::owner_read | fs::perms::owner_write);
        }
        for (const std::string& folder : c.directories) {
            fs::create_directory(root.Child(folder) + "/corv-enc");
        }
        std::string path = c.path;
        // '@' in a case's PATH stands for the root folder, so every "@path1" becomes an absolute
        // entry.
        for (size_t at; (at = path.find('@')) != std::string::npos;) {
            path.replace(at, 1, root.Path() + "/");
        }
        const std::string record = root.Child("record");
        // PATH, the record variable and the current directory change for this case only; the
        // scoped objects restore them when the iteration ends.
        ScopedEnvironment pathVariable("PATH", path);
        ScopedEnvironment recording(kRecordVariable, record);
        ScopedCurrentDirectory keep;
        fs::current_path(root.Child("cwd"));

        ChildStart start = Launch(c.name + " exit 0");
        start.searchCurrentDirectory = c.searchCurrentDirectory;
        start.fallbackFolders = std::vector<std::string>{root.Child("fallback")};
        const std::string label =
            c.name + " PATH=" + c.path + (c.searchCurrentDirectory ? " +cwd" : "");
        if (c.expected.empty()) {
            const ChildStartResult started = ChildProcess::Start(start);
            EXPECT_EQ(started.child, nullptr) << label;
            EXPECT_EQ(started.error, ENOENT) << label;
            continue;
        }
        ASSERT_EQ(RunToEnd(start), 0) << label;
        const std::optional<ChildRecord> ran = ReadRecord(record);
        ASSERT_TRUE(ran) << label;
        // Compared with the canonical path, since the record holds the resolved program path.
        EXPECT_EQ(ran->exe, fs::canonical(root.Child(c.expected) + "/corv-enc").string()) << label;
        // argv[0] stays as written, the name from the command line rather than the path that was
        // found.
        EXPECT_EQ(ran->args.front(), c.name) << label;
    }
}

// A start after one that found the program in the current directory tries it
// there first; whatever is there by then, the program that runs is the one the
// full lookup would find.
TEST_F(ChildTest, TheProgramFoundInTheCurrentDirectoryIsLookedUpAgainOnceItIsNotThere) {
    fs::create_directories(dir_.Child("cwd"));
    fs::create_directories(dir_.Child("path1"));
    InstallHelper("testchild", dir_.Child("path1"), "corv-enc");
    const std::string here = dir_.Child("cwd") + "/corv-enc";
    const std::string record = dir_.Child("record");
    ScopedEnvironment pathVariable("PATH", dir_.Child("path1"));
    ScopedEnvironment recording(kRecordVariable, record);
    ScopedCurrentDirectory keep;
    fs::current_path(dir_.Child("cwd"));

    // Each step changes what sits at cwd/corv-enc, then runs the bare name with the current
    // directory searched. Only a program there runs from cwd; nothing, a folder or a plain file
    // makes the start fall back to PATH.
    const auto program = [&] {
        fs::remove_all(here);
        InstallHelper("testchild", dir_.Child("cwd"), "corv-enc");
    };
    const auto nothing = [&] { fs::remove_all(here); };
    const auto folder = [&] {
        fs::remove_all(here);
        fs::create_directory(here);
    };
    const auto plainFile = [&] {
        fs::remove_all(here);
        // WriteFile gives no execute right, so this plain file is no program.
        WriteFile(here, "#!/bin/sh\n");
    };
    const struct {
        const char* what;
        std::function<void()> make;
        const char* expected;
    } steps[] = {
        {"a program", program, "cwd"},        {"the same program", [] {}, "cwd"},
        {"nothing", nothing, "path1"},        {"a program again", program, "cwd"},
        {"a folder", folder, "path1"},        {"a program again", program, "cwd"},
        {"a plain file", plainFile, "path1"},
    };
    for (const auto& step : steps) {
        step.make();
        ChildStart start = Launch("corv-enc exit 0");
        start.searchCurrentDirectory = true;
        ASSERT_EQ(RunToEnd(start), 0) << step.what;
        const std::optional<ChildRecord> ran = ReadRecord(record);
        ASSERT_TRUE(ran) << step.what;
        EXPECT_EQ(ran->exe, fs::canonical(dir_.Child(step.expected) + "/corv-enc").string())
            << step.what;
        // A start that first tried an entry that was no longer valid must still leave no zombie.
        EXPECT_EQ(ZombieChildren(), std::vector<pid_t>{}) << step.what;
    }
}

TEST_F(ChildTest, WithoutFallbackFoldersTheExecutablesOwnFolderIsSearched) {
    // PATH names a fresh, empty folder and no fallback list is set, so the bare name of this test
    // binary can only be found in the running executable's own folder.
    ScopedEnvironment pathVariable("PATH", dir_.Path());
    ChildStart start;
    // --gtest_list_tests keeps the child short and makes it exit with 0.
    start.commandLine = "system_posix_tests --gtest_list_tests";
    const ChildStartResult started = ChildProcess::Start(start);
    ASSERT_NE(started.child, nullptr) << std::strerror(started.error);
    EXPECT_TRUE(WaitUpTo(*started.child, 30s));
    EXPECT_EQ(started.child->Release(), 0);
}

// Installed, the program on PATH is a link to the real one in the folder of
// the bundled encoder: the own folder is the one the link resolves to.
TEST_F(ChildTest, TheOwnFolderIsWhereALinkToTheExecutableLeads) {
    // The child runs this binary through a link in the temporary folder and runs only the previous
    // test, which looks the binary up by name. That passes only if the own folder is where the
    // link leads, since the link's folder holds no system_posix_tests.
    const std::string link = dir_.Child("linked_tests");
    fs::create_symlink(ExecutablePath(), link);
    const std::string report = dir_.Child("report.xml");
    std::unique_ptr<ChildProcess> child = MustStart(
        Launch(Quoted(link) +
               " --gtest_filter=ChildTest.WithoutFallbackFoldersTheExecutablesOwnFolderIsSearched"
               " --gtest_output=xml:" +
               Quoted(report)));
    ASSERT_TRUE(child && WaitUpTo(*child, 60s));
    EXPECT_EQ(child->Release(), 0);
    const std::string xml = ReadFile(report);
    // The XML report must show one test run with no failure.
    EXPECT_NE(xml.find("tests=\"1\" failures=\"0\""), std::string::npos) << xml;
}

TEST_F(ChildTest, ArgumentsArriveByteForByteWithoutAShell) {
    // Each argument is quoted with Quoted and must reach argv unchanged. The $(...) and backtick
    // forms would create MARK in the current directory if a shell read the line.
    const std::vector<std::string> args = {"plain",          "two  words",        "",
                                           "say \"hi\"",     "back\\slash",       "trail\\",
                                           "\\\"both\\\\\"", "$(touch MARK)",     "`touch MARK`",
                                           "a;b|c&d>e<f*?~", "tab\there",         "new\nline",
                                           "'single'",       "\xff\xfe\x80 \xe9", "%PATH% !x! ^"};
    std::string line = Quoted(HelperPath("testchild"));
    for (const std::string& arg : args) {
        line += " " + Quoted(arg);
    }
    const std::string record = dir_.Child("record");
    ScopedEnvironment recording(kRecordVariable, record);
    ScopedCurrentDirectory keep;
    // The current directory is dir_, so a shell's touch would leave MARK where the test looks, and
    // the recorded cwd can be compared with it.
    fs::current_path(dir_.Path());

    ASSERT_EQ(RunToEnd(Launch(line)), 0);
    const std::optional<ChildRecord> ran = ReadRecord(record);
    ASSERT_TRUE(ran);
    // argv[0] is the helper's full path, as the line gave it.
    std::vector<std::string> expected{HelperPath("testchild")};
    expected.insert(expected.end(), args.begin(), args.end());
    EXPECT_EQ(ran->args, expected);
    EXPECT_EQ(ran->cwd, fs::canonical(dir_.Path()).string());
    EXPECT_FALSE(fs::exists(dir_.Child("MARK")));
}

}  // namespace
}  // namespace corvane
