/*
 * Wearing runs in two phases: the effect group is parsed and described first, then the player is
 * changed. The change itself goes from the effects to the hero's recomputed attributes and then to
 * the worn id, while the two lookups read the same three player fields that ChuanDai writes.
 */
#include "game/camp/WearItem.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/ConfigUtil.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/number_text.h"

std::string WearItem::ChuanDai(Player& player, const ItemEffect& entry) {
    if (entry.tolvaneItem == nullptr) throw std::logic_error("WearItem: the inventory entry has no item row");
    const TolvaneItem& item = *entry.tolvaneItem;
    if (item.effect_group == "0") return {};

    // Everything that can fail is read first, so a bad group or effect row
    // leaves the player as it was.
    const std::string what = fmt::format("item {} effect_group \"{}\"", item.id, item.effect_group);
    const std::string slot = std::to_string(item.type);
    std::vector<std::shared_ptr<HeroEffect>> effects;
    // The row is fetched only to learn that the id exists; what is stored is the slot and the id
    // as text. For an item of type 2 whose group names a known 5 and an unknown 9, the list holds
    // one effect built from "2" and "5".
    for (const std::string& field : CommonUtil::Split2(item.effect_group)) {
        const int32_t id = tv::engine::parseInt32(field, what);
        const TolvaneEffect* row = nullptr;
        if (!TolvaneEffectUtils::getEffect(id, row)) continue;
        effects.push_back(std::make_shared<HeroEffect>(std::vector<std::string>{slot, field}));
    }
    std::string notice = "获得:" + CommonUtil::getEffectInfo(item.effect_group);

    if (effects.empty()) return notice;
    for (auto& effect : effects)
        player.cityEffectMemory.Add(std::move(effect));
    // This has to follow the Adds, because AttributeUpdate works from the player whose effects
    // have just changed. If the hero is not in memory, the item is still recorded as worn.
    std::shared_ptr<Hero> hero;
    if (player.fightHeroMemory.Get(ConfigUtil::zs, hero)) {
        hero->AttributeUpdate(player);
        player.fightHeroMemory.Add(hero);
    }
    // An item of another type has its effects added too, but no worn id is kept, so WornItemId
    // gives 0 for it.
    switch (item.type) {
    case ConfigUtil::weapon: player.zhandou = entry.itemId; break;
    case ConfigUtil::shield: player.fangyu = entry.itemId; break;
    case ConfigUtil::ring: player.hp = entry.itemId; break;
    default: break;
    }
    return notice;
}

std::string WearItem::ChuanDai(const ItemEffect& entry) {
    if (!GameNetwork::Player) throw std::logic_error("WearItem: no current player");
    return ChuanDai(*GameNetwork::Player, entry);
}

int32_t WearItem::WornItemId(const Player& player, int32_t type) {
    switch (type) {
    case ConfigUtil::weapon: return player.zhandou;
    case ConfigUtil::shield: return player.fangyu;
    case ConfigUtil::ring: return player.hp;
    default: return 0;
    }
}

bool WearItem::IsWorn(const Player& player, int32_t itemId) {
    return itemId == player.zhandou || itemId == player.fangyu || itemId == player.hp;
}
