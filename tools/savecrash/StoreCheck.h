#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/savecrash/DayOfPlay.h"

class Player;

namespace tv::savecrash {

// What a store file holds after a crash, read the way the game reads it.
struct StoreContents {
    int keysPresent = 0;             // of the seven player keys
    SaveTexts texts;                 // as stored; "0" for an absent key
    std::shared_ptr<Player> player;  // from the game's loader; null when it threw
    std::string loadError;
    std::string integrity;  // PRAGMA integrity_check: "ok", or what it found
    int64_t backups = -1;   // damaged-save copies kept in the store
    std::string brokenDaily;  // a daily backup that is not a whole, loadable save; empty when none
};

// Opens the file through the engine's store, reads it and closes it again: an
// in-memory store is installed afterwards, so a process forked later inherits
// no connection to the file. Nothing of a damaged store throws; it shows in
// the fields.
StoreContents ReadStore(const std::filesystem::path& file);

enum class Fault {
    None,
    Torn,        // keys missing, or keys of different days
    Unloadable,  // the loader threw, or a start found the save damaged
    LostSave,    // a save that had returned is not in the store, or the store went back
    Corrupt,     // SQLite's own check found damage
    Harness,     // the play itself is unfit to show a tear (a key did not change)
};
const char* FaultName(Fault fault);

struct Verdict {
    Fault fault = Fault::None;
    std::string what;
    int64_t day = 0;  // the day the store holds
};

// A copy of the player the saving process started from, played on day by day
// exactly as that process plays, so a store can be compared with the very texts
// of the day it claims to hold.
class Replay {
public:
    // From the player a first start makes (replaces the process's store with an
    // in-memory one).
    explicit Replay(const DayContent& content);

    int64_t day() const { return day_; }
    int64_t fightsWon() const { return fightsWon_; }
    int64_t daysPlayed() const { return daysPlayed_; }

    // Judges a store read after a crash. `savedAtLeast` is the last day whose
    // save had returned (the store must hold it or a later one); `startedAtMost`
    // the last day whose save had begun. The replay plays on to the store's day,
    // checks that every day changed all seven texts, and compares the store's
    // texts with that day's. A store that passes becomes the replay's new start.
    Verdict Check(const StoreContents& store, int64_t savedAtLeast, int64_t startedAtMost);

private:
    const DayContent& content_;
    std::shared_ptr<Player> player_;
    int64_t day_ = 0;
    SaveTexts texts_;
    int64_t fightsWon_ = 0;
    int64_t daysPlayed_ = 0;
};

}  // namespace tv::savecrash
