/*
 * Adds an amount of an item to a player's inventory, changing a held entry in place or making a
 * new one.
 */
#include "game/player/Inventory.h"

#include <climits>
#include <memory>

#include "game/player/Player.h"

void GrantItem(Player& player, const TolvaneItem& item, int32_t amount) {
    std::shared_ptr<ItemEffect> entry;
    if (player.cityItemEffectMemory.Get(item.id, entry)) {
        if (__builtin_add_overflow(entry->count, amount, &entry->count)) {
            // A sum overflows only in the direction of the amount's sign, so that sign picks the
            // limit: INT32_MAX - 5 plus 10 stops at INT32_MAX.
            entry->count = amount > 0 ? INT32_MAX : INT32_MIN;
        }
    } else {
        entry = std::make_shared<ItemEffect>(item);
        entry->count = amount;
    }
    player.cityItemEffectMemory.Add(entry);
}
