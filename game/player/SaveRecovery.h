#pragma once
#include <string>
#include <string_view>

// What happens to a save that fails to load. The seven stored values are copied,
// exactly as stored, into one backup of the preference store (outside its keys,
// so DeleteaLL cannot reach it) before anything can write the keys again. Until
// that copy exists, DBUtils holds every write back, so the damaged values stay as
// they are; once it exists, the game starts anew and the new player is saved as
// usual.
//
// One backup is a set of named entries written in one transaction: for each
// stored key, "<name>/<key>" holding its text byte for byte (absent keys get no
// entry), and "<name>/reason" holding the load error. <name> is
// "korvu-damaged-<UTC milliseconds>", with "-2", "-3"... when taken.
class SaveRecovery {
public:
    // Short enough for the one-line floating notice.
    static constexpr std::string_view KeptNotice = "存档损坏，已备份原存档并开始新游戏";
    static constexpr std::string_view NotKeptNotice = "存档损坏且无法备份，本次进度不会保存";

    // True when the damaged values are safely in a backup (writes are allowed
    // again); false when the backup failed (writes stay held for this run).
    static bool KeepDamagedSave(std::string_view reason);
    // The name of the backup the last call made, empty when none.
    static const std::string& LastBackupName() { return lastBackup_; }

private:
    static inline std::string lastBackup_;
};
