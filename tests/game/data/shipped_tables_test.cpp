// The tables the game ships must load under the same strict reader the game
// uses: a typo in a hand-edited table fails here, not at a player's start-up.
#include <gtest/gtest.h>

#include "game/data/TolvaneTables.h"
#include "platform/engine/resources.h"

namespace {

TEST(ShippedTables, LoadCompletelyWithEveryTableFilled) {
    ClearStaticTables();
    ASSERT_EQ(tv::engine::resourceRoot(), std::filesystem::path(TOLVANE_RESOURCE_DIR));
    ASSERT_NO_THROW(LoadStaticTables());
    EXPECT_FALSE(TolvaneItemUtils::Dict.empty());
    EXPECT_FALSE(TolvaneMonsterUtils::Dict.empty());
    EXPECT_FALSE(TolvaneCityUtils::Dict.empty());
    EXPECT_FALSE(TolvaneCityLvUtils::Dict.empty());
    EXPECT_FALSE(TolvaneSignUtils::Dict.empty());
    EXPECT_FALSE(TolvanePlayernameUtils::Dict.empty());
    EXPECT_FALSE(TolvaneEffectUtils::Dict.empty());
    EXPECT_FALSE(TolvaneEventlistUtils::Dict.empty());
    EXPECT_FALSE(TolvaneEventUtils::Dict.empty());
    EXPECT_FALSE(TolvaneRongLianHuoGuoUtils::Dict.empty());
    EXPECT_FALSE(TolvaneResourceUtils::Dict.empty());
    // The hero every start puts in play.
    const TolvaneHero* hero = nullptr;
    EXPECT_TRUE(TolvaneHeroUtils::Get(101, hero));
    ClearStaticTables();
}

}  // namespace
