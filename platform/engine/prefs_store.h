#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace tv::engine {

// What the store refused, with why in terms a player can be told: the disk
// filled up, the file or its folder cannot be written, the disk itself failed,
// or another program holds the file. The message keeps SQLite's own words.
class StoreError : public std::runtime_error {
public:
    enum class Cause { DiskFull, ReadOnly, Io, Busy, Other };
    StoreError(Cause cause, const std::string& message) : std::runtime_error(message), cause_(cause) {}
    Cause cause() const { return cause_; }
    // The cause behind a system error number (ENOSPC: the disk is full, EROFS
    // or EACCES: it cannot be written, anything else: an I/O error), for a
    // failure that happened before SQLite was asked, such as making the folder.
    static Cause causeOfErrno(int error);

private:
    Cause cause_;
};

// The key-value preference store: text keys, text values, on SQLite.
// Every set() outside a batch is its own durable commit, so a crash never leaves
// a torn value; batch() writes several keys in one transaction, all or nothing.
// Besides the keys, the store keeps a separate table of named backups (a damaged
// save is copied there) and a table of settings, both out of deleteAll()'s reach.
class PrefsStore {
public:
    enum class Durability { Full, Fast };  // Fast skips fsync: benchmarks only

    static std::unique_ptr<PrefsStore> openFile(const std::filesystem::path& file,
                                                Durability durability = Durability::Full);
    static std::unique_ptr<PrefsStore> openInMemory();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool hasKey(std::string_view key) const;
    std::optional<std::string> get(std::string_view key) const;
    void set(std::string_view key, std::string_view value);
    // Values are committed by set() already; flush() exists for callers that
    // promise durability at a point, and checkpoints the journal.
    void flush();
    void deleteKey(std::string_view key);
    void deleteAll();

    // Runs body inside one transaction; set() calls inside it commit together
    // when body returns and roll back if it throws.
    void batch(const std::function<void()>& body);

    // Named backups, outside the keys.
    void saveBackup(std::string_view name, std::string_view value);
    std::optional<std::string> backup(std::string_view name) const;
    // Every backup's name and when it was written (UTC, "YYYY-MM-DD HH:MM:SS"),
    // in name order; the values stay in the store until asked for.
    struct BackupEntry {
        std::string name;
        std::string savedAt;
    };
    std::vector<BackupEntry> backups() const;
    // Every backup entry's name, time of writing and value's size in bytes, in
    // the order they were written: by that time, then by insertion for those
    // of the same second. SQLite measures the values, so a caller bounding the
    // table never holds them.
    struct BackupSize {
        std::string name;
        std::string savedAt;
        int64_t bytes = 0;
    };
    std::vector<BackupSize> backupSizes() const;
    void deleteBackup(std::string_view name);

    // The player's own settings (sound, window), outside the keys too, so
    // erasing the save for a new player keeps how they like the game to run.
    void setSetting(std::string_view name, std::string_view value);
    std::optional<std::string> setting(std::string_view name) const;

private:
    explicit PrefsStore(sqlite3* db);
    sqlite3* db_;
    int batchDepth_ = 0;
};

// Called after every commit that reached the store's file (a set() outside a
// batch, the outermost batch's commit): the web build copies the file into
// the browser's persistent storage there. Empty by default.
void setAfterCommit(std::function<void()> hook);

// Called with the error whenever a write of the store fails where it would
// have committed (outside a batch, or the outermost batch), before the error
// is thrown on: whoever saves learns that progress is not reaching the disk,
// whichever write found out first. The failed write was rolled back. Empty by
// default.
void setWriteFailed(std::function<void(const StoreError&)> hook);

// Where a commit reaches lasting storage only later, after the store's own
// commit (the web build copies the file into the browser's storage once it
// committed), that copy is the save that counts. The host says so once; then
// it reports each copy: one that failed reaches the write-failed hook as a
// refused write would (the store's file itself is whole, but nothing of it
// outlives the page), one that landed reaches the landed hook, and carries
// everything committed before it.
void setCommitsLandLater(bool later);
bool commitsLandLater();
void setCommitLanded(std::function<void()> hook);
void commitDidNotLand(const StoreError& error);
void commitLanded();

// The process-wide store. Until one is installed it is an in-memory store.
PrefsStore& prefs();
void setPrefs(std::unique_ptr<PrefsStore> store);

}  // namespace tv::engine
