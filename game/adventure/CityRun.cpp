#include "game/adventure/CityRun.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "game/core/GameNetwork.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"

bool CityRun::CountResolvedCell() {
    if (!GameNetwork::Player) throw std::logic_error("CountResolvedCell: there is no current player");
    return CountResolvedCell(*GameNetwork::Player);
}

bool CityRun::CountResolvedCell(::Player& player) {
    const int32_t cityId = tolvaneCity != nullptr ? tolvaneCity->id : 0;
    ++currNumOK;
    if (currNumOK >= currCount) {
        const TolvaneCityLv* level = nullptr;
        if (TolvaneCityLvUtils::getCityLv(cityId, currNum, level) && level != nullptr &&
            !level->mapBtn.empty() && level->mapBtn != "0") {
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
    if (!player.cityMemory.Get(cityId, cleared)) {
        player.cityMemory.Add(std::make_shared<City>(std::vector<std::string>{std::to_string(cityId)}));
    }
    return true;
}
