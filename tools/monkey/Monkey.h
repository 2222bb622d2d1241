#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tv::monkey {

struct MonkeyOptions {
    uint64_t seed = 1;
    int64_t events = 20000;
    // Stops after this event (from 0) and describes the last events.
    std::optional<int64_t> replayTo;
    std::string date = "2026/12/23";
    // How many of the last events a failure or a replay describes.
    int history = 25;
    // One quit and restart on the same store in about this many events.
    int restartEvery = 2000;
    // Every log line of the game goes to the error stream too.
    bool verbose = false;
};

// Random input on the real game, headless: taps anywhere, taps on shown
// buttons and list items, drags, wheel scrolls, two-finger taps, waits of
// random length on the virtual clock, backgrounding, the back key, and now and
// then a quit and a restart on the same store (half of them on the next day).
// Ads fill four loads in five; odd seeds play the side-bar channel. After every event it checks the invariants (InvariantFault) and
// that the game's event guard caught no exception. The events are drawn from
// the seed alone and the game runs on the virtual clock with the same seed, so
// a seed and an event index replay a run exactly. Prints the figures; returns
// 0, or 1 on the first fault (with the seed, the event index, the command that
// replays it and the last events).
int RunMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err);

// What is wrong with the game's state now, or nothing: inventory counts
// below 1 (smelting and the grants remove an entry at 0), negative firewood,
// a bus listener registered twice, a shown panel that misses its listeners, more
// idle notices than the pool keeps, a save that does not load back into the same
// player.
std::optional<std::string> InvariantFault();

struct SoakOptions {
    int ticks = 4320;
    // Ticks before the first measurement (caches and pools fill first).
    int warmupTicks = 60;
    std::string date = "2026/12/23";
    // Allowed growth from the measurement after warm-up to the end.
    int64_t rssToleranceKiB = 4096;
    double countTolerance = 0.02;
};

// The board open for `ticks` ticks of 20 s of virtual time while its popups
// (inventory, hotpot, level map) open and close in a loop, drawn with the real
// renderer once a tick. Resident memory, the texture cache's entries and the
// toolkit's live nodes are measured after warm-up and at the end; returns 1
// when any grew beyond its tolerance.
int RunSoak(const SoakOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tv::monkey
