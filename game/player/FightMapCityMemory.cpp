/*
 * Keeps the opened levels per city. Add asks IsMap first, so repeating a pair changes nothing, and
 * the lookups go through find, so asking about an unknown city does not create an empty list for
 * it.
 */
#include "game/player/FightMapCityMemory.h"

#include <algorithm>

void FightMapCityMemory::Add(int32_t cityId, int32_t mapId) {
    if (IsMap(cityId, mapId)) return;
    // operator[] makes the city's list on first use, at the end of the map order.
    FightCitys[cityId].push_back(mapId);
}

bool FightMapCityMemory::IsMap(int32_t cityId, int32_t mapId) const {
    auto it = FightCitys.find(cityId);
    if (it == FightCitys.end()) return false;
    return std::find(it->second.begin(), it->second.end(), mapId) != it->second.end();
}

bool FightMapCityMemory::GetList(int32_t cityId, const std::vector<int32_t>*& out) const {
    auto it = FightCitys.find(cityId);
    out = it == FightCitys.end() ? nullptr : &it->second;
    return out != nullptr;
}

// Ids come in the map's insertion order, not sorted by number.
std::vector<int32_t> FightMapCityMemory::GetKeys() const {
    std::vector<int32_t> keys;
    keys.reserve(FightCitys.size());
    for (const auto& [cityId, list] : FightCitys)
        keys.push_back(cityId);
    return keys;
}
