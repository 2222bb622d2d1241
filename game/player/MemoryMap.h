#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <tsl/ordered_map.h>

// The map every player collection wraps: keys enumerate in the order they were
// first inserted, and storing under a present key keeps its place. Values are
// shared, so a screen holding an entry keeps it alive after a later Add replaced
// it. Removing keeps the order of the others (the slower erase of the map).
template <typename T>
using MemoryMap = tsl::ordered_map<int32_t, std::shared_ptr<T>>;

namespace memory_map {

template <typename T>
bool get(const MemoryMap<T>& map, int32_t key, std::shared_ptr<T>& out) {
    auto it = map.find(key);
    if (it == map.end()) {
        out.reset();
        return false;
    }
    out = it->second;
    return true;
}

template <typename T>
void set(MemoryMap<T>& map, int32_t key, std::shared_ptr<T> value) {
    map.insert_or_assign(key, std::move(value));
}

template <typename T>
std::vector<std::shared_ptr<T>> all(const MemoryMap<T>& map) {
    std::vector<std::shared_ptr<T>> list;
    list.reserve(map.size());
    for (const auto& [key, value] : map)
        list.push_back(value);
    return list;
}

}  // namespace memory_map
