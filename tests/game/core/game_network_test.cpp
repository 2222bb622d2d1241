/*
 * Checks the shared static state of GameNetwork and the fixed constants of ConfigUtil and GGUtils.
 * The first test dirties several fields before it calls Reset, so the empty values it then reads
 * come from the reset and not from a fresh start. The second pins constants by type and by value.
 */
#include "game/state/GameNetwork.h"

#include <gtest/gtest.h>

#include "game/ads/GGUtils.h"
#include "game/state/ConfigUtil.h"

namespace {

TEST(GameNetwork, StartsEmptyAndResetRestoresTheInitialValues) {
    GameNetwork::ClientGuId = "1";
    GameNetwork::pid = "1";
    GameNetwork::IsConnected = true;
    GameNetwork::fightStatus = 1;
    GameNetwork::Reset();
    EXPECT_EQ(GameNetwork::Player, nullptr);
    EXPECT_EQ(GameNetwork::ClientGuId, "");
    EXPECT_EQ(GameNetwork::pid, "");
    EXPECT_FALSE(GameNetwork::IsConnected);
    EXPECT_EQ(GameNetwork::fightStatus, 0);
    EXPECT_EQ(GameNetwork::btnFightStatus, 0);
}

// The constants other code keys on; currencies are 64-bit.
TEST(GameConstants, HaveTheirFixedValuesAndTypes) {
    // decltype keeps the const, so the match must be exact; a narrower type stops the build
    // instead of failing a test.
    static_assert(std::is_same_v<decltype(ConfigUtil::gold_shop), const int64_t>);
    static_assert(std::is_same_v<decltype(ConfigUtil::baoShi), const int64_t>);
    EXPECT_EQ(ConfigUtil::signCount, 15);
    EXPECT_EQ(ConfigUtil::zs, 101);
    EXPECT_EQ(ConfigUtil::weapon, 1);
    EXPECT_EQ(ConfigUtil::shield, 2);
    EXPECT_EQ(ConfigUtil::ring, 3);
    EXPECT_EQ(ConfigUtil::gold_shop, 1000);
    EXPECT_EQ(GGUtils::AppId(), "2");  // the default, when no channel is set
    EXPECT_STREQ(GGUtils::HuoGuoGG, "ShopGG");
    EXPECT_STREQ(GGUtils::GGKEY, "GGKEY");
    EXPECT_STREQ(GGUtils::SideBarKEY, "SideBar");
    EXPECT_STREQ(GGUtils::OPT, ",");
    EXPECT_EQ(GGUtils::_OPT, ',');
}

}  // namespace
