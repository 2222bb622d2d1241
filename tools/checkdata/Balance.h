#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv::checkdata {

// How the simulated player plays: every cell of every level in the order the
// levels are met (side nooks included), a few seconds a cell, the find option
// of every event, and before each level the build that fares best by the
// fight rule against it and the levels just after, among those the hotpot can
// make from the stock. At a wall it does what a player does: walks beaten
// levels again for their firewood and drops (their time counted) until the
// best build it can make beats the level; a wall stays only where no build the
// hotpot can make by then beats it. It signs in once a day of play (the
// firewood is part of the economy), and watches no rewarded videos: those only
// make the road shorter.
struct BalanceSettings {
    double secondsPerCell = 8;
    double dayMinutes = 30;  // play a day: a sign-in at the start of each
};

struct BalanceCity {
    int32_t cityId = 0;
    int32_t levels = 0;
    int32_t fights = 0;       // distinct monster matches tried (the hardest of each level is reported)
    int32_t walls = 0;        // levels no build the hotpot can make by then beats, farming or not
    double tightestLeft = 1;  // smallest share of the hero's pool left after a won fight
    std::string tightest;
    double minutes = 0;
    double farmMinutes = 0;  // of which walking beaten levels again at walls
};

struct BalanceReport {
    std::vector<std::string> lines;
    std::vector<BalanceCity> cities;
    int32_t walls = 0;
};

// Walks the loaded tables' cities in the order a player opens them with the game's own hero,
// effects, monsters and fight rule, on a simulated player of its own: the
// current player of GameNetwork is neither read nor changed.
BalanceReport RunBalance(const BalanceSettings& settings = {});

}  // namespace tv::checkdata
