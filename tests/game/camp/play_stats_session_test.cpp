// The statistics after a session played through the rules themselves, as the
// board, the sign-in, the hotpot and the video call them: fights won and lost,
// the firewood each paid and the smelt spent, the sign-in, the clear of a
// city with the fights and time it took, and where the player last stood.
// The clock is the engine's own, fixed by a virtual one.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>

#include "game/ads/AdReward.h"
#include "game/adventure/CityRun.h"
#include "game/adventure/Combat.h"
#include "game/adventure/FightRewards.h"
#include "game/camp/PayoffTexts.h"
#include "game/camp/SignRules.h"
#include "game/camp/Smelting.h"
#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "game/state/ConfigUtil.h"
#include "platform/engine/clock.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

class PlayStatsSession : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<tv::engine::VirtualClock>();
        clock = owned.get();
        tv::engine::setClock(std::move(owned));
        tables.hero(101, 10, 5, 20);
        tables.monster(201, 1, 0, 1);        // falls to the first blow
        tables.monster(202, 500, 500, 5000);  // no hero of this test beats it
        tables.item(1);
        tables.item(9, 1);
        tables.sign(1, "300");
        cityRow = &tables.city(1);
        for (int32_t n = 1; n <= 2; ++n) {
            TolvaneCityLv& row = tables.cityLevel(1, n, n == 1 ? "mright,2" : "mleft,1");
            row.eventCount = "1,0,0,0";
            row.atk = row.def = row.hp = "1,0";
            row.output_gold = "12";
            row.name = "荒野·第" + std::to_string(n) + "层";
        }
        recipes.push_back({1, "短刀", 1, 9, "", "1,2", 1, 50});
        TolvaneRongLianHuoGuoUtils::Dict.insert_or_assign(1, &recipes.back());
        builder.hero(101).item(1, 2);
        player.baseInfo.heroId = 101;
        player.baseInfo.signId = 1;  // as the start request leaves a new player
    }
    void TearDown() override { tv::engine::setClock(std::make_unique<tv::engine::RealClock>()); }

    // One fight on the current level, settled and paid as the board does it.
    bool fight(int32_t monsterId) {
        Monster monster(monsterId, Monster::Normal, run.CurrentLevel());
        run.CountFight(player, Combat::ShangHai(*run.hero, monster));
        const bool won = run.hero->Attribute.Get(AttributeType::HP_add) > 0;
        if (won) FightRewards::FightResult(player, monster);
        run.hero->AttributeUpdate(player);
        return won;
    }
    // Time passes as in play: the tick's save marks the time played.
    void seconds(int64_t s) {
        clock->advance(s * 1'000'000);
        player.stats.Mark(clock->nowMicros());
    }

    TestTables tables;
    std::deque<TolvaneRongLianHuoGuo> recipes;
    const TolvaneCity* cityRow = nullptr;
    tv::engine::VirtualClock* clock = nullptr;
    PlayerBuilder builder;
    Player& player = builder.player();
    CityRun run;
};

