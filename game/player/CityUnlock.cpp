// CommonUtil::isCityUnlock reads the current player's cleared cities, so it is
// defined here with the player code rather than with the table helpers.
#include "game/core/GameNetwork.h"
#include "game/data/CommonUtil.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"

bool CommonUtil::isCityUnlock(const std::string& unlock) {
    if (unlock == "0") return true;
    const ::Player* player = GameNetwork::Player.get();
    bool unlocked = true;
    // Every listed id is read even after a miss, so a bad id is reported either way.
    for (const auto& field : Split2(unlock)) {
        int32_t cityId = tv::engine::parseInt32(field, "city unlock list \"" + unlock + "\"");
        std::shared_ptr<City> city;
        if (player == nullptr || !player->cityMemory.Get(cityId, city)) unlocked = false;
    }
    return unlocked;
}
