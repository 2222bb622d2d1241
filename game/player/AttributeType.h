#pragma once
#include <cstdint>

// The kinds of fighting value a combatant carries. The three "update" kinds hold
// summed percentage bonuses (10 means +10 %); the three "add" kinds hold the
// effective values that fights read and lower. Count is the number of kinds and
// never a key.
enum class AttributeType : int32_t {
    HP_update = 0,
    ATK_update = 1,
    DEF_update = 2,
    HP_add = 3,
    ATK_add = 4,
    DEF_add = 5,
    Count = 6,
};
