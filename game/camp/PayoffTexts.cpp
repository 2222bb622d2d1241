/*
 * Composes short Chinese texts from the player's state and the tables, afresh on each call and
 * without changing the player. Several functions return an empty string when there is nothing to
 * tell, so callers have to test for it. The longest path is EndingTodo: it collects the gear still
 * missing into a set and hands that to ChaseLine, which asks Smelting::CheckRecipe what is short,
 * so the ending and the hotpot judge a recipe by the same rules.
 */
#include "game/camp/PayoffTexts.h"

#include <memory>
#include <set>

#include "game/camp/Smelting.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/CityUnlock.h"
#include "game/player/Player.h"

namespace PayoffTexts {

std::string Duration(int64_t millis) {
    // Negative times count as zero, and parts of a second are cut off, not rounded: 59999 ms gives
    // "59秒".
    const int64_t seconds = millis > 0 ? millis / 1000 : 0;
    // For 7530 seconds this gives 2 hours, 125 % 60 = 5 minutes and a rest of 30, shown as
    // "2小时5分": once there are hours the seconds are dropped.
    const int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    if (hours > 0) return std::to_string(hours) + "小时" + std::to_string(minutes) + "分";
    if (minutes > 0) return std::to_string(minutes) + "分" + std::to_string(rest) + "秒";
    return std::to_string(rest) + "秒";
}

std::string Took(const PlayStats::City& took) {
    return "用时" + Duration(took.millis) + " · 战斗" + std::to_string(took.fights) + "场";
}

std::string NextCity(const Player& player, const CityClear& clear) {
    if (clear.city == nullptr) return {};
    // The unlock list is split into texts, so the id is compared as text and has to match a whole
    // field; city 1 is not found in "11".
    const std::string id = std::to_string(clear.city->id);
    for (const TolvaneCity* city : TolvaneCityUtils::getList()) {
        // Opened by this city: it names it among its needs and needs nothing more now.
        bool needsThis = false;
        for (const std::string& field : CommonUtil::Split2(city->unlock)) needsThis = needsThis || field == id;
        // The player is judged as he stands now, so the clear has to be recorded in him before
        // this is called. The first match in table order ends the search.
        if (needsThis && isCityUnlock(player, city->unlock)) return "【" + city->name + "】已解锁";
    }
    return {};
}

namespace {

std::string levelName(int32_t cityId, int32_t level) {
    const TolvaneCityLv* row = nullptr;
    // The row's own number is compared as well, so a row of some other level never lends its name.
    if (TolvaneCityLvUtils::getCityLv(cityId, level, row) && row != nullptr && row->num == level && !row->name.empty())
        return row->name;
    return "第" + std::to_string(level) + "层";
}

}  // namespace

std::string LastPlayed(const Player& player, int32_t cityId) {
    const PlayStats& stats = player.stats;
    // A lastCityId of 0 means no city was entered yet; testing it first keeps a cityId of 0 from
    // matching.
    if (stats.lastCityId == 0 || stats.lastCityId != cityId) return {};
    return "上次:" + levelName(cityId, stats.lastLevel);
}

std::string LastPlayedAnywhere(const Player& player) {
    const PlayStats& stats = player.stats;
    if (stats.lastCityId == 0) return {};
    const TolvaneCity* city = nullptr;
    // A city the table lacks leaves the name empty, and the text is then the level alone, without
    // the dot.
    const std::string name = TolvaneCityUtils::getCity(stats.lastCityId, city) ? city->name : std::string();
    return (name.empty() ? std::string() : name + " · ") + levelName(stats.lastCityId, stats.lastLevel);
}

std::vector<std::pair<std::string, std::string>> StatsRows(const Player& player) {
    const PlayStats& s = player.stats;
    int64_t cleared = 0;
    // Counts distinct cities, each once however often it was cleared.
    for (const auto& [id, city] : s.cities) cleared += city.clears > 0;
    std::string cities = std::to_string(cleared) + "座";
    // The total is added only when some city was cleared again: 3 cities and 5 clears read
    // "3座(共5次)".
    if (s.citiesCleared > cleared) cities += "(共" + std::to_string(s.citiesCleared) + "次)";
    return {{"won", std::to_string(s.fightsWon) + "场"},
            {"lost", std::to_string(s.fightsLost) + "场"},
            {"earned", std::to_string(s.firewoodEarned)},
            {"spent", std::to_string(s.firewoodSpent)},
            {"smelted", std::to_string(s.itemsSmelted) + "件"},
            {"signed", std::to_string(s.daysSigned) + "天"},
            {"cleared", cities},
            {"played", Duration(s.playedMillis)}};
}

const std::vector<std::string>& EndingStory() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> story{
        "夜深了，篝火还亮着。",
        "荒原、古镇和深渊，都已落在身后。",
        "一路拾来的柴火，一根根添进火里，",
        "噼啪作响，像在数你走过的路。",
        "远处的夜还很长，路也还很长，",
        "而这堆火，会一直等你回来。",
    };
    return story;
}

