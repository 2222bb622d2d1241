#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/state/MsgListenerMgr.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/TextPanelMgr.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "tools/monkey/GameSession.h"
#include "tools/monkey/Monkey.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Optional;

class MonkeyTest : public ::testing::Test {
protected:
    void SetUp() override { tv::engine::setLogToStderr(false); }
    void TearDown() override {
        tv::engine::setLogToStderr(true);
        tv::engine::setClock(std::make_unique<tv::engine::RealClock>());
    }
};

// The checks the monkey runs after every event see each kind of broken state
// on the real game, and see none on a game that just started.
TEST_F(MonkeyTest, TheInvariantsNameEachBrokenState) {
    std::ostringstream out, err;
    auto& clock = tv::monkey::SetUpProcess(1, "2026/12/23");
    tv::monkey::GameSession game(clock, out, err);
    game.run("click CreatePanel/n9");
    ASSERT_TRUE(GameNetwork::Player);
    Player& player = *GameNetwork::Player;
    EXPECT_EQ(tv::monkey::InvariantFault(), std::nullopt);

    player.baseInfo.Gold = -1;
    EXPECT_THAT(tv::monkey::InvariantFault(), Optional(HasSubstr("firewood is -1")));
    player.baseInfo.Gold = 0;

    game.run("wait 21");  // the tick's idle grant fills the inventory
    ASSERT_FALSE(player.cityItemEffectMemory.GetAll().empty());
    auto item = player.cityItemEffectMemory.GetAll().front();
    const int32_t held = item->count;
    item->count = 0;
    EXPECT_THAT(tv::monkey::InvariantFault(), Optional(HasSubstr("at count 0")));
    item->count = held;

    auto* main = PanelManager::Get<MainPanel>();
    const auto listener = MsgListenerMgr::MsgListener::Of<&MainPanel::OnHomeBase>(main);
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, listener);
    EXPECT_THAT(tv::monkey::InvariantFault(), Optional(HasSubstr("holds one listener twice")));
    MsgListenerMgr::RemoveMsgListener(MsgType::HomeBase, listener);
    MsgListenerMgr::RemoveMsgListener(MsgType::HomeBase, listener);
    EXPECT_THAT(tv::monkey::InvariantFault(), Optional(HasSubstr("MainPanel shows without its listener")));
    MsgListenerMgr::AddMsgListener(MsgType::HomeBase, listener);

    TextPanelMgr::Show("添了一根柴");
    game.run("wait 10");  // the notice plays out and goes back to the pool
    const int limit = TextPanelMgr::MAX_COUNT;
    TextPanelMgr::MAX_COUNT = 0;
    EXPECT_THAT(tv::monkey::InvariantFault(), Optional(HasSubstr("idle notices, the pool keeps 0")));
    TextPanelMgr::MAX_COUNT = limit;
    EXPECT_EQ(tv::monkey::InvariantFault(), std::nullopt);
}

std::string replay(uint64_t seed, int64_t to) {
    tv::monkey::MonkeyOptions options;
    options.seed = seed;
    options.events = 400;
    options.replayTo = to;
    options.restartEvery = 100;
    std::ostringstream out, err;
    EXPECT_EQ(tv::monkey::RunMonkey(options, out, err), 0) << err.str();
    // Everything but the timing line.
    std::string text = out.str();
    return text.substr(0, text.find("monkey: seed"));
}

// A seed and an event index replay a run exactly, restarts included: the
// same events, the same screens, the same player.
TEST_F(MonkeyTest, ASeedAndAnEventIndexReplayTheRun) {
    const std::string first = replay(7, 300);
    EXPECT_THAT(first, HasSubstr("#300 "));
    EXPECT_THAT(first, HasSubstr("player: {"));
    EXPECT_EQ(replay(7, 300), first);
    EXPECT_NE(replay(8, 300), first);
}

}  // namespace
