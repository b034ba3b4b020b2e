/*
 * Checks TRegistry, the wrapper over HKEY_CURRENT_USER, against values set and inspected with
 * RawKey through the raw registry API. Reads go through Try, which turns an ERegistryException
 * into a Raised holding its message. That lets each case compare one Outcome whether the read
 * returned or threw. The fixture deletes both test trees before and after each test, and the table
 * test also cleans between cases.
 */
#include "system/registry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <variant>

#include "system/win32/registrytesting.h"

namespace corvane {
namespace {

using test::DwordData;
using test::RawKey;
using test::SzData;

// The message of an error a read raised.
struct Raised {
    std::string message;
    // Defaulted equality lets EXPECT_EQ compare Outcome variants that hold a Raised.
    bool operator==(const Raised&) const = default;
};

// gtest finds this by argument-dependent lookup and uses it to print a Raised in failure messages.
void PrintTo(const Raised& raised, std::ostream* out) {
    *out << "raised \"" << raised.message << "\"";
}

// A read's outcome: the value, or the error it raised.
template <typename T>
using Outcome = std::variant<T, Raised>;

// The value read converts into the T alternative. Exceptions other than ERegistryException pass
// through and fail the test.
template <typename T, typename Read>
Outcome<T> Try(Read read) {
    try {
        return read();
    } catch (const ERegistryException& error) {
        return Raised{error.Message()};
    }
}

class RegistryTest : public ::testing::Test {
protected:
    // Cleaning before as well as after keeps keys left by an interrupted run from changing the
    // results.
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        RawKey::DeleteTree("Software\\Corvane");
        RawKey::DeleteTree("Software\\CorvaneVolatile");
    }
};

// KeyExists and OpenKey with create false never create a key. CreateKey creates one but leaves no
// key current. Key paths match regardless of letter case, and CurrentKey is shown without the
// leading backslash.
TEST_F(RegistryTest, KeysAreTestedCreatedAndOpenedWithFullAccess) {
    TRegistry registry;
    EXPECT_EQ(registry.StorePath(), "HKEY_CURRENT_USER");
    EXPECT_FALSE(registry.KeyExists("\\Software\\Corvane"));
    EXPECT_FALSE(registry.OpenKey("\\Software\\Corvane", false));
    EXPECT_FALSE(RawKey::Exists("Software\\Corvane"));

    registry.CreateKey("\\Software\\Corvane");
    EXPECT_TRUE(RawKey::Exists("Software\\Corvane"));
    EXPECT_FALSE(registry.CurrentKey().has_value());
    EXPECT_TRUE(registry.KeyExists("\\SOFTWARE\\corvane"));

    ASSERT_TRUE(registry.OpenKey("\\Software\\Corvane", false));
    EXPECT_EQ(registry.CurrentKey(), "Software\\Corvane");
    // A path without a leading backslash starts from the current key.
    EXPECT_TRUE(registry.OpenKey("Sub", true));
    EXPECT_EQ(registry.CurrentKey(), "Software\\Corvane\\Sub");
    EXPECT_TRUE(RawKey::Exists("Software\\Corvane\\Sub"));
    EXPECT_FALSE(registry.OpenKey("\\Software\\Missing", false));
    // A failed OpenKey keeps the key that was current before it.
    EXPECT_EQ(registry.CurrentKey(), "Software\\Corvane\\Sub");
    registry.CloseKey();
    EXPECT_FALSE(registry.CurrentKey().has_value());
}

// ReadString takes REG_SZ and REG_EXPAND_SZ unexpanded, with or without a terminator, up to the
// first zero. A missing value reads as empty text, not an error. For ReadInteger, data over four
// bytes fails with "Failed to get data" whatever its type. Non-DWORD data of four bytes or fewer
// gives "Invalid data type". A missing value fails like oversized data. A DWORD reads as signed,
// so all-ones is -1.
TEST_F(RegistryTest, ReadsFollowTheRegistrysOwnRules) {
    const Raised invalid{"Invalid data type for 'V'"};
    const Raised failed{"Failed to get data for 'V'"};
    const struct {
        const char* what;
        DWORD type;  // REG_NONE: the value is missing
        std::string data;
        Outcome<std::string> text;
        Outcome<int32_t> integer;
    } cases[] = {
        {"missing", REG_NONE, "", std::string(), failed},
        {"a text of four bytes", REG_SZ, SzData("abc"), std::string("abc"), invalid},
        {"a text of five bytes", REG_SZ, SzData("abcd"), std::string("abcd"), failed},
        {"a text up to its first zero", REG_SZ, SzData(std::string("ab\0cd", 5)), std::string("ab"),
         failed},
        {"a text without a zero", REG_SZ, "abc", std::string("abc"), invalid},
        {"an empty text", REG_SZ, "", std::string(), invalid},
        {"an expandable text, taken literally", REG_EXPAND_SZ, SzData("%PATH%"),
         std::string("%PATH%"), failed},
        {"an integer", REG_DWORD, DwordData(5), invalid, 5},
        {"minus one", REG_DWORD, DwordData(-1), invalid, -1},
        {"two binary bytes", REG_BINARY, "\x01\x02", invalid, invalid},
        {"eight binary bytes", REG_BINARY, std::string(8, '\x01'), invalid, failed},
    };
    for (const auto& c : cases) {
        Clean();
        RawKey raw;
        if (c.type != REG_NONE) {
            raw.Put("V", c.type, c.data);
        }
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Corvane", false));
        EXPECT_EQ(Try<std::string>([&] { return registry.ReadString("V"); }), c.text) << c.what;
        EXPECT_EQ(Try<int32_t>([&] { return registry.ReadInteger("V"); }), c.integer) << c.what;
        // Checked only where the integer read succeeds. ReadBool is true for any nonzero value, so
        // -1 reads as true.
        if (const auto* value = std::get_if<int32_t>(&c.integer)) {
            EXPECT_EQ(registry.ReadBool("V"), *value != 0) << c.what;
        }
    }
}

TEST_F(RegistryTest, WritesStoreTheRegistrysEncodingsByteForByte) {
    // Creating the raw key first lets OpenKey succeed without create.
    RawKey raw;
    raw.Put("Other", REG_SZ, SzData("kept"));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Corvane", false));
    // WriteString stores REG_SZ bytes unchanged plus a terminating zero. WriteInteger and
    // WriteBool store little-endian REG_DWORD data: -1 becomes four 0xFF bytes, and a bool becomes
    // 1 or 0. Value names match regardless of case, so "Priority" replaces the text written as
    // "priority", and "LASTDIR" reads LastDir. "Other" shows that unrelated values are left alone.
    registry.WriteString("Bitrate", "128000 ");
    registry.WriteString("LastDir", "C:\\M\xFCsik\\\xE9t\xE9");
    registry.WriteInteger("Encoder", -1);
    registry.WriteBool("Minimize", true);
    registry.WriteBool("BeepDone", false);
    registry.WriteString("priority", "a text first");
    registry.WriteInteger("Priority", 128);

    EXPECT_EQ(raw.Get("Bitrate"), (RawKey::Value{REG_SZ, SzData("128000 ")}));
    EXPECT_EQ(raw.Get("LastDir"), (RawKey::Value{REG_SZ, SzData("C:\\M\xFCsik\\\xE9t\xE9")}));
    EXPECT_EQ(raw.Get("Encoder"), (RawKey::Value{REG_DWORD, "\xFF\xFF\xFF\xFF"}));
    EXPECT_EQ(raw.Get("Minimize"), (RawKey::Value{REG_DWORD, DwordData(1)}));
    EXPECT_EQ(raw.Get("BeepDone"), (RawKey::Value{REG_DWORD, DwordData(0)}));
    EXPECT_EQ(raw.Get("Priority"), (RawKey::Value{REG_DWORD, DwordData(128)}));
    EXPECT_EQ(raw.Get("Other"), (RawKey::Value{REG_SZ, SzData("kept")}));
    EXPECT_EQ(registry.ReadString("LASTDIR"), "C:\\M\xFCsik\\\xE9t\xE9");
    EXPECT_EQ(registry.ReadInteger("Encoder"), -1);
}

TEST_F(RegistryTest, RefusalsRaiseTheRegistrysMessages) {
    TRegistry registry;
    // With no key open, a write raises ERegistryWriteError instead of doing nothing.
    try {
        registry.WriteString("Bitrate", "128000 ");
        ADD_FAILURE() << "written with no key open";
    } catch (const ERegistryWriteError& error) {
        EXPECT_EQ(error.Message(), "Failed to set data for 'Bitrate'");
    }

    // A volatile key takes no lasting subkeys.
    RawKey parent("Software\\CorvaneVolatile", REG_OPTION_VOLATILE);
    // Windows refuses a lasting subkey under the volatile parent. The message repeats the path as
    // given, while Detail carries the full HKEY_CURRENT_USER path.
    try {
        registry.CreateKey("\\Software\\CorvaneVolatile\\Corvane");
        ADD_FAILURE() << "created";
    } catch (const ERegistryWriteError& error) {
        EXPECT_EQ(error.Message(), "Failed to create key \\Software\\CorvaneVolatile\\Corvane");
        EXPECT_NE(error.Detail().find("HKEY_CURRENT_USER\\Software\\CorvaneVolatile\\Corvane"),
                  std::string::npos)
            << error.Detail();
    }
    // With create true, OpenKey reports the same refusal as false instead of raising.
    EXPECT_FALSE(registry.OpenKey("\\Software\\CorvaneVolatile\\Corvane", true));

    // A key deleted by someone else while it is open takes no values.
    registry.CreateKey("\\Software\\Corvane");
    ASSERT_TRUE(registry.OpenKey("\\Software\\Corvane", false));
    // Removes the key behind the handle TRegistry still holds open.
    RawKey::DeleteTree("Software\\Corvane");
    try {
        registry.WriteInteger("Encoder", 1);
        ADD_FAILURE() << "written into a deleted key";
    } catch (const ERegistryWriteError& error) {
        EXPECT_EQ(error.Message(), "Failed to set data for 'Encoder'");
    }
    // The failed write did not bring the deleted key back.
    EXPECT_FALSE(RawKey::Exists("Software\\Corvane"));
}

}  // namespace
}  // namespace corvane
