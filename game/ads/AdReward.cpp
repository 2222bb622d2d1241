/*
 * Settles rewarded videos: a completed one is rebuilt as a result text from the stored key, so
 * both entry points pass through the same checks before gold, statistics and the message change.
 */
#include "game/ads/AdReward.h"

#include "game/ads/GGUtils.h"
#include "game/data/CommonUtil.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/state/ConfigUtil.h"
#include "game/state/MsgListenerMgr.h"
#include "platform/engine/log.h"

bool AdReward::Receive(Player& player, const std::string& data) {
    tv::engine::logLine("广告结果 data=" + data);
    const auto fields = CommonUtil::Split2(data);
    // A lone "1" passes here but stops at the size test below, before fields[1] is read.
    if (fields.empty() || fields[0] == "2")
        return false;
    if (fields.size() < 2 || fields[1] != GGUtils::HuoGuoGG)
        return false;
    tv::engine::logLine("装备升级点位广告成功直接启动");
    player.baseInfo.Gold += ConfigUtil::gold_shop;
    player.stats.CountEarned(ConfigUtil::gold_shop);
    MsgListenerMgr::FireMsg(MsgType::HUOGUO_GOLD, {});
    return true;
}

bool AdReward::VideoCompleted(Player& player) {
    const std::string key = DBUtils::Get(GGUtils::GGKEY);
    if (key == "0")
        return false;
    return Receive(player, std::string("1") + GGUtils::OPT + key);
}
