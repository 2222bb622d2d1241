#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/TolvaneRecords.h"
#include "game/player/Attribute.h"

// A hero the player owns. Its fighting values are never stored: AttributeUpdate
// derives them from the hero's table row and every effect the current player
// holds, and fights lower HP_add only until the next AttributeUpdate.
class Hero {
public:
    // data[0] is the id, data[1] the hero row id, both decimal; further texts are
    // ignored. An id that is not a number throws.
    explicit Hero(const std::vector<std::string>& data);

    void AttributeUpdate();

    int32_t id = 0;
    int32_t heroId = 0;
    ::Attribute Attribute;
    const TolvaneHero* harnelHero = nullptr;  // null when the row is missing
};
