/*
 * Checks the unlock rule for cities, where "0" means open to everyone and other texts list the
 * city ids that must all be cleared, first for a given player and then for the current one.
 */
#include <gtest/gtest.h>

#include "game/data/CommonUtil.h"
#include "game/player/CityUnlock.h"
#include "game/player/Player.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

TEST(CityUnlock, NeedsEveryListedCityCleared) {
    TestTables tables;
    auto both = PlayerBuilder().cleared(3).cleared(5).shared();
    auto onlyThree = PlayerBuilder().cleared(3).shared();
    struct Case {
        const char* unlock;
        bool both, three;
    };
    // "3,5" fails for the player who cleared only 3, and the order of the ids makes no difference.
    for (Case c : {Case{"0", true, true}, Case{"3", true, true}, Case{"3,5", true, false},
                   Case{"5,3", true, false}, Case{"4", false, false}}) {
        EXPECT_EQ(isCityUnlock(*both, c.unlock), c.both) << c.unlock;
        EXPECT_EQ(isCityUnlock(*onlyThree, c.unlock), c.three) << c.unlock;
    }
    // A bad id is an error even after a miss.
    EXPECT_THROW(isCityUnlock(*onlyThree, "4,x"), std::exception);
}

TEST(CityUnlock, TheStaticTestAsksTheCurrentPlayer) {
    TestTables tables;
    EXPECT_TRUE(CommonUtil::isCityUnlock("0"));
    EXPECT_FALSE(CommonUtil::isCityUnlock("3"));  // no player yet
    // The text is checked even when there is no player to ask.
    EXPECT_THROW(CommonUtil::isCityUnlock("3,x"), std::exception);
    PlayerBuilder().cleared(3).makeCurrent();
    EXPECT_TRUE(CommonUtil::isCityUnlock("3"));
    EXPECT_FALSE(CommonUtil::isCityUnlock("3,5"));
}

}  // namespace
