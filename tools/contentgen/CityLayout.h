#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentgen/CityDescription.h"

namespace tv::contentgen {

struct Exit {
    std::string dir;  // "mup", "mdown", "mleft" or "mright"
    int32_t to = 0;   // level number
};

// One level of a city as it sits on the level map.
struct LevelNode {
    int32_t num = 0;
    int32_t col = 0;
    int32_t row = 0;
    int32_t x = 0;  // marker centre in the map's design space
    int32_t y = 0;
    bool nook = false;        // on a side branch rather than the main path
    int32_t parent = 0;       // the level whose completion opens this one; 0 for level 1
    std::vector<Exit> exits;  // forward exits first, the way back last
};

// The walk of a city: its levels numbered in the order a player meets them
// (a branch right after the main level it leaves from, so the last main level
// carries the highest number), each with its grid cell, marker position and
// exits. Every exit points the way its target lies on the map, and every level
// has a way back to the level that opened it.
struct CityLayout {
    std::vector<LevelNode> levels;  // levels[i].num == i + 1
};

// Throws std::runtime_error naming the description file when the walk leaves
// the grid, crosses itself, needs two exits in one direction, or does not add
// up to the city's level count.
CityLayout layoutCity(const CityDescription& city);

}  // namespace tv::contentgen
