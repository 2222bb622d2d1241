/*
 * Checks the way from the start-up scene through verification to the game scene, and what is shown
 * when a step fails. Settings such as the fail code or the resource root are planted before the
 * start-up scene is loaded, because the scenes take them up while frames run. The tests then look
 * at the loop (scene, quit, error screen) and at global game state such as GameNetwork and
 * PanelManager. That global state outlives a loop, so it is cleared after each test and also
 * between the cases of the table-driven one.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/game_scenes.h"
#include "game/data/TolvaneTables.h"
#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "game/scene/SingleDemo.h"
#include "game/scene/TolvaneMain.h"
#include "game/state/GameNetwork.h"
#include "game/ui/FlyTextPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PopupPanelManager.h"
#include "game/ui/RongLianHuoGuoPanel.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/resources.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/gui/timers.h"
#include "platform/sdk/verification.h"
#include "support/log_capture.h"
#include "support/screens_reset.h"
#include "support/start_reset.h"

namespace {

using ::testing::HasSubstr;

// The real start-up: the start-up scene with SingleDemo and the verification
// stand-in, then the game scene with TolvaneMain, driven frame by frame
// without a window.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStartUp();
        tv::app::registerGameScenes(loop);
    }
    // The verification settings and the resource root are global and changed by some tests, so
    // both are put back here. Without that, a test run after the failing table load would still
    // read the broken fixture folder.
    void TearDown() override {
        ResetScreens();
        ClearStaticTables();
        GameNetwork::Reset();
        tv::sdk::verificationSettings() = {};
        tv::engine::setResourceRoot(TOLVANE_RESOURCE_DIR);
        tv::engine::clearLifecycleListeners();
    }

    // Frames until the scene is the game scene with nothing pending, the
    // game quit or an error shows; at most `limit`.
    void runFrames(int limit = 10) {
        // Reaching the limit is not reported, so callers check the scene or the error themselves.
        // The scene's name alone is not enough to stop on: work may still be queued for the next
        // frame.
        for (int i = 0; i < limit; ++i) {
            loop.frame();
            if (loop.quitRequested() || loop.errorScreen()) return;
            if (loop.scene() && loop.scene()->name() == tv::app::kGameScene && !loop.hasPendingWork()) return;
        }
    }
    // Gives an empty name before a scene is loaded, so a comparison fails instead of following a
    // null scene.
    std::string sceneName() const { return loop.scene() ? loop.scene()->name() : ""; }

    // Declared before the loop, so it is built first and destroyed last.
    LogCapture log;
    tv::engine::AppLoop loop;
};

TEST_F(StartupTest, VerificationDecidesWhetherTheGameSceneLoads) {
    // An empty failCode means that verification passes. A code of 0 is still a failure, which is
    // why the field is optional rather than using 0 for "none".
    struct Case {
        std::optional<int> failCode;
        const char* scene;
        bool quits;
        bool errorShown;
    };
    // The three outcomes: no code reaches the game scene, 2003 and 2005 quit, and 2004, 1001 and 0
    // stay on the start-up scene with an error.
    const Case cases[] = {
        {std::nullopt, tv::app::kGameScene, false, false}, {2003, tv::app::kStartScene, true, false},
        {2005, tv::app::kStartScene, true, false},         {2004, tv::app::kStartScene, false, true},
        {1001, tv::app::kStartScene, false, true},         {0, tv::app::kStartScene, false, true},
    };
    for (const auto& c : cases) {
        // A new loop for each case, since a quit request or error screen left from the last one
        // would spoil the next. Scenes are registered per loop, so that is repeated too.
        tv::engine::AppLoop local;
        tv::app::registerGameScenes(local);
        tv::sdk::verificationSettings().failCode = c.failCode;
        local.loadScene(tv::app::kStartScene);
        // Stops on a quit but not on an error, so the error cases run all six frames and show that
        // neither a scene change nor a quit follows.
        for (int i = 0; i < 6 && !local.quitRequested(); ++i)
            local.frame();
        // Serves as the failure label and as the text looked for in the error detail. Each row
        // that expects an error has a code, so "none" is not searched for.
        std::string code = c.failCode ? std::to_string(*c.failCode) : "none";
        ASSERT_TRUE(local.scene()) << code;
        EXPECT_EQ(local.scene()->name(), c.scene) << code;
        EXPECT_EQ(local.quitRequested(), c.quits) << code;
        EXPECT_EQ(local.errorScreen().has_value(), c.errorShown) << code;
        if (c.errorShown) {
            EXPECT_THAT(local.errorScreen()->detail, HasSubstr(code));
        }
        // TearDown runs only once, after the last case, so panels and tables are cleared here
        // before the next loop starts.
        tv::gui::Root::reset();
        PanelManager::Reset();
        ClearStaticTables();
    }
}

TEST_F(StartupTest, ThePlatformIdIsHandedToTheVerification) {
    tv::sdk::verificationSettings().platformId = "channel-77";
    loop.loadScene(tv::app::kStartScene);
    // One frame is enough for the id to show up in the log.
    loop.frame();
    EXPECT_THAT(log.lines(), ::testing::Contains(HasSubstr("channel-77")));
    // An empty id is refused by the platform, and the scene stays.
    tv::engine::AppLoop other;
    tv::app::registerGameScenes(other);
    tv::sdk::verificationSettings().platformId = "";
    other.loadScene(tv::app::kStartScene);
    for (int i = 0; i < 4; ++i)
        other.frame();
    EXPECT_EQ(other.scene()->name(), tv::app::kStartScene);
    EXPECT_FALSE(other.quitRequested());
}

// With code 2004 runFrames returns at the error screen, not at a quit. The key press is then acted
// on by the frame that follows it.
TEST_F(StartupTest, TheBackKeyQuitsFromTheStartUpScene) {
    tv::sdk::verificationSettings().failCode = 2004;  // keeps the start-up scene up
    loop.loadScene(tv::app::kStartScene);
    runFrames();
    EXPECT_FALSE(loop.quitRequested());
    loop.keyDown(tv::engine::kBackKey);
    loop.frame();
    EXPECT_TRUE(loop.quitRequested());
}

TEST_F(StartupTest, TheGameSceneRunsTheStartUpSequence) {
    // Wrong values on purpose: the checks for "1" and true below can then pass only if the
    // sequence writes both fields.
    GameNetwork::ClientGuId = "stale";
    GameNetwork::IsConnected = false;
    loop.loadScene(tv::app::kStartScene);
    runFrames();
    // The message after << is evaluated only when the assertion fails, so the detail is not read
    // from an empty optional.
    ASSERT_FALSE(loop.errorScreen()) << loop.errorScreen()->detail;
    EXPECT_EQ(sceneName(), tv::app::kGameScene);
    EXPECT_EQ(GameNetwork::fightStatus, 1);
    EXPECT_EQ(GameNetwork::ClientGuId, "1");
    EXPECT_TRUE(GameNetwork::IsConnected);
    EXPECT_EQ(tv::gui::Root::inst().defaultFont(), "W04");
    EXPECT_FALSE(TolvaneCityUtils::Dict.empty());
    EXPECT_FALSE(TolvaneResourceUtils::Dict.empty());
    // The start request ran to its end inside start-up.
    EXPECT_TRUE(GameNetwork::Player);
    EXPECT_EQ(GameNetwork::pid, "1");
    ASSERT_TRUE(PanelManager::Find("MainPanel"));
    // A new player: the opening story covers the camp until it ends.
    EXPECT_EQ(PanelManager::currShowPanel, PanelManager::Find("CreatePanel"));
}

TEST_F(StartupTest, AFailingTableLoadStopsTheSequenceAndIsShown) {
    tv::engine::setResourceRoot(std::filesystem::path(TV_FIXTURES) / "app/broken");
    loop.loadScene(tv::app::kStartScene);
    runFrames();
    ASSERT_TRUE(loop.errorScreen());
    // The detail has to name both the callback that failed and the table that caused it.
    EXPECT_THAT(loop.errorScreen()->detail, HasSubstr("TolvaneMain.start"));
    EXPECT_THAT(loop.errorScreen()->detail, HasSubstr("tolvane_city"));
    // The sequence ended at the tables: the account state was never set.
    EXPECT_NE(GameNetwork::ClientGuId, "1");
    EXPECT_FALSE(GameNetwork::IsConnected);
    // The loop goes on after the failure.
    uint64_t frames = loop.frameCount();
    loop.frame();
    EXPECT_EQ(loop.frameCount(), frames + 1);
}

// Only result 1 for ShopGG pays, and it pays 1000: Gold stays 7 after the first two messages, then
// goes to 1007 and, with the posted one, to 2007.
TEST_F(StartupTest, GgReceiveByNamePaysTheHotpotsResultOnTheMainThread) {
    loop.loadScene(tv::app::kStartScene);
    runFrames();
    ASSERT_EQ(sceneName(), tv::app::kGameScene);
    GameNetwork::Player->baseInfo.Gold = 7;
    // True means that the message reached the method, not that anything was paid.
    EXPECT_TRUE(loop.sendMessage("TolvaneMain", "ggReceive", "2,ShopGG, 带空格 ,尾"));
    EXPECT_TRUE(loop.sendMessage("TolvaneMain", "ggReceive", "1,SideBar"));
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 7);
    EXPECT_TRUE(loop.sendMessage("TolvaneMain", "ggReceive", "1,ShopGG"));
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 1007);
    // A platform thread's result waits for the main thread's next frame.
    std::thread([this] { loop.postMessage("TolvaneMain", "ggReceive", "1,ShopGG"); }).join();
    // The thread has been joined, so the message is already posted; unchanged Gold shows that
    // posting only queues it.
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 1007);
    loop.frame();
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 2007);
}

TEST_F(StartupTest, TheBackKeyQuitsFromAnyGameScreenAfterTheSave) {
    loop.loadScene(tv::app::kStartScene);
    runFrames();
    ASSERT_EQ(sceneName(), tv::app::kGameScene);
    // A popup over the main screen: the back key does not close it, it quits.
    PopupPanelManager::Open<RongLianHuoGuoPanel>({});
    // Set after start-up, so a save made earlier would not hold 4321.
    GameNetwork::Player->baseInfo.Gold = 4321;
    loop.frame();
    // A frame with the popup open and no key pressed must not quit, so the quit below comes from
    // the key.
    EXPECT_FALSE(loop.quitRequested());
    loop.keyDown(tv::engine::kBackKey);
    loop.frame();
    ASSERT_TRUE(loop.quitRequested());
    loop.shutdown();
    auto saved = DBUtils::LoadPlayer();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->baseInfo.Gold, 4321);
}

}  // namespace
