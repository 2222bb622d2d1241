#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/TolvaneRecords.h"

// One bonus the player holds, keyed in CityEffectMemory by heroId (for an
// equipped item, the item's type, so each slot holds one effect). The bonuses are
// read from the effect row once, on construction; an unknown effect id leaves
// them all 0.
class HeroEffect {
public:
    // data[0] is heroId, data[1] the effect id. A bad number in the data or in
    // the effect row's texts throws.
    explicit HeroEffect(const std::vector<std::string>& data);

    int32_t heroId = 0;
    int32_t id = 0;
    std::string name;
    std::string info;
    int32_t atk1 = 0;
    int32_t def1 = 0;
    int32_t hp1 = 0;
    double atk3 = 0;
    double def3 = 0;
    double hp3 = 0;
    const TolvaneEffect* harnelEffect = nullptr;
};
