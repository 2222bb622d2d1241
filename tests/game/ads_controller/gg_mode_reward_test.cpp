// The hotpot's rewarded video end to end: the button, the controller, the
// stand-in's overlay and the reward, with the SDK's callbacks on the main
// thread and on its worker thread. Whatever thread the SDK calls from, the
// firewood, the bus message and the notice happen on the main thread, once.
#include <gmock/gmock.h>

#include "game/ads/GGUtils.h"
#include "game/player/DBUtils.h"
#include "game/scene/GGModeListeners.h"
#include "gg_mode_fixture.h"

namespace {

int goldMessages = 0;
int goldMessagesOffMain = 0;
void OnGold(const std::vector<std::any>&) {
    ++goldMessages;
    goldMessagesOffMain += !GGMode::OnMainThread();
}

class GGModeRewardTest : public GGModeTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GGModeTest::SetUp();
        goldMessages = goldMessagesOffMain = 0;
        startMode();
        mode->OnCallbackThreadChange(GetParam());
        openPot();
        MsgListenerMgr::AddMsgListener(MsgType::HUOGUO_GOLD, MsgListenerMgr::MsgListener::Of<&OnGold>());
    }
    std::string goldLine() { return PopupPanelManager::Get<RongLianHuoGuoPanel>()->goldT->text(); }
    std::string newestNotice() {
        return TextPanelMgr::Newest()->view->require<tv::gui::TextField>("n1")->text();
    }
};

TEST_P(GGModeRewardTest, AVideoWatchedToTheEndPaysOnceAndTheOpenHotpotShowsIt) {
    ASSERT_TRUE(pressAdButton());
    EXPECT_EQ(DBUtils::Get(GGUtils::GGKEY), "ShopGG");
    frames(3);
    ASSERT_TRUE(tv::sdk::adVideoShowing());
    EXPECT_EQ(player->baseInfo.Gold, 5);
    seconds(16);
    EXPECT_EQ(player->baseInfo.Gold, 1005);
    EXPECT_EQ(goldLine(), "柴火:1005");
    EXPECT_EQ(goldMessages, 1);
    EXPECT_EQ(goldMessagesOffMain, 0);
    // The end card offers no second video: the game would not pay for it.
    ASSERT_NE(overlayNode("advideo/close"), nullptr);
    const tv::gui::Node* again = overlayNode("advideo/again");
    EXPECT_TRUE(!again || !again->visible());
    if (GetParam()) {
        EXPECT_THAT(mode->statusText(), ::testing::HasSubstr("rewardVideoAd complete"));
    } else {
        // The SDK called from its own thread: no status line was written there.
        EXPECT_THAT(mode->statusText(), ::testing::Not(::testing::HasSubstr("rewardVideoAd")));
    }
    ASSERT_TRUE(clickOverlay("advideo/close"));
    frames(3);
    EXPECT_FALSE(tv::sdk::adVideoShowing());
    EXPECT_EQ(player->baseInfo.Gold, 1005);
    EXPECT_EQ(goldMessages, 1);
    EXPECT_FALSE(mode->held().rewardAd);
    if (GetParam()) {
        EXPECT_EQ(mode->statusText(), "rewardVideoAd close");
    }
    // The key stays: the next video pays again.
    EXPECT_EQ(DBUtils::Get(GGUtils::GGKEY), "ShopGG");
    EXPECT_EQ(noticesShowing(), 0u);
}

TEST_P(GGModeRewardTest, ASkippedVideoPaysNothing) {
    ASSERT_TRUE(pressAdButton());
    frames(3);
    seconds(6);
    ASSERT_TRUE(clickOverlay("advideo/skip"));
    frames(3);
    seconds(15);
    EXPECT_FALSE(tv::sdk::adVideoShowing());
    EXPECT_EQ(player->baseInfo.Gold, 5);
    EXPECT_EQ(goldMessages, 0);
    EXPECT_FALSE(mode->held().rewardAd);
}

TEST_P(GGModeRewardTest, AFailedLoadShowsItsNoticeOncePerFailure) {
    tv::sdk::adSettings().fill = tv::sdk::AdFill::Never;
    ASSERT_TRUE(pressAdButton());
    if (!GetParam()) {
        // The worker has reported the failure; the notice waits for the main thread.
        tv::sdk::waitForAdWorker();
        EXPECT_EQ(noticesShowing(), 0u);
    }
    frames(3);
    EXPECT_EQ(noticesShowing(), 1u);
    EXPECT_EQ(newestNotice(), "没有合适的广告请重新点击");
    frames(3);
    EXPECT_EQ(noticesShowing(), 1u);
    ASSERT_TRUE(pressAdButton());
    frames(3);
    EXPECT_EQ(noticesShowing(), 2u);
    EXPECT_FALSE(tv::sdk::adVideoShowing());
    EXPECT_EQ(player->baseInfo.Gold, 5);
    EXPECT_EQ(DBUtils::Get(GGUtils::GGKEY), "ShopGG");
    if (GetParam()) {
        EXPECT_THAT(mode->statusText(), ::testing::StartsWith("OnRewardError: "));
    }
}

INSTANTIATE_TEST_SUITE_P(CallbackThread, GGModeRewardTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "MainThread" : "WorkerThread"; });

TEST_F(GGModeTest, BeforeInitialisationTheButtonLoadsNothing) {
    mode->onEnable();
    mode->start();
    openPot();
    ASSERT_TRUE(pressAdButton());
    EXPECT_FALSE(mode->listeningForVideo());
    frames(3);  // the initialisation answers; the earlier press is gone
    EXPECT_TRUE(mode->listeningForVideo());
    EXPECT_FALSE(tv::sdk::adVideoShowing());
    EXPECT_EQ(noticesShowing(), 0u);
    EXPECT_EQ(DBUtils::Get(GGUtils::GGKEY), "ShopGG");
    ASSERT_TRUE(pressAdButton());
    frames(3);
    EXPECT_TRUE(tv::sdk::adVideoShowing());
}

TEST_F(GGModeTest, QuittingStopsListeningForVideos) {
    startMode();
    ASSERT_TRUE(mode->listeningForVideo());
    mode->onApplicationQuit();
    EXPECT_FALSE(mode->listeningForVideo());
    GGUtils::Send(GGUtils::HuoGuoGG);
    frames(3);
    EXPECT_FALSE(tv::sdk::adVideoShowing());
}

TEST_F(GGModeTest, ACallbackAfterTheControllerIsGoneDoesNothing) {
    for (bool onMain : {true, false}) {
        SCOPED_TRACE(onMain);
        mode = std::make_unique<GGMode>();
        startMode();
        mode->OnCallbackThreadChange(onMain);
        GGUtils::Send(GGUtils::HuoGuoGG);
        mode.reset();  // the scene went away before the SDK answered
        frames(3);
        EXPECT_FALSE(tv::sdk::adVideoShowing());
        EXPECT_EQ(player->baseInfo.Gold, 5);
    }
}

}  // namespace
