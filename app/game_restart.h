#pragma once
#include <cstddef>
#include <string>

namespace tv::app {

// What a game that quit leaves behind in its process, forgotten, so that the
// next start in the same process is a first start. A desktop process ends
// with its game; a page does not (its 重新开始 starts the game again in
// place): without this the next start would find the last game's screens,
// packages, bus listeners, tick and lifecycle listeners still there and add
// its own beside them. The store is the next start's to open; the player's
// settings stay as they were stored.
//
// Call it after the loop that ran the game was shut down and destroyed, and
// before the next loop registers its scenes.
void forgetQuitGame();

// What a start registers that a second start must not double: frame timers,
// lifecycle, settings and bus listeners, the tick. A restart's census equals
// a first start's.
struct GameCensus {
    size_t timers = 0;
    size_t lifecycleListeners = 0;
    size_t settingsListeners = 0;
    size_t busListeners = 0;
    bool tick = false;
    bool operator==(const GameCensus&) const = default;
    std::string json() const;
};
GameCensus takeCensus();

}  // namespace tv::app
