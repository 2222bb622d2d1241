#include "game/ads/GGUtils.h"

#include "game/core/MsgListenerMgr.h"
#include "game/player/DBUtils.h"
#include "platform/engine/log.h"

void GGUtils::Send(const std::string& key) {
    tv::engine::logLine("发送数据到页面返回data=" + key);
    DBUtils::Save(GGKEY, key);
    MsgListenerMgr::FireMsg(MsgType::VIDEOGG, {});
}
