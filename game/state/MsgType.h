#pragma once
#include <cstdint>

// The kinds of message on the game's bus. The numbers are fixed: values that no
// one fires or hears (UpdateZhaoMuTime, GG_BANNER_START, GG_BANNER_END,
// RONGLIANHUOGUO) stay so that the others keep their numbers.
enum class MsgType : uint8_t {
    PACK_SHOW = 0,
    HomeBase = 1,
    UpdateZhaoMuTime = 2,
    HUOGUO_GOLD = 3,
    FIGHT_GOLD_ZUANSHI = 4,
    MONSTER_SHOW = 5,
    EVENT_SHOW = 6,
    DATAPB = 7,
    VIDEOGG = 8,
    GG_BANNER_START = 9,
    GG_BANNER_END = 10,
    RONGLIANHUOGUO = 11,
    MESSAGE_SYSTEM_FIGHT = 12,
};
