#include "game/core/OutOptUtils.h"

#include <algorithm>
#include <any>
#include <climits>
#include <memory>
#include <stdexcept>

#include "game/core/ScreenHooks.h"
#include "game/core/TimeAway.h"
#include "game/data/CommonUtil.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/player/SaveRecovery.h"
#include "game/state/ConfigUtil.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/number_text.h"

namespace {

// A new player under the account id, as on a first start. Right after the
// main screen opens, the opening story covers it; the story ends by opening
// the main screen again. A player whose save was damaged starts new here too
// and sees the story as any new player does.
void StartNewPlayer() {
    GameNetwork::pid = GameNetwork::ClientGuId;
    OutOptUtils::HandleCreatePlayer(GameNetwork::pid, 0, "");
    ScreenHooks::Story();
}

}  // namespace

void OutOptUtils::HandleGameStart() {
    if (!DBUtils::HasSave()) {
        StartNewPlayer();
        return;
    }
    SaveDrops dropped;
    try {
        dropped = DBUtils::init();
    } catch (const std::exception& error) {
        // Nothing of the damaged save is played on: its values are kept aside
        // first, then a new game starts and the player is told.
        tv::engine::logf("the save failed to load: {}", error.what());
        bool kept = SaveRecovery::KeepDamagedSave(error.what());
        StartNewPlayer();
        ScreenHooks::Notice(std::string(kept ? SaveRecovery::KeptNotice : SaveRecovery::NotKeptNotice));
        return;
    }
    // The loaded player plays on without what the loader left out, so the
    // stored values are kept aside before any save can write it away.
    bool kept = dropped.empty() || SaveRecovery::KeepDroppedEntries(dropped);
    // Outside the try: a screen that fails to open is not a damaged save.
    HandleGetPlayer();
    if (!dropped.empty()) {
        ScreenHooks::Notice(
            std::string(kept ? SaveRecovery::DroppedKeptNotice : SaveRecovery::DroppedNotKeptNotice));
    }
    // Only a loaded player has been away: a new one (and a damaged save's
    // fresh start) has no last save to count from. The next tick saves it.
    if (auto grant = TimeAway::PayOnStart(*GameNetwork::Player)) {
        MsgListenerMgr::FireMsg(MsgType::PACK_SHOW, {std::any(4)});
        ScreenHooks::WelcomeBack(TimeAway::SummaryText(*grant));
    }
}

void OutOptUtils::HandleCreatePlayer(const std::string& pid, int32_t type, const std::string& name) {
    // Current from the start, as the loaded player is; its heroes are computed
    // against it (a new player holds no effects yet).
    GameNetwork::Player = std::make_shared<::Player>(pid, type, name);
    ::Player& player = *GameNetwork::Player;
    BaseInfo& base = player.baseInfo;
    base.Gold = 0;
    base.ZuanShi = 0;
    base.BaoZhu = 0;
    base.BaoShi = 0;
    base.ZhaoMuNeedCount = 20;
    base.signId = 1;
    base.signTime = "0";
    base.rukouTime = "0";
    base.heroId = ConfigUtil::zs;
    base.guide = 1;
    player.zhandou = 0;
    player.fangyu = 0;
    player.hp = 0;
    player.taskId = 1;
    for (const auto& [id, row] : TolvaneHeroUtils::Dict) {
        std::string text = std::to_string(id);
        player.fightHeroMemory.Add(std::make_shared<Hero>(std::vector<std::string>{text, text, "0"}, player));
    }
    HandleGetPlayer();
}

void OutOptUtils::HandleGetPlayer() {
    if (!GameNetwork::Player) throw std::logic_error("HandleGetPlayer: there is no current player");
    ::Player& player = *GameNetwork::Player;
    // Once per player made current (at start, after a restore or an import):
    // readying the same player again, as the story's end does, must not drop
    // what was counted since.
    if (!player.statsRead) {
        player.stats = PlayStats::Load();
        player.stats.Resume(tv::engine::clock().nowMicros());
        player.statsRead = true;
    }
    player.baseInfo.heroId = ConfigUtil::zs;
    std::shared_ptr<Hero> hero;
    if (player.fightHeroMemory.Get(player.baseInfo.heroId, hero)) hero->AttributeUpdate(player);
    ScreenHooks::MainScreen();
    MsgListenerMgr::FireMsg(MsgType::DATAPB, {});
}

void OutOptUtils::HandleResoureCreanted() {
    if (GameNetwork::Player) HandleResoureCreanted(*GameNetwork::Player);
}

void OutOptUtils::HandleResoureCreanted(::Player& player) {
    GrantIdle(player, 1);
    MsgListenerMgr::FireMsg(MsgType::PACK_SHOW, {std::any(4)});
    MsgListenerMgr::FireMsg(MsgType::MESSAGE_SYSTEM_FIGHT, {});
}

std::vector<std::pair<const TolvaneItem*, int64_t>> OutOptUtils::GrantIdle(::Player& player, int64_t times) {
    std::vector<std::pair<const TolvaneItem*, int64_t>> paid;
    if (times <= 0) return paid;
    for (const TolvaneResource* row : TolvaneResourceUtils::getList()) {
        auto parts = CommonUtil::Split2(row->itemId);
        std::string what = "tolvane_resuorce " + std::to_string(row->id) + ": itemId";
        if (parts.size() < 2) throw tv::engine::DataError(what + ": expected an item id and an amount");
        int32_t itemId = tv::engine::parseInt32(parts[0], what);
        int32_t amount = tv::engine::parseInt32(parts[1], what);
        const TolvaneItem* item = nullptr;
        if (!TolvaneItemUtils::getItem(itemId, item)) continue;
        // The count stops at the 32-bit limit, as GrantItem's own sum does.
        const int64_t total = std::clamp<int64_t>(static_cast<int64_t>(amount) * std::min<int64_t>(times, INT32_MAX),
                                                  INT32_MIN, INT32_MAX);
        GrantItem(player, *item, static_cast<int32_t>(total));
        paid.emplace_back(item, total);
    }
    return paid;
}
