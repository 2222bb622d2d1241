#include "platform/engine/prefs_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <stdexcept>

#include <fmt/format.h>

namespace tv::engine {

namespace {

std::function<void()>& afterCommit() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(const StoreError&)>& writeFailed() {
    static std::function<void(const StoreError&)> hook;
    return hook;
}

void committed() {
    if (afterCommit()) afterCommit()();
}

// SQLite's code for the last failure, and the system's errno behind an I/O
// error, read as a cause the game can name.
StoreError::Cause causeOf(sqlite3* db) {
    using Cause = StoreError::Cause;
    if (!db) return Cause::Other;
    const int system = sqlite3_system_errno(db);
    switch (sqlite3_extended_errcode(db) & 0xff) {
        case SQLITE_FULL:
            return Cause::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return system == ENOSPC ? Cause::DiskFull : Cause::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Cause::Busy;
        case SQLITE_IOERR:
            return StoreError::causeOfErrno(system);
        default:
            return Cause::Other;
    }
}

}  // namespace

StoreError::Cause StoreError::causeOfErrno(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return Cause::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOTDIR:  // a file where a folder of the path should be
        case EEXIST:
            return Cause::ReadOnly;
        default:
            return Cause::Io;
    }
}

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw StoreError(causeOf(db),
                     fmt::format("preference store: {}: {}", what, db ? sqlite3_errmsg(db) : "out of memory"));
}

// A write outside any batch commits on its own; when it fails, the store's
// listener hears it before the error goes on.
template <class Body>
void reportedWrite(int batchDepth, Body&& body) {
    try {
        body();
    } catch (const StoreError& error) {
        if (batchDepth == 0 && writeFailed()) writeFailed()(error);
        throw;
    }
}

// Runs several statements separated by semicolons, stopping at the first that fails; the error
// then quotes the whole SQL text.
void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(db, sql);
    }
}

// One prepared statement with bound parameters; values never enter the SQL text.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // On an error SQLite leaves stmt_ null, so nothing leaks although the destructor does not
        // run after a throwing constructor.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            fail(db, sql);
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text) {
        // A null pointer would bind SQL NULL; an empty view must stay an empty text.
        const char* data = text.data() ? text.data() : "";
        if (sqlite3_bind_text(stmt_, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK) {
            fail(db_, "bind");
        }
        return *this;
    }
    // True while a row is available.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            fail(db_, sqlite3_sql(stmt_));
        }
        return false;
    }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

