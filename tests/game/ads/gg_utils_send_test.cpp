// The asking side of the ad bridge: the ad point's key waits in the store for
// the result, and the controller is woken on the bus.
#include "game/ads/GGUtils.h"

#include <gtest/gtest.h>

#include "game/player/DBUtils.h"
#include "game/state/MsgListenerMgr.h"
#include "support/log_capture.h"
#include "support/test_tables.h"

namespace {

int videoAsks = 0;
size_t lastPayloadSize = 99;
void OnVideo(const std::vector<std::any>& para) {
    ++videoAsks;
    lastPayloadSize = para.size();
}

TEST(GGUtilsSend, StoresTheKeyUnprefixedThenWakesTheController) {
    TestTables tables;
    MsgListenerMgr::Reset();
    LogCapture log;
    // Before the controller listens the key is still stored.
    GGUtils::Send(GGUtils::HuoGuoGG);
    EXPECT_EQ(DBUtils::Get("GGKEY"), "ShopGG");

    videoAsks = 0;
    MsgListenerMgr::AddMsgListener(MsgType::VIDEOGG, MsgListenerMgr::MsgListener::Of<&OnVideo>());
    GGUtils::Send("ShopGG");
    EXPECT_EQ(videoAsks, 1);
    EXPECT_EQ(lastPayloadSize, 0u);
    EXPECT_EQ(DBUtils::Get("GGKEY"), "ShopGG");
    EXPECT_EQ(log.count("发送数据到页面返回data=ShopGG"), 2u);
    MsgListenerMgr::Reset();
}

}  // namespace
