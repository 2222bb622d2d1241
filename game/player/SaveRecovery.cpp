/*
 * Copies the stored player values into a named backup and keeps saving switched off until that
 * copy is made. Each Keep method only words a reason and passes it with its prefix to
 * keepStoredValues, which holds writes, calls CopyStoredSave and releases writes if nothing was
 * thrown. CopyStoredSave finds a free name, and CopyStoredSaveAs writes the entries, prunes and
 * flushes. Callers must look at the returned bool: after false, writes are still held.
 */
#include "game/player/SaveRecovery.h"

#include <chrono>
#include <exception>

#include <fmt/format.h>

#include "game/player/BackupLimits.h"
#include "game/player/DBUtils.h"
#include "platform/engine/dates.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"

namespace {

// The first `limit` bytes of `text`, not ending inside a UTF-8 sequence, and
// how long the whole was; `text` itself when it is no longer.
std::string clipped(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t end = limit;
    // Step back over continuation bytes (10xxxxxx) until the cut falls on the start of a
    // character. With limit 4 and "ab存" (5 bytes), end goes 4, 3, 2 and the result is "ab... (5
    // bytes in all)". Reading text[end] is in range because the size is above the limit here.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return fmt::format("{}... ({} bytes in all)", text.substr(0, end), text.size());
}

}  // namespace

bool SaveRecovery::KeepDamagedSave(std::string_view reason) {
    // A load error may quote the damaged value whole (a record of the wrong
    // length), which the backup holds already.
    return keepStoredValues(DamagedPrefix, clipped(reason, ReasonBytes), "the damaged save");
}

bool SaveRecovery::KeepDroppedEntries(const SaveDrops& dropped) {
    std::string reason = fmt::format("before dropping unknown entries: {} in all", dropped.size());
    if (dropped.size() > DropsShown) reason += fmt::format(", the first {}", DropsShown);
    for (size_t i = 0; i < dropped.size(); ++i) {
        tv::engine::logLine(Describe(dropped[i]));
        // The log line comes first, so entries past DropsShown still reach the log, uncut, though
        // not the reason.
        if (i >= DropsShown) continue;
        const SaveDrop& drop = dropped[i];
        reason += "\n" + Describe({drop.key, clipped(drop.entry, ReasonBytes), drop.why});
    }
    return keepStoredValues(DroppedPrefix, reason, "the save that leaves entries out");
}

bool SaveRecovery::KeepBeforeLogin() {
    return keepStoredValues(LoginPrefix, "before a login emptied the store", "the save before the login");
}

std::string SaveRecovery::CopyStoredSave(std::string_view prefix, std::string_view reason) {
    auto& store = tv::engine::prefs();
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(tv::engine::utcNow().time_since_epoch())
            .count();
    std::string name = fmt::format("{}-{}", prefix, millis);
    // Probing "/reason" is enough to see whether a name is taken: a backup gets that entry even
    // when no player key was stored.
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
        BackupLimits::Prune(name);
    });
    // A throw from here also reaches keepStoredValues, so writes stay held.
    store.flush();
}

bool SaveRecovery::keepStoredValues(std::string_view prefix, std::string_view reason, std::string_view what) {
    DBUtils::HoldWrites(true);
    // Cleared before the attempt, so that after a failure LastBackupName gives an empty name and
    // not that of an earlier backup.
    lastBackup_.clear();
    try {
        lastBackup_ = CopyStoredSave(prefix, reason);
    } catch (const std::exception& error) {
        tv::engine::logf("{} could not be backed up, saving stays off: {}", what, error.what());
        return false;
    }
    tv::engine::logf("{} was copied to backup {}", what, lastBackup_);
    DBUtils::HoldWrites(false);
    return true;
}
