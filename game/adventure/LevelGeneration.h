#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TolvaneRecords.h"
#include "game/player/CityFightMemory.h"

class Player;

// The four counts of a level row's eventCount "a,b,c,d".
struct EventCounts {
    int32_t normal = 0;  // a
    int32_t elite = 0;   // b
    int32_t boss = 0;    // c
    int32_t events = 0;  // d
    int32_t total() const { return normal + elite + boss + events; }
};

// Rolls the boards of a city's levels when the player enters the city. Nothing
// here touches a screen: the city list calls CreateCity, then opens the board.
//
// A level is rolled into a cell code first, entries joined by "|": an event
// entry "2,<index into the event pool>", a monster entry "1,<rank>,<id as the
// group writes it>" (rank 1 normal, 2 elite, 3 boss), e.g. 2,5|1,1,201|1,3,210.
// The draws come in a fixed order so a seeded run repeats exactly: levels in
// table order; within a level the d event draws, then the a normal, b elite and
// c boss draws, each with the engine's uniform random (CommonUtil::random) and
// with replacement (an id written twice in a group is twice as likely).
class LevelGeneration {
public:
    // Parses eventCount. Fewer than four fields, a field that is not a 32-bit
    // integer, or a negative count is a table error (tv::engine::DataError
    // naming the level).
    static EventCounts Counts(const TolvaneCityLv& level);

    // The cell code of one level, drawn now; eventPoolSize is the number of
    // event-list rows. The three groups are split even when their count is 0.
    // A level whose counts are all 0 has the empty code.
    static std::string CellCode(const TolvaneCityLv& level, int32_t eventPoolSize);

    // One cell from one cell-code entry: "1,rank,id" makes Monster(id, rank,
    // &level) in a monster cell, "2,index" an event cell holding eventList[index]
    // (the row itself, not the index). Any other first field yields null. A
    // monster entry without rank and id, an event entry without an index, a field
    // that is not a number or an index outside eventList is a DataError.
    static std::shared_ptr<CityFight> cityFightCreated(std::string_view data, const TolvaneCityLv& level,
                                                       const std::vector<const TolvaneEventlist*>& eventList);

    // Draws one level and makes its cells: events first, then normal monsters,
    // elites and bosses, each kind in draw order. A level whose four counts are
    // all 0 gets an empty list (its board shows no cell).
    static CityFightMemory::CellList CreateLevel(const TolvaneCityLv& level,
                                                 const std::vector<const TolvaneEventlist*>& eventList);

    // Rolls every level of city `cityId` in table order and stores each list in
    // player.cityFightMemory under the level's num, replacing what was stored
    // there (lists under numbers this city does not have stay, unseen). Returns
    // false, storing nothing, when the city has no level rows.
    static bool CreateCity(Player& player, int32_t cityId);
    // The same for the current player; throws std::logic_error when there is none.
    static bool CreateCity(int32_t cityId);
};
