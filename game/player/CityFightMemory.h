#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <tsl/ordered_map.h>

#include "game/player/CityFight.h"

// The generated boards of the city being played, by level number (not by city:
// entering another city replaces them). Not saved.
class CityFightMemory {
public:
    using CellList = std::vector<std::shared_ptr<CityFight>>;

    void Add(int32_t num, CellList list) { CityFights.insert_or_assign(num, std::move(list)); }
    // A copy of the stored list (its cells are shared), or a new empty list that
    // is not stored when the level has no board.
    CellList Get(int32_t num) const {
        auto it = CityFights.find(num);
        return it == CityFights.end() ? CellList{} : it->second;
    }
    int32_t Count() const { return static_cast<int32_t>(CityFights.size()); }
    void RemoveById(int32_t num) { CityFights.erase(num); }

    tsl::ordered_map<int32_t, CellList> CityFights;
};
