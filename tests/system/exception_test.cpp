/*
 * Tests the exception family, the messages EInOutError builds from system codes, and the display
 * text errors are shown with.
 */
#include "system/exception.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Per the table, a full stop is added only when the last byte, taken as unsigned, sorts above '.',
// as letters, digits, '/' and high bytes do. Nothing is added after a quote, a dash, a dot itself,
// or to an empty message.
TEST(ErrorDisplayText, AppendsFullStopOnlyAfterCharactersSortingAfterDot) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Failed to create key \\Software\\Corvane", "Failed to create key \\Software\\Corvane."},
        {"Failed to get data for 'Encoder'", "Failed to get data for 'Encoder'"},
        {"Invalid data type for 'Encoder'", "Invalid data type for 'Encoder'"},
        {"File not found", "File not found."},
        {"I/O error 21", "I/O error 21."},
        {"Done.", "Done."},
        {"Ends with a dash -", "Ends with a dash -"},
        {"Ends with a slash/", "Ends with a slash/."},
        {"", ""},
        {"high byte \xE9", "high byte \xE9."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorDisplayText(c.message), c.shown) << c.message;
    }
}

// Codes 2 to 5 have fixed texts, and any other code gives "I/O error" followed by the number.
// ErrorCode returns the code unchanged.
TEST(EInOutError, MessageFollowsTheSystemCode) {
    EXPECT_EQ(EInOutError(2).Message(), "File not found");
    EXPECT_EQ(EInOutError(3).Message(), "Invalid filename");
    EXPECT_EQ(EInOutError(4).Message(), "Too many open files");
    EXPECT_EQ(EInOutError(5).Message(), "File access denied");
    EXPECT_EQ(EInOutError(21).Message(), "I/O error 21");
    EXPECT_EQ(EInOutError(21).ErrorCode(), 21);
}

// An ERegistryException that did not derive from Exception would escape this catch, and the test
// would fail as an uncaught exception.
TEST(ExceptionFamily, DescendantsAreCaughtAsException) {
    try {
        throw ERegistryException("Failed to set data for 'Bitrate'");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Failed to set data for 'Bitrate'");
    }
}

}  // namespace
}  // namespace corvane
