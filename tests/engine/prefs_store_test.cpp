/*
 * Checks a key-value store kept in SQLite: what it gives back, what survives a failure and what
 * survives closing the file. Rules about values alone run on in-memory stores, while those about
 * durability write a file, let the store go and open the same path again. Keys, backups and
 * settings are kept apart, and batches may nest, with the outermost one deciding whether anything
 * stays. The process-wide store and the write-failure handler outlive a test, so tests that set
 * them put them back at the end.
 */
#include "platform/engine/prefs_store.h"
#include "platform/engine/settings.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_size_limit.h"

namespace tv::engine {
namespace {

namespace fs = std::filesystem;

// A folder that lives as long as the object. Tests declare it before their stores, so the stores
// are destroyed, and their files closed, before the folder is removed.
class TempDir {
public:
    TempDir() {
        // Named after the running test, so it can only be constructed inside one:
        // current_test_info() is null elsewhere.
        path_ = fs::temp_directory_path() /
                ("tv_prefs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(PrefsStore, ReportsAbsenceAndStoresTextsAsGiven) {
    auto store = PrefsStore::openInMemory();
    EXPECT_FALSE(store->hasKey("korvuplayerMemory"));
    EXPECT_EQ(store->get("korvuplayerMemory"), std::nullopt);

    // Keys and values that would break string-built SQL, and an empty value.
    const std::string tricky = "a'b\"c; DROP TABLE kv; --|柴火";
    store->set(tricky, tricky);
    // An empty value is stored, not absent: get gives "" where a missing key gives nullopt.
    store->set("empty", "");
    store->set("k", "1");
    store->set("k", "2");
    EXPECT_EQ(store->get(tricky), tricky);
    EXPECT_EQ(store->get("empty"), "");
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_EQ(store->get("k"), "2");

    store->deleteKey("k");
    // Deleting a key that was never set must pass quietly.
    store->deleteKey("never-set");
    EXPECT_FALSE(store->hasKey("k"));
    EXPECT_TRUE(store->hasKey(tricky));
}

// A disk that refuses every write: each failed commit is heard once (an inner
// batch's failure only through its outer one), rolled back, and what was
// stored before stays readable, in this connection and the next.
TEST(PrefsStore, ARefusedWriteIsHeardOnceAndLeavesTheStoredValuesWhole) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    auto store = PrefsStore::openFile(file);
    store->batch([&] {
        store->set("a", "old a");
        store->set("b", "old b");
    });
    int heard = 0;
    // The handler belongs to the process, not to the store, and holds a reference to the local
    // counter, so it has to be cleared before this test returns.
    setWriteFailed([&](const StoreError&) { ++heard; });
    {
        // The block bounds the life of the limit: the writes after it are expected to succeed.
        FileSizeLimit full(0);
        EXPECT_THROW(store->set("a", "new a"), StoreError);
        EXPECT_EQ(heard, 1);
        // Two batches fail here but the count goes from 1 to 2, not 3, because the inner one
        // reports through the outer.
        EXPECT_THROW(store->batch([&] {
            store->set("a", "new a");
            store->batch([&] { store->set("b", "new b"); });
        }),
                     StoreError);
        EXPECT_EQ(heard, 2);
        // Backups and settings report failures as keys do, one each: 2 + 2 = 4.
        EXPECT_THROW(store->saveBackup("x/reason", "why"), StoreError);
        EXPECT_THROW(store->setSetting("sound", "off"), StoreError);
        EXPECT_EQ(heard, 4);
    }
    EXPECT_EQ(store->get("a"), "old a");
    EXPECT_EQ(store->get("b"), "old b");
    EXPECT_EQ(store->backup("x/reason"), std::nullopt);
    // Room again: the same connection writes, and nobody hears a failure.
    store->set("a", "new a");
    EXPECT_EQ(heard, 4);
    setWriteFailed(nullptr);
    // Lets go of the first connection, so that what is read next comes from the file and not from
    // a store still open.
    store.reset();
    auto reopened = PrefsStore::openFile(file);
    EXPECT_EQ(reopened->get("a"), "new a");
    EXPECT_EQ(reopened->get("b"), "old b");
}

TEST(PrefsStore, ValuesSurviveClosingAndReopeningTheFile) {
    TempDir dir;
    // The folder "nested" does not exist yet, so openFile has to create it.
    const fs::path file = dir.path() / "nested" / "prefs.sqlite";
    {
        auto store = PrefsStore::openFile(file);
        store->set("GGKEY", "ShopGG");
        store->batch([&] {
            store->set("a", "1");
            store->set("b", "2");
        });
        store->saveBackup("korvuplayerMemory", "damaged text");
        store->flush();
    }
    auto reopened = PrefsStore::openFile(file);
    EXPECT_EQ(reopened->get("GGKEY"), "ShopGG");
    EXPECT_EQ(reopened->get("a"), "1");
    EXPECT_EQ(reopened->get("b"), "2");
    EXPECT_EQ(reopened->backup("korvuplayerMemory"), "damaged text");
}

TEST(PrefsStore, WithoutFlushACommittedValueIsStillThereAfterReopen) {
    TempDir dir;
    for (auto durability : {PrefsStore::Durability::Full, PrefsStore::Durability::Fast}) {
        // Each durability gets its own file; with a shared one the second pass could read the
        // value stored by the first.
        const fs::path file =
            dir.path() / (durability == PrefsStore::Durability::Full ? "full.sqlite" : "fast.sqlite");
        // The temporary store is destroyed at the end of the statement, so the next line opens the
        // file anew, with no flush in between.
        PrefsStore::openFile(file, durability)->set("SideBar", "1");
        EXPECT_EQ(PrefsStore::openFile(file, durability)->get("SideBar"), "1");
    }
}

TEST(PrefsStore, ABatchThatThrowsLeavesNothingBehind) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    {
        auto store = PrefsStore::openFile(file);
        store->set("a", "old");
        EXPECT_THROW(store->batch([&] {
            store->set("a", "new");
            store->set("b", "new");
            throw std::runtime_error("save half built");
        }),
                     std::runtime_error);
        // Read through the same store before reopening: the rollback must show at once, for the
        // overwritten key and for the new one.
        EXPECT_EQ(store->get("a"), "old");
        EXPECT_FALSE(store->hasKey("b"));
        // The store is usable afterwards: the transaction was closed.
        store->batch([&] { store->set("c", "3"); });
    }
    auto reopened = PrefsStore::openFile(file);
    EXPECT_EQ(reopened->get("a"), "old");
    EXPECT_FALSE(reopened->hasKey("b"));
    EXPECT_EQ(reopened->get("c"), "3");
}

TEST(PrefsStore, NestedBatchCommitsWithTheOuterOne) {
    auto store = PrefsStore::openInMemory();
    EXPECT_THROW(store->batch([&] {
        store->set("outer", "1");
        // The inner batch ends normally, yet its write is still provisional: the throw after it
        // takes "inner" back along with "outer".
        store->batch([&] { store->set("inner", "1"); });
        throw std::runtime_error("outer fails after inner finished");
    }),
                 std::runtime_error);
    EXPECT_FALSE(store->hasKey("outer"));
    EXPECT_FALSE(store->hasKey("inner"));

    // An inner failure caught by the outer body undoes only the inner writes.
    store->batch([&] {
        store->set("outer", "2");
        try {
            // The exception has to be caught inside the outer body. If it left that body, the
            // outer batch would be rolled back as well and "outer" would keep its earlier state,
            // absent.
            store->batch([&] {
                store->set("inner", "2");
                throw std::runtime_error("inner fails");
            });
        } catch (const std::runtime_error&) {
        }
    });
    EXPECT_EQ(store->get("outer"), "2");
    EXPECT_FALSE(store->hasKey("inner"));
}

TEST(PrefsStore, DeleteAllClearsKeysButNotBackupsOrSettings) {
    auto store = PrefsStore::openInMemory();
    store->set("a", "1");
    store->set("GGKEY", "ShopGG");
    store->saveBackup("save", "v1");
    // Saving under a name already taken replaces the text, so v2 is the one expected below; the
    // second setSetting does the same.
    store->saveBackup("save", "v2");
    store->setSetting("sound", "off");
    store->setSetting("sound", "on");
    store->deleteAll();
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_FALSE(store->hasKey("GGKEY"));
    EXPECT_EQ(store->backup("save"), "v2");
    EXPECT_EQ(store->backup("other"), std::nullopt);
    EXPECT_EQ(store->setting("sound"), "on");
    EXPECT_EQ(store->setting("music"), std::nullopt);
    // A setting is not a player's key, whatever its name.
    store->setSetting("a", "x");
    EXPECT_FALSE(store->hasKey("a"));
}

TEST(PrefsStore, BackupsAreListedByNameWithTheirTimeAndDeletedOneByOne) {
    auto store = PrefsStore::openInMemory();
    store->saveBackup("b/2", "x");
    store->saveBackup("a/1", "y");
    store->saveBackup("b/1", "z");
    // Takes away the first entry written, leaving a/1 and b/1, which were saved in the other order
    // than by name.
    store->deleteBackup("b/2");
    store->deleteBackup("never-there");
    const auto all = store->backups();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "a/1");
    EXPECT_EQ(all[1].name, "b/1");
    // SQLite's own UTC timestamp: "YYYY-MM-DD HH:MM:SS".
    EXPECT_EQ(all[0].savedAt.size(), 19u);
    // Only the shape is checked, here the dash after a four-digit year, since the time itself
    // differs with each run.
    EXPECT_EQ(all[0].savedAt[4], '-');
    EXPECT_EQ(store->backup("b/2"), std::nullopt);
    EXPECT_EQ(store->backup("b/1"), "z");
}

// Sizes are bytes (a Chinese character is three), listed in the order the
// entries were written, whatever their names; a name freed and taken again
// is as new as its second writing.
TEST(PrefsStore, BackupSizesAreBytesInTheOrderWritten) {
    auto store = PrefsStore::openInMemory();
    store->saveBackup("z/1", "林林");
    store->saveBackup("m/1", "xyz");
    store->saveBackup("a/1", "");
    store->deleteBackup("m/1");
    store->saveBackup("b/1", "ok");
    store->saveBackup("m/1", "again");
    std::vector<std::pair<std::string, int64_t>> sizes;
    for (const auto& entry : store->backupSizes())
        sizes.emplace_back(entry.name, entry.bytes);
    // Two characters of three bytes make 6, and the empty text counts 0. Written as z, m, a, then
    // b and m again after the delete, m/1 moves from second to last with the 5 bytes of "again".
    EXPECT_EQ(sizes,
              (std::vector<std::pair<std::string, int64_t>>{{"z/1", 6}, {"a/1", 0}, {"b/1", 2}, {"m/1", 5}}));
}

TEST(PrefsStore, AFileThatIsNotADatabaseIsAnErrorNamingIt) {
    TempDir dir;
    const fs::path file = dir.path() / "garbage.sqlite";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        // The file needs some content: SQLite takes an empty one for a new database and would open
        // it.
        std::fputs("this is not an SQLite database, just text that is long enough....", f);
        std::fclose(f);
    }
    try {
        PrefsStore::openFile(file);
        FAIL() << "opened a non-database";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("preference store"), std::string::npos) << e.what();
    }
}

