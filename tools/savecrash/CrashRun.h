#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>

namespace tv::savecrash {

struct CrashOptions {
    int64_t rounds = 1000;
    uint64_t seed = 1;
    // Where the store file goes (DIR/prefs.db, started afresh); empty: a new
    // temporary folder, removed after a clean run.
    std::filesystem::path storeDir;
    // A kill lands at a uniform moment up to this long after the saving loop
    // began...
    int64_t maxDelayUs = 20'000;
    // ...except one round in this many (0: none), which kills at a uniform
    // moment up to earlyDelayUs after the fork, while the game may still be
    // starting and reading the save.
    int64_t earlyEvery = 10;
    int64_t earlyDelayUs = 3'000;
    // How the saving process ends a day; empty: the game's 20-second tick (the
    // idle grant, then the save of the current player). The tests put a save
    // without its transaction here, to see that the run notices tears.
    std::function<void()> endDay;
};

// Runs the rounds on the loaded tables: each round forks a process that starts
// the game on the store file and plays and saves day after day until it is
// killed with SIGKILL; the store is then judged (StoreCheck). Prints the
// figures to `out` and any fault to `err`. Stops at the first fault. Returns 0
// when every store held one whole day, 1 otherwise.
int RunSaveCrash(const CrashOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tv::savecrash
