/*
 * Groups the store's backup entries into whole backups, marks those past a per-kind count or the
 * shared byte cap, and deletes the marked ones. newestFirst builds the list, kindOf picks the
 * count that applies to a name, and Prune judges the list in two passes before it deletes
 * anything. Reading the sizes and deleting happen inside one batch of the store, so both see the
 * same state.
 */
#include "game/player/BackupLimits.h"

#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/player/SaveBackups.h"
#include "game/player/SaveRecovery.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"

namespace {

struct KindLimit {
    std::string_view prefix;
    size_t kept;
};

constexpr KindLimit kLimits[] = {
    {SaveBackups::DailyPrefix, SaveBackups::DailyKept},
    {SaveBackups::RestorePrefix, SaveBackups::ReplacedKept},
    {SaveBackups::ImportPrefix, SaveBackups::ReplacedKept},
    {SaveRecovery::DamagedPrefix, BackupLimits::RecoveryKept},
    {SaveRecovery::DroppedPrefix, BackupLimits::RecoveryKept},
    {SaveRecovery::LoginPrefix, BackupLimits::RecoveryKept},
};

// The index returned serves both kLimits and the counters in Prune. The dash keeps a longer word
// that merely starts with a prefix out of that kind: for a prefix "x", "x-1" matches, while "x1"
// and a bare "x" have no kind.
std::optional<size_t> kindOf(std::string_view name) {
    for (size_t k = 0; k < std::size(kLimits); ++k) {
        const std::string_view prefix = kLimits[k].prefix;
        if (name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] == '-') return k;
    }
    return std::nullopt;
}

struct Backup {
    std::string name;
    std::vector<std::string> entries;
    int64_t bytes = 0;
};

// Every backup, newest first: a backup is as new as the last of its entries
// written.
std::vector<Backup> newestFirst() {
    const auto entries = tv::engine::prefs().backupSizes();  // oldest first
    std::vector<Backup> all;
    std::unordered_map<std::string, size_t> at;
    // Walking backwards meets a backup first at its last written entry, which fixes its place:
    // entries written a/1, b/1, a/2 give a, then b.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::string name = entry->name.substr(0, entry->name.find('/'));
        auto [it, fresh] = at.try_emplace(name, all.size());
        if (fresh) all.push_back({std::move(name), {}, 0});
        Backup& backup = all[it->second];
        backup.entries.push_back(entry->name);
        backup.bytes += entry->bytes;
    }
    return all;
}

}  // namespace

void BackupLimits::Prune(std::string_view taken) {
    auto& store = tv::engine::prefs();
    store.batch([&] {
        const std::vector<Backup> all = newestFirst();
        std::vector<const char*> why(all.size(), nullptr);
        size_t seen[std::size(kLimits)] = {};
        int64_t total = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            const auto kind = kindOf(all[i].name);
            // The counter rises even for `taken`, so it uses up one place of its kind although it
            // is spared here.
            if (kind && ++seen[*kind] > kLimits[*kind].kept && all[i].name != taken)
                why[i] = "older than the newest of its kind";
            else
                total += all[i].bytes;
        }
        // Goes from the oldest up and stops as soon as the total fits: 10, 5 and 4 MiB, newest
        // first, lose only the 4. The bytes of `taken` still count.
        for (size_t i = all.size(); i-- > 0 && total > SizeCap;) {
            if (why[i] || all[i].name == taken) continue;
            why[i] = "the oldest while all backups together held more than 16 MiB";
            total -= all[i].bytes;
        }
        for (size_t i = 0; i < all.size(); ++i) {
            if (!why[i]) continue;
            for (const std::string& entry : all[i].entries)
                store.deleteBackup(entry);
            tv::engine::logf("backup {} removed: {}", all[i].name, why[i]);
        }
    });
}