sqlite3* open(const std::string& name, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        const StoreError::Cause cause = causeOf(db);
        sqlite3_close(db);
        throw StoreError(cause, fmt::format("preference store: cannot open {}: {}", name, message));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// IF NOT EXISTS lets this run at every open; existing tables and their rows stay as they are.
void createTables(sqlite3* db) {
    exec(db,
         "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
         "CREATE TABLE IF NOT EXISTS backups (name TEXT PRIMARY KEY, value TEXT NOT NULL,"
         " saved_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);"
         "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);");
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::openFile(const std::filesystem::path& file, Durability durability) {
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    sqlite3* db = open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::unique_ptr<PrefsStore> store(new PrefsStore(db));
#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for a write-ahead log;
    // a rollback journal keeps a commit whole there, and the file is copied
    // to persistent storage only between commits.
    exec(db, "PRAGMA journal_mode=DELETE;");
#else
    // WAL: a commit is one append to the log, and a crash mid-write leaves the
    // previous commit intact. FULL syncs the log at every commit.
    exec(db, "PRAGMA journal_mode=WAL;");
#endif
    exec(db, durability == Durability::Full ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=OFF;");
    createTables(db);
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    // The database lives only as long as this connection; its contents go when the store is
    // destroyed.
    sqlite3* db = open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
    std::unique_ptr<PrefsStore> store(new PrefsStore(db));
    createTables(db);
    return store;
}

PrefsStore::PrefsStore(sqlite3* db) : db_(db) {}

PrefsStore::~PrefsStore() {
    sqlite3_close_v2(db_);
}

bool PrefsStore::hasKey(std::string_view key) const {
    // Only the row's existence matters, so a key holding an empty text still counts as present.
    Statement st(db_, "SELECT 1 FROM kv WHERE key = ?1");
    return st.bind(1, key).step();
}

std::optional<std::string> PrefsStore::get(std::string_view key) const {
    Statement st(db_, "SELECT value FROM kv WHERE key = ?1");
    // nullopt means no such key; a stored empty text comes back as "".
    if (!st.bind(1, key).step()) {
        return std::nullopt;
    }
    return st.text(0);
}

void PrefsStore::set(std::string_view key, std::string_view value) {
    reportedWrite(batchDepth_, [&] {
        Statement st(db_,
                     "INSERT INTO kv (key, value) VALUES (?1, ?2)"
                     " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        st.bind(1, key).bind(2, value).step();
    });
    if (batchDepth_ == 0) committed();
}

void PrefsStore::flush() {
    if (batchDepth_ > 0) {
        return;  // the batch's commit is the point of durability
    }
    // Moves the log into the database file; a no-op for an in-memory store.
    int logFrames = 0;
    int checkpointed = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
    // A passive checkpoint moves what it can without waiting for other users. SQLITE_BUSY is
    // therefore no failure: the commits remain in the log.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        fail(db_, "checkpoint");
    }
}

void PrefsStore::deleteKey(std::string_view key) {
    reportedWrite(batchDepth_, [&] {
        Statement st(db_, "DELETE FROM kv WHERE key = ?1");
        st.bind(1, key).step();
    });
    if (batchDepth_ == 0) committed();
}

void PrefsStore::deleteAll() {
    reportedWrite(batchDepth_, [&] { exec(db_, "DELETE FROM kv;"); });
    if (batchDepth_ == 0) committed();
}

void PrefsStore::batch(const std::function<void()>& body) {
    // The outermost batch is the transaction; an inner one is a savepoint, so it
    // commits with the outer one, and if it throws only its own writes are
    // undone before the exception goes on.
    const bool outer = batchDepth_ == 0;
    const int depth = batchDepth_;
    reportedWrite(depth, [&] { exec(db_, outer ? "BEGIN IMMEDIATE;" : "SAVEPOINT inner_batch;"); });
    ++batchDepth_;
    try {
        body();
    } catch (const StoreError& error) {
        --batchDepth_;
        sqlite3_exec(db_, outer ? "ROLLBACK;" : "ROLLBACK TO inner_batch; RELEASE inner_batch;", nullptr,
                     nullptr, nullptr);
        if (outer && writeFailed()) writeFailed()(error);
        throw;
    } catch (...) {
        --batchDepth_;
        sqlite3_exec(db_, outer ? "ROLLBACK;" : "ROLLBACK TO inner_batch; RELEASE inner_batch;", nullptr,
                     nullptr, nullptr);
        throw;
    }
    --batchDepth_;
    if (outer) {
        if (sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            StoreError error(causeOf(db_), fmt::format("preference store: commit failed: {}", sqlite3_errmsg(db_)));
            sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
            if (writeFailed()) writeFailed()(error);
            throw error;
        }
        committed();
    } else {
        exec(db_, "RELEASE inner_batch;");
    }
}

void PrefsStore::saveBackup(std::string_view name, std::string_view value) {
    reportedWrite(batchDepth_, [&] {
        Statement st(db_,
                     "INSERT INTO backups (name, value) VALUES (?1, ?2)"
                     " ON CONFLICT(name) DO UPDATE SET value = excluded.value,"
                     " saved_at = CURRENT_TIMESTAMP");
        st.bind(1, name).bind(2, value).step();
    });
    if (batchDepth_ == 0) committed();
}

std::optional<std::string> PrefsStore::backup(std::string_view name) const {
    Statement st(db_, "SELECT value FROM backups WHERE name = ?1");
    if (!st.bind(1, name).step()) {
        return std::nullopt;
    }
    return st.text(0);
}

std::vector<PrefsStore::BackupEntry> PrefsStore::backups() const {
    Statement st(db_, "SELECT name, saved_at FROM backups ORDER BY name");
    std::vector<BackupEntry> all;
    while (st.step())
        all.push_back({st.text(0), st.text(1)});
    return all;
}

std::vector<PrefsStore::BackupSize> PrefsStore::backupSizes() const {
    // length() of a text counts characters; of the same bytes as a blob, bytes.
    // The rowid is the insertion order (a new row takes one past the largest).
    Statement st(db_,
                 "SELECT name, saved_at, length(CAST(value AS BLOB)) FROM backups"
                 " ORDER BY saved_at, rowid");
    std::vector<BackupSize> all;
    while (st.step())
        all.push_back({st.text(0), st.text(1), st.integer(2)});
    return all;
}

void PrefsStore::deleteBackup(std::string_view name) {
    reportedWrite(batchDepth_, [&] {
        Statement st(db_, "DELETE FROM backups WHERE name = ?1");
        st.bind(1, name).step();
    });
}

void PrefsStore::setSetting(std::string_view name, std::string_view value) {
    reportedWrite(batchDepth_, [&] {
        Statement st(db_,
                     "INSERT INTO settings (name, value) VALUES (?1, ?2)"
                     " ON CONFLICT(name) DO UPDATE SET value = excluded.value");
        st.bind(1, name).bind(2, value).step();
    });
    if (batchDepth_ == 0) committed();
}

std::optional<std::string> PrefsStore::setting(std::string_view name) const {
    Statement st(db_, "SELECT value FROM settings WHERE name = ?1");
    if (!st.bind(1, name).step()) {
        return std::nullopt;
    }
    return st.text(0);
}

namespace {
std::unique_ptr<PrefsStore>& installedPrefs() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}
}  // namespace

// The reference holds only until setPrefs() replaces the store.
PrefsStore& prefs() {
    auto& store = installedPrefs();
    if (!store) {
        store = PrefsStore::openInMemory();
    }
    return *store;
}

void setAfterCommit(std::function<void()> hook) {
    afterCommit() = std::move(hook);
}

void setWriteFailed(std::function<void(const StoreError&)> hook) {
    writeFailed() = std::move(hook);
}

namespace {
bool landsLater = false;
std::function<void()>& landed() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void setCommitsLandLater(bool later) {
    landsLater = later;
}

bool commitsLandLater() {
    return landsLater;
}

void setCommitLanded(std::function<void()> hook) {
    landed() = std::move(hook);
}

void commitDidNotLand(const StoreError& error) {
    if (writeFailed()) writeFailed()(error);
}

void commitLanded() {
    if (landed()) landed()();
}

// Destroys the previous store, closing its connection. After a null, the next prefs() opens a
// fresh in-memory store.
void setPrefs(std::unique_ptr<PrefsStore> store) {
    installedPrefs() = std::move(store);
}

}  // namespace tv::engine
