/*
 * Keeps a tree of keys, each holding typed named values, in an SQLite file, serving TRegistry
 * through SqliteStore. Key paths use a backslash between levels and compare ignoring ASCII letter
 * case through the NOCASE columns; the open key is held in its stored spelling, and relative keys
 * resolve against it. Opening and creating keys go through Connection, which drops a connection
 * whose file has been replaced at the store path and with it the open key. Writes create the
 * folder, file and schema on demand; damage surfaces as EStoreError, refused writes as
 * ERegistryWriteError.
 */
#include "system/registry.h"
#include "system/registrystore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace corvane {

namespace {

// Long enough for a second Corvane to finish its save; short enough that a
// store held locked by something stuck still ends in an error the user sees.
constexpr int kBusyTimeoutMs = 5000;

// BEGIN IMMEDIATE takes the write lock before either table is made, so the schema appears whole or
// not at all; IF NOT EXISTS lets a run that finds it already made succeed. The values table is
// quoted because VALUES is an SQL keyword, and (key, name) identifies one value.
constexpr const char* kSchemaSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS keys   (path TEXT PRIMARY KEY COLLATE NOCASE);\n"
    "CREATE TABLE IF NOT EXISTS \"values\" (key  TEXT NOT NULL COLLATE NOCASE,\n"
    "                                     name TEXT NOT NULL COLLATE NOCASE,\n"
    "                                     type INTEGER NOT NULL,\n"
    "                                     data BLOB NOT NULL,\n"
    "                                     PRIMARY KEY (key, name));"
    "COMMIT;";

// A prepared statement that is finalized when it goes. A failed prepare or
// bind is kept and returned by the first Step, so callers check one code.
class Statement {
public:
    // A length of -1 reads the SQL up to its terminating null; the result code is kept for Step.
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // After a failure each bind does nothing, so the first failure is kept; a length beyond
    // INT_MAX cannot be passed and reports SQLITE_TOOBIG. SQLITE_TRANSIENT makes SQLite copy the
    // bytes.
    void BindText(int index, const std::string& text) {
        if (rc_ == SQLITE_OK) {
            rc_ = text.size() > INT_MAX
                      ? SQLITE_TOOBIG
                      : sqlite3_bind_text(statement_, index, text.data(),
                                          static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    void BindInt(int index, int value) {
        if (rc_ == SQLITE_OK) {
            rc_ = sqlite3_bind_int(statement_, index, value);
        }
    }
    void BindBlob(int index, const std::string& bytes) {
        if (rc_ != SQLITE_OK) {
            return;
        }
        if (bytes.size() > INT_MAX) {
            rc_ = SQLITE_TOOBIG;
        } else if (bytes.empty()) {
            // An empty value is bound as a zero-length blob, which the NOT NULL data column
            // accepts.
            rc_ = sqlite3_bind_zeroblob(statement_, index, 0);
        } else {
            rc_ = sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                                    SQLITE_TRANSIENT);
        }
    }

    int Step() { return rc_ == SQLITE_OK ? sqlite3_step(statement_) : rc_; }

    // The pointer is fetched before the size, the order SQLite asks for; a zero-length blob comes
    // back as a null pointer and gives an empty string.
    std::string ColumnBytes(int column) const {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        const int size = sqlite3_column_bytes(statement_, column);
        return bytes == nullptr ? std::string() : std::string(bytes, static_cast<size_t>(size));
    }
    int ColumnInt(int column) const { return sqlite3_column_int(statement_, column); }

private:
    sqlite3_stmt* statement_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Extended result codes are on for each connection, and they keep the primary code in the low
// byte, so the mask recovers it before comparing.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Empty pieces are dropped: "\A\\B\" gives A and B, and an empty path gives nothing. start runs up
// to path.size() inclusive so the last piece is taken even without a trailing separator.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) {
            segments.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return segments;
}

// HOME wins when set and not empty; otherwise the password entry of the real user id gives the
// folder; an empty string when neither does.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

// A failure returns the path unchanged; otherwise it is made absolute against the current
// directory and normalized, so "/cwd/a/./b" becomes "/cwd/a/b".
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// Little-endian whatever the host order: -2, bits 0xFFFFFFFE, gives the bytes FE FF FF FF.
std::string DwordBytes(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    }
    return bytes;
}

}  // namespace

// The store as an SQLite database file. Its connection follows the file at the
// store's path by identity (device and inode).
class SqliteStore final : public TRegistry::Impl {
public:
    explicit SqliteStore(std::string storePath) : storePath_(std::move(storePath)) {}
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::string& StorePath() const override { return storePath_; }
    const std::optional<std::string>& CurrentKey() const override { return currentKey_; }
    bool KeyExists(const std::string& key) override;
    void CreateKey(const std::string& key) override;
    bool OpenKey(const std::string& key, bool canCreate) override;
    void CloseKey() override;
    std::string ReadString(const std::string& name) override;
    int32_t ReadInteger(const std::string& name) override;
    void WriteString(const std::string& name, const std::string& value) override;
    void WriteInteger(const std::string& name, int32_t value) override;

private:
    // type is the stored type code and data the raw bytes of a values row.
    struct StoredValue {
        int type = 0;
        std::string data;
    };

