#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/player/DBUtils.h"

class Player;

// What a rule that may replace the save answers: whether it did, and the
// notice that tells the player either way.
struct SaveOutcome {
    bool done = false;
    std::string notice;
};

// The backups a player can go back to, beside the damaged-save copies that
// SaveRecovery takes: the first good save of each date ("korvu-daily-yyyymmdd",
// the last DailyKept written), and the save a restore or an import replaced
// ("korvu-restore-<ms>", "korvu-import-<ms>", the last ReplacedKept of each).
// Every backup has SaveRecovery's shape: "<name>/<key>" per stored key and
// "<name>/reason", and is pruned to BackupLimits as it is written. It knows
// nothing of screens or of the player in play: the settings popup lists what
// List() answers, and SaveChanges::Restore (game/core) puts one back.
class SaveBackups {
public:
    static constexpr size_t DailyKept = 7;
    static constexpr size_t ReplacedKept = 10;
    static constexpr std::string_view DailyPrefix = "korvu-daily";
    static constexpr std::string_view RestorePrefix = "korvu-restore";
    static constexpr std::string_view ImportPrefix = "korvu-import";

    enum class Kind { Daily, Damaged, Dropped, Login, Restore, Import, Other };
    struct Backup {
        std::string name;
        Kind kind = Kind::Other;
        int64_t whenMillis = 0;  // when it was taken: the date's local midnight for a daily one
        std::string date;        // "yyyy/M/d" for a daily one, "yyyy/M/d HH:mm" for the others
        std::string savedAt;     // the store's own UTC time of writing, "YYYY-MM-DD HH:MM:SS"
    };

    // The tick's save: the player's seven keys and, on the first save of
    // today's date, the same texts as that date's backup, in one transaction;
    // the pruning that backup starts goes in it too. No backup when today's
    // date is not a real day; nothing at all while DBUtils holds writes.
    static void SaveWithDaily(const Player& player);

    // Every whole backup (one with its reason), newest first: by the store's
    // time of writing, then by the time in the name.
    static std::vector<Backup> List();
    static std::string_view KindText(Kind kind);
    // "2026/12/22 每日": how the list and the confirmation name a backup.
    static std::string Label(const Backup& backup);
    // The stored texts of a backup; a key it lacks is empty.
    static DBUtils::SaveTexts Texts(std::string_view name);

    static constexpr std::string_view RestoredNotice = "已恢复备份，替换前的存档也已备份";
    static constexpr std::string_view DamagedBackupNotice = "这个备份已损坏，无法恢复，当前存档未改动";
    static constexpr std::string_view MissingBackupNotice = "找不到这个备份";
    static constexpr std::string_view FailedNotice = "存档无法替换，当前存档未改动";
};
