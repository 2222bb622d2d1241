#pragma once
#include <cstdint>

#include "game/data/TolvaneRecords.h"
#include "game/player/Attribute.h"

// A monster placed on a level's board. Its values come from its table row and
// the level's scaling texts; a rank multiplier (1.1 elite, 1.3 boss) applies only
// to stats whose level text is neither "0" nor a flat "1,n". The percentage keys
// of a monster stay 0.
class Monster {
public:
    static constexpr int32_t Normal = 1;
    static constexpr int32_t Elite = 2;
    static constexpr int32_t Boss = 3;

    // level must outlive the monster (table rows live for the process). A monster
    // id missing from the monster table is a data error of the level tables and
    // throws std::runtime_error naming the monster and the level, rather than
    // making a monster of zeros that could never be fought sensibly.
    Monster(int32_t id, int32_t type, const TolvaneCityLv* level);

    int32_t id = 0;
    ::Attribute Attribute;
    const TolvaneMonster* tolvaneMonster = nullptr;
    const TolvaneCityLv* tolvaneCityLv = nullptr;
    int32_t type = 0;

private:
    void computeAttributes();
};
