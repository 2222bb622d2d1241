#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/TolvaneRecords.h"
#include "game/player/Attribute.h"

class Player;

// A hero the player owns. Its fighting values are never stored: AttributeUpdate
// derives them from the hero's table row and every effect a player holds, and
// fights lower HP_add only until the next AttributeUpdate.
//
// The forms without a player read the current player of GameNetwork (none: no
// effects count); the forms with one let a test or a simulation recompute a hero
// against a player of its own.
class Hero {
public:
    // data[0] is the id, data[1] the hero row id, both decimal; further texts are
    // ignored. An id that is not a number throws.
    explicit Hero(const std::vector<std::string>& data);
    Hero(const std::vector<std::string>& data, const Player& owner);

    void AttributeUpdate();
    void AttributeUpdate(const Player& owner);

    int32_t id = 0;
    int32_t heroId = 0;
    ::Attribute Attribute;
    const TolvaneHero* harnelHero = nullptr;  // null when the row is missing

private:
    void readIds(const std::vector<std::string>& data);
    void recompute(const Player* owner);
};
