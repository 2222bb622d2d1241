#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/player/BackupLimits.h"
#include "game/player/DBUtils.h"
#include "game/player/SaveBackups.h"
#include "game/player/SaveDrop.h"
#include "game/player/SaveRecovery.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/utf8.h"
#include "support/log_capture.h"
#include "support/test_tables.h"

namespace {

// Each backup in the store, by name, with the part after "<name>/" of each of
// its entries.
std::map<std::string, std::set<std::string>> backupsNow() {
    std::map<std::string, std::set<std::string>> all;
    for (const auto& entry : tv::engine::prefs().backups()) {
        const size_t slash = entry.name.find('/');
        all[entry.name.substr(0, slash)].insert(slash == std::string::npos ? ""
                                                                           : entry.name.substr(slash + 1));
    }
    return all;
}

// What a whole backup of a save with all seven keys holds.
std::set<std::string> wholeBackup() {
    std::set<std::string> entries = {"reason"};
    for (std::string_view key : DBUtils::PlayerKeys)
        entries.insert(std::string(key));
    return entries;
}

// The bytes of every value of a backup, read back one by one.
int64_t bytesOf(const std::string& name) {
    int64_t bytes = 0;
    for (const auto& entry : tv::engine::prefs().backups()) {
        if (entry.name.starts_with(name + "/")) bytes += tv::engine::prefs().backup(entry.name)->size();
    }
    return bytes;
}

// A text of `bytes` bytes (give or take two) made of a three-byte character,
// so a size counted in characters would come out a third of it.
std::string wide(size_t bytes) {
    std::string text;
    text.reserve(bytes);
    while (text.size() + 3 <= bytes)
        text += "林";
    return text;
}

class BackupLimitsTest : public ::testing::Test {
protected:
    // A save with all seven keys, the player record `record`.
    void storeSave(const std::string& record) {
        for (std::string_view key : DBUtils::PlayerKeys)
            tv::engine::prefs().set(key, "1");
        tv::engine::prefs().set(DBUtils::playerMemory, record);
    }

