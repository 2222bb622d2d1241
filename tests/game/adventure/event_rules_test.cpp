/*
 * Tests how an event option's text becomes a kind, a called-up monster or an outcome string, and
 * how showing that outcome pays the player and counts a cell of the run. OnOptClick takes the
 * choice and OnEventShow settles the outcome string, while a fight goes through Combat and is
 * counted by CountResolvedCell. The fixture fills small tables, a player and a run by hand, and
 * seeds the random draws so that sampled results repeat.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/adventure/CityRun.h"
#include "game/adventure/Combat.h"
#include "game/adventure/EventRules.h"
#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"
#include "platform/engine/random.h"
#include "support/event_tables.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

class Events : public ::testing::Test {
protected:
    void SetUp() override {
        tables.item(7);
        tables.item(8);
        for (int32_t id : {201, 205, 210, 211}) tables.monster(id, 50, 10, 100);
        TolvaneCityLv& row = tables.cityLevel(1, 1, "mright,2");
        row.eventCount = "0,0,2,1";
        row.monster_group = "201";
        row.elite_group = "205";
        row.boss_group = "210,211";
        row.atk = row.def = row.hp = "1,0";  // the monsters' own values
        tables.cityLevel(1, 2);
        // Level 1 of 2, with three cells to settle. The counting tests rest on these numbers: the
        // third cell opens the exits here, and level 2 is the last.
        run.tolvaneCity = &city;
        run.cityNum = 2;
        run.currNum = 1;
        run.currCount = 3;
        tv::engine::seedRandom(8);
    }
    // The seed lives outside the fixture, so it is dropped here to keep it from carrying over into
    // later tests.
    void TearDown() override { tv::engine::seedRandom(std::nullopt); }

    int32_t held(int32_t itemId) const {
        std::shared_ptr<ItemEffect> entry;
        return player.cityItemEffectMemory.Get(itemId, entry) ? entry->count : 0;
    }
    const TolvaneEvent& option(std::string eventOpt) { return events.option(1, std::move(eventOpt)); }

    // Members are initialised in declaration order: `city` binds to a row from `tables` and
    // `player` to what `builder` holds, so each must stay below its source.
    TestTables tables;
    EventTables events;
    const TolvaneCity& city = tables.city(1);
    PlayerBuilder builder;
    Player& player = builder.player();
    CityRun run;
};

TEST_F(Events, AnOptionsKindDecidesWhatItDoes) {
    struct Case {
        std::string eventOpt;
        EventOptionKind kind;
        std::string outcome;
    };
    // The number before the first bar picks the kind. A find passes its whole text on as the
    // outcome, a leave gives "0" whatever follows it, and a fight needs a rank from 1 to 3.
    const std::vector<Case> cases = {
        {"2|7,1|8,2", EventOptionKind::Find, "2|7,1|8,2"},
        {"2|7,1", EventOptionKind::Find, "2|7,1"},
        {"3", EventOptionKind::Leave, "0"},
        {"3|7,1", EventOptionKind::Leave, "0"},
        {"4|7,1", EventOptionKind::Nothing, ""},
        {"", EventOptionKind::Nothing, ""},
        {"1|4", EventOptionKind::Nothing, ""},  // no such rank: nothing called up
        {"1", EventOptionKind::Nothing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eventOpt);
        EventOptionResult result = EventRules::OnOptClick(1, 1, option(c.eventOpt));
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.monster, nullptr);
        EXPECT_EQ(result.closesList(), c.kind != EventOptionKind::Nothing);
    }
    // A level the tables do not hold: nothing at all.
    EXPECT_EQ(EventRules::OnOptClick(1, 9, option("2|7,1")).kind, EventOptionKind::Nothing);
}

// The kind the event list marks an option with, read from its row alone, is
// the kind choosing it gives on a level that has a row: a fight mark never
// sits on an option that does something else, nor misses one that fights.
TEST_F(Events, AnOptionsKindIsKnownBeforeItIsChosen) {
    for (const char* eventOpt : {"2|7,1|8,2", "3", "3|7,1", "4|7,1", "", "1|4", "1", "1|1", "1|2", "1|3"}) {
        SCOPED_TRACE(eventOpt);
        // KindOf is given no city or level, so the two can only agree where a row exists; level 1
        // names a group for each rank.
        const EventOptionKind before = EventRules::KindOf(option(eventOpt));
        EXPECT_EQ(before, EventRules::OnOptClick(1, 1, option(eventOpt)).kind);
    }
}

TEST_F(Events, AFightOptionCallsUpAMonsterOfItsRankAndALostFightStillCounts) {
    std::map<int32_t, int> bosses;
    // The boss group holds 210 and 211, and enough clicks must turn up both. The elite group holds
    // only 205, so a single click settles it.
    for (int i = 0; i < 200; ++i) {
        EventOptionResult result = EventRules::OnOptClick(1, 1, option("1|3"));
        ASSERT_EQ(result.kind, EventOptionKind::Fight);
        ASSERT_NE(result.monster, nullptr);
        EXPECT_EQ(result.monster->type, Monster::Boss);
        ++bosses[result.monster->id];
    }
    EXPECT_EQ(bosses.size(), 2u);
    EXPECT_TRUE(bosses.contains(210) && bosses.contains(211));
    EXPECT_EQ(EventRules::OnOptClick(1, 1, option("1|2")).monster->id, 205);

    // The event's cell was used up when it was opened, so the fight counts it
    // whatever its end: a hero far too weak loses, and the cell is counted.
    tables.hero(101, 1, 0, 1);
    builder.hero(101);
    std::shared_ptr<Hero> hero;
    ASSERT_TRUE(player.fightHeroMemory.Get(101, hero));
    EventOptionResult fight = EventRules::OnOptClick(1, 1, option("1|3"));
    EXPECT_EQ(Combat::ShangHai(*hero, *fight.monster).outcome, FightOutcome::MonsterWon);
    // False means the city is not cleared: this is one cell of three, on the first of two levels.
    EXPECT_FALSE(run.CountResolvedCell(player));
    EXPECT_EQ(run.currNumOK, 1);
}

TEST_F(Events, AFindNeverDrawsTheKindAndGivesWhatItNames) {
    int ones = 0, twos = 0;
    const int draws = 400;
    for (int i = 0; i < draws; ++i) {
        run.currNumOK = 0;
        EventOutcome out = EventRules::OnEventShow(player, run, "2|7,1|8,2");
        ASSERT_NE(out.item, nullptr);
        if (out.item->id == 7) {
            ++ones;
            EXPECT_EQ(out.count, 1);
            EXPECT_EQ(out.message, "点击事件成功:触发获得道具【道具7+1】");
        } else {
            ++twos;
            EXPECT_EQ(out.item->id, 8);
            EXPECT_EQ(out.count, 2);
            EXPECT_EQ(out.message, "点击事件成功:触发获得道具【道具8+2】");
        }
    }
    EXPECT_EQ(ones + twos, draws);
    // Allows 168 to 232 ones in 400 draws. Were the leading 2 drawn as a third entry, item 7 would
    // come up only about 133 times.
    EXPECT_NEAR(ones / double(draws), 0.5, 0.08);
    EXPECT_EQ(held(7), ones);
    EXPECT_EQ(held(8), 2 * twos);
}

TEST_F(Events, EveryOutcomeCountsOneCell) {
    struct Case {
        std::string outcome;
        std::string message;
        int32_t item7;  // held afterwards, starting from 3
    };
    const std::vector<Case> cases = {
        {"2|7,1", "点击事件成功:触发获得道具【道具7+1】", 4},
        {"0", "点击事件成功:", 3},
        {"2|99,1", "点击事件成功:触发获得道具", 3},  // an item the table lacks gives nothing
        {"3", "点击事件成功:安全离开", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        // Sets the stock to 3 rather than adding: the first case leaves 4, yet the next still
        // expects 3.
        builder.item(7, 3);
        run.currNumOK = 0;
        EventOutcome out = EventRules::OnEventShow(player, run, c.outcome);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(held(7), c.item7);
        // Only the first case ends at 4, so that number doubles as the sign that an item was
        // given.
        EXPECT_EQ(out.item != nullptr, c.item7 == 4);
        EXPECT_EQ(run.currNumOK, 1);
        EXPECT_FALSE(out.cityCleared);
    }
    // No entry, no count, an id that is not a number, a count that is not one: malformed text
    // throws, unlike a well-formed id the table lacks.
    for (const char* bad : {"2", "2|7", "2|x,1", "2|7,y"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(EventRules::OnEventShow(player, run, bad), tv::engine::DataError);
    }
}

TEST_F(Events, TheThirdCellOpensTheExitsAndOnTheLastLevelTheFirstClearsTheCity) {
    run.currNumOK = 0;
    EventRules::OnEventShow(player, run, "0");
    EventRules::OnEventShow(player, run, "0");
    EXPECT_FALSE(player.fightMapCityMemory.IsMap(1, 2));
    EXPECT_FALSE(EventRules::OnEventShow(player, run, "0").cityCleared);
    EXPECT_TRUE(player.fightMapCityMemory.IsMap(1, 2));
    // The count went 1, 2, 3 and returned to 0 as the exits opened.
    EXPECT_EQ(run.currNumOK, 0);

    // On the last level the required 3 does not hold back the clear. The count stays at 1 instead
    // of resetting, and a second cell reports the clear again.
    run.currNum = 2;
    run.currCount = 3;
    EXPECT_TRUE(EventRules::OnEventShow(player, run, "0").cityCleared);
    EXPECT_EQ(run.currNumOK, 1);
    EXPECT_TRUE(EventRules::OnEventShow(player, run, "2|7,1").cityCleared);
    EXPECT_EQ(player.cityMemory.Count(), 1);  // cleared once
}

TEST(PickedUp, NamesEveryResourceItemTheTableHolds) {
    TestTables tables;
    tables.item(7);
    tables.item(8);
    tables.resource(1, "7,2");
    tables.resource(2, "99,1");
    // Counts are read as numbers, so "01" prints as 1. Row 2 names an item the table lacks and is
    // passed over without an error.
    tables.resource(3, "8,01");
    EXPECT_EQ(EventRules::PickedUpText(), "您捡到了:道具7【2】道具8【1】");
    tables.resource(4, "8");
    EXPECT_THROW(EventRules::PickedUpText(), tv::engine::DataError);
}

}  // namespace
