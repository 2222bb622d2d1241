/*
 * Plays made-up days that change many parts of a player, in a way another process can repeat.
 * DayContent::FromTables collects usable levels and equipment once; PlayDay picks from them by day
 * number and seeds the random generator with it. The day is stored in the player itself, where
 * DayOf reads it back after a load, and TextsOf gives the save texts for comparison. Days must be
 * played one after another, because each removes entries that an earlier one added.
 */
#include "tools/savecrash/DayOfPlay.h"

#include <chrono>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "game/adventure/CityRun.h"
#include "game/adventure/Combat.h"
#include "game/adventure/FightRewards.h"
#include "game/core/OutOptUtils.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "game/state/ConfigUtil.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/number_text.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/random.h"

namespace tv::savecrash {

namespace {

// Recruits and markers take ids far past the tables' ids.
constexpr int32_t kRecruitBase = 1'000'000;
// Day 10 adds recruit 1,000,010 and removes 1,000,007, which leaves those of days 8, 9 and 10.
constexpr int32_t kRecruitsKept = 3;
// Base of the city ids that change daily in cityMemory, and also the one fixed key in
// fightMapCityMemory whose value is the day.
constexpr int32_t kMarkerCity = 1'000'000;

// Returns a reference so that PlayDay can write the item's id into the slot. Every type other than
// weapon and shield shares the last field.
int32_t& equippedItem(Player& player, int32_t slot) {
    switch (slot) {
        case ConfigUtil::weapon:
            return player.zhandou;
        case ConfigUtil::shield:
            return player.fangyu;
        default:
            return player.hp;
    }
}

std::string idText(int64_t id) {
    return std::to_string(id);
}

}  // namespace

// Keeps pointers to table rows, so the tables must outlive the content. The lists follow the
// tables' iteration order, and PlayDay indexes into them, so that order decides what a day
// contains.
DayContent DayContent::FromTables() {
    DayContent content;
    for (const auto& [cityId, rows] : TolvaneCityLvUtils::Dict) {
        const TolvaneCity* city = nullptr;
        TolvaneCityUtils::getCity(cityId, city);
        for (const TolvaneCityLv* row : rows) {
            auto monsters = CommonUtil::Split2(row->monster_group);
            if (monsters.empty() || monsters[0] == "0") continue;
            int32_t monsterId = tv::engine::parseInt32(
                monsters[0], fmt::format("tolvane_city_lv {}-{} monster_group", row->cityId, row->num));
            if (!TolvaneMonsterUtils::Dict.contains(monsterId)) continue;
            // The level count is that of all the city's rows, including those skipped above.
            content.levels.push_back({city, row, static_cast<int32_t>(rows.size()), monsterId});
        }
    }
    for (const auto& [id, item] : TolvaneItemUtils::Dict) {
        if (item->type >= ConfigUtil::weapon && item->type <= ConfigUtil::ring && item->effect_group != "0" &&
            CommonUtil::Split2(item->effect_group).size() == 1) {
            content.equipment.push_back(item);
        }
    }
    const TolvaneHero* hero = nullptr;
    // PlayDay takes remainders by the sizes of both lists, so an empty one must be refused here.
    if (content.levels.empty() || content.equipment.empty() ||
        TolvaneSignUtils::Dict.size() < static_cast<size_t>(ConfigUtil::signCount) ||
        !TolvaneHeroUtils::Get(ConfigUtil::zs, hero)) {
        throw std::runtime_error(
            "the tables lack what a day of play needs: a level with a known monster, a piece of equipment, "
            "the sign-in days and the starting hero");
    }
    return content;
}

std::shared_ptr<Player> StartGame() {
    GameNetwork::ClientGuId = std::string("1");  // the account id the entry behaviour sets
    OutOptUtils::HandleGameStart();
    return GameNetwork::Player;
}

// PlayDay overwrites this field with the day's number, so a loaded player tells how far its store
// had got.
int64_t DayOf(const Player& player) {
    return player.baseInfo.BaoZhu;
}

std::string DateOfDay(int64_t day) {
    using namespace std::chrono;
    // Day 1 is 2026/1/1, day 32 is 2026/2/1 and day 366 is 2027/1/1; months and days carry no
    // leading zero.
    const year_month_day date{sys_days{2026y / January / 1} + days{day - 1}};
    return fmt::format("{}/{}/{}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

bool PlayDay(Player& player, int64_t day, const DayContent& content) {
    // Seeded anew each day, so the draws do not depend on how many days this process has already
    // played.
    tv::engine::seedRandom(static_cast<uint64_t>(day));
    BaseInfo& base = player.baseInfo;
    base.BaoZhu = day;

    // The sign-in: the day's entry, its firewood, and the next day of the cycle.
    const std::string date = DateOfDay(day);
    // A sign-in id outside 1 to signCount counts as 1.
    const int32_t signDay = base.signId >= 1 && base.signId <= ConfigUtil::signCount ? base.signId : 1;
    player.signMemory.Add(std::make_shared<::Sign>(std::vector<std::string>{idText(signDay), "1", date}));
    const TolvaneSign* signRow = nullptr;
    if (TolvaneSignUtils::getSign(signDay, signRow)) {
        base.Gold += tv::engine::parseInt64(signRow->item, fmt::format("tolvane_sign {} item", signDay));
    }
    // Wraps round: after signCount comes 1.
    base.signId = signDay % ConfigUtil::signCount + 1;
    base.signTime = date;

    // The day's piece of equipment goes into its slot, with its effect.
    const TolvaneItem& piece = *content.equipment[static_cast<size_t>(day) % content.equipment.size()];
    player.cityEffectMemory.Add(
        std::make_shared<HeroEffect>(std::vector<std::string>{idText(piece.type), piece.effect_group}));
    equippedItem(player, piece.type) = piece.id;

    const int64_t recruit = kRecruitBase + day;
    player.fightHeroMemory.Add(
        std::make_shared<Hero>(std::vector<std::string>{idText(recruit), idText(ConfigUtil::zs)}, player));
    // A skipped day would leave its old recruit behind, since only the day three later removes it.
    player.fightHeroMemory.Remove(static_cast<int32_t>(recruit - kRecruitsKept));

    // Day 1 takes the first level; with 5 levels, day 6 takes it again.
    const DayContent::Level& level = content.levels[static_cast<size_t>(day - 1) % content.levels.size()];
    bool won = false;
    std::shared_ptr<Hero> hero;
    if (player.fightHeroMemory.Get(ConfigUtil::zs, hero)) {
        hero->AttributeUpdate(player);
        Monster monster(level.monsterId, Monster::Normal, level.row);
        const FightOutcome outcome = Combat::ShangHai(*hero, monster).outcome;
        // An undecided fight earns the rewards too, and counts as won in the return value.
        won = outcome == FightOutcome::HeroWon || outcome == FightOutcome::Undecided;
        if (won) FightRewards::FightResult(player, monster);
    }

    // Counted whether or not the fight was won.
    CityRun run;
    run.tolvaneCity = level.city;
    run.cityNum = level.cityLevels;
    run.currNum = level.row->num;
    run.currCount = 1;
    run.CountResolvedCell(player);

    player.cityMemory.Remove(static_cast<int32_t>(kMarkerCity + day - 1));
    player.cityMemory.Add(std::make_shared<City>(std::vector<std::string>{idText(kMarkerCity + day)}));
    // Erased first so that Add starts without the entry of the day before.
    player.fightMapCityMemory.FightCitys.erase(kMarkerCity);
    player.fightMapCityMemory.Add(kMarkerCity, static_cast<int32_t>(day));
    return won;
}

// Replaces the process's prefs with an empty in-memory store and leaves it installed, so a caller
// still using another store must set that one again.
SaveTexts TextsOf(const Player& player) {
    tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    DBUtils::cd(player);
    SaveTexts texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = DBUtils::Get(DBUtils::PlayerKeys[i]);
    return texts;
}

}  // namespace tv::savecrash