TEST(PrefsStore, ProcessWideStoreIsInMemoryUntilOneIsInstalled) {
    // Drops whatever store an earlier test installed, so that the next prefs() call has to supply
    // the in-memory one.
    setPrefs(nullptr);
    prefs().set("x", "1");
    EXPECT_EQ(prefs().get("x"), "1");
    // Values live in the store and not beside it, so "x" is gone once another is installed.
    setPrefs(PrefsStore::openInMemory());
    EXPECT_FALSE(prefs().hasKey("x"));
    setPrefs(nullptr);
}

TEST(Settings, FlagsReadBackAndListenersHearOnlyChanges) {
    tv::engine::setPrefs(PrefsStore::openInMemory());
    namespace settings = tv::engine::settings;
    std::vector<std::string> heard;
    // The listener refers to the local list, so the id is kept to remove it before the list goes
    // away.
    const int id = settings::addListener([&](std::string_view name) { heard.emplace_back(name); });
    EXPECT_TRUE(settings::flag(settings::kMusic, true));  // nothing stored: the fallback
    settings::setFlag(settings::kMusic, false);
    settings::setFlag(settings::kMusic, false);  // the same value: no change heard
    EXPECT_FALSE(settings::flag(settings::kMusic, true));
    // Written past setFlag, as a text that is neither flag value: flag() must then return the
    // fallback, whichever it is.
    tv::engine::prefs().setSetting(settings::kSoundEffects, "yes");  // not a flag
    EXPECT_TRUE(settings::flag(settings::kSoundEffects, true));
    EXPECT_FALSE(settings::flag(settings::kSoundEffects, false));
    settings::removeListener(id);
    settings::setFlag(settings::kMusic, true);
    // One entry out of four writes: the first setFlag counts as a change, while the repeat, the
    // direct write through prefs() and the write after removeListener go unheard.
    EXPECT_EQ(heard, std::vector<std::string>{"music"});
    tv::engine::setPrefs(nullptr);
}

}  // namespace
}  // namespace tv::engine
