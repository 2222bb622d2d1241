// The fight's record of its exchanges, and the two readings taken from the
// rule for the board: whether the hero would win (the card's mark) and how far
// a lost fight fell short. The record must tell the fight exactly as the rule
// fought it, so a playback built on it can never show another end.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/adventure/Combat.h"
#include "game/adventure/LevelGeneration.h"
#include "game/camp/WearItem.h"
#include "game/data/TolvaneTables.h"
#include "game/player/CityFight.h"
#include "game/player/Hero.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "platform/engine/random.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

using Method = Combat::Method;

// Replays the record strike by strike from its starting pools: every kept
// strike takes its attacker's full attack off the other pool, the hero first
// in each exchange, and the last one stands on the pools the rule ended on.
// Across left-out exchanges the replay picks up from the kept last exchange.
void expectReplaysToTheEnd(const FightReport& r) {
    const FightRecord& rec = r.record;
    ASSERT_FALSE(rec.strikes.empty());
    ASSERT_EQ(rec.strikes.size() % 2, 0u);
    EXPECT_EQ(static_cast<int64_t>(rec.strikes.size() / 2) + rec.omittedExchanges, r.exchanges);
    const size_t resumeAt = rec.omittedExchanges > 0 ? rec.strikes.size() - 2 : SIZE_MAX;
    double hero = rec.heroPool, monster = rec.monsterPool;
    for (size_t i = 0; i < rec.strikes.size(); ++i) {
        const FightStrike& s = rec.strikes[i];
        const bool heroStrikes = i % 2 == 0;
        EXPECT_EQ(s.striker, heroStrikes ? FightSide::Hero : FightSide::Monster) << "strike " << i;
        EXPECT_EQ(s.damage, heroStrikes ? rec.heroAtk : rec.monsterAtk) << "strike " << i;
        if (i == resumeAt) {
            hero = s.heroPool;
            monster = s.monsterPool;
            continue;
        }
        (heroStrikes ? monster : hero) -= s.damage;
        EXPECT_EQ(s.heroPool, hero) << "strike " << i;
        EXPECT_EQ(s.monsterPool, monster) << "strike " << i;
    }
    EXPECT_EQ(hero, r.heroPool);
    EXPECT_EQ(monster, r.monsterPool);
    if (r.outcome == FightOutcome::Stalemate) return;
    const FightOutcome fromPools = monster < 0 ? FightOutcome::HeroWon
                                   : hero <= 0 ? FightOutcome::MonsterWon
                                               : FightOutcome::Undecided;
    EXPECT_EQ(fromPools, r.outcome);
}

