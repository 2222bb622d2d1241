#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/TolvaneRecords.h"

class Player;

namespace tv::savecrash {

// The seven stored texts of one save, in the order of DBUtils::PlayerKeys.
using SaveTexts = std::array<std::string, 7>;

// What a day of play draws on, taken once from the loaded tables.
struct DayContent {
    struct Level {
        const TolvaneCity* city = nullptr;  // null when the city table lacks the level's city
        const TolvaneCityLv* row = nullptr;
        int32_t cityLevels = 0;  // how many levels the city has; its last level has this number
        int32_t monsterId = 0;   // the first monster of the level's group
    };
    std::vector<Level> levels;                  // every level, cities in table order
    std::vector<const TolvaneItem*> equipment;  // the wearable items (types 1 to 3), one effect each

    // Throws std::runtime_error when the tables lack what a day needs: a level
    // with a monster the monster table has, a piece of equipment, the sign-in
    // days, the hero put in play at a start.
    static DayContent FromTables();
};

// Starts the game on the process's store as the entry behaviour does: the
// saved player loaded (a damaged save kept aside first), or a new one on an
// empty store. The player is made current, and returned.
std::shared_ptr<Player> StartGame();

// The day a save holds. It is kept in the record's firecracker count, a number
// no rule of the game spends yet; a first start leaves it 0.
int64_t DayOf(const Player& player);

// Plays day `day` on the player, short of the 20-second tick that ends it (the
// idle grant and the save): signs in the next day of the cycle, wears the day's
// piece of equipment, takes on a recruit (the roster keeps the last three),
// fights the day's level with the hero in play, paid by the game's own rules
// when won, and counts a cell of that level, which opens its exits and on a
// city's last level clears the city.
//
// The shipped maps run out of levels to open and cities to clear within the
// first lap, and a key that stops changing could come from an older save
// without anyone seeing it. So each day also moves one marker entry in each of
// the two map keys, under a city id past the tables, which the loader keeps as
// it keeps any id the tables lack.
//
// The outcome is a function of the player's saved state and the day alone (the
// reward draw is seeded with the day), so a copy loaded from the same save and
// played the same days writes the same texts. Returns true when the fight was
// won.
bool PlayDay(Player& player, int64_t day, const DayContent& content);

// The texts DBUtils::cd writes for the player, taken through a new in-memory
// store, which stays installed as the process's store.
SaveTexts TextsOf(const Player& player);

// The short date text of a day: day 1 is 2026/1/1.
std::string DateOfDay(int64_t day);

}  // namespace tv::savecrash
