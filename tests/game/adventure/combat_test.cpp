#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/adventure/Combat.h"
#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "support/log_capture.h"
#include "support/test_tables.h"

namespace {

using Method = Combat::Method;

struct Example {
    double hA, hPool, mA, mPool;
    FightOutcome outcome;
    int64_t exchanges;
    double heroPool, monsterPool;
};

TEST(Combat, ExamplesOfTheExchange) {
    const Example examples[] = {
        {10, 25, 8, 21, FightOutcome::HeroWon, 3, 1, -9},
        {10, 25, 8, 20, FightOutcome::Undecided, 2, 9, 0},   // monster pool exactly 0
        {10, 16, 8, 20, FightOutcome::MonsterWon, 2, 0, 0},  // both empty: 0 is not a win
        {10, 16, 8, 19, FightOutcome::HeroWon, 2, 0, -1},    // both empty, monster below 0
        {10, 25, 8, 0, FightOutcome::HeroWon, 1, 17, -10},   // an empty monster is still fought once
        {0, 25, 8, -3, FightOutcome::HeroWon, 1, 17, -3},
        {10, 5, 8, 100, FightOutcome::MonsterWon, 1, -3, 90},
    };
    for (const Example& e : examples) {
        for (Method method : {Method::Auto, Method::Loop, Method::ClosedForm}) {
            FightReport r = Combat::Settle(e.hA, e.hPool, e.mA, e.mPool, method);
            EXPECT_EQ(r.outcome, e.outcome) << e.hPool << " vs " << e.mPool;
            EXPECT_EQ(r.exchanges, e.exchanges) << e.hPool << " vs " << e.mPool;
            EXPECT_EQ(r.heroPool, e.heroPool);
            EXPECT_EQ(r.monsterPool, e.monsterPool);
        }
    }
}

TEST(Combat, ShangHaiLowersTheLoserAndLogsTheFight) {
    TestTables tables;
    tables.hero(101, 10, 5, 20);
    tables.monster(50, 8, 2, 19);
    tables.monster(51, 8, 2, 18);
    tables.monster(52, 30, 0, 100);
    const TolvaneCityLv& level = tables.level("2,0", "2,0", "2,0");
    Hero hero({"101", "101"});

    LogCapture log;
    Monster won(50, Monster::Normal, &level);
    EXPECT_EQ(Combat::ShangHai(hero, won).outcome, FightOutcome::HeroWon);
    EXPECT_EQ(won.Attribute.Get(AttributeType::HP_add), 0);
    EXPECT_EQ(hero.Attribute.Get(AttributeType::HP_add), 20);  // the winner is untouched
    EXPECT_EQ(log.lines().front(), "战斗前英雄atk:10,def:5,HP:20==怪物atk:8,def:2,HP:19");
    EXPECT_EQ(log.count("怪物最初伤害:"), 3u);
    EXPECT_EQ(log.lines()[1], "怪物最初伤害:21,英雄的攻击:10");
    EXPECT_EQ(log.lines()[2], "英雄最初伤害:25,怪物的攻击:8");
    EXPECT_EQ(log.count("英雄调节前伤害:24"), 1u);
    EXPECT_EQ(log.count("怪物调节前伤害:21"), 1u);
    EXPECT_EQ(log.count("英雄获胜"), 1u);
    EXPECT_EQ(log.lines().back(), "战斗后英雄atk:10,def:5,HPMAX:20,HP:20==怪物atk:8,def2,HPMAX0,HP0");

    Monster undecided(51, Monster::Normal, &level);
    EXPECT_EQ(Combat::ShangHai(hero, undecided).outcome, FightOutcome::Undecided);
    EXPECT_EQ(undecided.Attribute.Get(AttributeType::HP_add), 18);
    EXPECT_GT(hero.Attribute.Get(AttributeType::HP_add), 0);

    Monster strong(52, Monster::Normal, &level);
    EXPECT_EQ(Combat::ShangHai(hero, strong).outcome, FightOutcome::MonsterWon);
    EXPECT_EQ(hero.Attribute.Get(AttributeType::HP_add), 0);
    EXPECT_EQ(strong.Attribute.Get(AttributeType::HP_add), 100);
    EXPECT_EQ(log.count("怪物获胜"), 1u);
}

TEST(Combat, NeitherSideCanHurtTheOther) {
    for (auto [hA, mA] : {std::pair{0.0, 0.0}, {-5.0, 0.0}, {0.0, -1.0}, {NAN, 0.0}}) {
        FightReport r = Combat::Settle(hA, 25, mA, 21);
        EXPECT_EQ(r.outcome, FightOutcome::Stalemate);
        EXPECT_EQ(r.exchanges, 1);
    }
    // Pools that are already empty still end normally on the first exchange.
    EXPECT_EQ(Combat::Settle(0, 25, 0, -1).outcome, FightOutcome::HeroWon);
    EXPECT_EQ(Combat::Settle(0, 0, 0, 5).outcome, FightOutcome::MonsterWon);

    TestTables tables;
    tables.hero(101, 0, 5, 20);
    tables.monster(50, 0, 2, 19);
    const TolvaneCityLv& level = tables.level("2,0", "2,0", "2,0");
    Hero hero({"101", "101"});
    Monster monster(50, Monster::Normal, &level);
    LogCapture log;
    EXPECT_EQ(Combat::ShangHai(hero, monster).outcome, FightOutcome::Stalemate);
    EXPECT_EQ(hero.Attribute.Get(AttributeType::HP_add), 0);  // counts as lost
    EXPECT_EQ(monster.Attribute.Get(AttributeType::HP_add), 19);
    EXPECT_EQ(log.count("怪物获胜"), 1u);
}

TEST(Combat, AHugePoolIsSettledAtOnceWithTheLoopsResult) {
    // The quickest of a few runs, so a busy machine does not decide the test.
    auto quickest = std::chrono::steady_clock::duration::max();
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        Combat::Settle(1, 4e15, 1, 1e15 + 0.5);
        quickest = std::min(quickest, std::chrono::steady_clock::now() - start);
    }
    EXPECT_LT(quickest, std::chrono::microseconds(500));
    LogCapture log;
    FightReport r = Combat::Settle(1, 4e15, 1, 1e15 + 0.5, Method::Auto, true);
    EXPECT_TRUE(r.closedForm);
    EXPECT_EQ(r.outcome, FightOutcome::HeroWon);
    EXPECT_EQ(r.exchanges, 1'000'000'000'000'001);
    EXPECT_EQ(r.monsterPool, -0.5);
    EXPECT_EQ(r.heroPool, 2'999'999'999'999'999.0);
    EXPECT_EQ(log.count("怪物最初伤害:"), 1u);
    EXPECT_EQ(log.count("回合数过多"), 1u);

    // Just past the loop's limit, both ways give the same fight.
    FightReport loop = Combat::Settle(0.3, 1e9, 0.7, 3'001.1, Method::Loop);
    FightReport jump = Combat::Settle(0.3, 1e9, 0.7, 3'001.1, Method::Auto);
    EXPECT_GT(loop.exchanges, Combat::LoopLimit);
    EXPECT_TRUE(jump.closedForm);
    EXPECT_EQ(loop.exchanges, jump.exchanges);
    EXPECT_EQ(loop.monsterPool, jump.monsterPool);
    EXPECT_EQ(loop.heroPool, jump.heroPool);
    EXPECT_EQ(loop.outcome, jump.outcome);

    // Around the limit, where the loop hands over to the closed form either at
    // once or part-way (rounding can make a fight longer than its estimate),
    // the fight is the loop's on whichever side ends it.
    for (int64_t length : {Combat::LoopLimit - 1, Combat::LoopLimit, Combat::LoopLimit + 1, 3 * Combat::LoopLimit}) {
        for (double attack : {1.0, 0.3, 0.1, 1.0 / 3}) {
            double pool = static_cast<double>(length) * attack + attack / 2;
            for (bool heroEnds : {false, true}) {
                double hPool = heroEnds ? pool : 1e9, mPool = heroEnds ? 1e9 : pool;
                FightReport byLoop = Combat::Settle(attack, hPool, attack, mPool, Method::Loop);
                FightReport byAuto = Combat::Settle(attack, hPool, attack, mPool, Method::Auto);
                SCOPED_TRACE(testing::Message() << length << " " << attack << " " << heroEnds);
                EXPECT_EQ(byAuto.closedForm, byLoop.exchanges > Combat::LoopLimit);
                EXPECT_EQ(byLoop.exchanges, byAuto.exchanges);
                EXPECT_EQ(byLoop.monsterPool, byAuto.monsterPool);
                EXPECT_EQ(byLoop.heroPool, byAuto.heroPool);
                EXPECT_EQ(byLoop.outcome, byAuto.outcome);
            }
        }
    }
}

TEST(Combat, APoolThatAStrikeCannotDentNeverEmpties) {
    // 0.01 is below half a unit of 1e15's last place: the pool never changes.
    EXPECT_EQ(Combat::Settle(0.01, 1e15, 0.01, 1e15).outcome, FightOutcome::Stalemate);
    FightReport r = Combat::Settle(0.01, 10, 1, 1e15);
    EXPECT_EQ(r.outcome, FightOutcome::MonsterWon);
    EXPECT_EQ(r.exchanges, 10);
}

TEST(Combat, OnlyTheFirstHundredExchangesAreLogged) {
    LogCapture log;
    FightReport r = Combat::Settle(1, 1000, 1, 500.5, Method::Auto, true);
    EXPECT_FALSE(r.closedForm);
    EXPECT_EQ(r.exchanges, 501);
    EXPECT_EQ(log.count("怪物最初伤害:"), 100u);
    EXPECT_EQ(log.count("英雄最初伤害:"), 100u);
    EXPECT_EQ(log.count("共501回合"), 1u);
}

// The closed form is exact: on random fights of every shape it reaches the same
// exchange count, the same pools to the last bit and so the same outcome as the
// blow-by-blow loop.
TEST(Combat, ClosedFormAgreesWithTheLoop) {
    std::mt19937_64 rng(20261223);
    auto pick = [&](std::vector<double> choices) {
        return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(rng)];
    };
    auto value = [&](double low, double high, bool fractional) {
        double v = std::uniform_real_distribution<double>(low, high)(rng);
        return fractional ? v : std::floor(v);
    };
    int decided[4] = {};
    for (int i = 0; i < 4000; ++i) {
        bool fractional = i % 2 == 0;
        double scale = pick({10, 1000, 100000});
        double hA = pick({value(0, 50, fractional), value(0.01, 3, true), 0.1, 1.0 / 3, 10, 0, -2});
        double mA = pick({value(0, 50, fractional), value(0.01, 3, true), 0.7, 8, 0, -1});
        double hPool = pick({value(-20, scale, fractional), 0, 16, 25, value(0, scale, true)});
        double mPool = pick({value(-20, scale, fractional), 0, 20, 19, value(0, scale, true)});
        if (i % 7 == 0) mPool = hA * std::floor(value(1, 50, false));  // lands exactly on 0
        if (i % 11 == 0) hPool = mA * std::floor(value(1, 50, false));
        // Keep the loop short enough to run thousands of fights.
        if (hA > 0 && mPool / hA > 1e5) mPool = std::fmod(mPool, 1e5 * hA);
        if (mA > 0 && hPool / mA > 1e5) hPool = std::fmod(hPool, 1e5 * mA);

        FightReport loop = Combat::Settle(hA, hPool, mA, mPool, Method::Loop);
        FightReport jump = Combat::Settle(hA, hPool, mA, mPool, Method::ClosedForm);
        SCOPED_TRACE(testing::Message() << std::hexfloat << "hA " << hA << " hPool " << hPool << " mA " << mA
                                        << " mPool " << mPool);
        ASSERT_EQ(loop.outcome, jump.outcome);
        ASSERT_EQ(loop.exchanges, jump.exchanges);
        // A pool whose enemy cannot strike only grows; its exact value is not
        // part of the rule, only that it stays above 0.
        if (hA > 0) {
            ASSERT_EQ(loop.monsterPool, jump.monsterPool);
        }
        if (mA > 0) {
            ASSERT_EQ(loop.heroPool, jump.heroPool);
        }
        ASSERT_NEAR(loop.damageToMonster, jump.damageToMonster,
                    1e-6 * std::max(1.0, std::abs(loop.damageToMonster)));
        ++decided[static_cast<int>(loop.outcome)];
    }
    // The cases reach every ending.
    for (int outcome = 0; outcome < 4; ++outcome)
        EXPECT_GT(decided[outcome], 0) << outcome;
}

}  // namespace
