#pragma once
#include "game/player/City.h"
#include "game/player/MemoryMap.h"

// The cleared cities, by city id.
class CityMemory {
public:
    void Add(std::shared_ptr<City> city) {
        int32_t id = city->id;  // read before the move: argument order is unspecified
        memory_map::set(Citys, id, std::move(city));
    }
    bool Get(int32_t id, std::shared_ptr<City>& out) const { return memory_map::get(Citys, id, out); }
    void Remove(int32_t id) { Citys.erase(id); }
    std::vector<std::shared_ptr<City>> GetAll() const { return memory_map::all(Citys); }
    int32_t Count() const { return static_cast<int32_t>(Citys.size()); }

    MemoryMap<City> Citys;
};