    TestTables tables;
    LogCapture log;  // a prune logs each backup it removes
};

// Every kind of backup keeps its newest few, whole, whichever way it is taken;
// taking one kind leaves the other kinds alone.
TEST_F(BackupLimitsTest, EachKindKeepsItsNewestWhole) {
    struct Kind {
        const char* name;
        std::string_view prefix;
        size_t kept;
        std::function<std::string()> take;  // takes one backup, answers its name
    };
    const Kind kinds[] = {
        {"damaged", SaveRecovery::DamagedPrefix, BackupLimits::RecoveryKept,
         [] {
             EXPECT_TRUE(SaveRecovery::KeepDamagedSave("a bad number"));
             return SaveRecovery::LastBackupName();
         }},
        {"dropped", SaveRecovery::DroppedPrefix, BackupLimits::RecoveryKept,
         [] {
             EXPECT_TRUE(
                 SaveRecovery::KeepDroppedEntries({{"korvucityItemEffectMemory", "9999,5", "no item"}}));
             return SaveRecovery::LastBackupName();
         }},
        {"login", SaveRecovery::LoginPrefix, BackupLimits::RecoveryKept,
         [] {
             EXPECT_TRUE(SaveRecovery::KeepBeforeLogin());
             return SaveRecovery::LastBackupName();
         }},
        {"restore", SaveBackups::RestorePrefix, SaveBackups::ReplacedKept,
         [] { return SaveRecovery::CopyStoredSave(SaveBackups::RestorePrefix, "before a restore"); }},
        {"import", SaveBackups::ImportPrefix, SaveBackups::ReplacedKept,
         [] { return SaveRecovery::CopyStoredSave(SaveBackups::ImportPrefix, "before an import"); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
        storeSave("9,0,,0,35o");
        SaveRecovery::CopyStoredSaveAs("korvu-daily-20261201", "the first save of 2026/12/1");
        std::vector<std::string> taken;
        for (size_t i = 0; i < kind.kept + 3; ++i)
            taken.push_back(kind.take());

        std::map<std::string, std::set<std::string>> expected = {{"korvu-daily-20261201", wholeBackup()}};
        for (size_t i = 3; i < taken.size(); ++i)
            expected[taken[i]] = wholeBackup();
        EXPECT_EQ(backupsNow(), expected);
    }
}

// All backups together hold at most 16 MiB of values: the oldest go first,
// whatever their kind, and no more than the cap asks. Sizes are bytes, not
// characters.
TEST_F(BackupLimitsTest, AllTogetherStayUnderTheSizeCapOldestFirst) {
    storeSave(wide(1 << 20));
    const std::string_view prefixes[] = {SaveRecovery::DamagedPrefix, SaveRecovery::LoginPrefix,
                                         SaveBackups::RestorePrefix};
    std::vector<std::string> taken;
    for (size_t i = 0; i < 18; ++i)  // six of each kind: under each kind's own count
        taken.push_back(SaveRecovery::CopyStoredSave(prefixes[i % 3], "a large save"));

    const auto now = backupsNow();
    int64_t total = 0;
    for (const auto& [name, entries] : now) {
        EXPECT_EQ(entries, wholeBackup()) << name;
        total += bytesOf(name);
    }
    EXPECT_LE(total, BackupLimits::SizeCap);
    // The ones kept are the newest, and the next older one would not fit.
    const size_t gone = taken.size() - now.size();
    ASSERT_GT(gone, 0u);
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(now.contains(taken[i]), i >= gone) << taken[i];
    EXPECT_GT(total + bytesOf(taken.back()), BackupLimits::SizeCap);  // all are the same size
    EXPECT_EQ(log.count("backup " + taken[0] + " removed: the oldest"), 1u);
}

// A damaged save larger than the cap is still kept whole by the start that
// found it, and everything older makes room; the next damaged start's copy
// takes its place in turn.
TEST_F(BackupLimitsTest, ADamagedSavesOwnCopyStaysEvenPastTheSizeCap) {
    storeSave("9,0,,0,35o");
    SaveRecovery::CopyStoredSaveAs("korvu-daily-20261201", "the first save of 2026/12/1");
    ASSERT_TRUE(SaveRecovery::KeepBeforeLogin());
    const std::string huge = wide(BackupLimits::SizeCap + 1024);
    storeSave(huge);

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(SaveRecovery::KeepDamagedSave("the player record has 1 of 20 fields"));
        EXPECT_FALSE(DBUtils::WritesHeld());
        const std::string name = SaveRecovery::LastBackupName();
        EXPECT_EQ(backupsNow(), (std::map<std::string, std::set<std::string>>{{name, wholeBackup()}}));
        // Not EXPECT_EQ: a failure would print 16 MiB.
        EXPECT_TRUE(tv::engine::prefs().backup(name + "/" + std::string(DBUtils::playerMemory)) == huge);
    }
}

// A reason says what happened in a few lines: the stored values are beside it
// in the backup, however large the error or however many entries were left out.
TEST_F(BackupLimitsTest, AReasonIsASummary) {
    storeSave("9,0,,0,35o");
    const std::string record = wide(1 << 20);
    const std::string error = "the player record has 1 of 20 fields: \"" + record + "\"";
    ASSERT_TRUE(SaveRecovery::KeepDamagedSave(error));
    const std::string damaged = *tv::engine::prefs().backup(SaveRecovery::LastBackupName() + "/reason");
    EXPECT_TRUE(damaged.starts_with("the player record has 1 of 20 fields: \"林林")) << damaged.substr(0, 80);
    EXPECT_LE(damaged.size(), SaveRecovery::ReasonBytes + 64);
    EXPECT_NE(damaged.find(std::to_string(error.size()) + " bytes in all"), std::string::npos);
    EXPECT_TRUE(tv::engine::isValidUtf8(damaged));  // never cut inside a character

    SaveDrops drops = {{std::string(DBUtils::playerMemory), record, "a 21st field"}};
    for (int i = 0; i < 100'000; ++i)
        drops.push_back({"korvucityItemEffectMemory", std::to_string(900'000 + i) + ",1", "no such item"});
    ASSERT_TRUE(SaveRecovery::KeepDroppedEntries(drops));
    const std::string dropped = *tv::engine::prefs().backup(SaveRecovery::LastBackupName() + "/reason");
    EXPECT_TRUE(dropped.starts_with("before dropping unknown entries: 100001 in all, the first 5\n"))
        << dropped;
    EXPECT_LE(dropped.size(), (SaveRecovery::DropsShown + 1) * (SaveRecovery::ReasonBytes + 128));
    EXPECT_NE(dropped.find("\"900003,1\" left out: no such item"), std::string::npos);
    EXPECT_EQ(dropped.find("\"900004,1\""), std::string::npos);
    EXPECT_TRUE(tv::engine::isValidUtf8(dropped));
    EXPECT_EQ(log.count("save korvucityItemEffectMemory: "), 100'000u);  // the log still has each
}

}  // namespace
