#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tv::contentgen {

// A stretch of a city's levels that shares its monsters and drops. Bands are
// listed in order; a band covers the levels up to and including `to`.
struct Band {
    int32_t to = 0;
    std::string place;     // name of the stretch, used for the level names
    std::string monsters;  // monster ids joined by ","
    std::string elites;
    std::string bosses;
    std::string drops;          // output_item: itemId,count|...
    std::string special;        // output_item_tt on ordinary levels, "0" for none
    std::string bossSpecial;    // output_item_tt on boss levels and nooks
    std::vector<int32_t> maps;  // board pictures cycled through the stretch
    // The groups of the side nooks in this stretch when the city's nooks are
    // rank-scaled (cells.sideElites): rows strong enough on their own, since
    // such a nook adds no flat bonus. Empty: the stretch's own groups.
    std::string sideMonsters;
    std::string sideElites;
};

// The board pictures a city uses: its own set, disjoint from every other
// city's, and which of them the entrance, the boss levels and the side nooks
// show. Bands cycle their `maps` within the set.
struct CityBoards {
    std::vector<int32_t> own;
    int32_t entrance = 0;
    int32_t boss = 3;
    std::vector<int32_t> nooks;
};

// A stat that grows along the city: start at level 1, end at the last level,
// with t^shape in between (shape 1 is a straight line, above 1 a late rise).
struct Curve {
    double start = 0;
    double end = 0;
    double shape = 1;
    int64_t at(int32_t num, int32_t count) const;
};

// A side path off the main path: it leaves the main-path level at grid cell
// (fromCol, fromRow) and walks `path`. Nooks are dead ends that hold an elite,
// an event and better drops; a player walks back along their back exits.
struct Branch {
    int32_t fromCol = 0;
    int32_t fromRow = 0;
    std::string path;
};

// The readable description of one city, read from cities/cityN.json.
struct CityDescription {
    std::filesystem::path source;
    int32_t cityId = 0;
    std::string name;
    std::string unlock = "0";
    int32_t levelCount = 0;  // what the walk must add up to

    // The level map: a grid of cols x rows cells of cellWidth x cellHeight,
    // inside a map of width x height; markers sit at the cell centres.
    int32_t width = 0;
    int32_t height = 0;
    int32_t cols = 0;
    int32_t rows = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t originX = 0;  // left edge of the grid inside the map
    int32_t originY = 0;
    int32_t startCol = 0;
    int32_t startRow = 0;

    // Moves of the main path from level 1, e.g. "R6 D2 L6": a letter (R, L, U,
    // D) and a count of cells.
    std::string path;
    std::vector<Branch> branches;

    int32_t eliteEvery = 5;           // every n-th level gets an elite
    std::vector<int32_t> bossLevels;  // the last level is always a boss level
    int32_t eventPercent = 40;        // chance of an event cell on an ordinary level
    int32_t ordinaryMin = 2;
    int32_t ordinaryMax = 4;
    // The last level's lord is its own monster row scaled by the boss rank
    // (x1.3) instead of the row plus the curve's flat bonus.
    bool lordRanked = false;
    // Side nooks write "2,0" for their three stats: their monsters keep their
    // own rows, an elite scaled by its rank (x1.1), with the band's side groups.
    bool sideElites = false;
    // Firewood of a boss milestone's one victory, in victories of the gold
    // curve: the boss stands alone, so it can pay for the level.
    int32_t bossPay = 1;

    CityBoards boards;
    Curve atk, def, hp, gold;
    std::vector<Band> bands;
};

// "4023,1*9|4024,1" -> "4023,1|...|4023,1|4024,1": an entry with a weight
// "*n" is written n times, since the game draws a list's entries with equal
// chance. Throws std::invalid_argument for a weight that is not a whole number
// of at least 1.
std::string expandWeights(const std::string& list);

// Reads and validates a description; a missing or ill-formed member throws
// std::runtime_error naming the file and the member.
CityDescription readCityDescription(const std::filesystem::path& file);

}  // namespace tv::contentgen
