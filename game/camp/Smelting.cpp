#include "game/camp/Smelting.h"

#include <memory>
#include <utility>

#include <tsl/ordered_map.h>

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

SmeltResult SmeltOne(Player& player, const TolvaneRongLianHuoGuo& recipe) {
    // The screen never lists a recipe whose output the item table lacks; one
    // reached otherwise is refused before anything is taken, so ingredients
    // are never spent for nothing.
    const TolvaneItem* output = nullptr;
    if (!TolvaneItemUtils::getItem(recipe.itemId, output)) return {};

    // Needs summed per item, in the order each item first appears. Checking
    // each pair on its own against the full count would let a recipe that
    // names one item twice (2 and 2, with 3 held) pass and then take 4.
    struct Need {
        const TolvaneItem* item = nullptr;
        int64_t count = 0;
    };
    tsl::ordered_map<int32_t, Need> needs;
    for (const MeltPair& pair : MeltPairs(recipe)) {
        const TolvaneItem* item = nullptr;
        if (!TolvaneItemUtils::getItem(pair.itemId, item)) continue;  // unknown ids are ignored
        Need& need = needs[pair.itemId];
        need.item = item;
        need.count += pair.count;
    }

    SmeltResult result;
    bool enough = true;
    for (const auto& [id, need] : needs) {
        std::shared_ptr<ItemEffect> held;
        if (!player.cityItemEffectMemory.Get(id, held) || held->count < need.count) {
            result.notice += need.item->name + "数量不够 ";
            enough = false;
        }
    }
    if (player.baseInfo.Gold < recipe.price) {
        result.notice += "柴火数量不够 ";
        return result;
    }
    if (!enough) return result;

    for (const auto& [id, need] : needs) {
        std::shared_ptr<ItemEffect> held;
        if (!player.cityItemEffectMemory.Get(id, held)) continue;
        const int64_t left = held->count - need.count;
        if (left < 1) {
            player.cityItemEffectMemory.Remove(id);
        } else {
            held->count = static_cast<int32_t>(left);
            player.cityItemEffectMemory.Add(held);
        }
    }
    GrantItem(player, *output, 1);
    player.baseInfo.Gold -= recipe.price;
    player.stats.CountSmelt(recipe.price);
    result.smelted = true;
    result.notice = recipe.name + "熔炼成功";
    return result;
}

}  // namespace Smelting
