/*
 * Reads recipes, checks them against a player and carries out a smelt. MeltPairs parses the
 * ingredient text, CheckRecipe sums it per item beside what is held, and SmeltOne acts only on
 * that check. The inventory and firewood change in SmeltOne alone, after its last refusal.
 */
#include "game/camp/Smelting.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"

namespace Smelting {

std::vector<MeltPair> MeltPairs(const TolvaneRongLianHuoGuo& recipe) {
    const std::string what = "tolvane_ronglianhuoguo " + std::to_string(recipe.id) + ": inMelt";
    std::vector<MeltPair> pairs;
    for (const std::string& entry : CommonUtil::Split1(recipe.inMelt)) {
        std::vector<std::string> parts = CommonUtil::Split2(entry);
        // An entry such as "12" throws, with the recipe's id in the message; parts after the
        // second are ignored.
        if (parts.size() < 2) throw tv::engine::DataError(what + ": \"" + entry + "\" has no count");
        MeltPair pair;
        pair.itemId = tv::engine::parseInt32(parts[0], what);
        pair.count = tv::engine::parseInt32(parts[1], what);
        pair.countText = parts[1];
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

std::vector<const TolvaneRongLianHuoGuo*> RecipesOfType(int32_t type) {
    std::vector<const TolvaneRongLianHuoGuo*> out;
    for (const TolvaneRongLianHuoGuo* recipe : TolvaneRongLianHuoGuoUtils::getList()) {
        const TolvaneItem* output = nullptr;
        if (recipe->type == type && TolvaneItemUtils::getItem(recipe->itemId, output)) out.push_back(recipe);
    }
    return out;
}

// A recipe without known ingredients depends on the firewood alone.
bool Check::affordable() const {
    if (!firewoodEnough) return false;
    for (const Need& need : needs)
        if (!need.enough()) return false;
    return true;
}

// The pointer leads into needs, so it is good only while this Check lives and the vector is
// unchanged.
const Need* Check::of(int32_t itemId) const {
    for (const Need& need : needs)
        if (need.item->id == itemId) return &need;
    return nullptr;
}

Check CheckRecipe(const Player& player, const TolvaneRongLianHuoGuo& recipe) {
    // Needs summed per item, in the order each item first appears. Checking
    // each pair on its own against the full count would let a recipe that
    // names one item twice (2 and 2, with 3 held) pass and then take 4.
    Check check;
    for (const MeltPair& pair : MeltPairs(recipe)) {
        const TolvaneItem* item = nullptr;
        if (!TolvaneItemUtils::getItem(pair.itemId, item)) continue;  // unknown ids are ignored
        auto found = std::find_if(check.needs.begin(), check.needs.end(),
                                  [&](const Need& n) { return n.item->id == pair.itemId; });
        Need* need = found == check.needs.end() ? nullptr : &*found;
        if (!need) {
            check.needs.push_back(Need{item, 0, 0});
            // Taken again after push_back, which may move the elements and leave older pointers
            // dangling; need is therefore never carried from one pair to the next.
            need = &check.needs.back();
            std::shared_ptr<ItemEffect> held;
            // The held count is read once, when the item first appears, and stays 0 if the
            // inventory has no entry.
            if (player.cityItemEffectMemory.Get(pair.itemId, held)) need->held = held->count;
        }
        need->needed += pair.count;
    }
    check.firewoodEnough = player.baseInfo.Gold >= recipe.price;
    return check;
}

SmeltResult SmeltOne(Player& player, const TolvaneRongLianHuoGuo& recipe) {
    // The screen never lists a recipe whose output the item table lacks; one
    // reached otherwise is refused before anything is taken, so ingredients
    // are never spent for nothing.
    const TolvaneItem* output = nullptr;
    if (!TolvaneItemUtils::getItem(recipe.itemId, output)) return {};

    const Check check = CheckRecipe(player, recipe);
    SmeltResult result;
    // All short ingredients are gathered before any return, so one notice names everything that is
    // lacking.
    for (const Need& need : check.needs)
        if (!need.enough()) result.notice += need.item->name + "数量不够 ";
    if (!check.firewoodEnough) {
        result.notice += "柴火数量不够 ";
        return result;
    }
    // Firewood suffices here, so this stops on a short ingredient, with the notice already filled.
    if (!check.affordable()) return result;

    for (const Need& need : check.needs) {
        const int32_t id = need.item->id;
        std::shared_ptr<ItemEffect> held;
        if (!player.cityItemEffectMemory.Get(id, held)) continue;
        const int64_t left = held->count - need.needed;
        // Holding 5 and needing 5 leaves 0 and removes the entry; holding 6 leaves 1 and keeps it.
        if (left < 1) {
            player.cityItemEffectMemory.Remove(id);
        } else {
            held->count = static_cast<int32_t>(left);
            player.cityItemEffectMemory.Add(held);
        }
    }
    // Granted after the taking, so a recipe that yields one of its own ingredients cannot consume
    // the new unit.
    GrantItem(player, *output, 1);
    // The check found Gold at least equal to the price, so this does not go below zero.
    player.baseInfo.Gold -= recipe.price;
    player.stats.CountSmelt(recipe.price);
    result.smelted = true;
    result.notice = recipe.name + "熔炼成功";
    return result;
}

}  // namespace Smelting
