#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/TolvaneRecords.h"

class Player;

// The smelting hotpot's rules: which recipes a tab lists, what a recipe needs,
// and smelting one unit of a recipe over a player's inventory and firewood.
// The hotpot's panel only shows what these answer.
namespace Smelting {

// One ingredient of a recipe's "id,count|id,count" list, as written: the
// count text is shown as it stands, the number is what is taken.
struct MeltPair {
    int32_t itemId = 0;
    int32_t count = 0;
    std::string countText;
};

// The recipe's ingredient pairs in the order written. A pair that is not two
// numbers throws tv::engine::DataError naming the recipe.
std::vector<MeltPair> MeltPairs(const TolvaneRongLianHuoGuo& recipe);

// The recipes of one tab (the output item's type), in the smelting table's
// order, leaving out any whose output item the item table does not have: such
// a recipe could never be smelted from the screen.
std::vector<const TolvaneRongLianHuoGuo*> RecipesOfType(int32_t type);

// What one smelt of a recipe needs of an item (the total of its pairs) and
// what the player holds of it.
struct Need {
    const TolvaneItem* item = nullptr;
    int64_t needed = 0;
    int64_t held = 0;
    bool enough() const { return held >= needed; }
};

// The check SmeltOne makes before it changes anything, on its own: every
// known ingredient in the order the recipe first names it, and whether the
// firewood covers the price. The hotpot marks chips and buttons from it, so
// what it shows as short is exactly what a tap would refuse.
struct Check {
    std::vector<Need> needs;
    bool firewoodEnough = false;
    bool affordable() const;
    // The held and needed counts of an item, or null when the recipe does not use it.
    const Need* of(int32_t itemId) const;
};
Check CheckRecipe(const Player& player, const TolvaneRongLianHuoGuo& recipe);

struct SmeltResult {
    bool smelted = false;
    // The floating notice: every short ingredient's name and "数量不够 ", then
    // "柴火数量不够 " when firewood is short; or the recipe's name and "熔炼成功".
    std::string notice;
};

// Smelts one unit: checks the ingredients and the price first and changes
// nothing when anything is short; otherwise takes the ingredients (an entry
// left below 1 leaves the inventory), grants one of the output item and takes
// the price from the firewood (BaseInfo.Gold). Ingredient ids the item table
// does not know are ignored. An item named in several pairs is checked by the
// total of all its pairs, so a recipe never takes more than the player holds.
// Worn items are not touched: a worn item used up here stays worn. A recipe
// whose output the item table lacks is refused (not smelted, no notice).
SmeltResult SmeltOne(Player& player, const TolvaneRongLianHuoGuo& recipe);

}  // namespace Smelting