// The dearest gear still missing is the one worth chasing after the end (its
// recipe needs what drops rarely): name it and what it still lacks, so the
// player knows where to go next.
namespace {

std::string ChaseLine(const Player& player, const std::set<int32_t>& missing) {
    const TolvaneRongLianHuoGuo* dearest = nullptr;
    // The strict comparison keeps the first of equally dear recipes in the table's order.
    for (const auto& [id, recipe] : TolvaneRongLianHuoGuoUtils::Dict)
        if (missing.contains(recipe->itemId) && (!dearest || recipe->price > dearest->price)) dearest = recipe;
    const TolvaneItem* out = nullptr;
    if (!dearest || !TolvaneItemUtils::getItem(dearest->itemId, out)) return {};
    const Smelting::Check check = Smelting::CheckRecipe(player, *dearest);
    std::string shortOf;
    // Needing 5 and holding 2 gives "×3". Ingredients are listed with the amount still lacking,
    // firewood by name only.
    for (const Smelting::Need& need : check.needs)
        if (!need.enough())
            shortOf += (shortOf.empty() ? "" : "、") + need.item->name + "×" + std::to_string(need.needed - need.held);
    if (!check.firewoodEnough) shortOf += (shortOf.empty() ? "" : "、") + std::string("柴火");
    if (shortOf.empty()) return "最强的【" + out->name + "】现在就能炼成";
    return "最强的【" + out->name + "】还差" + shortOf;
}

}  // namespace

std::vector<std::string> EndingTodo(const Player& player) {
    std::vector<std::string> todo;
    int32_t signedDays = 0;
    // Only entries with status 1 count as signed; null entries are passed over.
    for (const auto& sign : player.signMemory.GetAll()) signedDays += sign && sign->status == 1;
    const auto days = static_cast<int32_t>(TolvaneSignUtils::Dict.size());
    if (days > signedDays) todo.push_back("每日签到还有" + std::to_string(days - signedDays) + "天的柴火可领");

    // Gear the hotpot makes that the player neither holds nor wears.
    std::set<int32_t> missing;
    // The set holds item ids, so gear that two recipes make is counted once.
    for (const auto& [id, recipe] : TolvaneRongLianHuoGuoUtils::Dict) {
        const TolvaneItem* item = nullptr;
        if (!TolvaneItemUtils::getItem(recipe->itemId, item) || item->type < 1 || item->type > 3) continue;
        std::shared_ptr<ItemEffect> held;
        // Worn gear is tested apart from the inventory because an item smelted away can still be
        // worn, and it should not be called missing.
        const bool worn = item->id == player.zhandou || item->id == player.fangyu || item->id == player.hp;
        if (!worn && !player.cityItemEffectMemory.Get(item->id, held)) missing.insert(item->id);
    }
    if (!missing.empty()) todo.push_back("熔炼火锅里还有" + std::to_string(missing.size()) + "件装备没有炼成");
    // ChaseLine is empty when nothing is missing, and then no line is added.
    if (const auto chase = ChaseLine(player, missing); !chase.empty()) todo.push_back(chase);
    todo.push_back("每一座城市都可以再进，再战那里的怪物");
    return todo;
}

}  // namespace PayoffTexts
