// aacenc.exe: encodes one WAV file into an ADTS AAC file with ffmpeg's native
// AAC encoder, accepting the two command-line forms that Corvane gives its
// encoders. The encoding goes to a temporary file beside the output, renamed to
// the output name only when ffmpeg succeeded, so no file under the output name
// is ever a partial encoding.

#include "aacenc.h"

#include <cstdio>

namespace corvane::aacenc {

// Printed to standard error after the parse error, and the program then exits with status 2.
const char kUsage[] =
    "usage: aacenc.exe [options] SOURCE -o OUTPUT\n"
    "       aacenc.exe SOURCE OUTPUT KBITS\n"
    "\n"
    "Encodes the WAV file SOURCE into the ADTS AAC file OUTPUT with ffmpeg.\n"
    "First form: -r BITS gives the bitrate in bits per second (128000 when -r has\n"
    "no number or is missing); -m, -eb and -eo take a value and are ignored; any\n"
    "other option is ignored and takes no value; -- ends the options.\n"
    "Second form: exactly three arguments, the bitrate last, in kbit/s.\n"
    "Bitrates from 8 to 512 kbit/s. Missing folders of OUTPUT are created.\n"
    "\n"
    "Exit status: 0 encoded, 2 usage, 3 input unreadable or not WAV,\n"
    "4 output not writable, 5 ffmpeg failed, 6 ffmpeg not found,\n"
    "128+N stopped by signal N.\n";

namespace {

// Bitrate limits in bits per second. The kbit/s of the second form are scaled by 1000 before this
// check, so 8 there gives exactly the minimum 8000.
constexpr long kMinBitrate = 8000;
constexpr long kMaxBitrate = 512000;

// True only for a non-empty run of ASCII digits, so signs, blanks and an empty string are refused
// before any number is built.
bool IsDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

Parsed Fail(std::string error) {
    return {std::nullopt, std::move(error)};
}

// Sets the job's bitrate to `rate` times `unit`. An empty `rate` keeps Job's default of 128000.
// Accumulation stops as soon as the scaled value passes the maximum, so a long digit string cannot
// grow without bound: 999999 with unit 1000 stops at 999, giving 999000, which the range check
// then refuses.
Parsed Finish(Job job, std::string_view rate, long unit) {
    if (!rate.empty()) {
        if (!IsDigits(rate)) {
            return Fail("invalid bitrate '" + std::string(rate) + "'");
        }
        long value = 0;
        for (char c : rate) {
            value = value * 10 + (c - '0');
            if (value * unit > kMaxBitrate) {
                break;
            }
        }
        job.bitrate = value * unit;
    }
    if (job.bitrate < kMinBitrate || job.bitrate > kMaxBitrate) {
        return Fail("bitrate " + std::string(rate) + " is out of range");
    }
    if (job.source.empty() || job.output.empty()) {
        return Fail("empty file name");
    }
    return {std::move(job), {}};
}

// Parses the first form. Words not starting with '-' are operands, and so is a lone "-". Options
// may come before or after them, and after "--" every word is an operand.
Parsed ParseHomeboy(const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    std::optional<std::string> output;
    std::optional<std::string> rate;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasNext = i + 1 < args.size();
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-o") {
            if (!hasNext) {
                return Fail("-o needs an output file name");
            }
            if (output) {
                return Fail("more than one -o given");
            }
            // The word after -o is taken as the name even when it starts with '-'.
            output = args[++i];
        } else if (arg == "-r") {
            // Corvane leaves the number out when no bitrate is selected, so
            // the next option follows directly.
            if (hasNext && !args[i + 1].starts_with('-')) {
                rate = args[++i];
                if (rate->empty()) {
                    return Fail("invalid bitrate ''");
                }
            }
        } else if (arg == "-m" || arg == "-eb" || arg == "-eo") {
            // These take one value, which is skipped unread; any other unknown option falls
            // through and takes none.
            if (!hasNext) {
                return Fail(arg + " needs a value");
            }
            ++i;
        }
    }
    if (operands.size() != 1) {
        return Fail(operands.empty() ? "no source file given" : "more than one source file given");
    }
    if (!output) {
        return Fail("no output file given (-o OUTPUT)");
    }
    // Unit 1, because the -r number is already in bits per second.
    return Finish(Job{operands.front(), *output}, rate.value_or(""), 1);
}

}  // namespace

