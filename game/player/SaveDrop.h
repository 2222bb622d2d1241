#pragma once
#include <string>
#include <vector>

// Something the loader read from the save but left out of the player, so that
// the next save would not write it again: an inventory entry whose item the
// table no longer has, the earlier of two entries under the same collection
// key, parts of an entry or fields of the player record past those the game
// reads, opened levels of a city that lists none. The start request logs each
// one and backs the save up before anything can write over it (SaveRecovery).
struct SaveDrop {
    std::string key;    // the player key it was stored under
    std::string entry;  // the entry as stored (the whole record for the player key)
    std::string why;
};

using SaveDrops = std::vector<SaveDrop>;

// One line for the log and the backup's reason: `save <key>: "<entry>" left out: <why>`.
inline std::string Describe(const SaveDrop& drop) {
    return "save " + drop.key + ": \"" + drop.entry + "\" left out: " + drop.why;
}
