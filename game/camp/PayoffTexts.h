#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/adventure/CityRun.h"

class Player;

// The words of the payoff screens: the clear summary, the ending, the
// statistics page and the city list's "where you left off". They read the
// player, its statistics and the tables and decide nothing; the panels only
// put them in place, so a test reads them without a screen.
namespace PayoffTexts {

// "45秒", "3分20秒", "2小时5分": the longest unit first, two units at most.
std::string Duration(int64_t millis);

// The summary's line of what the clear took: "用时3分20秒 · 战斗45场".
std::string Took(const PlayStats::City& took);
// "【<name>】已解锁" for the first city of the table that this clear opened
// for `player`; empty when it opened none.
std::string NextCity(const Player& player, const CityClear& clear);

// The level the player last stood on in `cityId`: "上次:营地外围·第12层";
// empty when the last city entered is another (or none). A level that is not
// in the table is named by its number.
std::string LastPlayed(const Player& player, int32_t cityId);
// The same with the city's name first, for the statistics page:
// "篝火荒原 · 营地外围·第12层"; empty before any city was entered.
std::string LastPlayedAnywhere(const Player& player);

// The statistics page's rows, in the page's order: (row name, value).
std::vector<std::pair<std::string, std::string>> StatsRows(const Player& player);

// The ending: the text, line by line, and what there is still to do for this
// player (only what the game has: the sign-in days left, hotpot gear not yet
// owned, the cities to fight again).
const std::vector<std::string>& EndingStory();
std::vector<std::string> EndingTodo(const Player& player);

}  // namespace PayoffTexts
