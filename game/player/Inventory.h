#pragma once
#include <cstdint>

#include "game/data/TolvaneRecords.h"

class Player;

// The one way the game adds items to the inventory: an entry the player holds
// gets the amount added to its count, otherwise a new entry is made with the
// amount as its count; either way the entry is stored again under its item id.
// A count that would pass the 32-bit range stops at its limit instead of
// wrapping to a negative number.
void GrantItem(Player& player, const TolvaneItem& item, int32_t amount);
