/*
 * Turns the run's folder, encoder and bitrate choices into file paths and an encoder command line
 * for one list entry. SourcePath joins the source folder and file name; OutputPath swaps the
 * name's last four characters for ".aac" under the output folder, or under the current directory
 * when that folder is empty. BuildCommandLine quotes both paths into the switch layout of the
 * chosen encoder, and EncoderDir picks that encoder's folder. Both return nullopt for the same
 * unknown encoder values.
 */
#include "encoding/commandline.h"

#include <algorithm>

#include "system/cmdline.h"
#include "settings/choices.h"

namespace corvane {

namespace {

// Wraps the path in quotes with its inner characters escaped by AppendEscapedQuoted.
void AppendQuoted(std::string& line, std::string_view path) {
    line += '"';
    AppendEscapedQuoted(line, path);
    line += '"';
}

// Only positions 4 and 6 get their own token; every other position gives "128".
std::string_view QuartexBitrateToken(int32_t position) {
    switch (position) {
        case 4:
            return "64";
        case 6:
            return "96";
        default:
            return "128";
    }
}

}  // namespace

// For example, folder "in", separator '/' and "a.wav" give "in/a.wav"; the separator is added even
// when the folder is empty.
std::string SourcePath(const CommandLineInputs& inputs, std::string_view fileName) {
    std::string path = inputs.sourceFolder;
    path += inputs.separator;
    path += fileName;
    return path;
}

// With output folder "out" and separator '/', "song.wav" becomes "out/song.aac"; with no folder it
// is "song.aac", and "ab" becomes just ".aac".
std::string OutputPath(const CommandLineInputs& inputs, std::string_view fileName) {
    std::string path;
    if (!inputs.outputFolder.empty()) {
        path = inputs.outputFolder;
        path += inputs.separator;
    }
    path += fileName;
    // The last four characters go whatever they are; a text shorter than that
    // loses what it has rather than reaching past its start.
    path.resize(path.size() - std::min<size_t>(4, path.size()));
    path += ".aac";
    return path;
}

std::optional<std::string> BuildCommandLine(const CommandLineInputs& inputs,
                                            std::string_view fileName) {
    std::string line(kEncoderProgram);
    // Room for both paths and the switches, so the line is not moved as it grows.
    line.reserve(line.size() + inputs.sourceFolder.size() + inputs.outputFolder.size() +
                 2 * fileName.size() + inputs.bitrateText.size() + 64);
    // Each case adds the source path before the output path; the second case places the bitrate
    // token last.
    switch (inputs.encoder) {
        case kHomeboyEncoder:
            line += " -m tf -eb .aac -r ";
            line += inputs.bitrateText;
            line += "-c -aac_raw -vr -eo .wav  ";
            AppendQuoted(line, SourcePath(inputs, fileName));
            line += " -o ";
            AppendQuoted(line, OutputPath(inputs, fileName));
            return line;
        case kQuartexEncoder:
            line += ' ';
            AppendQuoted(line, SourcePath(inputs, fileName));
            line += ' ';
            AppendQuoted(line, OutputPath(inputs, fileName));
            line += ' ';
            line += QuartexBitrateToken(inputs.bitratePosition);
            return line;
        default:
            return std::nullopt;
    }
}

// Run treats nullopt here as an invalid encoder and ends before launching anything.
std::optional<std::string> EncoderDir(int32_t encoder, std::string_view homeDirCaption,
                                      std::string_view quarDirCaption) {
    switch (encoder) {
        case kHomeboyEncoder:
            return std::string(homeDirCaption);
        case kQuartexEncoder:
            return std::string(quarDirCaption);
        default:
            return std::nullopt;
    }
}

}  // namespace corvane
