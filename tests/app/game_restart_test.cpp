// A game started again in the same process after it quit (a page's
// 重新开始): the real start-up runs twice over one store, and the second
// start registers exactly what the first did, over the save the quit wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/game_restart.h"
#include "app/game_scenes.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/CreatePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/prefs_store.h"
#include "platform/gui/button.h"
#include "platform/gui/root.h"
#include "platform/sdk/verification.h"
#include "support/log_capture.h"
#include "support/screens_reset.h"
#include "support/start_reset.h"

namespace {

class GameRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStartUp();
    }
    void TearDown() override {
        loop.reset();
        tv::app::forgetQuitGame();
        ResetScreens();
        tv::engine::clearLifecycleListeners();
    }
    // A loop of its own, the scenes registered and the start-up run until the
    // game scene is up with nothing pending.
    void start() {
        loop = std::make_unique<tv::engine::AppLoop>();
        tv::app::registerGameScenes(*loop);
        loop->loadScene(tv::app::kStartScene);
        for (int i = 0; i < 20 && !tv::app::startupSettled(*loop) && !loop->errorScreen(); ++i) loop->frame();
        ASSERT_TRUE(tv::app::startupSettled(*loop));
        // A new player's story, skipped: every start then ends on the camp.
        if (auto* story = PanelManager::Find(CreatePanel::ClassName); story && story->IsVisible) {
            ASSERT_TRUE(tv::gui::Root::inst().click(PanelManager::Get<CreatePanel>()->btnOk));
            for (int i = 0; i < 5; ++i) loop->frame();
        }
        ASSERT_TRUE(PanelManager::Get<MainPanel>()->IsVisible);
    }
    // The back key, the quit's save, the loop gone.
    void quit() {
        loop->keyDown(tv::engine::kBackKey);
        loop->frame();
        ASSERT_TRUE(loop->quitRequested());
        loop->shutdown();
        loop.reset();
    }

    LogCapture log;
    std::unique_ptr<tv::engine::AppLoop> loop;
};

TEST_F(GameRestartTest, ASecondStartAfterAQuitRegistersWhatTheFirstDidAndPlaysOnTheSave) {
    start();
    const tv::app::GameCensus first = tv::app::takeCensus();
    EXPECT_TRUE(first.tick);
    EXPECT_GT(first.timers, 0u);
    EXPECT_GT(first.busListeners, 0u);
    ASSERT_TRUE(GameNetwork::Player);
    GameNetwork::Player->baseInfo.Gold = 4321;
    quit();

    tv::app::forgetQuitGame();
    const tv::app::GameCensus forgotten = tv::app::takeCensus();
    EXPECT_EQ(forgotten.timers, 0u);
    EXPECT_EQ(forgotten.lifecycleListeners, 0u);
    EXPECT_EQ(forgotten.busListeners, 0u);
    EXPECT_FALSE(forgotten.tick);
    EXPECT_FALSE(GameNetwork::Player);

    log.clear();
    start();
    EXPECT_EQ(tv::app::takeCensus(), first) << tv::app::takeCensus().json() << " after " << first.json();
    // One start request (the verification the start-up scene asks for).
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) { return line.starts_with("verification requested"); }),
              1);
    ASSERT_TRUE(GameNetwork::Player);
    EXPECT_EQ(GameNetwork::Player->baseInfo.Gold, 4321);
    EXPECT_TRUE(PanelManager::Get<MainPanel>()->IsVisible);
    // A third time is no different.
    quit();
    tv::app::forgetQuitGame();
    start();
    EXPECT_EQ(tv::app::takeCensus(), first);
}

}  // namespace
