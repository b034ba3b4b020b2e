/*
 * Tests for the folder-listing helpers: the name order, the .wav mask, path trimming and joining,
 * and the two directory reads. The read tests build real files, folders and symbolic links in a
 * temporary folder, then compare each read with an exact vector, so the expected order is part of
 * every check.
 */
#include "system/folderlisting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/testsupport.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

TEST(ListOrder, LetterCaseIgnoredThenRawBytes) {
    // Expected to be in strictly increasing order: "10.wav" comes before "9.wav" because '1' sorts
    // before '9' and digits are not read as numbers, and "Alpha" before "alpha" because names
    // equal after case folding fall back to raw bytes.
    const std::vector<std::string> sorted = {"",
                                             "10.wav",
                                             "9.wav",
                                             "Alpha",
                                             "alpha",
                                             "alpha2",
                                             "B.wav",
                                             "b.wav",
                                             "beta",
                                             "Gamma",
                                             "take.WAV",
                                             "take.wav",
                                             "Take2.wav",
                                             "zeta",
                                             "\x7f",
                                             "\xc3\x89t\xc3\xa9.wav",
                                             "\xff\xfe.wav"};
    // Underscore sits between the upper- and lower-case ASCII letters; folding to
    // lower case puts it before every letter.
    EXPECT_LT(CompareListOrder("_x", "alpha"), 0);
    EXPECT_LT(CompareListOrder("_x", "Alpha"), 0);
    // Comparing every ordered pair, including each entry with itself, requires the list to be
    // strictly increasing and no two different names to compare equal.
    for (size_t i = 0; i < sorted.size(); ++i) {
        for (size_t j = 0; j < sorted.size(); ++j) {
            const int order = CompareListOrder(sorted[i], sorted[j]);
            EXPECT_EQ(order < 0, i < j) << sorted[i] << " / " << sorted[j];
            EXPECT_EQ(order == 0, i == j) << sorted[i] << " / " << sorted[j];
        }
    }
}

TEST(MatchesWavMask, ExtensionWithLetterCaseIgnored) {
    const struct {
        const char* name;
        bool matches;
    } cases[] = {
        {"a.wav", true},   {"B.WAV", true},        {"c.Wav", true}, {".wav", true},
        {"x.wave", false}, {"x.wav.bak", false},   {"wav", false},  {"xwav", false},
        {"x.wa", false},   {"\xff\xfe.wav", true}, {"", false},
    };
    // Only a final ".wav" in any letter case matches, even with nothing before it; bytes that are
    // not UTF-8 before the extension do not prevent a match.
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesWavMask(c.name), c.matches) << c.name;
    }
}

TEST(WithoutTrailingSeparator, DropsSeparatorsButKeepsTheRoot) {
    EXPECT_EQ(WithoutTrailingSeparator("/music/wav/"), "/music/wav");
    EXPECT_EQ(WithoutTrailingSeparator("/music/wav//"), "/music/wav");
    EXPECT_EQ(WithoutTrailingSeparator("/music"), "/music");
    EXPECT_EQ(WithoutTrailingSeparator("/"), "/");
    // A path made only of separators keeps a single root separator instead of becoming empty.
    EXPECT_EQ(WithoutTrailingSeparator("//"), "/");
    // Joining onto the root must not double the separator.
    EXPECT_EQ(ChildPath("/", "music"), "/music");
    EXPECT_EQ(ChildPath("/music", "wav"), "/music/wav");
}

TEST(ReadWavFiles, MatchingRegularFilesAndLinksToThem) {
    TempDir temp;
    for (const char* name : {"a.wav", "B.WAV", "c.Wav", "x.wave", "x.wav.bak", ".hidden.wav",
                             "notes.txt", "\xff\xfe.wav"}) {
        WriteFile(temp.Child(name), "");
    }
    fs::create_directory(temp.Child("folder.wav"));
    fs::create_directory(temp.Child(".hiddendir"));
    WriteFile(temp.Child(".hiddendir/inside.wav"), "");
    fs::create_symlink("a.wav", temp.Child("link.wav"));
    fs::create_symlink("missing.wav", temp.Child("broken.wav"));
    fs::create_symlink("folder.wav", temp.Child("linkdir.wav"));

    // Hidden names, directories named like .wav files, a link to a directory and a broken link are
    // all left out, and the hidden folder's contents are not read; a link to a regular file
    // counts.
    EXPECT_EQ(ReadWavFiles(temp.Path()),
              (std::vector<std::string>{"a.wav", "B.WAV", "c.Wav", "link.wav", "\xff\xfe.wav"}));
    // A folder that does not exist gives an empty list instead of failing.
    EXPECT_TRUE(ReadWavFiles(temp.Child("missing")).empty());
}

TEST(ReadSubfolders, VisibleFoldersInListOrder) {
    TempDir temp;
    for (const char* name : {"beta", "Alpha", "alpha", "Gamma", "_x", "Zeta", ".hidden"}) {
        fs::create_directory(temp.Child(name));
    }
    WriteFile(temp.Child("file"), "");
    fs::create_symlink("beta", temp.Child("link"));
    fs::create_symlink("missing", temp.Child("broken"));
    // "_x" comes first because underscore sorts before letters after folding, and the link to a
    // folder is listed while the broken link and the plain file are not.
    EXPECT_EQ(ReadSubfolders(temp.Path()),
              (std::vector<std::string>{"_x", "Alpha", "alpha", "beta", "Gamma", "link", "Zeta"}));
}

}  // namespace
}  // namespace corvane
