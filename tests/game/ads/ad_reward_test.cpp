// The result side of the ad bridge: which result texts pay the hotpot's
// firewood, and the completed video that reads the ad point from the store.
#include "game/ads/AdReward.h"

#include <gtest/gtest.h>

#include "game/ads/GGUtils.h"
#include "game/player/DBUtils.h"
#include "game/state/MsgListenerMgr.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

// Counts HUOGUO_GOLD messages for the whole file, because the listener is a plain function with no
// fixture to write to. SetUp zeroes it so that one test's payments don't show up in the next.
int goldAnnounced = 0;
void OnGold(const std::vector<std::any>&) { ++goldAnnounced; }

class AdRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        MsgListenerMgr::Reset();
        goldAnnounced = 0;
        MsgListenerMgr::AddMsgListener(MsgType::HUOGUO_GOLD, MsgListenerMgr::MsgListener::Of<&OnGold>());
        // Built but not made current: the last test needs a stretch with no current player, and
        // the others pass this one in explicitly.
        player = PlayerBuilder().shared();
        player->baseInfo.Gold = 5;
    }
    void TearDown() override { MsgListenerMgr::Reset(); }

    TestTables tables;
    std::shared_ptr<Player> player;
};

struct ResultCase {
    const char* data;
    bool pays;
};

// The code and the key are judged separately: 7 pays as well as 1, while 2 refuses even the right
// key. A third field is ignored, but a trailing space or another letter case spoils the match.
TEST_F(AdRewardTest, OnlyANonTwoCodeForTheHotpotsExactKeyPays) {
    const ResultCase cases[] = {
        {"1,ShopGG", true},   {"7,ShopGG", true},    {"1,ShopGG,extra", true},
        {"2,ShopGG", false},  {"1,SideBar", false},  {"1,shopgg", false},
        {"1", false},         {"", false},           {"1,ShopGG ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // The player is shared by all rows, so gold builds up (5, 1005, 2005, 3005 over the three
        // paying rows) and each row has to compare against its own start.
        const int64_t before = player->baseInfo.Gold;
        const int announcedBefore = goldAnnounced;
        EXPECT_EQ(AdReward::Receive(*player, c.data), c.pays);
        EXPECT_EQ(player->baseInfo.Gold - before, c.pays ? 1000 : 0);
        EXPECT_EQ(goldAnnounced - announcedBefore, c.pays ? 1 : 0);
    }
}

TEST_F(AdRewardTest, CompletedVideoPaysTheStoredAdPointOnly) {
    // No request ever made: nothing.
    EXPECT_FALSE(AdReward::VideoCompleted(*player));
    DBUtils::Save(GGUtils::GGKEY, "0");
    EXPECT_FALSE(AdReward::VideoCompleted(*player));
    EXPECT_EQ(player->baseInfo.Gold, 5);
    EXPECT_EQ(goldAnnounced, 0);

    DBUtils::Save(GGUtils::GGKEY, "SideBar");
    EXPECT_FALSE(AdReward::VideoCompleted(*player));

    // The key is never cleared: each later completed video pays once more.
    DBUtils::Save(GGUtils::GGKEY, "ShopGG");
    EXPECT_TRUE(AdReward::VideoCompleted(*player));
    EXPECT_TRUE(AdReward::VideoCompleted(*player));
    // 5 to start with, plus 1000 for each of the two completed videos.
    EXPECT_EQ(player->baseInfo.Gold, 2005);
    EXPECT_EQ(goldAnnounced, 2);
    EXPECT_EQ(DBUtils::Get(GGUtils::GGKEY), "ShopGG");
}

TEST_F(AdRewardTest, TheStaticNamesPayTheCurrentPlayer) {
    GGUtils::Receive("1,ShopGG");  // no current player: dropped, no throw
    EXPECT_EQ(goldAnnounced, 0);
    PlayerBuilder(player).makeCurrent();
    // Send must come before VideoCompleted, which takes its key from the store; Receive carries
    // the key in its own text. Each pays 1000, hence 2005 below.
    GGUtils::Send(GGUtils::HuoGuoGG);
    GGUtils::VideoCompleted();
    GGUtils::Receive("1,ShopGG");
    EXPECT_EQ(player->baseInfo.Gold, 2005);
}

}  // namespace
