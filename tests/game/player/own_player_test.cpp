// The rules run on any player: a test (or the balance report) plays a fight, is
// paid, counts the cell, gets the idle grant and saves on a player of its own
// while the game's current player stays exactly as it was.
#include <gtest/gtest.h>

#include "game/adventure/CityRun.h"
#include "game/adventure/Combat.h"
#include "game/adventure/FightRewards.h"
#include "game/core/OutOptUtils.h"
#include "game/player/DBUtils.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "game/player/PlayerJson.h"
#include "game/state/GameNetwork.h"
#include "platform/engine/random.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

TEST(OwnPlayer, AFightItsPayOutAndASaveChangeOnlyThePlayerGiven) {
    TestTables tables;
    tv::engine::seedRandom(5);
    tables.hero(101, 10, 5, 20);
    tables.monster(50, 8, 2, 19);
    tables.item(5);
    tables.item(6);
    tables.effect(1, "1,5");
    tables.resource(1, "6,3");
    const TolvaneCity& city = tables.city(1);
    TolvaneCityLv& level = tables.cityLevel(1, 1, "mright,2");
    level.atk = level.def = level.hp = "1,0";
    level.output_gold = "10";
    level.output_item = "5,2";

    Player& current = PlayerBuilder("current").hero(101).item(5, 9).makeCurrent();
    current.baseInfo.Gold = 77;
    const auto currentBefore = PlayerJson::Of(current);

    PlayerBuilder mine("mine");
    Player& own = mine.effect(1, 1).hero(101).player();
    std::shared_ptr<Hero> hero;
    ASSERT_TRUE(own.fightHeroMemory.Get(101, hero));
    EXPECT_EQ(hero->Attribute.Get(AttributeType::ATK_add), 15);  // its own effect, not the current player's

    Monster monster(50, Monster::Normal, &level);
    EXPECT_EQ(Combat::ShangHai(*hero, monster).outcome, FightOutcome::HeroWon);
    EXPECT_EQ(FightRewards::FightResult(own, monster), "柴火:【10】道具:【道具5+2】");
    CityRun run;
    run.tolvaneCity = &city;
    run.cityNum = 2;
    run.currNum = 1;
    run.currCount = 1;
    EXPECT_FALSE(run.CountResolvedCell(own));
    hero->AttributeUpdate(own);
    OutOptUtils::HandleResoureCreanted(own);
    DBUtils::cd(own);

    EXPECT_EQ(DBUtils::Get(DBUtils::playerMemory), "mine,0,,0,10,0,0,0,0,,0,0,0,0,0,0,,0,0,0");
    EXPECT_EQ(DBUtils::Get(DBUtils::cityItemEffectMemory), "5,2$6,3");
    EXPECT_EQ(DBUtils::Get(DBUtils::fightHeroMemory), "101,101");
    EXPECT_EQ(DBUtils::Get(DBUtils::cityEffectMemory), "1,1");
    EXPECT_EQ(DBUtils::Get(DBUtils::fightcityMemory), "1,2");
    EXPECT_EQ(PlayerJson::Of(*DBUtils::LoadPlayer()), PlayerJson::Of(own));

    EXPECT_EQ(GameNetwork::Player.get(), &current);
    EXPECT_EQ(PlayerJson::Of(current), currentBefore);
    ASSERT_TRUE(current.fightHeroMemory.Get(101, hero));
    EXPECT_EQ(hero->Attribute.Get(AttributeType::ATK_add), 10);
}

}  // namespace
