#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/player/BaseInfo.h"
#include "game/player/CityEffectMemory.h"
#include "game/player/CityFightMemory.h"
#include "game/player/CityItemEffectMemory.h"
#include "game/player/CityMemory.h"
#include "game/player/FightHeroMemory.h"
#include "game/player/FightMapCityMemory.h"
#include "game/player/PlayStats.h"
#include "game/player/SignMemory.h"

// The whole mutable state of the game. Screens change it directly; the tick and
// the lifecycle save write it (DBUtils). A new player has every number 0 and both
// date texts empty; the start request sets its starting values.
class Player {
public:
    Player(std::string playerId, int32_t type, std::string name)
        : Id(std::move(playerId)), Name(std::move(name)), type(type) {}

    std::string Id;
    std::string Name;
    int32_t type = 0;
    ::BaseInfo baseInfo;
    ::CityEffectMemory cityEffectMemory;
    ::CityItemEffectMemory cityItemEffectMemory;
    ::FightHeroMemory fightHeroMemory;
    ::CityMemory cityMemory;
    ::CityFightMemory cityFightMemory;  // not saved
    ::FightMapCityMemory fightMapCityMemory;
    std::vector<std::string> fightId;  // not saved, unused
    int32_t fightStatus = 0;           // not saved, unused
    ::SignMemory signMemory;
    int32_t taskId = 0;
    int32_t taskStatus = 0;
    int32_t taskParam = 0;
    bool guideQiangStatus = false;  // not saved, unused
    int32_t zhandou = 0;            // equipped weapon's item id
    int32_t fangyu = 0;             // equipped shield's item id
    int32_t hp = 0;                 // equipped ring's item id, not hit points
    // Not in the seven keys: stored under a key of its own by the game's save,
    // read once when the player is readied (statsRead then true).
    ::PlayStats stats;
    bool statsRead = false;
};
