/*
 * Carries one city visit from level to level. Enter resets the tally and the time mark, Move
 * selects a level, BuildLevel loads that level's cell count and map, and CountResolvedCell
 * compares the tally with that count to open exits and record a clear. BuildLevel has to follow
 * Enter and each successful Move, because neither of them updates currCount or mapNum. Fights and
 * counted cells share one time mark, so no stretch of time is added twice.
 */
#include "game/adventure/CityRun.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "game/adventure/Combat.h"
#include "game/adventure/FightInfoUtils.h"
#include "game/adventure/LevelGeneration.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Hero.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"

namespace {

// A run without a city reads as id 0 with an empty name, which spares the callers a null test.
int32_t cityIdOf(const TolvaneCity* city) { return city != nullptr ? city->id : 0; }
std::string cityNameOf(const TolvaneCity* city) { return city != nullptr ? city->name : std::string(); }

}  // namespace

void CityRun::Enter(Player& player, const TolvaneCity* city, int32_t levels) {
    tolvaneCity = city;
    cityNum = levels;
    currNum = 1;
    currNumOK = 0;
    lastFight.reset();
    // Dropped before the lookup, so a failed Get cannot leave the previous visit's hero in play.
    hero.reset();
    if (player.fightHeroMemory.Get(player.baseInfo.heroId, hero) && hero) hero->AttributeUpdate(player);
    lastClear.reset();
    markMicros = tv::engine::clock().nowMicros();
    player.stats.Stand(cityIdOf(city), currNum);
}

// Adds the time since the mark in whole milliseconds, then moves the mark: 2,500,900 microseconds
// count as 2,500 ms.
void CityRun::countTime(Player& player) {
    const int64_t now = tv::engine::clock().nowMicros();
    player.stats.CountCityTime(cityIdOf(tolvaneCity), (now - markMicros) / 1000);
    markMicros = now;
}

void CityRun::CountFight(Player& player, const FightReport& report) {
    countTime(player);
    // Undecided means the monster's pool landed on exactly 0 with the hero still standing, as when
    // an attack of 50 meets a pool of 100.
    const bool won = report.outcome == FightOutcome::HeroWon || report.outcome == FightOutcome::Undecided;
    player.stats.CountFight(cityIdOf(tolvaneCity), won);
}

const TolvaneCityLv* CityRun::CurrentLevel() const {
    const TolvaneCityLv* level = nullptr;
    if (!TolvaneCityLvUtils::getCityLv(cityIdOf(tolvaneCity), currNum, level)) return nullptr;
    return level;
}

const TolvaneCityLv* CityRun::BuildLevel() {
    const TolvaneCityLv* level = CurrentLevel();
    if (level == nullptr) return nullptr;
    const int32_t count = LevelGeneration::Counts(*level).total();
    mapNum = level->mapNum;
    currCount = count;
    return level;
}

std::vector<CityExit> CityRun::Exits(const TolvaneCityLv& level) {
    std::vector<CityExit> exits;
    for (const auto& entry : CommonUtil::Split1(level.mapBtn)) {
        auto parts = CommonUtil::Split2(entry);
        bool isExit = false;
        for (auto word : ExitWords) isExit = isExit || parts[0] == word;
        if (!isExit) continue;
        // An entry without a target still shows its button; the empty text becomes a table error
        // only when Move parses it.
        std::string target = parts.size() > 1 ? parts[1] : std::string();
        bool replaced = false;
        // Overwriting in place keeps the first position: mup 2, mdown 3, mup 4 gives mup 4, then
        // mdown 3.
        for (auto& exit : exits) {
            if (exit.direction == parts[0]) {
                exit.target = target;
                replaced = true;
            }
        }
        if (!replaced) exits.push_back(CityExit{parts[0], std::move(target)});
    }
    return exits;
}

MoveResult CityRun::Move(Player& player, int32_t target) {
    if (player.fightMapCityMemory.IsMap(cityIdOf(tolvaneCity), target)) {
        currNum = target;
        player.stats.Stand(cityIdOf(tolvaneCity), currNum);
        return MoveResult{true, {}};
    }
    // mapNum still belongs to the level the hero stands on, so the notice names that map, not the
    // target's.
    return MoveResult{false, ClosedExitNotice()};
}

MoveResult CityRun::Move(Player& player, std::string_view target) {
    const std::string what = "tolvane_city_lv " + std::to_string(cityIdOf(tolvaneCity)) + "-" +
                             std::to_string(currNum) + " mapBtn exit \"" + std::string(target) + "\"";
    return Move(player, tv::engine::parseInt32(target, what));
}

std::string CityRun::Title() const {
    return cityNameOf(tolvaneCity) + "(" + FightInfoUtils::getMapInfo(mapNum) + ")";
}

std::string CityRun::WelcomeText() const { return "欢迎来到" + cityNameOf(tolvaneCity) + "!!!"; }

std::string CityRun::ClosedExitNotice() const { return Title() + "您还没有挑战通过！！"; }

bool CityRun::CountResolvedCell() {
    if (!GameNetwork::Player) throw std::logic_error("CountResolvedCell: there is no current player");
    return CountResolvedCell(*GameNetwork::Player);
}

bool CityRun::CountResolvedCell(::Player& player) {
    const int32_t cityId = tolvaneCity != nullptr ? tolvaneCity->id : 0;
    // Must precede CountClear below, so that the clear's time includes the stretch up to this
    // cell.
    countTime(player);
    ++currNumOK;
    // Tested with >= because Move keeps the tally: 5 cells carried into a level of 4 are already
    // past its count.
    if (currNumOK >= currCount) {
        const TolvaneCityLv* level = nullptr;
        if (TolvaneCityLvUtils::getCityLv(cityId, currNum, level) && level != nullptr &&
            !level->mapBtn.empty() && level->mapBtn != "0") {
            // Opens the target of each entry whatever its word, whereas Exits shows only the four
            // known ones.
            for (const auto& exit : CommonUtil::Split1(level->mapBtn)) {
                auto parts = CommonUtil::Split2(exit);
                std::string what = "tolvane_city_lv " + std::to_string(cityId) + "-" +
                                   std::to_string(currNum) + " mapBtn \"" + level->mapBtn + "\"";
                if (parts.size() < 2) throw tv::engine::DataError(what + ": an exit without a level number");
                player.fightMapCityMemory.Add(cityId, tv::engine::parseInt32(parts[1], what));
            }
        }
        currNumOK = 0;
    }
    tv::engine::logf("currNumOK={},currNum={},currCount={},isMap={}", currNumOK, currNum, currCount,
                     player.fightMapCityMemory.IsMap(cityId, currNum));
    if (currNum < cityNum) return false;
    std::shared_ptr<City> cleared;
    // The lookup keeps a repeated clear from adding the city again; CountClear below still runs
    // each time.
    if (!player.cityMemory.Get(cityId, cleared)) {
        player.cityMemory.Add(std::make_shared<City>(std::vector<std::string>{std::to_string(cityId)}));
    }
    const std::vector<const TolvaneCity*> all = TolvaneCityUtils::getList();
    lastClear = CityClear{tolvaneCity, player.stats.CountClear(cityId),
                          !all.empty() && tolvaneCity != nullptr && all.back()->id == cityId};
    return true;
}

std::string CityRun::PlaceText() const {
    const TolvaneCityLv* level = CurrentLevel();
    const std::string counter = "第" + std::to_string(currNum) + "/" + std::to_string(cityNum) + "层";
    if (!level || level->name.empty()) return counter;
    return level->name + "　" + counter;
}
