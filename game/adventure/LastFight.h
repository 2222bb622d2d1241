#pragma once
#include <cstdint>
#include <string>

#include "game/adventure/Combat.h"
#include "game/adventure/FightRewards.h"

// The newest fight of a visit, kept by the visit (CityRun::lastFight) after
// the rule settled it and the reward was paid: what a screen needs to show it
// again once the board has gone, above all the fight that cleared a city (the
// board closes at once then, so its playback and drops are shown by the city
// list's summary instead). A view over what the rules returned; nothing reads
// it to decide anything, and it is not saved.
struct LastFight {
    std::string monsterName;  // the monster row's name, without a rank suffix
    int32_t monsterType = 0;  // Monster::Normal, Elite or Boss
    FightReport report;       // the rule's result and its record
    bool won = false;         // as the board read it: the hero's HP_add above 0
    FightPay pay;             // what the win paid; empty when lost
    bool cityCleared = false; // counting this fight cleared the city
};
