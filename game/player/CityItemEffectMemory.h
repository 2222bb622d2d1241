#pragma once
#include "game/player/ItemEffect.h"
#include "game/player/MemoryMap.h"

// The inventory, by item id. Add replaces a present entry (its count is the new
// entry's count, not a sum); granting code adds to the held count itself.
class CityItemEffectMemory {
public:
    void Add(std::shared_ptr<ItemEffect> item) {
        int32_t id = item->itemId;
        memory_map::set(ItemEffects, id, std::move(item));
    }
    bool Get(int32_t itemId, std::shared_ptr<ItemEffect>& out) const {
        return memory_map::get(ItemEffects, itemId, out);
    }
    void Remove(int32_t itemId) { ItemEffects.erase(itemId); }
    std::vector<std::shared_ptr<ItemEffect>> GetAll() const { return memory_map::all(ItemEffects); }

    MemoryMap<ItemEffect> ItemEffects;
};
