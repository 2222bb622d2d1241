#pragma once
#include "game/player/HeroEffect.h"
#include "game/player/MemoryMap.h"

// The effects the player holds, by slot (an equipped item's type), so a newer
// effect in a slot replaces the older one.
class CityEffectMemory {
public:
    void Add(std::shared_ptr<HeroEffect> effect) {
        int32_t slot = effect->heroId;
        Set(slot, std::move(effect));
    }
    void Set(int32_t id, std::shared_ptr<HeroEffect> effect) {
        memory_map::set(EffectInfos, id, std::move(effect));
    }
    bool Get(int32_t id, std::shared_ptr<HeroEffect>& out) const {
        return memory_map::get(EffectInfos, id, out);
    }
    void Remove(int32_t id) { EffectInfos.erase(id); }
    std::vector<std::shared_ptr<HeroEffect>> GetAll() const { return memory_map::all(EffectInfos); }

    MemoryMap<HeroEffect> EffectInfos;
};
