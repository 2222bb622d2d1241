#include <gtest/gtest.h>

#include <memory>

#include "PlayerTestTables.h"
#include "game/data/CommonUtil.h"
#include "game/player/Player.h"

namespace {

TEST(CityUnlock, NeedsEveryListedCityCleared) {
    PlayerTestTables tables;
    EXPECT_TRUE(CommonUtil::isCityUnlock("0"));
    EXPECT_FALSE(CommonUtil::isCityUnlock("3"));  // no player yet
    GameNetwork::Player = std::make_shared<Player>("1", 0, "");
    EXPECT_TRUE(CommonUtil::isCityUnlock("0"));
    GameNetwork::Player->cityMemory.Add(std::make_shared<City>(std::vector<std::string>{"3"}));
    EXPECT_TRUE(CommonUtil::isCityUnlock("3"));
    EXPECT_FALSE(CommonUtil::isCityUnlock("3,5"));
    EXPECT_FALSE(CommonUtil::isCityUnlock("5,3"));
    GameNetwork::Player->cityMemory.Add(std::make_shared<City>(std::vector<std::string>{"5"}));
    EXPECT_TRUE(CommonUtil::isCityUnlock("5,3"));
    EXPECT_THROW(CommonUtil::isCityUnlock("3,x"), std::exception);
}

}  // namespace
