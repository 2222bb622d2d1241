#pragma once
#include <cstdint>
#include <string>

// The static table records, one struct per table, fields in the order of the
// resource format. Records are filled by the JSON reader (monsters by the role
// table's loader), live for the whole process and are shared read-only by
// pointer; nothing copies them.

struct TolvaneCity {
    int32_t id = 0;
    std::string name;
    std::string output_gold;  // not read
    std::string unlock;       // "0" or city ids joined by ","
};

struct TolvaneCityLv {
    int32_t id = 0;  // not read
    int32_t cityId = 0;
    std::string name;  // shown beside the board's title
    int32_t num = 0;
    std::string mapBtn;  // dir,num|dir,num
    std::string monster_group;
    std::string elite_group;
    std::string boss_group;
    int32_t mapNum = 0;
    std::string eventCount;  // a,b,c,d
    std::string atk;         // "0" or kind,value
    std::string def;
    std::string hp;
    std::string output_item;     // "0" or itemId,count|...
    std::string output_item_tt;  // same form
    std::string output_gold;     // "0" or an amount
};

struct TolvaneEffect {
    int32_t id = 0;
    std::string name;
    std::string atk;  // "0" or kind,value|kind,value
    std::string def;
    std::string hp;
    std::string info;
};

struct TolvaneEvent {
    int32_t id = 0;
    int32_t eventId = 0;
    int32_t option = 0;  // not read
    std::string info;
    std::string eventOpt;
};

struct TolvaneEventlist {
    int32_t id = 0;
    std::string eventName;
    std::string icon;  // not read
    std::string info;
};

struct TolvaneHero {
    int32_t id = 0;
    std::string name;
    int32_t roleType = 0;  // 1 hero, 2 or 3 monster
    std::string pic;       // not read
    int32_t hp = 0;
    int32_t atk = 0;
    int32_t def = 0;
};

struct TolvaneItem {
    int32_t id = 0;
    std::string name;
    int32_t type = 0;  // 1 weapon, 2 shield, 3 ring, 4 material
    std::string info;
    std::string icon;
    std::string effect_group;  // "0" or effect ids joined by ","
};

struct TolvaneMonster {
    int32_t id = 0;
    std::string name;
    int32_t roleType = 0;
    int32_t hp = 0;
    int32_t atk = 0;
    int32_t def = 0;
    int32_t type = 0;  // always 0
};

struct TolvanePlayername {
    int32_t id = 0;
    std::string name;
};

struct TolvaneResource {
    int32_t id = 0;
    std::string itemId;  // itemId,count
    std::string info;    // not read
    std::string gold;    // not read
};

struct TolvaneRongLianHuoGuo {
    int32_t id = 0;
    std::string name;
    int32_t type = 0;
    int32_t itemId = 0;
    std::string info;  // not read
    std::string inMelt;
    int32_t outMelt = 0;  // not read
    int32_t price = 0;
};

struct TolvaneSign {
    int32_t id = 0;
    std::string itemId;      // not read
    std::string materialId;  // not read
    std::string item;        // firewood amount
};
