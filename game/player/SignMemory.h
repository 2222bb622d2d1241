/*
 * Keeps signed days in one map keyed by each Sign's own id, with Add and Set doing the same thing.
 */
#pragma once
#include "game/player/MemoryMap.h"
#include "game/player/Sign.h"

// The signed days of the sign-in cycle, by day.
class SignMemory {
public:
    void Add(std::shared_ptr<::Sign> sign) { Set(std::move(sign)); }
    void Set(std::shared_ptr<::Sign> sign) {
        // Read before the move: arguments are evaluated in no fixed order, and a moved-from
        // pointer is null.
        int32_t day = sign->id;
        memory_map::set(Signs, day, std::move(sign));
    }
    bool TryGet(int32_t id, std::shared_ptr<::Sign>& out) const { return memory_map::get(Signs, id, out); }
    void Remove(int32_t id) { Signs.erase(id); }
    std::vector<std::shared_ptr<::Sign>> GetAll() const { return memory_map::all(Signs); }
    int32_t Count() const { return static_cast<int32_t>(Signs.size()); }

    MemoryMap<::Sign> Signs;
};