// Chooses the second form only for exactly three words whose last is all digits and where no -o
// appears. For example, in.wav out.aac 96 gives bitrate 96000; everything else goes to the first
// form.
Parsed ParseArguments(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Fail("no arguments");
    }
    // "SOURCE -o 64" is the first form with an output named 64.
    if (args.size() == 3 && IsDigits(args[2]) && args[0] != "-o" && args[1] != "-o") {
        return Finish(Job{args[0], args[1]}, args[2], 1000);
    }
    return ParseHomeboy(args);
}

// Needs at least kWavHeadSize bytes: one of four RIFF-family tags in bytes 0 to 3 and WAVE in
// bytes 8 to 11. The size field in bytes 4 to 7 is not looked at.
bool IsWavHead(std::string_view head) {
    if (head.size() < kWavHeadSize) {
        return false;
    }
    const std::string_view riff = head.substr(0, 4);
    return (riff == "RIFF" || riff == "RIFX" || riff == "RF64" || riff == "BW64") &&
           head.substr(8, 4) == "WAVE";
}

void Report(const std::string& message) {
    const std::string line = "aacenc.exe: " + message + "\n";
    std::fputs(line.c_str(), stderr);
}

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

// For song.aac and process 4321 this gives .song.aac.partial-4321. When that is longer than
// `maxLength`, .aacenc.partial-4321 is used instead.
std::string TempFileName(const std::string& fileName, unsigned long pid, std::size_t maxLength) {
    const std::string suffix = ".partial-" + std::to_string(pid);
    const std::string name = "." + fileName + suffix;
    return name.size() > maxLength ? ".aacenc" + suffix : name;
}

std::optional<unsigned long> TempFileOwner(std::string_view entry, const std::string& fileName,
                                           std::size_t maxLength) {
    constexpr std::string_view kMark = ".partial-";
    const std::size_t mark = entry.rfind(kMark);
    if (mark == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digits = entry.substr(mark + kMark.size());
    // Allows at most ten digits with no leading zero, so each number has one spelling and fits
    // stoull; values above 32 bits are refused next.
    if (digits.empty() || digits.size() > 10 || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const unsigned long long pid = std::stoull(std::string(digits));
    if (pid > 0xFFFFFFFFULL) {
        return std::nullopt;
    }
    // Only the name TempFileName gives this output for that process counts, so
    // the short name of a long output is not taken for a short output's.
    if (TempFileName(fileName, static_cast<unsigned long>(pid), maxLength) != entry) {
        return std::nullopt;
    }
    return static_cast<unsigned long>(pid);
}

// -y lets ffmpeg overwrite the empty temporary file that already exists. -f adts names the output
// format because the temporary name does not end in .aac. -vn drops any picture stream.
std::vector<std::string> FfmpegArguments(const Job& job, const std::string& temp) {
    return {"-hide_banner",
            "-nostdin",
            "-loglevel",
            "error",
            "-y",
            "-f",
            "wav",
            "-i",
            "file:" + job.source,
            "-vn",
            "-c:a",
            "aac",
            "-b:a",
            std::to_string(job.bitrate),
            "-f",
            "adts",
            "file:" + temp};
}

// For example, signal 15 and out.aac give: stopped by signal 15; 'out.aac' not written.
std::string StoppedMessage(int signal, const std::string& output) {
    return "stopped by signal " + std::to_string(signal) + "; " + Quoted(output) + " not written";
}

}  // namespace corvane::aacenc
