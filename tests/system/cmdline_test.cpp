/*
 * Tests the command-line helpers. SplitCommandLine is checked against a table of lines,
 * EscapeQuoted against fixed texts, and both together on random texts: escaped text put between
 * quotes must split back to exactly the same bytes.
 */
#include "system/cmdline.h"

#include <gtest/gtest.h>

#include <random>

namespace corvane {
namespace {

using Args = std::vector<std::string>;

// Backslashes count only before a quote: 2n of them and a quote give n backslashes and toggle
// quoting, while 2n+1 give n and a literal quote. Anywhere else they are literal. Spaces and tabs
// outside quotes separate arguments and runs of them collapse, "" inside quotes is one quote, and
// a lone "" is an empty argument.
TEST(SplitCommandLine, FollowsTheRunTimeRules) {
    const struct {
        const char* line;
        Args args;
    } cases[] = {
        {"", {}},
        {"aacenc.exe", {"aacenc.exe"}},
        {"aacenc.exe a  b\tc", {"aacenc.exe", "a", "b", "c"}},
        {"aacenc.exe \"a b\" c", {"aacenc.exe", "a b", "c"}},
        {"aacenc.exe a\\\\\\\"b", {"aacenc.exe", "a\\\"b"}},    // 3 backslashes, quote
        {"aacenc.exe \"a\\\\\" b", {"aacenc.exe", "a\\", "b"}},  // 2 backslashes, quote
        {"aacenc.exe a\\b\\\\c", {"aacenc.exe", "a\\b\\\\c"}},   // lone backslashes literal
        {"aacenc.exe \"a\"\"b\"", {"aacenc.exe", "a\"b"}},       // "" inside quotes
        {"aacenc.exe \"\"", {"aacenc.exe", ""}},
        {"\"my enc.exe\" x", {"my enc.exe", "x"}},
        {"aacenc.exe  trailing  ", {"aacenc.exe", "trailing"}},
        {"aacenc.exe \"E:\\\\Intro.WAV\"", {"aacenc.exe", "E:\\\\Intro.WAV"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
    }
}

TEST(EscapeQuoted, LeavesTextWithoutQuotesOrTrailingBackslashesUnchanged) {
    for (const char* text : {"E:\\Music\\Wav\\track01.wav", "E:\\\\Intro.WAV", "/a b/c.wav", ""}) {
        EXPECT_EQ(EscapeQuoted(text), text);
    }
    EXPECT_EQ(EscapeQuoted("a\"b"), "a\\\"b");
    EXPECT_EQ(EscapeQuoted("a\\\"b"), "a\\\\\\\"b");
    EXPECT_EQ(EscapeQuoted("end\\"), "end\\\\");
}

TEST(EscapeQuoted, SplittingAQuotedEscapeGivesEveryByteBack) {
    // The fixed seed makes the same 5000 texts on every run, so a failure can be repeated.
    std::mt19937 random(20261211);
    // Quotes, backslashes, blanks, tabs, newlines and shell characters, plus a few raw high bytes.
    const std::string alphabet = std::string("ab \t\"\\$()`;'&|*?~.wav\n") + "\xff\xc3\x28\x80";
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) {
            // One character in five is any byte from 1 to 255, so NUL is never chosen.
            text += (random() % 5 == 0) ? static_cast<char>(1 + random() % 255)
                                         : alphabet[random() % alphabet.size()];
        }
        // The word tail after the closing quote checks that quoting ends exactly where the escaped
        // text ends.
        const std::string line = "prog \"" + EscapeQuoted(text) + "\" tail";
        const Args expected{"prog", text, "tail"};
        ASSERT_EQ(SplitCommandLine(line), expected) << line;
    }
}

}  // namespace
}  // namespace corvane
