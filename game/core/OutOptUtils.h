#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Player;
struct TolvaneItem;

// The local handlers of the requests: where a player comes into being (loaded
// from the save or new with its starting values and one hero per hero row), and
// the idle-resource grant that the 20-second tick runs.
//
// A save that fails to load is never played on or written over: the stored
// values are copied to a backup first, then a new game starts and a notice says
// so (SaveRecovery). A save that loads but leaves entries out is backed up the
// same way before the loaded player plays on, and a notice says so too.
class OutOptUtils {
public:
    static void HandleGameStart();
    static void HandleCreatePlayer(const std::string& pid, int32_t type, const std::string& name);
    static void HandleGetPlayer();
    // Grants every resource row's items to the player's inventory, then fires
    // PACK_SHOW (page 4) and MESSAGE_SYSTEM_FIGHT.
    static void HandleResoureCreanted(Player& player);
    // The same for the current player; nothing at all while there is none.
    static void HandleResoureCreanted();
    // The grant itself, `times` over at once (time away pays many ticks in one
    // go): every resource row's amount × times, no messages fired. Returns
    // each item paid with its count, in the table's order.
    static std::vector<std::pair<const TolvaneItem*, int64_t>> GrantIdle(Player& player, int64_t times);
};