TEST_F(PlayStatsSession, CountsWhatTheRulesSettledAndTheClearsShare) {
    player.stats.Resume(clock->nowMicros());
    run.Enter(player, cityRow, 2);
    run.BuildLevel();
    seconds(30);
    EXPECT_FALSE(fight(202));  // lost: the cell stays, nothing is paid
    seconds(10);
    ASSERT_TRUE(fight(201));
    EXPECT_FALSE(run.CountResolvedCell(player));  // level 1 done: level 2 opens
    ASSERT_TRUE(run.Move(player, 2).moved);
    EXPECT_EQ(PayoffTexts::LastPlayed(player, 1), "上次:荒野·第2层");
    run.BuildLevel();
    seconds(5);
    ASSERT_TRUE(fight(201));
    ASSERT_TRUE(run.CountResolvedCell(player));  // the last level: cleared

    ASSERT_TRUE(run.lastClear);
    EXPECT_EQ(run.lastClear->city, cityRow);
    EXPECT_TRUE(run.lastClear->lastCity);  // the table's only city
    EXPECT_EQ(run.lastClear->took, (PlayStats::City{1, 3, 45'000}));
    EXPECT_EQ(PayoffTexts::Took(run.lastClear->took), "用时45秒 · 战斗3场");

    ASSERT_TRUE(SignRules::SignIn(player, 1, "2026/12/23").signedIn);
    EXPECT_FALSE(SignRules::SignIn(player, 2, "2026/12/23").signedIn);  // refused: not counted
    ASSERT_TRUE(Smelting::SmeltOne(player, recipes.front()).smelted);
    EXPECT_FALSE(Smelting::SmeltOne(player, recipes.front()).smelted);  // the materials are gone
    ASSERT_TRUE(AdReward::Receive(player, "1,ShopGG"));
    EXPECT_FALSE(AdReward::Receive(player, "2,ShopGG"));
    seconds(20);

    const PlayStats& s = player.stats;
    EXPECT_EQ(s.fightsWon, 2);
    EXPECT_EQ(s.fightsLost, 1);
    EXPECT_EQ(s.firewoodEarned, 12 + 12 + 300 + ConfigUtil::gold_shop);
    EXPECT_EQ(s.firewoodSpent, 50);
    EXPECT_EQ(s.itemsSmelted, 1);
    EXPECT_EQ(s.daysSigned, 1);
    EXPECT_EQ(s.citiesCleared, 1);
    EXPECT_EQ(s.playedMillis, 65'000);
    EXPECT_EQ(s.lastCityId, 1);
    EXPECT_EQ(s.lastLevel, 2);
    // The city's share starts again after its clear.
    EXPECT_EQ(s.cities.at(1), (PlayStats::City{1, 0, 0}));
    // What the player sees of it, and what the statistics kept beside the
    // player's own firewood, which they only follow.
    EXPECT_EQ(player.baseInfo.Gold, s.firewoodEarned - s.firewoodSpent);
    const auto rows = PayoffTexts::StatsRows(player);
    EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"won", "2场"}));
    EXPECT_EQ(rows.back(), (std::pair<std::string, std::string>{"played", "1分5秒"}));
    EXPECT_EQ(PayoffTexts::LastPlayedAnywhere(player), "城市1 · 荒野·第2层");
}

TEST_F(PlayStatsSession, AVisitThatEndsWithoutAClearKeepsItsShareForTheNextVisit) {
    run.Enter(player, cityRow, 2);
    run.BuildLevel();
    seconds(12);
    fight(202);
    run.Enter(player, cityRow, 2);  // back later: level 1 again
    EXPECT_FALSE(run.lastClear);
    EXPECT_EQ(player.stats.lastLevel, 1);
    run.BuildLevel();
    seconds(3);
    fight(201);
    run.CountResolvedCell(player);
    run.Move(player, 2);
    run.BuildLevel();
    fight(201);
    ASSERT_TRUE(run.CountResolvedCell(player));
    EXPECT_EQ(run.lastClear->took, (PlayStats::City{1, 3, 15'000}));
}

}  // namespace

// After the end the ending points at the dearest gear still missing and what
// it lacks, counted as the hotpot counts it; a held piece is never named.
TEST_F(PlayStatsSession, TheEndingNamesTheDearestMissingGearAndWhatItLacks) {
    tables.item(10, 3);
    recipes.push_back({2, "圣印", 3, 10, "", "1,5|9,1", 1, 900});
    TolvaneRongLianHuoGuoUtils::Dict.insert_or_assign(2, &recipes.back());
    auto lines = PayoffTexts::EndingTodo(player);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "最强的【道具10】还差道具1×3、道具9×1、柴火"), lines.end());

    builder.item(9, 1).item(1, 5);
    player.baseInfo.Gold = 900;
    lines = PayoffTexts::EndingTodo(player);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "最强的【道具10】现在就能炼成"), lines.end());

    builder.item(10, 1);  // held now: the chase moves to the short knife, which is held too
    lines = PayoffTexts::EndingTodo(player);
    for (const std::string& line : lines) EXPECT_EQ(line.find("最强的"), std::string::npos) << line;
}
