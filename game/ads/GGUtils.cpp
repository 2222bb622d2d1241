#include "game/ads/GGUtils.h"

#include "game/ads/AdReward.h"
#include "game/player/DBUtils.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"

void GGUtils::Send(const std::string& key) {
    tv::engine::logLine("发送数据到页面返回data=" + key);
    try {
        DBUtils::Save(GGKEY, key);
    } catch (const tv::engine::StoreError&) {
        // The disk refused it and the player has been told that saves fail;
        // the video still plays, and its reward is kept in play like any
        // other progress until a save lands.
    }
    MsgListenerMgr::FireMsg(MsgType::VIDEOGG, {});
}

void GGUtils::Receive(const std::string& data) {
    if (!GameNetwork::Player) {
        tv::engine::logLine("ad result with no player in play, dropped: " + data);
        return;
    }
    AdReward::Receive(*GameNetwork::Player, data);
}

void GGUtils::VideoCompleted() {
    if (!GameNetwork::Player) {
        tv::engine::logLine("rewarded video completed with no player in play");
        return;
    }
    AdReward::VideoCompleted(*GameNetwork::Player);
}
