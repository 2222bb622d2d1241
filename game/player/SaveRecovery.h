#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "game/player/SaveDrop.h"

// Keeps the stored save wherever the game would otherwise lose part of it: the
// seven stored values are copied, exactly as stored, into one backup of the
// preference store (outside its keys, so DeleteaLL cannot reach it) before
// anything can write the keys again. Until that copy exists, DBUtils holds
// every write back, so the stored values stay as they are; once it exists, the
// game goes on and saves as usual.
//
// Two occasions take a backup:
// - a save that fails to load (KeepDamagedSave): a new game starts;
// - a save that loads but leaves entries out (KeepDroppedEntries): the loaded
//   player plays on, and its next save would no longer hold them;
// - a login that empties the store, once the player has agreed (KeepBeforeLogin).
//
// One backup is a set of named entries written in one transaction: for each
// stored key, "<name>/<key>" holding its text byte for byte (absent keys get no
// entry), and "<name>/reason" holding why it was taken (the load error, or the
// entries left out: how many and the first few). <name> is
// "korvu-damaged-<UTC milliseconds>" or "korvu-dropped-<UTC milliseconds>" or
// "korvu-login-<UTC milliseconds>" (a login that empties the store), with
// "-2", "-3"... when taken in the same millisecond. The same transaction
// prunes the older backups to BackupLimits, never the one it took.
class SaveRecovery {
public:
    static constexpr std::string_view DamagedPrefix = "korvu-damaged";
    static constexpr std::string_view DroppedPrefix = "korvu-dropped";
    static constexpr std::string_view LoginPrefix = "korvu-login";
    // A reason says why a backup was taken, not what it holds: the stored
    // values are its copy already. So a load error is kept to its first
    // ReasonBytes, and of the entries a load left out the count and the
    // first DropsShown, each entry cut to ReasonBytes too.
    static constexpr size_t ReasonBytes = 1024;
    static constexpr size_t DropsShown = 5;

    // Short enough for the floating notice's two lines. The backups are listed
    // in the settings popup, which restores them, so a kept backup says so on
    // a line of its own.
    static constexpr std::string_view KeptNotice = "存档损坏，已备份原存档并开始新游戏\n备份可在设置中恢复";
    static constexpr std::string_view NotKeptNotice = "存档损坏且无法备份，本次进度不会保存";
    static constexpr std::string_view DroppedKeptNotice = "存档中有无法识别的内容，已备份原存档\n备份可在设置中恢复";
    static constexpr std::string_view DroppedNotKeptNotice = "存档有未识别内容且无法备份，进度不会保存";
    static constexpr std::string_view LoginNotKeptNotice = "原存档无法备份，已保留，本次进度不会保存";

    // True when the stored values are safely in a backup (writes are allowed
    // again); false when the backup failed (writes stay held for this run).
    static bool KeepDamagedSave(std::string_view reason);
    // The same before a save that would drop `dropped`; each is logged first.
    static bool KeepDroppedEntries(const SaveDrops& dropped);
    // The same before a login empties the store.
    static bool KeepBeforeLogin();
    // Copies the stored values into a new backup "<prefix>-<UTC milliseconds>"
    // with its reason, and prunes the others to BackupLimits, in one
    // transaction (a savepoint inside a caller's batch), and returns its name;
    // throws when the store refuses. Writes are not held or released here:
    // that is the callers' part.
    static std::string CopyStoredSave(std::string_view prefix, std::string_view reason);
    // The same under a name the caller chose (a date's daily backup).
    static void CopyStoredSaveAs(std::string_view name, std::string_view reason);
    // The name of the backup the last call made, empty when none.
    static const std::string& LastBackupName() { return lastBackup_; }

private:
    static bool keepStoredValues(std::string_view prefix, std::string_view reason, std::string_view what);

    static inline std::string lastBackup_;
};
