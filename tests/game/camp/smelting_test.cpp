// Smelting one unit over a player of the test's own: what is checked, what is
// taken and given, and the notice the hotpot shows.
#include "game/camp/Smelting.h"

#include <deque>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

using ::testing::ElementsAre;

// Item rows 1 and 2 serve as ingredients and 9 as the output. GoogleTest builds a new fixture for
// each test, so the recipes list starts empty each time.
class SmeltingTest : public ::testing::Test {
protected:
    void SetUp() override {
        tables.item(1);
        tables.item(2);
        tables.item(9, 1);  // the output, a weapon
    }
    // Builds a recipe row and registers it under its id, as the code under test would find it. The
    // output is itemId, and the ingredients are inMelt, written as item,count pairs joined by a
    // bar.
    const TolvaneRongLianHuoGuo& recipe(int32_t id, int32_t type, int32_t itemId, std::string inMelt,
                                        int32_t price) {
        recipes.push_back({id, "配方" + std::to_string(id), type, itemId, "", std::move(inMelt), 1, price});
        // The table test reuses id 1 for each case after clearing recipes, so the old pointer has
        // to be replaced here. A plain insert would keep the one to the destroyed row.
        TolvaneRongLianHuoGuoUtils::Dict.insert_or_assign(id, &recipes.back());
        return recipes.back();
    }
    // An entry held at 0 still appears in the map, so a test can tell it from an entry that was
    // removed.
    static std::map<int32_t, int32_t> held(const Player& player) {
        std::map<int32_t, int32_t> out;
        for (const auto& entry : player.cityItemEffectMemory.GetAll())
            out[entry->itemId] = entry->count;
        return out;
    }

    TestTables tables;
    // A deque, because push_back leaves existing elements where they are. Dict keeps pointers to
    // these rows and tests keep references, which a growing vector would invalidate.
    std::deque<TolvaneRongLianHuoGuo> recipes;
};

