#include "game/adventure/FightRewards.h"

#include <stdexcept>
#include <vector>

#include "game/core/GameNetwork.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Inventory.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"

namespace {

struct ItemEntry {
    std::string id;
    std::string count;
};

ItemEntry readEntry(const std::string& entry, const TolvaneCityLv& level, const char* field) {
    auto parts = CommonUtil::Split2(entry);
    if (parts.size() < 2) {
        throw tv::engine::DataError("tolvane_city_lv " + std::to_string(level.cityId) + "-" +
                                    std::to_string(level.num) + " " + field + ": entry \"" + entry +
                                    "\" has no count");
    }
    return {parts[0], parts[1]};
}

// Draws one entry of a reward list, pays it and appends its description.
void payOne(const std::string& list, const TolvaneCityLv& level, const char* field, std::string& text) {
    auto entries = CommonUtil::Split1(list);
    const std::string& drawn = entries[CommonUtil::random(0, static_cast<int32_t>(entries.size()))];
    ItemEntry entry = readEntry(drawn, level, field);
    std::string what = std::string("tolvane_city_lv ") + field;
    const TolvaneItem* item = nullptr;
    if (!TolvaneItemUtils::getItem(tv::engine::parseInt32(entry.id, what), item)) return;
    text += "【" + item->name + "+" + entry.count + "】";
    if (GameNetwork::Player)
        GrantItem(*GameNetwork::Player, *item, tv::engine::parseInt32(entry.count, what));
}

void describeAll(const std::string& list, const TolvaneCityLv& level, const char* field, std::string& text) {
    for (const auto& raw : CommonUtil::Split1(list)) {
        ItemEntry entry = readEntry(raw, level, field);
        const TolvaneItem* item = nullptr;
        if (!TolvaneItemUtils::getItem(
                tv::engine::parseInt32(entry.id, std::string("tolvane_city_lv ") + field), item)) {
            continue;
        }
        text += "【" + item->name + "+" + entry.count + "】";
    }
}

}  // namespace

std::string FightRewards::FightResult(const Monster& monster) {
    const TolvaneCityLv& level = *monster.tolvaneCityLv;
    std::string text;
    if (level.output_gold != "0") {
        int32_t gold = tv::engine::parseInt32(level.output_gold, "tolvane_city_lv output_gold");
        if (GameNetwork::Player) GameNetwork::Player->baseInfo.Gold += gold;
        text = "柴火:【" + level.output_gold + "】";
    }
    if (level.output_item != "0") {
        text += "道具:";
        payOne(level.output_item, level, "output_item", text);
    }
    if (level.output_item_tt != "0") {
        text += "特殊道具:";
        payOne(level.output_item_tt, level, "output_item_tt", text);
    }
    return text;
}

std::string FightRewards::TeShuResult(const Monster& monster) {
    const TolvaneCityLv& level = *monster.tolvaneCityLv;
    std::string text;
    if (level.output_item != "0") {
        text = "道具:";
        describeAll(level.output_item, level, "output_item", text);
    }
    if (level.output_item_tt != "0") {
        text += "特殊道具:";
        describeAll(level.output_item_tt, level, "output_item_tt", text);
    }
    return text;
}
