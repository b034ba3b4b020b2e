/*
 * Runs a private copy of the built aacenc.exe as a child process and checks what it asks of
 * ffmpeg, what it leaves on disk and how it fails. A fakeffmpeg helper is copied in as ffmpeg.exe
 * and writes its own path, priority class and arguments, one per line, to the file named by
 * CORVANE_FAKEFFMPEG_RECORD; CORVANE_FAKEFFMPEG_EXIT sets its exit status. Run starts the encoder
 * suspended so its priority class is set first, sends stdout and stderr into one file, waits, and
 * gathers the exit code, process id, error text and any record into an Outcome. The tests cover
 * argument passing, `.partial-<pid>` temporary files and their cleanup, ffmpeg lookup, failure
 * exit codes and usage errors.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "encoding/commandline.h"
#include "settings/choices.h"
#include "support/testsupport.h"
#include "support/wavfile.h"
#include "system/cmdline.h"
#include "system/paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::Names;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Resolved from the test executable's folder. Tests never run this file in place: SetUp copies it,
// so the "beside aacenc.exe" lookup sees only the fixture's folder.
std::string BuiltAacenc() {
    return ExecutableFolder() + "\\..\\..\\bin\\aacenc.exe";
}

// Every entry below the folder, with the content of regular files.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    // Keys are paths relative to `folder`. Folders map to "<folder>", so a newly created empty
    // folder also changes the snapshot.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        entries[name] = entry.is_regular_file() ? ReadFile(entry.path().string()) : "<folder>";
    }
    return entries;
}

void WriteTestWav(const std::string& path) {
    // Writes only the header that test::WavHeader builds. That is enough for the encoder to accept
    // the file as a WAV input in these tests.
    WriteFile(path, test::WavHeader(44100, 1, 0));
}

// Copies the stand-in for ffmpeg into `folder` as ffmpeg.exe.
void InstallFfmpeg(const std::string& folder) {
    const std::string helper = ExecutableFolder() + "\\..\\helpers\\fakeffmpeg.exe";
    // The FALSE argument overwrites an existing ffmpeg.exe. A failed ASSERT here returns only from
    // this helper, and the calling test goes on.
    ASSERT_TRUE(::CopyFileA(helper.c_str(), (folder + "\\ffmpeg.exe").c_str(), FALSE)) << helper;
}

struct Outcome {
    // Stays -1 when the process could not be started. `ffmpeg` stays empty when no record file
    // exists afterwards, which means ffmpeg never ran.
    int exitCode = -1;
    unsigned long pid = 0;
    std::string errors;
    std::optional<std::vector<std::string>> ffmpeg;  // its path, priority class, arguments

    // The encoder's own message is the last line of its error output.
    std::string LastLine() const {
        // Each line has a trailing '\r' dropped, so CRLF output compares like LF output. Empty
        // error text gives an empty string.
        std::istringstream lines(errors);
        std::string line;
        std::string last;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            last = line;
        }
        return last;
    }
};

// Runs a copy of the built aacenc.exe from a folder of its own, beside a
// stand-in ffmpeg.exe or not, with the PATH and working folder given.
class AacencWin32Test : public testing::Test {
protected:
    // The folder name holds a blank, which exercises quoting of the program path. The exit
    // variable is cleared so each test starts from the helper's default exit. PATH is set to
    // tools_, which holds no ffmpeg.exe, so ffmpeg is found only where a test puts it. The child
    // inherits these variables because Run passes no environment block.
    void SetUp() override {
        ::CreateDirectoryA(Program().c_str(), nullptr);
        ASSERT_TRUE(::CopyFileA(BuiltAacenc().c_str(), (Program() + "\\aacenc.exe").c_str(), FALSE))
            << BuiltAacenc();
        ::SetEnvironmentVariableA("CORVANE_FAKEFFMPEG_RECORD", Record().c_str());
        ::SetEnvironmentVariableA("CORVANE_FAKEFFMPEG_EXIT", nullptr);
        ::SetEnvironmentVariableA("PATH", tools_.Path().c_str());
    }

    std::string Program() const { return tools_.Child("aacenc folder"); }
    std::string Record() const { return tools_.Child("ffmpeg.txt"); }

    void PutFfmpegBeside() { InstallFfmpeg(Program()); }

    // Each argument is wrapped in quotes after EscapeQuoted, so blanks and an empty argument (""
    // in the usage cases) each reach the encoder as one argument.
    Outcome Run(const std::vector<std::string>& args, const std::string& cwd,
                DWORD priorityClass = NORMAL_PRIORITY_CLASS) {
        ::DeleteFileA(Record().c_str());
        const std::string program = Program() + "\\aacenc.exe";
        std::string line = "\"" + program + "\"";
        for (const std::string& arg : args) {
            line += " \"" + EscapeQuoted(arg) + "\"";
        }
        const std::string errorFile = tools_.Child("errors.txt");
        // The handle is inheritable and bInheritHandles is TRUE, so the child writes stdout and
        // stderr into errors.txt. Both streams share the one file.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const HANDLE errors = ::CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                            &inherit, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = errors;
        startup.hStdError = errors;
        PROCESS_INFORMATION process{};
        Outcome outcome;
        // CREATE_SUSPENDED lets SetPriorityClass take effect before the encoder runs any code. The
        // cases need this because they expect ffmpeg to report the same class.
        if (!::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                              CREATE_SUSPENDED, nullptr, cwd.c_str(), &startup, &process)) {
            ADD_FAILURE() << "cannot start " << program << ": " << ::GetLastError();
            ::CloseHandle(errors);
            return outcome;
        }
        ::CloseHandle(errors);
        // Wine ignores a priority class among the creation flags.
        ::SetPriorityClass(process.hProcess, priorityClass);
        ::ResumeThread(process.hThread);
        ::WaitForSingleObject(process.hProcess, 60000);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        outcome.exitCode = static_cast<int>(code);
        // The process id is kept because the encoder puts it in its temporary file name,
        // ".partial-<pid>".
        outcome.pid = process.dwProcessId;
        outcome.errors = ReadFile(errorFile);
        // The record holds one value per line, in the order path, priority class, arguments. That
        // matches the vector that FfmpegCall builds.
        if (::GetFileAttributesA(Record().c_str()) != INVALID_FILE_ATTRIBUTES) {
            std::istringstream lines(ReadFile(Record()));
            outcome.ffmpeg.emplace();
            for (std::string arg; std::getline(lines, arg);) {
                outcome.ffmpeg->push_back(arg);
            }
        }
        return outcome;
    }

    // tools_ holds the program folder, the record and errors.txt. work_ is the working folder for
    // the encodings, so the program's own files never appear in work_ listings.
    TempDir tools_;
    TempDir work_;
};

// Builds the record expected from fakeffmpeg. Both file names carry a "file:" prefix, and the
// bitrate is in bit/s, so 64 kbit/s appears as "64000".
std::vector<std::string> FfmpegCall(const std::string& ffmpeg, DWORD priorityClass,
                                    const std::string& source, long bitrate,
                                    const std::string& temp) {
    return {ffmpeg,
            std::to_string(priorityClass),
            "-hide_banner",
            "-nostdin",
            "-loglevel",
            "error",
            "-y",
            "-f",
            "wav",
            "-i",
            "file:" + source,
            "-vn",
            "-c:a",
            "aac",
            "-b:a",
            std::to_string(bitrate),
            "-f",
            "adts",
            "file:" + temp};
}

// Five command lines are run. The first three are built with BuildCommandLine, as the application
// builds them; the last two are written by hand in the encoder's positional and -o/-r forms.
TEST_F(AacencWin32Test, HandsFfmpegItsArgumentsAndRenamesTheResultIntoPlace) {
    PutFfmpegBeside();
    const std::string ffmpeg = Program() + "\\ffmpeg.exe";
    fs::create_directory(work_.Child("wav folder"));
    const std::string name = "track 01 (live).wav";
    WriteTestWav(work_.Child("wav folder\\" + name));
    // end.wav is a copy of the test WAV. end.aac exists beforehand so the third case must replace
    // it.
    WriteFile(work_.Child("wav folder\\end.wav"), ReadFile(work_.Child("wav folder\\" + name)));
    WriteFile(work_.Child("wav folder\\end.aac"), "previous encoding");
    // A position below zero leaves the bitrate text empty; the case using that expects 128000. The
    // first split element is the program name, which is erased because Run adds its own program
    // path.
    const auto corvaneLine = [&](int32_t encoder, int32_t position, const std::string& file,
                                 const std::string& output) {
        const CommandLineInputs inputs{
            encoder,  position < 0 ? "" : std::string(kBitrateEntries.at(position)),
            position, work_.Child("wav folder"),
            output,   '\\'};
        std::vector<std::string> args = SplitCommandLine(*BuildCommandLine(inputs, file));
        args.erase(args.begin());
        return args;
    };
    // tempFolder is the prefix of the temporary name. Example: tempFolder "Default\\", output
    // "Default\\track 01 (live).aac" and pid 1234 give "Default\\.track 01
    // (live).aac.partial-1234". The case "a\\b/" keeps the slash that the argument was written
    // with, while the output is checked with backslashes.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string source;      // as ffmpeg gets it
        std::string output;      // below the work folder
        std::string tempFolder;  // as the temporary name starts
        long bitrate;
        DWORD priorityClass;  // the encoder's, which ffmpeg must share
    } cases[] = {
        {"Homeboy line, names with blanks",
         corvaneLine(kHomeboyEncoder, 13, "track 01 (live).wav", work_.Child("aac out")),
         work_.Child("wav folder\\track 01 (live).wav"), "aac out\\track 01 (live).aac",
         work_.Child("aac out\\"), 320000, HIGH_PRIORITY_CLASS},
        {"Quartex line at 64 kbit/s",
         corvaneLine(kQuartexEncoder, 4, "track 01 (live).wav", "Default"),
         work_.Child("wav folder\\track 01 (live).wav"), "Default\\track 01 (live).aac",
         "Default\\", 64000, ABOVE_NORMAL_PRIORITY_CLASS},
        {"Homeboy line without a bitrate replaces an older output",
         corvaneLine(kHomeboyEncoder, -1, "end.wav", work_.Child("wav folder")),
         work_.Child("wav folder\\end.wav"), "wav folder\\end.aac", work_.Child("wav folder\\"),
         128000, BELOW_NORMAL_PRIORITY_CLASS},
        {"relative names, deeper folders made",
         {"wav folder/end.wav", "a\\b/c.aac", "96"},
         "wav folder/end.wav",
         "a\\b\\c.aac",
         "a\\b/",
         96000,
         IDLE_PRIORITY_CLASS},
        {"bare output name",
         {"-o", "out.aac", "-r", "48000", "wav folder\\end.wav"},
         "wav folder\\end.wav",
         "out.aac",
         "",
         48000,
         NORMAL_PRIORITY_CLASS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = work_.Child(c.output);
        // Relative names in the arguments resolve against work_. Each case passes its own priority
        // class so inheritance into ffmpeg is checked at several classes.
        const Outcome outcome = Run(c.args, work_.Path(), c.priorityClass);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_EQ(outcome.errors, "");
        const std::string temp = c.tempFolder + "." + fs::path(output).filename().string() +
                                 ".partial-" + std::to_string(outcome.pid);
        EXPECT_EQ(outcome.ffmpeg, FfmpegCall(ffmpeg, c.priorityClass, c.source, c.bitrate, temp));
        // The final output must hold the text written for this source. Finding it under the output
        // name shows that the temporary file was renamed into place.
        EXPECT_EQ(ReadFile(output), "encoded " + c.source);
        // After a successful run, no ".partial-" entry may remain anywhere beneath the work
        // folder, including in folders the encoder created.
        for (const auto& [entry, content] : Snapshot(work_.Path())) {
            EXPECT_EQ(entry.find(".partial-"), std::string::npos) << entry;
        }
    }
}

// Stop ends the encoder's job object, which leaves its temporary file; the next
// encoding of the same output clears away those whose process has ended, and
// only those.
TEST_F(AacencWin32Test, ClearsTheTemporaryFilesOfEndedEncodersOfItsOutput) {
    PutFfmpegBeside();
    WriteTestWav(work_.Child("in.wav"));
    // This first run only supplies the id of a process that has certainly ended.
    const Outcome ended = Run({"in.wav", "out.aac", "128"}, work_.Path());
    ASSERT_EQ(ended.exitCode, 0) << ended.errors;
    const std::string gone = std::to_string(ended.pid);
    // The test process is alive, so a temporary file named with its id stands for an encoder that
    // is still running.
    const std::string running = std::to_string(::GetCurrentProcessId());
    // Three leftovers are created: one of an ended process for out.aac, one of a live process for
    // out.aac, and one of an ended process for a different output. Only the first may be removed.
    for (const std::string& name : {".out.aac.partial-" + gone, ".out.aac.partial-" + running,
                                    ".other.aac.partial-" + gone}) {
        WriteFile(work_.Child(name), "left");
    }

    const Outcome outcome = Run({"in.wav", "out.aac", "128"}, work_.Path());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(Names(work_.Path()),
              (std::vector<std::string>{".other.aac.partial-" + gone, ".out.aac.partial-" + running,
                                        "in.wav", "out.aac"}));
}

TEST_F(AacencWin32Test, FindsFfmpegBesideItselfFirstThenOnPath) {
    // onPath also holds a folder named ffmpeg.exe. The lookup must pass over it because it is not
    // a file.
    TempDir onPath;
    fs::create_directory(onPath.Child("with blanks"));
    InstallFfmpeg(onPath.Child("with blanks"));
    fs::create_directory(onPath.Child("ffmpeg.exe"));
    WriteTestWav(work_.Child("in.wav"));
    const std::string pathFfmpeg = onPath.Child("with blanks\\ffmpeg.exe");
    // Case order matters: ffmpeg.exe stays beside the encoder once the third case puts it there,
    // so that case must come last.
    const struct {
        bool beside;
        std::string path;
        std::string expected;
    } cases[] = {
        {false, onPath.Path() + ";C:\\no such folder;;\"" + onPath.Child("with blanks") + "\"",
         pathFfmpeg},
        {false, onPath.Child("with blanks") + "\\", pathFfmpeg},
        {true, onPath.Child("with blanks"), Program() + "\\ffmpeg.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.beside) {
            PutFfmpegBeside();
        }
        ::SetEnvironmentVariableA("PATH", c.path.c_str());
        const Outcome outcome = Run({"in.wav", "out.aac", "128"}, work_.Path());
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        // ASSERT stops here when ffmpeg never ran, since front() would be invalid on an empty
        // record.
        ASSERT_TRUE(outcome.ffmpeg);
        EXPECT_EQ(outcome.ffmpeg->front(), c.expected);
    }
}

// Exit codes by cause: 6 when ffmpeg is not found, 5 when ffmpeg fails, 3 for input problems, 4
// for output problems. `message` is matched as a prefix because the system's error text follows
// it.
TEST_F(AacencWin32Test, FailsWithAMessageAndLeavesTheFolderAsItWas) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        void (*prepare)(const TempDir&);
        bool ffmpegBeside;
        int exitCode;
        bool ffmpegRuns;
        const char* ffmpegExit;
        std::string message;  // the start of the last line
    } cases[] = {
        {"no ffmpeg.exe beside or on PATH",
         {"in.wav", "out.aac", "128"},
         nullptr,
         false,
         6,
         false,
         nullptr,
         "aacenc.exe: ffmpeg.exe not found beside aacenc.exe or on PATH"},
        {"ffmpeg fails after writing a part",
         {"in.wav", "out.aac", "128"},
         nullptr,
         true,
         5,
         true,
         "1",
         "aacenc.exe: ffmpeg failed with exit status 1 encoding 'in.wav'"},
        {"text named .wav",
         {"text.wav", "out.aac", "128"},
         [](const TempDir& d) { WriteFile(d.Child("text.wav"), "not audio\r\n"); },
         true,
         3,
         false,
         nullptr,
         "aacenc.exe: input 'text.wav' is not a WAV file"},
        {"missing input",
         {"gone.wav", "out.aac", "128"},
         nullptr,
         true,
         3,
         false,
         nullptr,
         "aacenc.exe: cannot read input 'gone.wav': "},
        {"input is a folder",
         {"folder.wav", "out.aac", "128"},
         [](const TempDir& d) { fs::create_directory(d.Child("folder.wav")); },
         true,
         3,
         false,
         nullptr,
         "aacenc.exe: input 'folder.wav' is not a regular file"},
        {"a pattern is no name",
         {"*.wav", "out.aac", "128"},
         nullptr,
         true,
         3,
         false,
         nullptr,
         "aacenc.exe: cannot read input '*.wav': "},
        {"a file where the output folder goes",
         {"in.wav", "aac\\sub\\out.aac", "128"},
         [](const TempDir& d) { WriteFile(d.Child("aac"), "a file"); },
         true,
         4,
         false,
         nullptr,
         "aacenc.exe: cannot create folder 'aac\\sub': "},
        {"output is a folder",
         {"in.wav", "-o", "dir.aac"},
         [](const TempDir& d) { fs::create_directory(d.Child("dir.aac")); },
         true,
         4,
         false,
         nullptr,
         "aacenc.exe: output 'dir.aac' is a folder"},
        {"output names a folder",
         {"in.wav", "-o", "sub\\"},
         nullptr,
         true,
         4,
         false,
         nullptr,
         "aacenc.exe: output 'sub\\' names a folder"},
        {"output is the input",
         {"in.wav", ".\\IN.WAV", "128"},
         nullptr,
         true,
         4,
         false,
         nullptr,
         "aacenc.exe: output '.\\IN.WAV' is the input file"},
        {"output held open by another program",
         {"in.wav", "out.aac", "128"},
         nullptr,
         true,
         4,
         true,
         nullptr,
         "aacenc.exe: cannot write output 'out.aac': "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder holding in.wav and an older out.aac. The final snapshot
        // comparison therefore shows that a failure keeps the old output and leaves no temporary
        // file.
        TempDir dir;
        WriteTestWav(dir.Child("in.wav"));
        WriteFile(dir.Child("out.aac"), "previous encoding");
        if (c.prepare != nullptr) {
            c.prepare(dir);
        }
        // The program folder persists across cases, so ffmpeg.exe is deleted when a case wants
        // none. PATH still points at tools_, which has no ffmpeg.exe.
        if (c.ffmpegBeside) {
            PutFfmpegBeside();
        } else {
            ::DeleteFileA((Program() + "\\ffmpeg.exe").c_str());
        }
        ::SetEnvironmentVariableA("CORVANE_FAKEFFMPEG_EXIT", c.ffmpegExit);
        const auto before = Snapshot(dir.Path());
        // The one case that reaches the rename, which the open output then refuses.
        const HANDLE held = c.exitCode == 4 && c.ffmpegRuns
                                ? ::CreateFileA(dir.Child("out.aac").c_str(), GENERIC_READ,
                                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                                : INVALID_HANDLE_VALUE;
        const Outcome outcome = Run(c.args, dir.Path());
        if (held != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held);
        }
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.errors;
        // rfind(message, 0) == 0 tests that the last line starts with the expected message.
        EXPECT_EQ(outcome.LastLine().rfind(c.message, 0), 0u) << outcome.errors;
        EXPECT_EQ(outcome.ffmpeg.has_value(), c.ffmpegRuns);
        // In the cases where ffmpeg ran, an equal snapshot also shows that the temporary file
        // ffmpeg wrote was removed.
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
}

TEST_F(AacencWin32Test, AnswersACommandLineOfNeitherFormWithItsUsage) {
    PutFfmpegBeside();
    // Each line either has the wrong count or order of arguments, repeats or uses an unknown
    // option, or carries a bitrate or input name that the encoder refuses. All of them must be
    // answered with usage and exit code 2.
    const std::vector<std::string> cases[] = {
        {},
        {"in.wav", "out.aac"},
        {"in.wav", "out.aac", "12k"},
        {"in.wav", "out.aac", "64", "extra"},
        {"-r", "128000", "in.wav"},
        {"-o", "out.aac", "in.wav", "other.wav"},
        {"in.wav", "-o", "a.aac", "-o", "b.aac"},
        {"in.wav", "-o", "out.aac", "-m"},
        {"-r", "1000", "in.wav", "-o", "out.aac"},
        {"in.wav", "out.aac", "0"},
        {"", "out.aac", "64"},
    };
    WriteTestWav(work_.Child("in.wav"));
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome outcome = Run(args, work_.Path());
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.errors.find("usage: aacenc.exe"), std::string::npos) << outcome.errors;
        EXPECT_FALSE(outcome.ffmpeg);
        // errors.txt lives in tools_, so the work folder must hold only in.wav. This shows that
        // nothing was created or left behind.
        EXPECT_EQ(Names(work_.Path()), std::vector<std::string>{"in.wav"});
    }
}

}  // namespace
}  // namespace corvane
