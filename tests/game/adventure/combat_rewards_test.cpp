/*
 * Checks what a fight pays and how resolved cells complete a level or a city. FightRewards reads a
 * monster's level row, adds firewood and drawn items to a player and returns the text describing
 * them, while its preview for a lost fight only lists the items. CityRun counts cells, opens a
 * finished level's exits and records a cleared city. In both, the calls without a player argument
 * use the current player and throw if there is none.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/adventure/CityRun.h"
#include "game/adventure/FightRewards.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"
#include "platform/engine/random.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

class Rewards : public ::testing::Test {
protected:
    void SetUp() override {
        tables.monster(50, 8, 2, 19);
        tables.item(5);
        tables.item(6);
        tables.item(7);
        // A fixed seed makes the item draws repeat from run to run.
        tv::engine::seedRandom(42);
    }
    // Items and special items are lists of id,count entries separated by |, and "0" stands for an
    // empty column.
    Monster monsterOf(const std::string& gold, const std::string& items, const std::string& special) {
        TolvaneCityLv& level = tables.level("0");
        level.output_gold = gold;
        level.output_item = items;
        level.output_item_tt = special;
        return Monster(50, Monster::Normal, &level);
    }

    TestTables tables;
    PlayerBuilder builder;
    Player& player = builder.player();
};

TEST_F(Rewards, AWonFightPaysFirewoodAndOneOfEachList) {
    // Each list has a single entry, so the draw has only one possible result and the whole text
    // can be compared.
    Monster m = monsterOf("10", "5,2", "7,1");
    EXPECT_EQ(FightRewards::FightResult(player, m), "柴火:【10】道具:【道具5+2】特殊道具:【道具7+1】");
    EXPECT_EQ(FightRewards::FightResult(player, m), "柴火:【10】道具:【道具5+2】特殊道具:【道具7+1】");
    EXPECT_EQ(player.baseInfo.Gold, 20);
    EXPECT_EQ(HeldCount(player, 5), 4);  // one entry, counts added
    EXPECT_EQ(HeldCount(player, 7), 2);
    EXPECT_EQ(player.cityItemEffectMemory.GetAll().size(), 2u);
}

TEST_F(Rewards, NothingToPayAndMissingItems) {
    EXPECT_EQ(FightRewards::FightResult(player, monsterOf("0", "0", "0")), "");
    // Item 999 has no table row: the label is still written, but nothing is named or added.
    EXPECT_EQ(FightRewards::FightResult(player, monsterOf("0", "999,1", "0")), "道具:");
    EXPECT_TRUE(player.cityItemEffectMemory.GetAll().empty());
    // The exception is caught by hand because its message matters: it has to name the row, the
    // column and the faulty entry.
    try {
        FightRewards::FightResult(player, monsterOf("0", "5", "0"));
        ADD_FAILURE() << "an entry without a count was paid";
    } catch (const tv::engine::DataError& error) {
        EXPECT_STREQ(error.what(), "tolvane_city_lv 1-1 output_item entry \"5\": expected itemId,count");
    }
}

TEST_F(Rewards, WithoutAPlayerTheCurrentPlayerIsPaidOrTheFightRefused) {
    Monster m = monsterOf("10", "5,1", "0");
    // Without a player there is no one to pay: refused, never a text that says it paid.
    EXPECT_THROW(FightRewards::FightResult(m), std::logic_error);
    // This is a second, separate player. The fixture's own player was never made current, so it
    // must stay at 0.
    Player& current = PlayerBuilder().makeCurrent();
    EXPECT_EQ(FightRewards::FightResult(m), "柴火:【10】道具:【道具5+1】");
    EXPECT_EQ(current.baseInfo.Gold, 10);
    EXPECT_EQ(player.baseInfo.Gold, 0);
}

TEST_F(Rewards, TheDrawCoversEveryEntry) {
    // Each entry has a count of 1, so the items held add up to the number of fights. An even draw
    // gives about 67 of each in 200 fights, and the bound of 30 leaves wide room for chance while
    // still catching an entry that is rarely or never drawn.
    Monster m = monsterOf("0", "5,1|6,1|7,1", "0");
    for (int i = 0; i < 200; ++i)
        FightRewards::FightResult(player, m);
    EXPECT_EQ(HeldCount(player, 5) + HeldCount(player, 6) + HeldCount(player, 7), 200);
    for (int32_t id : {5, 6, 7})
        EXPECT_GT(HeldCount(player, id), 30) << id;
}

// Unlike a won fight, the preview lists the whole column instead of drawing one entry. It skips
// the unknown 999 and leaves out the row's 10 firewood.
TEST_F(Rewards, ALostFightPreviewsEveryKnownItem) {
    EXPECT_EQ(FightRewards::TeShuResult(monsterOf("10", "5,1|999,3|6,2", "0")),
              "道具:【道具5+1】【道具6+2】");
    EXPECT_EQ(FightRewards::TeShuResult(monsterOf("10", "0", "7,1")), "特殊道具:【道具7+1】");
}

// Level 2 appears twice among the exits but is recorded once. The third of three cells completes
// the level: its exits open and the counter returns to 0. The result is still false, because level
// 1 of 3 does not clear the city.
TEST(CityRunCounting, CompletingALevelOpensItsExitsOnce) {
    TestTables tables;
    const TolvaneCity& city = tables.city(1);
    tables.cityLevel(1, 1, "mright,2|mdown,3|mright,2");
    Player player("1", 0, "");

    CityRun run;
    // The fields are set by hand in place of Enter and BuildLevel, so the cell total is 3 whatever
    // the row says.
    run.tolvaneCity = &city;
    run.cityNum = 3;
    run.currNum = 1;
    run.currCount = 3;
    EXPECT_FALSE(run.CountResolvedCell(player));
    EXPECT_FALSE(run.CountResolvedCell(player));
    EXPECT_FALSE(player.fightMapCityMemory.IsMap(1, 2));
    EXPECT_FALSE(run.CountResolvedCell(player));
    EXPECT_EQ(run.currNumOK, 0);
    const std::vector<int32_t>* opened = nullptr;
    ASSERT_TRUE(player.fightMapCityMemory.GetList(1, opened));
    EXPECT_EQ(*opened, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(player.cityMemory.Count(), 0);
}

// On the last level, where currNum equals cityNum, one cell is enough even though currCount is 3.
// The counter then stays at 1 instead of returning to 0.
TEST(CityRunCounting, TheFirstCellOnTheLastLevelClearsTheCity) {
    TestTables tables;
    const TolvaneCity& city = tables.city(4);
    CityRun run;
    run.tolvaneCity = &city;
    run.cityNum = 3;
    run.currNum = 3;
    run.currCount = 3;
    // The refused call must leave the counter alone, since the successful one after it brings it
    // to 1 and not 2.
    EXPECT_THROW(run.CountResolvedCell(), std::logic_error);  // no current player to clear it for
    Player& player = PlayerBuilder().makeCurrent();
    EXPECT_TRUE(run.CountResolvedCell());
    EXPECT_EQ(run.currNumOK, 1);
    EXPECT_EQ(player.cityMemory.Count(), 1);
    // Setting the counter back replays the clearing cell: the call reports true again, but the
    // city is not recorded a second time.
    run.currNumOK = 0;
    EXPECT_TRUE(run.CountResolvedCell());
    EXPECT_EQ(player.cityMemory.Count(), 1);  // added once
}

}  // namespace
