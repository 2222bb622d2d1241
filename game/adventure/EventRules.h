#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/data/TolvaneRecords.h"

class Monster;
class Player;
struct CityRun;

// What choosing an event option does. The kind is field 0 of the option's
// eventOpt ("|" fields): "1" fight, "2" find, "3" leave; any other kind, and a
// fight whose rank is not 1, 2 or 3, does nothing (Nothing): no message is
// fired and the list stays open. Every other kind closes the list after its
// message and counts exactly one cell (a fight through the board's fight, won or
// lost; find and leave through OnEventShow).
enum class EventOptionKind { Nothing, Fight, Find, Leave };

struct EventOptionResult {
    EventOptionKind kind = EventOptionKind::Nothing;
    // Fight: the monster called up, to be fought at once (MONSTER_SHOW [monster]).
    std::shared_ptr<::Monster> monster;
    // Find: the option's whole eventOpt; Leave: "0". The text EVENT_SHOW carries
    // to the board (EVENT_SHOW [event row, outcome]).
    std::string outcome;
    // Whether the list closes (after the message is fired).
    bool closesList() const { return kind != EventOptionKind::Nothing; }
};

// What the board does with an outcome text: the message line, what was given,
// and whether the visit ended (the city is cleared: the board opens the city
// list and closes itself). The cell is always counted.
struct EventOutcome {
    std::string message;                // "点击事件成功:" + description
    std::string description;            // "触发获得道具【name+count】", "触发获得道具", "" or "安全离开"
    const TolvaneItem* item = nullptr;  // the item given; null when nothing was given
    int32_t count = 0;                  // how many of it
    bool cityCleared = false;
};

// The rules of an event's options, without the event list or the board.
class EventRules {
public:
    // Choosing `option` on level (cityId, currNum). When that level has no row,
    // nothing happens (Nothing). A fight draws its monster from the level's
    // monster_group, elite_group or boss_group by rank (field 1) with the engine's
    // uniform random and logs "monsterId===<id>".
    static EventOptionResult OnOptClick(int32_t cityId, int32_t currNum, const TolvaneEvent& option);

    // What `option` does by its table row alone, before it is chosen: the kind
    // OnOptClick gives it on a level that has a row (a fight needs rank 1, 2
    // or 3). Draws nothing and logs nothing; the event list marks fights by it.
    static EventOptionKind KindOf(const TolvaneEvent& option);

    // Applies an outcome text on the board. "0" (leave): nothing is given and the
    // description is empty. A text whose kind is "3" is a safe departure
    // ("安全离开"). Otherwise it is a find option's eventOpt: one entry after the
    // kind is drawn with CommonUtil::random(1, fields), so the kind itself is never
    // drawn; an item in the item table is given to `player` (the held count raised,
    // or a new inventory entry) and described, an unknown item gives nothing.
    // Then one cell is counted on `run` (CountResolvedCell: exits opened when the
    // level is done, the city cleared on its last level). A find without an
    // entry, or an entry without a count, is a table error (tv::engine::DataError).
    static EventOutcome OnEventShow(Player& player, CityRun& run, const std::string& outcome);

    // "您捡到了:" followed by "<name>【count】" for each resource row whose item is
    // in the item table, in table order: the message line after the idle grant.
    static std::string PickedUpText();
};
