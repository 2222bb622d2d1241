#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TolvaneRongLianHuoGuo;

namespace tv::checkdata {

// How the simulated player plays: every cell of every level in the order the
// levels are met (side nooks included), a few seconds a cell, the find option
// of every event, and the best equipment the hotpot can make before each level.
// It signs in once a day of play (the firewood is part of the economy), and
// watches no rewarded videos: those only make the road shorter.
struct BalanceSettings {
    double secondsPerCell = 8;
    double dayMinutes = 30;  // play a day: a sign-in at the start of each
};

struct BalanceCity {
    int32_t cityId = 0;
    int32_t levels = 0;
    int32_t fights = 0;       // distinct monster matches tried (the hardest of each level is reported)
    int32_t walls = 0;        // levels with a monster the hero cannot beat at that point
    double tightestLeft = 1;  // smallest share of the hero's pool left after a won fight
    std::string tightest;
    double minutes = 0;
};

struct BalanceReport {
    std::vector<std::string> lines;
    std::vector<BalanceCity> cities;
    int32_t walls = 0;
};

// What a player holds for the hotpot's planning: firewood, item counts and the
// worn item of each type (1..3; 0 for none).
struct GearStock {
    double gold = 0;
    std::map<int32_t, double> inv;
    std::array<int32_t, 4> worn = {0, 0, 0, 0};
};

// One smelt of a gear plan; `wear` marks the wearable the plan puts on.
struct GearStep {
    const TolvaneRongLianHuoGuo* recipe = nullptr;
    bool wear = false;
};

// The smelts, in the order the hotpot takes them (ingredients first), that
// make and wear the best equipment the stock affords: the highest tier first,
// slot by slot, until nothing better can be made. Empty when nothing can.
std::vector<GearStep> PlanGear(const GearStock& stock);

// Walks the loaded tables' cities in id order with the game's own hero,
// effects, monsters and fight rule, on a simulated player of its own: the
// current player of GameNetwork is neither read nor changed.
BalanceReport RunBalance(const BalanceSettings& settings = {});

}  // namespace tv::checkdata
