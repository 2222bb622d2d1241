/*
 * Checks how table rows and a player's effects turn into the combat numbers of heroes and
 * monsters. Effect texts are "code,value" pairs joined by "|", where code 1 adds a flat amount and
 * code 3 a percentage. A hero works out its numbers when it is built and again on AttributeUpdate,
 * so rows and effects must be set up before either. A monster takes its numbers from its own row,
 * the texts of a level and its rank.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/player/Hero.h"
#include "game/player/HeroEffect.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

class Combatants : public ::testing::Test {
protected:
    // A hero of the test's own player, as the start request makes one.
    Hero hero(int32_t id) { return Hero({std::to_string(id), std::to_string(id), "0"}, owner.player()); }

    // Declared before the player, so the tables are built first and destroyed last.
    TestTables tables;
    PlayerBuilder owner;
};

TEST_F(Combatants, HeroSumsFlatBonusesThenAppliesThePercentage) {
    tables.hero(101, 10, 4, 100);
    // Attack is 10 + 5 = 15, and the percentages 20 and 30 add up to 50, which gives 22.5. Defence
    // is (4 + 2) * 1.5 = 9. The sums are taken over all effects first; the percentage is applied
    // once at the end.
    tables.effect(1, "1,5");
    tables.effect(2, "3,20|3,30", "1,2|3,50", "3,-100");
    owner.effect(1, 1);
    owner.effect(2, 2);
    Hero h = hero(101);
    EXPECT_DOUBLE_EQ(h.Attribute.Get(AttributeType::ATK_add), 22.5);
    EXPECT_DOUBLE_EQ(h.Attribute.Get(AttributeType::ATK_update), 50);
    EXPECT_DOUBLE_EQ(h.Attribute.Get(AttributeType::DEF_add), 9);
    // -100 % would zero the value: the percentage step is skipped instead.
    EXPECT_DOUBLE_EQ(h.Attribute.Get(AttributeType::HP_add), 100);
    EXPECT_DOUBLE_EQ(h.Attribute.Get(AttributeType::HP_update), -100);
}

TEST_F(Combatants, PercentagesBelowMinusHundredAlsoLeaveTheFlatSum) {
    tables.hero(101, 10, 0, 0);
    // The two effects add up to -130 %, which would turn the value negative, so the flat sum of 10
    // stands.
    tables.effect(1, "3,-100");
    tables.effect(2, "3,-30");
    owner.effect(1, 1);
    owner.effect(2, 2);
    EXPECT_EQ(hero(101).Attribute.Get(AttributeType::ATK_add), 10);
}

TEST_F(Combatants, EffectReadsFlatAndPercentEntriesAndIgnoresOtherCodes) {
    // Entries with the same code add up, 3 + 4 = 7, and the one with code 2 leaves no trace.
    tables.effect(7, "1,3|1,4|3,2.5|2,99");
    HeroEffect e({"1", "7"});
    EXPECT_EQ(e.atk1, 7);
    EXPECT_DOUBLE_EQ(e.atk3, 2.5);
    EXPECT_EQ(e.def1, 0);
    EXPECT_EQ(e.name, "效果7");
    EXPECT_EQ(e.info, "说明");
    EXPECT_EQ(e.harnelEffect->id, 7);
}

TEST_F(Combatants, UnknownRowsContributeNothing) {
    HeroEffect missing({"1", "999"});
    EXPECT_EQ(missing.harnelEffect, nullptr);
    EXPECT_EQ(missing.atk1, 0);
    EXPECT_TRUE(missing.name.empty());

    Hero noRow = hero(555);
    EXPECT_EQ(noRow.harnelHero, nullptr);
    for (const auto& [kind, value] : noRow.Attribute.Atts())
        EXPECT_EQ(value, 0.0);

    tables.hero(101, 10, 0, 0);
    // An effect without a table row may sit in a player's slot; the hero's attack stays at 10.
    owner.player().cityEffectMemory.Add(std::make_shared<HeroEffect>(missing));
    EXPECT_EQ(hero(101).Attribute.Get(AttributeType::ATK_add), 10);
}

TEST_F(Combatants, ALaterEffectInTheSameSlotReplacesTheEarlier) {
    tables.hero(101, 10, 0, 0);
    tables.effect(1, "1,5");
    tables.effect(2, "1,1");
    owner.effect(1, 1);
    // Slot 1 now holds effect 2 alone: 10 + 1 = 11, not 16.
    owner.effect(1, 2);
    EXPECT_EQ(hero(101).Attribute.Get(AttributeType::ATK_add), 11);
}

TEST_F(Combatants, AttributeUpdateRestoresHitPointsAfterAFight) {
    tables.hero(101, 10, 5, 20);
    Hero h = hero(101);
    // Zero stands for a hero beaten in a fight. The update computes from the table row again and
    // doesn't build on the current value, so the full 20 come back.
    h.Attribute.Update(AttributeType::HP_add, 0);
    h.AttributeUpdate(owner.player());
    EXPECT_EQ(h.Attribute.Get(AttributeType::HP_add), 20);
}

// The forms without a player count the current player's effects, or none at
// all while there is no current player.
TEST_F(Combatants, AHeroCountsTheEffectsOfThePlayerItIsComputedFor) {
    tables.hero(101, 10, 0, 0);
    tables.effect(1, "1,5");
    tables.effect(2, "1,1");
    owner.effect(1, 1);
    // The same hero goes through three results: 10 with no player, 11 with the current player's
    // effect 2, and 15 once the owner is passed in, which takes precedence over the current
    // player.
    Hero h({"101", "101"});
    EXPECT_EQ(h.Attribute.Get(AttributeType::ATK_add), 10);
    PlayerBuilder().effect(1, 2).makeCurrent();
    h.AttributeUpdate();
    EXPECT_EQ(h.Attribute.Get(AttributeType::ATK_add), 11);
    EXPECT_EQ(Hero({"101", "101"}).Attribute.Get(AttributeType::ATK_add), 11);
    h.AttributeUpdate(owner.player());
    EXPECT_EQ(h.Attribute.Get(AttributeType::ATK_add), 15);
}

TEST_F(Combatants, BadNumbersInEffectsAreDataErrors) {
    // The texts cover a value that is no number, a code without a value and a number beyond 32
    // bits. The error comes while the effect is being built.
    for (const char* text : {"1,x", "3,abc", "1", "3", "1,3000000000"}) {
        tables.effect(9, text);
        EXPECT_THROW(HeroEffect({"1", "9"}), std::exception) << text;
    }
    EXPECT_THROW(Hero({"abc", "101"}), std::exception);
}

TEST_F(Combatants, MonsterScalesByLevelTextAndRank) {
    tables.monster(50, 10, 4, 30);
    struct Case {
        const char* atk;
        int32_t type;
        double expected;
    };
    // A level text with code 1 adds its value whatever the rank: 10 + 5 = 15. With code 2 only the
    // rank counts: times 1 for normal, 1.1 for elite, 1.3 for boss. "0" gives zero, and the
    // unknown rank 7 is treated as normal.
    for (Case c :
         {Case{"1,5", Monster::Normal, 15}, Case{"1,5", Monster::Elite, 15}, Case{"1,5", Monster::Boss, 15},
          Case{"2,5", Monster::Normal, 10}, Case{"2,5", Monster::Elite, 11}, Case{"2,5", Monster::Boss, 13},
          Case{"0", Monster::Boss, 0}, Case{"2,5", 7, 10}}) {
        const TolvaneCityLv& level = tables.level(c.atk, "1,1", "9");
        Monster m(50, c.type, &level);
        EXPECT_DOUBLE_EQ(m.Attribute.Get(AttributeType::ATK_add), c.expected) << c.atk << " rank " << c.type;
        EXPECT_EQ(m.Attribute.Get(AttributeType::DEF_add), 5);
        // The hit point text "9" scales by rank just as code 2 does: 30, 33 and 39.
        EXPECT_DOUBLE_EQ(m.Attribute.Get(AttributeType::HP_add), c.type == Monster::Boss    ? 39
                                                                 : c.type == Monster::Elite ? 33
                                                                                            : 30);
        // The level's effect is already part of the flat value, so the percentage kind stays at
        // zero.
        EXPECT_EQ(m.Attribute.Get(AttributeType::ATK_update), 0);
    }
}

// A hero without a row gets zeros, but a monster without one throws, and the message must name the
// id.
TEST_F(Combatants, MonsterWithoutATableRowIsADataError) {
    const TolvaneCityLv& level = tables.level("0");
    try {
        Monster m(404, Monster::Normal, &level);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("monster 404"), std::string::npos) << error.what();
    }
}

}  // namespace
