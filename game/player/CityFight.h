#pragma once
#include <cstdint>
#include <memory>

#include "game/data/TolvaneRecords.h"
#include "game/player/Monster.h"

// One cell of a generated level board: a monster cell (type 1) or an event cell
// (type 2). The cell shares its monster, so a widget that keeps the monster keeps
// it alive even after the board is generated anew.
class CityFight {
public:
    static constexpr int32_t MonsterCell = 1;
    static constexpr int32_t EventCell = 2;

    CityFight(int32_t num, int32_t type, std::shared_ptr<::Monster> monster,
              const TolvaneEventlist* eventData)
        : num(num), type(type), monster(std::move(monster)), eventData(eventData) {}

    int32_t num = 0;
    int32_t type = 0;
    std::shared_ptr<::Monster> monster;           // set for monster cells
    const TolvaneEventlist* eventData = nullptr;  // set for event cells
};