TEST(FightRecord, EveryWayOfSettlingKeepsAReplayableRecord) {
    struct Case {
        const char* what;
        double hA, hPool, mA, mPool;
    };
    const Case cases[] = {
        {"won in three", 10, 25, 8, 21},
        {"monster pool exactly 0", 10, 25, 8, 20},
        {"both empty, lost", 10, 16, 8, 20},
        {"an empty monster is fought once", 10, 25, 8, 0},
        {"a hero that cannot strike", 0, 25, 8, 40},
        {"stalemate", 0, 25, 0, 40},
        {"longer than the record", 1, 1000, 1, 500},
        {"past the loop limit", 1, 1e6, 1, 40'000},
        {"settled by the closed form at once", 1, 1e15, 1, 5e14},
        {"fractional attacks", 0.1, 3e3, 0.3, 7e2},
    };
    for (const Case& c : cases) {
        for (Method method : {Method::Auto, Method::Loop, Method::ClosedForm}) {
            if (method == Method::Loop && c.hPool > 1e9) continue;  // the loop would take hours
            SCOPED_TRACE(std::string(c.what) + " method " + std::to_string(static_cast<int>(method)));
            const FightReport r = Combat::Settle(c.hA, c.hPool, c.mA, c.mPool, method);
            EXPECT_LE(r.record.strikes.size(), static_cast<size_t>(2 * (Combat::RecordedExchanges + 1)));
            EXPECT_EQ(r.record.heroPool, c.hPool);
            EXPECT_EQ(r.record.monsterPool, c.mPool);
            expectReplaysToTheEnd(r);
        }
    }
}

TEST(FightRecord, KeepingTheRecordChangesNoResult) {
    // The same fights by every method: the record never moves an outcome or a pool.
    const double pools[][4] = {{10, 25, 8, 21}, {1, 1000, 1, 500}, {0.1, 3e3, 0.3, 7e2}, {3, 77, 5, 60}};
    for (const auto& p : pools) {
        const FightReport loop = Combat::Settle(p[0], p[1], p[2], p[3], Method::Loop);
        for (Method method : {Method::Auto, Method::ClosedForm}) {
            const FightReport other = Combat::Settle(p[0], p[1], p[2], p[3], method);
            EXPECT_EQ(other.outcome, loop.outcome);
            EXPECT_EQ(other.exchanges, loop.exchanges);
            EXPECT_EQ(other.heroPool, loop.heroPool);
            EXPECT_EQ(other.monsterPool, loop.monsterPool);
            EXPECT_EQ(other.record.strikes.back().heroPool, loop.record.strikes.back().heroPool);
        }
    }
}

TEST(FightRecord, HowFarALostFightFellShort) {
    struct Case {
        const char* what;
        double hA, hPool, mA, mPool;
        std::optional<int64_t> strikes;
    };
    const Case cases[] = {
        // the monster's pool ends at 14: two more strikes of 10 take it below 0
        {"two more strikes", 10, 105, 14, 94, 2},
        // 30 left: 20, 10, 0 and only then below 0
        {"a pool that lands on 0 needs one more", 10, 16, 20, 40, 4},
        {"both empty at 0 is a loss one strike short", 10, 16, 8, 20, 1},
        {"a hero that cannot strike", 0, 25, 8, 40, std::nullopt},
        {"a won fight falls short of nothing", 10, 25, 8, 21, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FightReport r = Combat::Settle(c.hA, c.hPool, c.mA, c.mPool);
        EXPECT_EQ(Combat::StrikesShort(r), c.strikes);
        if (c.strikes) {
            // The hero, given that many more strikes, would have won.
            EXPECT_LT(r.monsterPool - static_cast<double>(*c.strikes) * c.hA, 0);
            EXPECT_GE(r.monsterPool - static_cast<double>(*c.strikes - 1) * c.hA, 0);
        }
    }
}

// The shipped tables, with the hero bare, in the middle tier of gear and in the
// best gear the hotpot makes; every monster of every level of every city, as
// seeded generations place them and at every rank a level's groups give.
class ShippedFights : public ::testing::Test {
protected:
    void SetUp() override { LoadStaticTables(); }
    void TearDown() override {
        ClearStaticTables();
        tv::engine::seedRandom(std::nullopt);
    }

    static std::shared_ptr<Player> build(const std::vector<int32_t>& gear) {
        PlayerBuilder builder("1", 0, "守火人");
        for (int32_t item : gear)
            builder.item(item);
        Player& p = builder.player();
        for (int32_t item : gear) {
            std::shared_ptr<ItemEffect> entry;
            EXPECT_TRUE(p.cityItemEffectMemory.Get(item, entry));
            WearItem::ChuanDai(p, *entry);
        }
        builder.hero(101);
        p.baseInfo.heroId = 101;
        return builder.shared();
    }

    // Calls `check` with a copy of the hero and of each monster.
    template <class F>
    void forEveryMonster(F check) {
        const std::vector<std::vector<int32_t>> builds = {{}, {1003, 2003, 3003}, {1006, 2006, 3006}};
        for (const auto& gear : builds) {
            std::shared_ptr<Player> player = build(gear);
            std::shared_ptr<Hero> hero;
            ASSERT_TRUE(player->fightHeroMemory.Get(101, hero));
            for (uint64_t seed : {1u, 2u}) {
                tv::engine::seedRandom(seed);
                for (const auto& [cityId, levels] : TolvaneCityLvUtils::Dict) {
                    ASSERT_TRUE(LevelGeneration::CreateCity(*player, cityId));
                    for (const TolvaneCityLv* level : levels) {
                        for (const auto& cell : player->cityFightMemory.Get(level->num)) {
                            if (cell->type != CityFight::MonsterCell) continue;
                            SCOPED_TRACE(::testing::Message() << "gear " << gear.size() << " city " << cityId
                                                              << " level " << level->num << " monster "
                                                              << cell->monster->id << " rank " << cell->monster->type);
                            check(*hero, *cell->monster);
                        }
                    }
                }
            }
        }
    }
};

TEST_F(ShippedFights, TheRecordReplaysToTheRulesResultAndTheMarkForeseesIt) {
    int fights = 0, won = 0;
    forEveryMonster([&](const Hero& hero, const Monster& monster) {
        Hero h = hero;
        Monster m = monster;
        const bool foreseen = Combat::Foresee(hero, monster);
        const FightReport r = Combat::ShangHai(h, m);
        expectReplaysToTheEnd(r);
        // The mark is read as the board reads a fight: the hero left standing.
        const bool wins = h.Attribute.Get(AttributeType::HP_add) > 0;
        EXPECT_EQ(foreseen, wins);
        if (!wins) {
            EXPECT_TRUE(Combat::StrikesShort(r).has_value()) << "a shipped loss always says how far";
        }
        ++fights;
        won += wins;
    });
    // Each build meets both ends of the tables: a wall for the bare hero, wins for the best.
    EXPECT_GT(fights, 1000);
    EXPECT_GT(won, 0);
    EXPECT_LT(won, fights);
}

TEST_F(ShippedFights, ForeseeingAFightTouchesNeitherSide) {
    forEveryMonster([&](const Hero& hero, const Monster& monster) {
        const double heroHp = hero.Attribute.Get(AttributeType::HP_add);
        const double monsterHp = monster.Attribute.Get(AttributeType::HP_add);
        Combat::Foresee(hero, monster);
        EXPECT_EQ(hero.Attribute.Get(AttributeType::HP_add), heroHp);
        EXPECT_EQ(monster.Attribute.Get(AttributeType::HP_add), monsterHp);
    });
}

}  // namespace
