// CommonUtil::isCityUnlock reads the current player's cleared cities, so it is
// defined here with the player code rather than with the table helpers.
#include "game/player/CityUnlock.h"

#include "game/data/CommonUtil.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/number_text.h"

namespace {

// Without a player nothing is cleared; the list is still read through, so a bad
// id is reported either way.
bool allCleared(const CityMemory* cleared, const std::string& unlock) {
    if (unlock == "0") return true;
    bool unlocked = true;
    for (const auto& field : CommonUtil::Split2(unlock)) {
        int32_t cityId = tv::engine::parseInt32(field, "city unlock list \"" + unlock + "\"");
        std::shared_ptr<City> city;
        if (cleared == nullptr || !cleared->Get(cityId, city)) unlocked = false;
    }
    return unlocked;
}

}  // namespace

bool isCityUnlock(const Player& player, const std::string& unlock) {
    return allCleared(&player.cityMemory, unlock);
}

bool CommonUtil::isCityUnlock(const std::string& unlock) {
    const ::Player* player = GameNetwork::Player.get();
    return allCleared(player != nullptr ? &player->cityMemory : nullptr, unlock);
}