TEST_F(SmeltingTest, ChecksFirstThenTakesGivesAndCharges) {
    struct Case {
        const char* what;
        std::map<int32_t, int32_t> before;
        int64_t gold;
        const char* inMelt;
        int32_t price;
        bool smelted;
        std::string notice;
        std::map<int32_t, int32_t> after;
        int64_t goldAfter;
    };
    const std::string done = "配方1熔炼成功";
    // Worked numbers: 1,2|1,2 needs 2 + 2 = 4 of item 1, so 3 held is refused although either pair
    // alone would pass. A price of 60 leaves 100 - 60 = 40 firewood. Each shortage in a notice
    // ends with a space, the last one too.
    const Case cases[] = {
        {"exact count removes the entry", {{1, 2}}, 100, "1,2", 60, true, done, {{9, 1}}, 40},
        {"a remainder stays", {{1, 5}, {2, 1}}, 100, "1,2|2,1", 60, true, done, {{1, 3}, {9, 1}}, 40},
        // The mend: one item in two pairs is checked by its total.
        {"same item twice, 3 held", {{1, 3}}, 100, "1,2|1,2", 60, false, "道具1数量不够 ", {{1, 3}}, 100},
        {"same item twice, 4 held", {{1, 4}}, 100, "1,2|1,2", 60, true, done, {{9, 1}}, 40},
        {"ingredients and firewood short in one notice", {{1, 1}}, 59, "1,2|2,1", 60, false,
         "道具1数量不够 道具2数量不够 柴火数量不够 ", {{1, 1}}, 59},
        {"firewood alone", {{1, 2}}, 59, "1,2", 60, false, "柴火数量不够 ", {{1, 2}}, 59},
        {"firewood equal to the price is enough", {{1, 2}}, 60, "1,2", 60, true, done, {{9, 1}}, 0},
        {"an owned output counts up", {{1, 2}, {9, 2}}, 60, "1,2", 0, true, done, {{9, 3}}, 60},
        {"an ingredient the table lacks is ignored", {{1, 1}}, 0, "77,5|1,1", 0, true, done, {{9, 1}}, 0},
        {"an entry held at 0 is short", {{1, 0}}, 0, "1,1", 0, false, "道具1数量不够 ", {{1, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recipes.clear();
        const TolvaneRongLianHuoGuo& r = recipe(1, 1, 9, c.inMelt, c.price);
        PlayerBuilder built;
        for (const auto& [id, count] : c.before)
            built.item(id, count);
        Player& player = built.player();
        player.baseInfo.Gold = c.gold;

        Smelting::SmeltResult result = Smelting::SmeltOne(player, r);
        EXPECT_EQ(result.smelted, c.smelted);
        EXPECT_EQ(result.notice, c.notice);
        // Comparing the whole map also shows an ingredient taken by a refused smelt, which the
        // notice alone would not.
        EXPECT_EQ(held(player), c.after);
        EXPECT_EQ(player.baseInfo.Gold, c.goldAfter);
    }
}

TEST_F(SmeltingTest, AWornItemUsedUpStaysWornWithItsEffect) {
    tables.item(3, 1);
    tables.effect(12, "1,10");
    PlayerBuilder built;
    built.item(3, 1).effect(1, 12);
    Player& player = built.player();
    // The worn state is set by hand: item 3 in this field and, through the builder, effect 12 in
    // slot 1. Smelting takes the only item 3 and must touch neither.
    player.zhandou = 3;
    Smelting::SmeltResult result = Smelting::SmeltOne(player, recipe(1, 1, 9, "3,1", 0));
    EXPECT_TRUE(result.smelted);
    EXPECT_EQ(HeldCount(player, 3), 0);
    EXPECT_EQ(player.zhandou, 3);
    std::shared_ptr<HeroEffect> slot;
    ASSERT_TRUE(player.cityEffectMemory.Get(1, slot));
    EXPECT_EQ(slot->id, 12);
}

TEST_F(SmeltingTest, AnOutputMissingFromTheItemTableIsNotListedNorSmelted) {
    recipe(1, 1, 9, "1,1", 0);
    recipe(2, 2, 9, "1,1", 0);
    // Item 404 gets no row in the item table. The reference stays valid through the next recipe()
    // call because of the deque.
    const TolvaneRongLianHuoGuo& lost = recipe(3, 1, 404, "1,1", 0);
    recipe(4, 1, 9, "2,1", 0);
    std::vector<int32_t> ids;
    // Recipe 2 drops out by its type and recipe 3 by its output, which leaves 1 and 4 in that
    // order.
    for (const TolvaneRongLianHuoGuo* r : Smelting::RecipesOfType(1))
        ids.push_back(r->id);
    EXPECT_THAT(ids, ElementsAre(1, 4));

    PlayerBuilder built;
    built.item(1, 1);
    // Smelts the unlisted recipe directly with its ingredient held, so the refusal has to come
    // from SmeltOne itself and not from the list.
    Smelting::SmeltResult result = Smelting::SmeltOne(built.player(), lost);
    EXPECT_FALSE(result.smelted);
    EXPECT_EQ(HeldCount(built.player(), 1), 1);
}

TEST_F(SmeltingTest, PairsKeepTheCountAsWrittenAndRefuseAPairWithoutOne) {
    const auto pairs = Smelting::MeltPairs(recipe(1, 1, 9, "4001,6|4003,10", 0));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].itemId, 4001);
    EXPECT_EQ(pairs[0].count, 6);
    EXPECT_EQ(pairs[1].countText, "10");
    // The bad forms are a pair with no count, a trailing bar that leaves an empty last pair, and a
    // count that is not a number.
    for (const char* bad : {"4001", "4001,6|", "4001,x"})
        EXPECT_THROW(Smelting::MeltPairs(recipe(2, 1, 9, bad, 0)), tv::engine::DataError) << bad;
}

}  // namespace
