#pragma once
#include <cstdint>

#include "game/data/TolvaneRecords.h"

class Player;

// The state of one visit to a city, as the adventure board holds it, and the
// rule that counts a resolved cell. Nothing here touches a screen: the board
// opens the city list and closes itself when CountResolvedCell says the city is
// cleared.
struct CityRun {
    const TolvaneCity* tolvaneCity = nullptr;
    int32_t cityNum = 0;    // the city's number of levels; the last level has this number
    int32_t currNum = 1;    // the level the hero stands on
    int32_t currNumOK = 0;  // cells counted since the counter was last reset
    int32_t currCount = 0;  // cells of the current level

    // Counts one cell. When the count reaches the level's cells, the levels its
    // exits lead to are opened for `player` and the counter starts again. On the
    // city's last level every counted cell clears the city (adding it to the
    // player's cleared cities once); the return value is then true.
    bool CountResolvedCell(Player& player);
    // The same for the current player; throws std::logic_error when there is none.
    bool CountResolvedCell();
};
