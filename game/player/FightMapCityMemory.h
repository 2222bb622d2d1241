#pragma once
#include <cstdint>
#include <vector>

#include <tsl/ordered_map.h>

// The opened levels of each city: city id to level numbers in the order they
// were opened. A level is never listed twice.
class FightMapCityMemory {
public:
    void Add(int32_t cityId, int32_t mapId);
    bool IsMap(int32_t cityId, int32_t mapId) const;
    // out points at the stored list itself; null on a miss.
    bool GetList(int32_t cityId, const std::vector<int32_t>*& out) const;
    std::vector<int32_t> GetKeys() const;

    tsl::ordered_map<int32_t, std::vector<int32_t>> FightCitys;
};
