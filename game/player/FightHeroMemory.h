/*
 * Holds heroes in one map; Add files a hero under its own id, while Set takes the id from the
 * caller.
 */
#pragma once
#include "game/player/Hero.h"
#include "game/player/MemoryMap.h"

// The player's heroes, by hero id.
class FightHeroMemory {
public:
    void Add(std::shared_ptr<Hero> hero) {
        // Read before the move, since a move in the same call could empty the pointer first.
        int32_t id = hero->id;
        Set(id, std::move(hero));
    }
    void Set(int32_t id, std::shared_ptr<Hero> hero) { memory_map::set(Heros, id, std::move(hero)); }
    bool Get(int32_t id, std::shared_ptr<Hero>& out) const { return memory_map::get(Heros, id, out); }
    void Remove(int32_t id) { Heros.erase(id); }
    std::vector<std::shared_ptr<Hero>> GetAll() const { return memory_map::all(Heros); }

    MemoryMap<Hero> Heros;
};