    std::string ResolvePath(const std::string& key) const;
    // The open database; nothing when the file is missing (and `create` is
    // false) or cannot be opened, with the reason in `error`.
    sqlite3* Connection(bool create, std::string* error);
    void DropStaleConnection();
    std::optional<std::string> WhyNotWritable() const;
    bool HasTable(const char* table);
    // The stored spelling of an existing key's path.
    std::optional<std::string> FindKey(const std::string& path);
    // The stored path when the key exists and the store can be written.
    std::optional<std::string> OpenableKey(const std::string& path);
    void CreateKeyAt(const std::string& path, const std::string& shownKey);
    void EnsureSchema(const std::string& failure);
    std::optional<StoredValue> QueryValue(const std::string& name);
    void PutValue(const std::string& name, int type, const std::string& data);

    std::string StoreText(const std::string& what) const;
    std::string SqliteMessage(int rc) const;
    [[noreturn]] void ThrowReadError(int rc) const;
    [[noreturn]] void ThrowWriteError(int rc, const std::string& message) const;

    std::string storePath_;
    // Null before the first Connection and after a stale connection is dropped.
    sqlite3* db_ = nullptr;
    // The identity of the file that db_ has open.
    dev_t fileDevice_ = 0;
    ino_t fileInode_ = 0;
    // The open key in its stored spelling; the empty string is the root.
    std::optional<std::string> currentKey_;
};

// HOME of /home/u with no absolute XDG_CONFIG_HOME gives /home/u/.config/corvane/registry.sqlite3.
std::string DefaultStorePath() {
    // A relative XDG_CONFIG_HOME would move the store with every change of the
    // current directory, which the folder browser makes all the time.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base = configHome != nullptr && configHome[0] == '/' ? std::string(configHome)
                                                                     : HomeFolder() + "/.config";
    return Absolute(base + "/corvane/registry.sqlite3");
}

// The open key is forgotten before the connection closes; sqlite3_close_v2 defers the close if any
// statement is still unfinalized.
SqliteStore::~SqliteStore() {
    CloseKey();
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
    }
}

// A leading backslash makes the key absolute; otherwise it goes below the open key. Rebuilding
// through Split removes doubled and trailing separators: open key "Software\X" and key "Y\" give
// "Software\X\Y", and key "\" gives the root "".
std::string SqliteStore::ResolvePath(const std::string& key) const {
    std::string combined;
    if (!key.empty() && key.front() == '\\') {
        combined = key;
    } else if (currentKey_.has_value()) {
        combined = *currentKey_ + '\\' + key;
    } else {
        combined = key;
    }
    std::string path;
    for (const auto& segment : Split(combined)) {
        if (!path.empty()) {
            path += '\\';
        }
        path += segment;
    }
    return path;
}

// With a connection, its message describes its latest failure; without one only the code's generic
// text is available. The system error text is added only for I/O, cannot-open and full-disk codes,
// where it names the cause.
std::string SqliteStore::SqliteMessage(int rc) const {
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    const int systemError = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    if (systemError != 0 &&
        (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL)) {
        message += " (" + std::string(std::strerror(systemError)) + ")";
    }
    return message;
}

