/*
 * Copies the stored player keys into a named backup while DBUtils holds writes back. The three
 * Keep functions differ only in prefix, reason and log wording, and all go through
 * keepStoredValues. That one takes the hold, lets CopyStoredSave pick a free name and
 * CopyStoredSaveAs write the entries, and lifts the hold only when the copy succeeded.
 */
#include "game/player/SaveRecovery.h"

#include <chrono>
#include <exception>

#include <fmt/format.h>

#include "game/player/DBUtils.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"

bool SaveRecovery::KeepDamagedSave(std::string_view reason) {
    return keepStoredValues("korvu-damaged", reason, "the damaged save");
}

bool SaveRecovery::KeepDroppedEntries(const SaveDrops& dropped) {
    std::string reason = "before dropping unknown entries:";
    for (const SaveDrop& drop : dropped) {
        tv::engine::logLine(Describe(drop));
        reason += "\n" + Describe(drop);
    }
    return keepStoredValues("korvu-dropped", reason, "the save that leaves entries out");
}

bool SaveRecovery::KeepBeforeLogin() {
    return keepStoredValues("korvu-login", "before a login emptied the store", "the save before the login");
}

std::string SaveRecovery::CopyStoredSave(std::string_view prefix, std::string_view reason) {
    auto& store = tv::engine::prefs();
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(tv::engine::utcNow().time_since_epoch())
            .count();
    std::string name = fmt::format("{}-{}", prefix, millis);
    // The reason entry is probed because every backup has one, even when no player key was stored.
    // A second backup with the same prefix in the same millisecond gets "-2", a third "-3".
    for (int n = 2; store.backup(name + "/reason"); ++n)
        name = fmt::format("{}-{}-{}", prefix, millis, n);
    CopyStoredSaveAs(name, reason);
    return name;
}

void SaveRecovery::CopyStoredSaveAs(std::string_view name, std::string_view reason) {
    auto& store = tv::engine::prefs();
    store.batch([&] {
        for (std::string_view key : DBUtils::PlayerKeys) {
            if (auto value = store.get(key)) store.saveBackup(fmt::format("{}/{}", name, key), *value);
        }
        store.saveBackup(fmt::format("{}/reason", name), reason);
    });
    store.flush();
}

bool SaveRecovery::keepStoredValues(std::string_view prefix, std::string_view reason, std::string_view what) {
    DBUtils::HoldWrites(true);
    // Cleared before the attempt, so after a failure LastBackupName() is empty instead of naming
    // an earlier backup.
    lastBackup_.clear();
    try {
        lastBackup_ = CopyStoredSave(prefix, reason);
    } catch (const std::exception& error) {
        tv::engine::logf("{} could not be backed up, saving stays off: {}", what, error.what());
        // Returns with the hold still on; only the success path below releases it.
        return false;
    }
    tv::engine::logf("{} was copied to backup {}", what, lastBackup_);
    DBUtils::HoldWrites(false);
    return true;
}
