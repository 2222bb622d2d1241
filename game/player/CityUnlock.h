#pragma once
#include <string>

class Player;

// Whether `player` has cleared every city of an unlock list: "0" (always
// unlocked) or a "," list of city ids. Every id is read even after a miss, so a
// bad id throws tv::engine::DataError whatever the player holds.
// CommonUtil::isCityUnlock(unlock) asks the same of the current player.
bool isCityUnlock(const Player& player, const std::string& unlock);
