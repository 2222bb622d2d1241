/*
 * Carries out an event option in two steps, keeping no state of its own. OnOptClick reads the
 * option's text and returns a monster ready to fight or an outcome text. That text is what
 * OnEventShow later takes to draw an item, give it to the player and count the cell on the run.
 * KindOf sorts options by the same tests without drawing, so the two must change together.
 * PickedUpText stands apart and only builds a message from the resource table.
 */
#include "game/adventure/EventRules.h"

#include <fmt/format.h>

#include "game/adventure/CityRun.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Inventory.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"

namespace {

std::string optionWhat(const std::string& eventOpt) { return "tolvane_event eventOpt \"" + eventOpt + "\""; }

}  // namespace

EventOptionKind EventRules::KindOf(const TolvaneEvent& option) {
    const auto fields = CommonUtil::Split1(option.eventOpt);
    const std::string& kind = fields[0];
    if (kind == "1") {
        // A fight without a rank field gets an empty rank, which matches none of the three and
        // ends as Nothing instead of reading past the fields.
        const std::string rank = fields.size() > 1 ? fields[1] : std::string();
        return rank == "1" || rank == "2" || rank == "3" ? EventOptionKind::Fight : EventOptionKind::Nothing;
    }
    if (kind == "2") return EventOptionKind::Find;
    if (kind == "3") return EventOptionKind::Leave;
    return EventOptionKind::Nothing;
}

EventOptionResult EventRules::OnOptClick(int32_t cityId, int32_t currNum, const TolvaneEvent& option) {
    EventOptionResult result;
    const TolvaneCityLv* level = nullptr;
    if (!TolvaneCityLvUtils::getCityLv(cityId, currNum, level) || level == nullptr) return result;
    const auto fields = CommonUtil::Split1(option.eventOpt);
    const std::string& kind = fields[0];
    if (kind == "1") {
        const std::string rank = fields.size() > 1 ? fields[1] : std::string();
        // Rank selects one of the level's three lists by address, so null can mean that no rank
        // matched.
        const std::string* group = rank == "1"   ? &level->monster_group
                                   : rank == "2" ? &level->elite_group
                                   : rank == "3" ? &level->boss_group
                                                 : nullptr;
        // A rank the table should not hold calls nothing up; the list stays open.
        if (group == nullptr) return result;
        const auto ids = CommonUtil::Split2(*group);
        // The upper bound of random is exclusive: for the group "201,202,203" it gives 0, 1 or 2,
        // so the index stays inside ids.
        const std::string& id = ids[static_cast<size_t>(CommonUtil::random(0, static_cast<int32_t>(ids.size())))];
        tv::engine::logf("monsterId==={}", id);
        const std::string what = optionWhat(option.eventOpt) + " monster \"" + id + "\"";
        result.monster = std::make_shared<Monster>(tv::engine::parseInt32(id, what),
                                                   tv::engine::parseInt32(rank, what), level);
        result.kind = EventOptionKind::Fight;
    } else if (kind == "2") {
        result.kind = EventOptionKind::Find;
        // The kind field stays in the text because OnEventShow tests field 0 and draws its entry
        // from field 1 on.
        result.outcome = option.eventOpt;
    } else if (kind == "3") {
        result.kind = EventOptionKind::Leave;
        // With "0", OnEventShow skips the whole grant block and goes straight to counting the
        // cell.
        result.outcome = "0";
    }
    return result;
}

// For "2|101,3|102,1" there are three fields, so random(1, 3) gives 1 or 2; drawing 1 picks
// "101,3" and grants three of item 101. The entry and its count are parsed before GrantItem and
// CountResolvedCell run, so a malformed entry throws with neither player nor run changed.
EventOutcome EventRules::OnEventShow(Player& player, CityRun& run, const std::string& outcome) {
    EventOutcome result;
    if (outcome != "0") {
        const auto fields = CommonUtil::Split1(outcome);
        if (fields[0] == "3") {
            result.description = "安全离开";
        } else {
            if (fields.size() < 2) throw tv::engine::DataError(optionWhat(outcome) + ": a find without an entry");
            // Field 0 is the kind; the draw starts at 1 so the kind is never taken for an item.
            const std::string& drawn =
                fields[static_cast<size_t>(CommonUtil::random(1, static_cast<int32_t>(fields.size())))];
            tv::engine::logf("_eventOpt={},eventOpt[radm]={}", outcome, drawn);
            const auto parts = CommonUtil::Split2(drawn);
            const std::string what = optionWhat(outcome) + " entry \"" + drawn + "\"";
            if (parts.size() < 2) throw tv::engine::DataError(what + ": expected itemId,count");
            const TolvaneItem* item = nullptr;
            // Set before the lookup, so an item id the table lacks still leaves this text, with no
            // name or count after it.
            result.description = "触发获得道具";
            if (TolvaneItemUtils::getItem(tv::engine::parseInt32(parts[0], what), item) && item != nullptr) {
                const int32_t count = tv::engine::parseInt32(parts[1], what);
                result.description += "【" + item->name + "+" + parts[1] + "】";
                GrantItem(player, *item, count);
                result.item = item;
                result.count = count;
            }
        }
    }
    result.message = "点击事件成功:" + result.description;
    // Outside the branches above, so leaving or drawing an unknown item uses up a cell just as a
    // find does.
    result.cityCleared = run.CountResolvedCell(player);
    // Logged after the count, so the numbers show the run as CountResolvedCell left it; a run
    // without a city is looked up under id 0.
    tv::engine::logf("currNumOK={},currNum={},currCount={},_eventOpt={},isMap={}", run.currNumOK, run.currNum,
                     run.currCount, outcome,
                     player.fightMapCityMemory.IsMap(run.tolvaneCity != nullptr ? run.tolvaneCity->id : 0,
                                                     run.currNum));
    return result;
}

std::string EventRules::PickedUpText() {
    std::string text = "您捡到了:";
    for (const TolvaneResource* resource : TolvaneResourceUtils::getList()) {
        const auto parts = CommonUtil::Split2(resource->itemId);
        const std::string what = fmt::format("tolvane_resource {} itemId \"{}\"", resource->id, resource->itemId);
        if (parts.size() < 2) throw tv::engine::DataError(what + ": expected itemId,count");
        const TolvaneItem* item = nullptr;
        // An unknown item is skipped before its count is parsed, so only the count of a listed
        // item has to be a number.
        if (!TolvaneItemUtils::getItem(tv::engine::parseInt32(parts[0], what), item) || item == nullptr) continue;
        text += item->name + "【" + std::to_string(tv::engine::parseInt32(parts[1], what)) + "】";
    }
    return text;
}