std::string SqliteStore::StoreText(const std::string& what) const {
    return "The settings store " + storePath_ + " " + what;
}

// Damage is told apart so the message says the file itself is bad, not merely unreadable.
void SqliteStore::ThrowReadError(int rc) const {
    if (IsDamage(rc)) {
        throw EStoreError(StoreText("is damaged or not a database: " + SqliteMessage(rc)));
    }
    throw EStoreError(StoreText("cannot be read: " + SqliteMessage(rc)));
}

void SqliteStore::ThrowWriteError(int rc, const std::string& message) const {
    // A damaged store is reported as damage even during a write; ThrowReadError never returns.
    if (IsDamage(rc)) {
        ThrowReadError(rc);
    }
    throw ERegistryWriteError(message, StoreText("cannot be written: " + SqliteMessage(rc)));
}

// The connection stays while the file at the path has the device and inode noted at opening. When
// the file was replaced, or stat fails because it is gone, the connection closes and the open key
// is forgotten, since its spelling came from the old file.
void SqliteStore::DropStaleConnection() {
    struct stat status {};
    if (db_ == nullptr || (::stat(storePath_.c_str(), &status) == 0 &&
                           status.st_dev == fileDevice_ && status.st_ino == fileInode_)) {
        return;
    }
    currentKey_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

sqlite3* SqliteStore::Connection(bool create, std::string* error) {
    DropStaleConnection();
    if (db_ != nullptr) {
        return db_;
    }
    struct stat status {};
    // An existing path that is not a regular file is rejected before SQLite sees it.
    if (::stat(storePath_.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            throw EStoreError(StoreText("is damaged or not a database: it is not a file"));
        }
    } else if (!create) {
        // A missing file with create false is not an error: nothing is returned and `error` is
        // left untouched.
        return nullptr;
    }
    // Without SQLITE_OPEN_CREATE the open fails if the file vanished after the stat.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(storePath_.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error != nullptr) {
            std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            if (db != nullptr && sqlite3_system_errno(db) != 0) {
                message += " (" + std::string(std::strerror(sqlite3_system_errno(db))) + ")";
            }
            *error = StoreText("cannot be opened: " + message);
        }
        // sqlite3_open_v2 can return a handle even when it fails, and that handle still needs
        // closing; closing a null handle does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // IsDamage and SqliteMessage mask these codes back to their primary code.
    sqlite3_extended_result_codes(db, 1);
    // A locked database is retried for up to kBusyTimeoutMs before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The old file's inode stays taken while we hold it open, so a new file at
    // the path never shows the same identity.
    if (::stat(storePath_.c_str(), &status) != 0) {
        status = {};
    }
    fileDevice_ = status.st_dev;
    fileInode_ = status.st_ino;
    db_ = db;
    return db_;
}

// Expects db_ to be open. A connection SQLite opened read-only, or a file the real user id may not
// write, counts as read-only.
std::optional<std::string> SqliteStore::WhyNotWritable() const {
    if (sqlite3_db_readonly(db_, "main") == 1 || ::access(storePath_.c_str(), W_OK) != 0) {
        return StoreText("cannot be written: the file is read-only");
    }
    // A write needs its rollback journal beside the file.
    const std::string folder = fs::path(storePath_).parent_path().string();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return StoreText("cannot be written: its folder " + folder + " is read-only");
    }
    return std::nullopt;
}

// Any result other than a row or no row throws a read error.
bool SqliteStore::HasTable(const char* table) {
    Statement statement(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    statement.BindText(1, table);
    const int rc = statement.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        ThrowReadError(rc);
    }
    return rc == SQLITE_ROW;
}

// Matching is NOCASE, so the stored spelling may differ: asking for "software" can return
// "Software". A store without a keys table has no keys.
std::optional<std::string> SqliteStore::FindKey(const std::string& path) {
    if (!HasTable("keys")) {
        return std::nullopt;
    }
    Statement statement(db_, "SELECT path FROM keys WHERE path = ?1");
    statement.BindText(1, path);
    const int rc = statement.Step();
    if (rc == SQLITE_ROW) {
        return statement.ColumnBytes(0);
    }
    if (rc != SQLITE_DONE) {
        ThrowReadError(rc);
    }
    return std::nullopt;
}

