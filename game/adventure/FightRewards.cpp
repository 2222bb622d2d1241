/*
 * Turns the reward columns of a monster's level row into payment and message text. Both
 * FightResult overloads end in Pay, which credits firewood and then has payOne draw one entry from
 * each item list. TeShuResult reads the same two lists but describes all their entries and changes
 * no player. Both ways go through describeEntry, so an item is worded alike whether it is paid or
 * only announced.
 */
#include "game/adventure/FightRewards.h"

#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Inventory.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/number_text.h"

namespace {

std::string entryWhat(const TolvaneCityLv& level, const char* field, const std::string& entry) {
    return fmt::format("tolvane_city_lv {}-{} {} entry \"{}\"", level.cityId, level.num, field, entry);
}

// One entry "itemId,count" of a level's reward list. When the item is in the
// item table, appends "【name+count】" (the count as written) and returns the
// row; otherwise appends nothing and returns null.
const TolvaneItem* describeEntry(const std::string& entry, const std::vector<std::string>& parts,
                                 const TolvaneCityLv& level, const char* field, std::string& text) {
    // Checked before parts[0] and parts[1] are read; the message quotes the entry with its city,
    // level and column so the bad row can be found.
    if (parts.size() < 2)
        throw tv::engine::DataError(entryWhat(level, field, entry) + ": expected itemId,count");
    const TolvaneItem* item = nullptr;
    if (!TolvaneItemUtils::getItem(tv::engine::parseInt32(parts[0], entryWhat(level, field, entry)), item)) {
        return nullptr;
    }
    text += "【" + item->name + "+" + parts[1] + "】";
    return item;
}

// Draws one entry of a reward list, pays it and appends its description.
void payOne(Player& player, const std::string& list, const TolvaneCityLv& level, const char* field,
            FightPay& pay) {
    auto entries = CommonUtil::Split1(list);
    // The exclusive upper bound keeps the index inside the list: two entries give 0 or 1. The
    // reference points into entries, which therefore has to stay alive until the end of the
    // function.
    const std::string& drawn = entries[CommonUtil::random(0, static_cast<int32_t>(entries.size()))];
    auto parts = CommonUtil::Split2(drawn);
    // The text is appended inside this condition; a null result means an unknown item, so nothing
    // is granted or added to drops, and no second entry is drawn in its place.
    if (const TolvaneItem* item = describeEntry(drawn, parts, level, field, pay.text)) {
        const int32_t count = tv::engine::parseInt32(parts[1], entryWhat(level, field, drawn));
        GrantItem(player, *item, count);
        pay.drops.push_back({item, count});
    }
}

// Uses no random draw, so showing the possible drops does not shift the sequence that later draws
// take.
void describeAll(const std::string& list, const TolvaneCityLv& level, const char* field, std::string& text) {
    for (const auto& entry : CommonUtil::Split1(list))
        describeEntry(entry, CommonUtil::Split2(entry), level, field, text);
}

}  // namespace

std::string FightRewards::FightResult(const Monster& monster) {
    // Paying nobody while the text says it was paid would be a silent loss.
    if (!GameNetwork::Player) throw std::logic_error("FightResult: there is no current player to pay");
    return FightResult(*GameNetwork::Player, monster);
}

std::string FightRewards::FightResult(Player& player, const Monster& monster) {
    return Pay(player, monster).text;
}

// The monster must carry a level row, as the pointer is followed unchecked. With output_gold "10",
// output_item "101,1|102,2" and no special item, drawing index 1 credits 10 firewood and two of
// item 102, and drops holds two records in that order.
FightPay FightRewards::Pay(Player& player, const Monster& monster) {
    const TolvaneCityLv& level = *monster.tolvaneCityLv;
    FightPay pay;
    // A column holding exactly "0" means no reward of that sort: its label is left out too, and
    // for the item lists no draw is made.
    if (level.output_gold != "0") {
        const int32_t gold = tv::engine::parseInt32(
            level.output_gold, fmt::format("tolvane_city_lv {}-{} output_gold", level.cityId, level.num));
        player.baseInfo.Gold += gold;
        // The balance and the earned total are raised by the same amount; a new source of firewood
        // here needs both.
        player.stats.CountEarned(gold);
        pay.text = "柴火:【" + level.output_gold + "】";
        pay.drops.push_back({nullptr, gold});
    }
    if (level.output_item != "0") {
        // Written before the draw, which is why the label remains when the drawn item is unknown.
        pay.text += "道具:";
        payOne(player, level.output_item, level, "output_item", pay);
    }
    if (level.output_item_tt != "0") {
        pay.text += "特殊道具:";
        payOne(player, level.output_item_tt, level, "output_item_tt", pay);
    }
    return pay;
}

std::string FightRewards::TeShuResult(const Monster& monster) {
    const TolvaneCityLv& level = *monster.tolvaneCityLv;
    std::string text;
    if (level.output_item != "0") {
        text = "道具:";
        describeAll(level.output_item, level, "output_item", text);
    }
    if (level.output_item_tt != "0") {
        // Appended, not assigned, because the ordinary items may already be in the text.
        text += "特殊道具:";
        describeAll(level.output_item_tt, level, "output_item_tt", text);
    }
    return text;
}
