/*
 * Checks that BuildCommandLine turns a CommandLineInputs and a file name into the exact encoder
 * line for encoders 0 and 1, and gives no line for any other encoder. The Example rows hold worked
 * cases for each separator, and InputsOf turns a row into inputs. Further tests check EncoderDir's
 * folder choice and OutputPath's name ending. A seeded random round trip through SplitCommandLine
 * shows that the quoting gives every source and output path back whole.
 */
#include "encoding/commandline.h"

#include <gtest/gtest.h>

#include <random>

#include "system/cmdline.h"

namespace corvane {
namespace {

// One worked case: the inputs except the separator, the file name, and the whole line expected for
// them.
struct Example {
    int32_t encoder;
    const char* bitrateText;
    // For encoder 1 only the position decides the trailing number: 4 gives 64, 6 gives 96 and any
    // other gives 128, whatever bitrateText holds, so "320000 " at 13 still ends in 128.
    int32_t bitratePosition;
    const char* sourceFolder;
    const char* outputFolder;
    const char* fileName;
    const char* line;
};


// The worked examples, with the backslash as separator.
const Example kBackslashExamples[] = {
    {0, "128000 ", 8, "E:\\Music\\Wav", "F:\\Aac", "track01.wav",
     "aacenc.exe -m tf -eb .aac -r 128000 -c -aac_raw -vr -eo .wav  "
     "\"E:\\Music\\Wav\\track01.wav\" -o \"F:\\Aac\\track01.aac\""},
    {1, "128000 ", 8, "E:\\Music\\Wav", "F:\\Aac", "track01.wav",
     "aacenc.exe \"E:\\Music\\Wav\\track01.wav\" \"F:\\Aac\\track01.aac\" 128"},
    {1, "64000 ", 4, "E:\\Music\\Wav", "F:\\Aac", "track01.wav",
     "aacenc.exe \"E:\\Music\\Wav\\track01.wav\" \"F:\\Aac\\track01.aac\" 64"},
    {1, "320000 ", 13, "E:\\Music\\Wav", "F:\\Aac", "track01.wav",
     "aacenc.exe \"E:\\Music\\Wav\\track01.wav\" \"F:\\Aac\\track01.aac\" 128"},
    {0, "48000 ", 2, "E:\\", "Default", "Intro.WAV",
     "aacenc.exe -m tf -eb .aac -r 48000 -c -aac_raw -vr -eo .wav  \"E:\\\\Intro.WAV\" -o "
     "\"Default\\Intro.aac\""},
    {1, "96000 ", 6, "E:\\Music\\Wav", "", "take.wave",
     "aacenc.exe \"E:\\Music\\Wav\\take.wave\" \"take..aac\" 96"},
    {0, "128000 ", 8, "E:\\Music\\Wav", "F:\\", "my song.wav",
     "aacenc.exe -m tf -eb .aac -r 128000 -c -aac_raw -vr -eo .wav  "
     "\"E:\\Music\\Wav\\my song.wav\" -o \"F:\\\\my song.aac\""},
    // No bitrate selected: "-r" and "-c" with exactly one blank between them.
    {0, "", -1, "E:\\Music\\Wav", "F:\\Aac", "track01.wav",
     "aacenc.exe -m tf -eb .aac -r -c -aac_raw -vr -eo .wav  "
     "\"E:\\Music\\Wav\\track01.wav\" -o \"F:\\Aac\\track01.aac\""},
};

// The same cases on POSIX folders with the slash.
const Example kSlashExamples[] = {
    {0, "128000 ", 8, "/music/wav", "/aac", "track01.wav",
     "aacenc.exe -m tf -eb .aac -r 128000 -c -aac_raw -vr -eo .wav  "
     "\"/music/wav/track01.wav\" -o \"/aac/track01.aac\""},
    {1, "128000 ", 8, "/music/wav", "/aac", "track01.wav",
     "aacenc.exe \"/music/wav/track01.wav\" \"/aac/track01.aac\" 128"},
    {0, "48000 ", 2, "/", "Default", "Intro.WAV",
     "aacenc.exe -m tf -eb .aac -r 48000 -c -aac_raw -vr -eo .wav  \"//Intro.WAV\" -o "
     "\"Default/Intro.aac\""},
    {1, "96000 ", 6, "/music/wav", "", "take.wave",
     "aacenc.exe \"/music/wav/take.wave\" \"take..aac\" 96"},
    {0, "128000 ", 8, "/music/wav", "/", "my song.wav",
     "aacenc.exe -m tf -eb .aac -r 128000 -c -aac_raw -vr -eo .wav  "
     "\"/music/wav/my song.wav\" -o \"//my song.aac\""},
};

// The field order follows the CommandLineInputs aggregate, and the separator is passed in, so both
// tables share one row shape.
CommandLineInputs InputsOf(const Example& e, char separator) {
    return {e.encoder, e.bitrateText, e.bitratePosition, e.sourceFolder, e.outputFolder, separator};
}

// The separator is always added after the folder, so "E:\\" yields a doubled backslash before
// Intro.WAV, and "F:\\" does the same before the output name.
TEST(BuildCommandLine, WorkedExamplesHoldExactlyWithBackslash) {
    for (const auto& e : kBackslashExamples) {
        EXPECT_EQ(BuildCommandLine(InputsOf(e, '\\'), e.fileName), e.line) << e.fileName;
    }
}

TEST(BuildCommandLine, SameCasesHoldWithPosixFolders) {
    for (const auto& e : kSlashExamples) {
        EXPECT_EQ(BuildCommandLine(InputsOf(e, '/'), e.fileName), e.line) << e.fileName;
    }
}

// Empty bitrate text and every position from -1 to 13 show that the number is chosen from the
// position alone; the dereference relies on encoder 1 always giving a line.
TEST(BuildCommandLine, QuartexTokenIsOnlyLoweredForPositionsFourAndSix) {
    for (int32_t position = -1; position <= 13; ++position) {
        const CommandLineInputs inputs{1, "", position, "/w", "/o", '/'};
        const std::string line = *BuildCommandLine(inputs, "a.wav");
        const std::string expected = position == 4 ? "64" : position == 6 ? "96" : "128";
        EXPECT_EQ(line, "aacenc.exe \"/w/a.wav\" \"/o/a.aac\" " + expected) << position;
    }
}

// EncoderDir returns the second argument for encoder 0 and the third for encoder 1, unchanged, so
// the text None is handed back as is rather than replaced.
TEST(BuildCommandLine, NoLineAndNoFolderForOtherEncoders) {
    for (int32_t encoder : {-1, 2, 5}) {
        const CommandLineInputs inputs{encoder, "128000 ", 8, "/w", "/o", '/'};
        EXPECT_FALSE(BuildCommandLine(inputs, "a.wav").has_value());
        EXPECT_FALSE(EncoderDir(encoder, "/h", "/q").has_value());
    }
    EXPECT_EQ(EncoderDir(0, "/h", "/q"), "/h");
    EXPECT_EQ(EncoderDir(1, "None", "/q"), "/q");
    EXPECT_EQ(EncoderDir(0, "None", "/q"), "None");
}

// A folder of 1001 characters must come back uncut, so no fixed-size buffer may truncate it.
TEST(BuildCommandLine, EncoderFolderOfAnyLengthIsHeldWhole) {
    const std::string longFolder = "/" + std::string(1000, 'x');
    EXPECT_EQ(EncoderDir(1, "None", longFolder), longFolder);
}

// OutputPath joins folder, separator and name, drops the last four characters of the joined text
// and appends .aac: "/out" plus "x" gives "/out/x", which becomes "/o.aac". An empty folder adds
// no separator, so "a" leaves nothing before .aac and "take.wave" gives "take..aac".
TEST(OutputPath, NamesShorterThanTheDroppedTailStayInBounds) {
    const struct {
        const char* outputFolder;
        const char* name;
        const char* path;
    } cases[] = {
        {"", "a", ".aac"},   {"", "", ".aac"},       {"", "ab.w", ".aac"},
        {"/o", "", ".aac"},  {"/o", "x", ".aac"}, {"/out", "x", "/o.aac"},  {"", "Intro.WAV", "Intro.aac"},
        {"/o", "a.wav", "/o/a.aac"},
    };
    for (const auto& c : cases) {
        const CommandLineInputs inputs{0, "", -1, "/s", c.outputFolder, '/'};
        EXPECT_EQ(OutputPath(inputs, c.name), c.path) << "'" << c.name << "'";
    }
}

// The fixed seed makes a failing round repeatable. The alphabet mixes blanks, quotes, backslashes,
// shell metacharacters and high bytes.
TEST(BuildCommandLine, SplittingTheLineGivesBackEveryNameByteForByte) {
    std::mt19937 random(1211);
    const std::string alphabet = std::string("ab \"\\$()`;'&|*.") + "\xff\xe9\x80";
    for (int round = 0; round < 3000; ++round) {
        auto randomText = [&](int maxLength) {
            std::string text;
            // Each random text is between 1 and maxLength characters long.
            const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(maxLength));
            for (int i = 0; i < length; ++i) {
                text += alphabet[random() % alphabet.size()];
            }
            return text;
        };
        // The .wav ending is dropped whole by OutputPath, so every random byte of the stem must
        // reach the output path.
        const std::string name = randomText(16) + ".wav";
        // The encoder alternates between 0 and 1, and every third round has an empty output
        // folder, so the path without a separator is covered too.
        const CommandLineInputs inputs{static_cast<int32_t>(round % 2),
                                       "128000 ",
                                       8,
                                       "/src/" + randomText(8),
                                       round % 3 == 0 ? "" : "/out/" + randomText(8),
                                       '/'};
        // Splitting the built line must give the source and output paths back as single,
        // byte-exact tokens. The trailing blank of "128000 " must vanish in the split.
        const std::vector<std::string> args = SplitCommandLine(*BuildCommandLine(inputs, name));
        const std::string source = SourcePath(inputs, name);
        const std::string output = OutputPath(inputs, name);
        if (inputs.encoder == 0) {
            const std::vector<std::string> expected{
                "aacenc.exe", "-m",   "tf",  "-eb", ".aac", "-r", "128000", "-c",
                "-aac_raw",   "-vr",  "-eo", ".wav", source, "-o", output};
            ASSERT_EQ(args, expected) << name;
        } else {
            const std::vector<std::string> expected{"aacenc.exe", source, output, "128"};
            ASSERT_EQ(args, expected) << name;
        }
    }
}

}  // namespace
}  // namespace corvane