// A missing file, a missing key or a store that cannot be written all give nothing, so KeyExists
// and OpenKey report a key only where writes could succeed.
std::optional<std::string> SqliteStore::OpenableKey(const std::string& path) {
    if (Connection(false, nullptr) == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> stored = FindKey(path);
    // The root needs no row: it exists whenever the file does.
    if (path.empty() && !stored.has_value()) {
        stored = std::string();
    }
    if (!stored.has_value() || WhyNotWritable().has_value()) {
        return std::nullopt;
    }
    return stored;
}

// Checking both tables first lets an existing store skip the write lock.
void SqliteStore::EnsureSchema(const std::string& failure) {
    if (HasTable("keys") && HasTable("values")) {
        return;
    }
    const int rc = sqlite3_exec(db_, kSchemaSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message is taken before the rollback, which would replace the connection's error
        // text.
        const std::string message = SqliteMessage(rc);
        // sqlite3_exec stops at the first failing statement, which can leave the transaction from
        // BEGIN open; autocommit being off shows that, and the rollback releases the write lock.
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (IsDamage(rc)) {
            throw EStoreError(StoreText("is damaged or not a database: " + message));
        }
        throw ERegistryWriteError(failure, StoreText("cannot be written: " + message));
    }
}

// Creates the settings folder, opens or creates the file, checks it can be written and makes the
// schema before inserting any key; the root path splits into nothing, so only the store itself is
// made.
void SqliteStore::CreateKeyAt(const std::string& path, const std::string& shownKey) {
    const std::string failure = "Failed to create key " + shownKey;
    const fs::path folder = fs::path(storePath_).parent_path();
    std::error_code ec;
    // create_directories succeeds when the folder already exists.
    fs::create_directories(folder, ec);
    if (ec) {
        throw ERegistryWriteError(failure, "The settings folder " + folder.string() +
                                               " cannot be created: " + ec.message());
    }
    std::string openError;
    if (Connection(true, &openError) == nullptr) {
        throw ERegistryWriteError(failure, openError);
    }
    if (auto reason = WhyNotWritable()) {
        throw ERegistryWriteError(failure, *reason);
    }
    EnsureSchema(failure);
    std::string parent;
    // Each level is inserted from the top: "A\B\C" inserts "A", then "A\B", then "A\B\C"; INSERT
    // OR IGNORE leaves a level that exists alone.
    for (const auto& segment : Split(path)) {
        // Each candidate is built on the parent's stored spelling, so "a\b" below an existing "A"
        // is stored as "A\b".
        const std::string candidate = parent.empty() ? segment : parent + '\\' + segment;
        Statement statement(db_, "INSERT OR IGNORE INTO keys (path) VALUES (?1)");
        statement.BindText(1, candidate);
        const int rc = statement.Step();
        if (rc != SQLITE_DONE) {
            ThrowWriteError(rc, failure);
        }
        // Keep the letter case of a level that already existed.
        parent = FindKey(candidate).value_or(candidate);
    }
}

bool SqliteStore::KeyExists(const std::string& key) {
    return OpenableKey(ResolvePath(key)).has_value();
}

// The key as given, not the resolved path, appears in the failure message.
void SqliteStore::CreateKey(const std::string& key) {
    CreateKeyAt(ResolvePath(key), key);
}

// The open key changes only on success; a failed open leaves the previous key open.
bool SqliteStore::OpenKey(const std::string& key, bool canCreate) {
    const std::string path = ResolvePath(key);
    std::optional<std::string> stored = OpenableKey(path);
    if (!stored.has_value() && canCreate) {
        try {
            CreateKeyAt(path, key);
        } catch (const ERegistryWriteError&) {
            // Only a refused write turns into false; a damaged store still throws EStoreError.
            return false;
        }
        // Looked up again to get the stored spelling and to recheck that the store can be written.
        stored = OpenableKey(path);
    }
    if (!stored.has_value()) {
        return false;
    }
    currentKey_ = std::move(stored);
    return true;
}

void SqliteStore::CloseKey() {
    currentKey_.reset();
}

// No open key, no connection or no values table gives nothing. This uses db_ as it stands, without
// the identity check Connection makes.
std::optional<SqliteStore::StoredValue> SqliteStore::QueryValue(const std::string& name) {
    if (!currentKey_.has_value() || db_ == nullptr || !HasTable("values")) {
        return std::nullopt;
    }
    Statement statement(db_, "SELECT type, data FROM \"values\" WHERE key = ?1 AND name = ?2");
    statement.BindText(1, *currentKey_);
    statement.BindText(2, name);
    const int rc = statement.Step();
    if (rc == SQLITE_ROW) {
        return StoredValue{statement.ColumnInt(0), statement.ColumnBytes(1)};
    }
    if (rc != SQLITE_DONE) {
        ThrowReadError(rc);
    }
    return std::nullopt;
}

// A missing or empty value gives "" whatever its type.
std::string SqliteStore::ReadString(const std::string& name) {
    const auto value = QueryValue(name);
    if (!value.has_value() || value->data.empty()) {
        return {};
    }
    if (value->type != kRegSz && value->type != kRegExpandSz) {
        throw ERegistryException("Invalid data type for '" + name + "'");
    }
    // The text ends at the first null: stored bytes "abc" plus a null give "abc". A REG_EXPAND_SZ
    // value is returned unexpanded.
    return value->data.substr(0, value->data.find('\0'));
}

// Unlike ReadString, a missing value throws. The size is checked before the type, so data over 4
// bytes of any type reports missing data.
int32_t SqliteStore::ReadInteger(const std::string& name) {
    const auto value = QueryValue(name);
    if (!value.has_value() || value->data.size() > 4) {
        throw ERegistryException("Failed to get data for '" + name + "'");
    }
    if (value->type != kRegDword) {
        throw ERegistryException("Invalid data type for '" + name + "'");
    }
    // Up to 4 bytes read little-endian, shorter data filling only the low bytes: 2A 01 gives 298,
    // and empty data gives 0.
    uint32_t bits = 0;
    for (size_t i = 0; i < value->data.size(); ++i) {
        bits |= static_cast<uint32_t>(static_cast<unsigned char>(value->data[i])) << (8 * i);
    }
    return static_cast<int32_t>(bits);
}

// Writes to the open key through db_ as it stands, without reconnecting.
void SqliteStore::PutValue(const std::string& name, int type, const std::string& data) {
    const std::string failure = "Failed to set data for '" + name + "'";
    if (!currentKey_.has_value() || db_ == nullptr) {
        throw ERegistryWriteError(failure, StoreText("has no key open"));
    }
    // One row per key and name: a write replaces type and data, and a name differing only in ASCII
    // case updates the existing row, keeping its stored spelling.
    Statement statement(db_,
                        "INSERT INTO \"values\" (key, name, type, data) VALUES (?1, ?2, ?3, ?4) "
                        "ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, "
                        "data = excluded.data");
    statement.BindText(1, *currentKey_);
    statement.BindText(2, name);
    statement.BindInt(3, type);
    statement.BindBlob(4, data);
    const int rc = statement.Step();
    if (rc != SQLITE_DONE) {
        ThrowWriteError(rc, failure);
    }
}

// A terminating null is stored; a value holding a null of its own reads back only up to that null.
void SqliteStore::WriteString(const std::string& name, const std::string& value) {
    std::string data = value;
    data.push_back('\0');
    PutValue(name, kRegSz, data);
}

// Four little-endian bytes, as ReadInteger reads them.
void SqliteStore::WriteInteger(const std::string& name, int32_t value) {
    PutValue(name, kRegDword, DwordBytes(value));
}

// The path is fixed against the current directory once, at creation, so later changes of directory
// keep naming the same file.
std::unique_ptr<TRegistry::Impl> MakeRegistryStore(std::string storePath) {
    return std::make_unique<SqliteStore>(Absolute(storePath));
}

}  // namespace corvane
