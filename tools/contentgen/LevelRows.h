#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentgen/CityDescription.h"
#include "tools/contentgen/CityLayout.h"

namespace tv::contentgen {

// One row of the level table, fields in the order of the resource format.
struct LevelRow {
    int32_t id = 0;
    int32_t cityId = 0;
    std::string name;
    int32_t num = 0;
    std::string mapBtn;
    std::string monster_group;
    std::string elite_group;
    std::string boss_group;
    int32_t mapNum = 0;
    std::string eventCount;
    std::string atk;
    std::string def;
    std::string hp;
    std::string output_item;
    std::string output_item_tt;
    std::string output_gold;
};

// What kind of level a number is, by the description's milestones.
enum class LevelKind { Entrance, Ordinary, EliteMilestone, Boss, Final, Nook };
LevelKind levelKind(const CityDescription& city, const LevelNode& node);

// The level rows of one city, in level-number order. Everything is a function
// of the description and the level number (the few choices that vary from level
// to level come from a fixed hash), so a rerun writes the same rows.
std::vector<LevelRow> makeLevelRows(const CityDescription& city, const CityLayout& layout);

}  // namespace tv::contentgen
