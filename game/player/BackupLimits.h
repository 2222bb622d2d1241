#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// How much of the store's backup table the game keeps, so that a save that is
// found damaged at every start, or a large one, cannot grow the store without
// end. Every backup is written by SaveRecovery::CopyStoredSaveAs, which prunes
// in the transaction that writes it:
// - of each kind, the newest few in the order they were written (the store's
//   time of writing, not the time or date in the name, which a clock set
//   wrong could put anywhere): SaveBackups::DailyKept dailies,
//   SaveBackups::ReplacedKept of the restore and of the import backups, and
//   RecoveryKept of the damaged, the dropped-entry and the login backups;
// - of all backups together, stored values of at most SizeCap bytes, the
//   oldest removed first. A name of no known kind counts here only.
// A backup goes whole (each of its "<name>/..." entries) or not at all, and
// the backup just written never goes: a damaged save's copy larger than the
// cap stays, and everything older is removed to make room. It knows nothing of
// what a backup holds beyond its entries' sizes.
class BackupLimits {
public:
    static constexpr size_t RecoveryKept = 10;
    static constexpr int64_t SizeCap = int64_t{16} << 20;  // 16 MiB, as its log line says

    // Removes the backups past the limits, except `taken`, in one transaction
    // (a savepoint inside the caller's).
    static void Prune(std::string_view taken);
};
