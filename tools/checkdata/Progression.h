#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/data/DataChecker.h"

class Hero;

// Rules over the road through the cities rather than over single rows: when
// each material can first be had, whether the hotpot's gear arrives in time to
// matter, and whether each city's lord can be beaten with what the hotpot makes
// by then. They build the game's own hero, monsters and fight on a player of
// their own, over the loaded tables.
namespace tv::checkdata {

// The cities in the order a player opens them: a city comes after every city
// its unlock names (by id among cities that open at the same step).
std::vector<int32_t> CityOrder();

// A build: the item worn in each slot (weapon, shield, ring), 0 for none.
using Build = std::array<int32_t, 3>;

// The hero in play wearing a build, made by the game on a player of the
// check's own (the current player is neither read nor changed).
std::unique_ptr<Hero> HeroWearing(const Build& worn);

// The wearables (types 1..3) among `items`, by slot, in id order.
std::array<std::vector<int32_t>, 3> WearablesBySlot(const std::set<int32_t>& items);

// Per city of CityOrder, the items a player can hold by the end of it: the
// drops of its levels and of the cities before, every event find and the idle
// grant (events and idle resources come anywhere), and what recipes make from
// those (a fixed point). Items of a city a player has not reached count only
// from that city on.
std::vector<std::set<int32_t>> ObtainableByCity(const std::vector<int32_t>& order);

// A gear recipe arrives too late when, in the first city where all its
// ingredients can be had, the hotpot could already make from the earlier
// cities' materials an item of the same slot that is at least as good in
// attack, defence and hit points, worn alone: when it can first be made it is
// never an upgrade, so its ingredients come after it was needed. One error per
// such recipe, at its inMelt.
std::vector<DataProblem> CheckRecipeTiming();

// The lord audit: for each city's last level, every build (per slot one item
// the hotpot can make by the end of that city, or nothing) is fought against
// every monster of the last level's boss group with the game's own fight
// rule. Fewer than two winning builds is an error (the lord has one answer at
// most); the lines also say how many of the top builds (every slot's items
// that no other makeable item of the slot is at least as good as) lose.
struct LordAudit {
    std::vector<DataProblem> problems;
    std::vector<std::string> lines;
};
LordAudit AuditLords();

}  // namespace tv::checkdata
