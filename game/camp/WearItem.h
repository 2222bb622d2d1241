#pragma once
#include <cstdint>
#include <string>

class ItemEffect;
class Player;

// Wearing an item from the inventory. The item's effects go into the player's
// effect slot for its type (the slot key is the type, so a newer item of the
// same type takes the slot over), the item is recorded as the worn one of its
// type (Player.zhandou, fangyu, hp) and hero 101 is recomputed. The item is not
// used up and its count is not read: an entry at 0, or one that smelting has
// used up since, wears all the same, and an effect already in a slot stays
// there whatever later happens to the item.
//
// The inventory popup shows the markers and the notice; nothing here touches
// a screen, and nothing is saved (the periodic save writes the change).
class WearItem {
public:
    // Wears `entry` on `player` and returns the notice to show: "获得:" and the
    // description of the item's effect group, or an empty text when the group
    // is "0" (nothing worn, nothing shown). Effect ids the effect table does not
    // know are skipped; when the group names several known ones, each replaces
    // the one before in the slot and the last stays. A group that names no
    // known effect changes nothing, yet the notice is shown as for any group.
    // A group that is not a list of numbers, or an effect row with a bad
    // figure, is a data error, thrown before anything changes.
    static std::string ChuanDai(Player& player, const ItemEffect& entry);
    // The same on the current player; throws std::logic_error when there is none.
    static std::string ChuanDai(const ItemEffect& entry);

    // The id of the item worn in the slot of `type` (1 weapon, 2 shield,
    // 3 ring), 0 when none is worn or for any other type.
    static int32_t WornItemId(const Player& player, int32_t type);
    // Whether `itemId` is the worn item of any of the three types.
    static bool IsWorn(const Player& player, int32_t itemId);
};
