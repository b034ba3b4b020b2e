#pragma once

// What aacenc.exe does alike on every platform: the two command-line forms, the
// exit status, the WAV check, the temporary name and the arguments ffmpeg gets.
// Starting ffmpeg, waiting for it and the file system are the platform's.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::aacenc {

extern const char kUsage[];

enum ExitCode : int {
    kEncoded = 0,
    kUsageError = 2,
    kBadInput = 3,
    kBadOutput = 4,
    kEncoderFailed = 5,
    kEncoderMissing = 6,
    kStoppedBase = 128,
};

// Time ffmpeg gets to end after a stop request before it is killed.
constexpr int kStopGraceMilliseconds = 3000;

// The first bytes of the input that tell a WAV file.
constexpr std::size_t kWavHeadSize = 12;

struct Job {
    std::string source;
    std::string output;
    long bitrate = 128000;
};

struct Parsed {
    std::optional<Job> job;
    std::string error;
};

struct Failure {
    int code;
    std::string message;
};

// The arguments after the program name.
Parsed ParseArguments(const std::vector<std::string>& args);

bool IsWavHead(std::string_view head);

// One line "aacenc.exe: message" on standard error.
void Report(const std::string& message);

// A file name as messages show it.
std::string Quoted(const std::string& name);

// The name of the temporary file beside the output `fileName`: it starts with a
// dot and ends in ".partial-<pid>", so it is hidden on POSIX, matches no
// "*.aac" pattern and shows that the encoding is unfinished. A name longer
// than `maxLength` falls back to a short one.
std::string TempFileName(const std::string& fileName, unsigned long pid, std::size_t maxLength);

// The process whose temporary file for the output `fileName` the folder entry
// `entry` is, as TempFileName names it; none for any other entry. A stopped
// encoder (killed with its group, or its job ended) leaves that file behind,
// and the next encoding of the same output removes it once its process has
// ended.
std::optional<unsigned long> TempFileOwner(std::string_view entry, const std::string& fileName,
                                           std::size_t maxLength);

// ffmpeg's arguments after its program name, encoding `job.source` into
// `temp`. "file:" keeps ffmpeg from reading a name as an option ("-x.wav") or
// a protocol ("pipe:1.wav").
std::vector<std::string> FfmpegArguments(const Job& job, const std::string& temp);

std::string StoppedMessage(int signal, const std::string& output);

}  // namespace corvane::aacenc
