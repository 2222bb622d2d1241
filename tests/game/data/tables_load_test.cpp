/*
 * Loads the "basic" fixture tables anew for each test and checks row order, grouping, lookups by
 * key and how long record pointers stay usable. The expected ids and texts are those of the
 * fixture, so a change to its rows has to be matched here. The tests work on the static Dict
 * members directly, and one that puts its own entries there has to take them out again.
 */
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/data/TolvaneTables.h"
#include "table_resources.h"

namespace {

using ::testing::ElementsAre;

// Returns the keys in the container's own iteration order and doesn't sort them, since that order
// is what the tests are about.
template <typename Dict>
std::vector<int32_t> keysOf(const Dict& dict) {
    std::vector<int32_t> keys;
    for (const auto& [key, value] : dict)
        keys.push_back(key);
    return keys;
}

// T is deduced from the pointer type, so one helper serves every record type with an id. Each
// pointer is dereferenced, so the list must hold no nulls.
template <typename T>
std::vector<int32_t> idsOf(const std::vector<const T*>& records) {
    std::vector<int32_t> ids;
    for (const T* r : records)
        ids.push_back(r->id);
    return ids;
}

class TablesLoad : public ::testing::Test {
protected:
    // Members are constructed before SetUp runs, so the fixture resources are already in place
    // when the tables load.
    void SetUp() override { LoadStaticTables(); }
    TableResources resources = TableResources::Fixture("basic");
};

TEST_F(TablesLoad, EveryTableIsInTableOrder) {
    // The rows stand as 2, 1 in the table. A container sorted by key would give 1, 2 and fail
    // here.
    EXPECT_THAT(keysOf(TolvaneCityUtils::Dict), ElementsAre(2, 1));
    EXPECT_THAT(keysOf(TolvaneItemUtils::Dict), ElementsAre(5, 6, 7));
    EXPECT_THAT(idsOf(TolvaneCityUtils::getList()), ElementsAre(2, 1));
    EXPECT_THAT(idsOf(TolvaneEffectUtils::getList()), ElementsAre(1, 2, 3));
    EXPECT_THAT(idsOf(TolvaneSignUtils::getList()), ElementsAre(1, 2));
    EXPECT_THAT(idsOf(TolvanePlayernameUtils::getList()), ElementsAre(1, 2));
    EXPECT_THAT(idsOf(TolvaneEventlistUtils::Getlist()), ElementsAre(1, 2));
    EXPECT_THAT(idsOf(TolvaneRongLianHuoGuoUtils::getList()), ElementsAre(1));
    EXPECT_THAT(idsOf(TolvaneResourceUtils::getList()), ElementsAre(1));
}

TEST_F(TablesLoad, GroupedTablesKeepTableOrderWithinEachKey) {
    // Level rows stand for cities 1, 2, 1, 1.
    EXPECT_THAT(keysOf(TolvaneCityLvUtils::Dict), ElementsAre(1, 2));
    // City 1 comes first because its first row does, and its later rows join that group without
    // moving it. Its levels keep their row order: 101, 102, 103.
    const std::vector<const TolvaneCityLv*>* levels = nullptr;
    ASSERT_TRUE(TolvaneCityLvUtils::getCityLvList(1, levels));
    EXPECT_THAT(idsOf(*levels), ElementsAre(101, 102, 103));
    ASSERT_TRUE(TolvaneCityLvUtils::getCityLvList(2, levels));
    EXPECT_THAT(idsOf(*levels), ElementsAre(201));
    // The pointer still refers to city 2's list at this point, so the null check that follows
    // shows that a miss clears it.
    EXPECT_FALSE(TolvaneCityLvUtils::getCityLvList(3, levels));
    EXPECT_EQ(levels, nullptr);

    const std::vector<const TolvaneEvent*>* options = nullptr;
    ASSERT_TRUE(TolvaneEventUtils::GetEvent(1, options));
    EXPECT_THAT(idsOf(*options), ElementsAre(1, 3));
    EXPECT_FALSE(TolvaneEventUtils::GetEvent(99, options));
}

TEST_F(TablesLoad, RoleRowsSplitIntoHeroesAndMonsters) {
    EXPECT_THAT(keysOf(TolvaneHeroUtils::Dict), ElementsAre(101));
    EXPECT_THAT(keysOf(TolvaneMonsterUtils::Dict), ElementsAre(201, 202));
    // The boss row, with roleType 3, shares the table with the ordinary monsters and keeps its
    // roleType, which is how the two can be told apart later.
    const TolvaneMonster* boss = TolvaneMonsterUtils::Dict.at(202);
    EXPECT_EQ(boss->name, "魔王");
    EXPECT_EQ(boss->roleType, 3);
    EXPECT_EQ(boss->hp, 500);
    EXPECT_EQ(boss->atk, 40);
    EXPECT_EQ(boss->def, 20);
    EXPECT_EQ(boss->type, 0);
    const TolvaneHero* hero = nullptr;
    ASSERT_TRUE(TolvaneHeroUtils::Get(101, hero));
    EXPECT_EQ(hero->pic, "hero");
    EXPECT_FALSE(TolvaneHeroUtils::Get(201, hero));  // monsters are not heroes
    EXPECT_FALSE(TolvaneHeroUtils::Get(301, hero));  // roleType 4 is skipped
    EXPECT_FALSE(TolvaneMonsterUtils::Dict.contains(301));
}

// List-like fields such as "5,1|6,1" stay as raw text in the record; loading doesn't split them.
// The lookup for city 1, level 2 goes by level number and finds row id 102.
TEST_F(TablesLoad, RecordsCarryEveryField) {
    const TolvaneCityLv* level = nullptr;
    ASSERT_TRUE(TolvaneCityLvUtils::getCityLv(1, 2, level));
    EXPECT_EQ(level->id, 102);
    EXPECT_EQ(level->name, "1-2");
    EXPECT_EQ(level->mapBtn, "0");
    EXPECT_EQ(level->mapNum, 1);
    EXPECT_EQ(level->eventCount, "0,0,1,0");
    EXPECT_EQ(level->output_item, "5,1|6,1");
    EXPECT_EQ(level->output_item_tt, "7,2");
    EXPECT_EQ(level->output_gold, "20");
    const TolvaneRongLianHuoGuo* recipe = TolvaneRongLianHuoGuoUtils::getList().front();
    EXPECT_EQ(recipe->itemId, 5);
    EXPECT_EQ(recipe->inMelt, "7,3");
    EXPECT_EQ(recipe->price, 50);
}

// The four misses are a city without rows, a number past city 1's third level, a number below its
// first, and a second level in city 2, which has only one. Unlike getCityLvList, which sets null
// on a miss, this lookup hands back a zeroed record, so callers must go by the returned bool.
TEST_F(TablesLoad, GetCityLvMissesGiveABlankRecordNeverNull) {
    struct Case {
        int32_t cityId, num;
    } misses[] = {{9, 1}, {1, 4}, {1, 0}, {2, 2}};
    for (const auto& c : misses) {
        const TolvaneCityLv* level = nullptr;
        EXPECT_FALSE(TolvaneCityLvUtils::getCityLv(c.cityId, c.num, level)) << c.cityId << "/" << c.num;
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->id, 0);
        EXPECT_EQ(level->num, 0);
        EXPECT_EQ(level->cityId, 0);
        EXPECT_EQ(level->mapBtn, "");
        EXPECT_EQ(level->output_gold, "");
    }
}

// The loader refuses a city with one level number twice (TablesErrors); the
// lookup itself still takes the first, for a table filled by other means.
TEST_F(TablesLoad, GetCityLvTakesTheFirstOfTwoLevelsWithOneNumber) {
    TolvaneCityLv first{};
    first.id = 901;
    first.cityId = 9;
    first.num = 2;
    // The copy shares city and level number with the first record, so only the id shows which one
    // was found.
    TolvaneCityLv second = first;
    second.id = 902;
    TolvaneCityLvUtils::Dict[9] = {&first, &second};
    const TolvaneCityLv* level = nullptr;
    ASSERT_TRUE(TolvaneCityLvUtils::getCityLv(9, 2, level));
    EXPECT_EQ(level->id, 901);
    // Dict holds the addresses of two local variables, so the entry has to go before they leave
    // scope; otherwise the static table would keep dangling pointers.
    TolvaneCityLvUtils::Dict.erase(9);
}

TEST_F(TablesLoad, GetListIsAFreshCopy) {
    auto list = TolvaneCityUtils::getList();
    // Clearing the list and adding a null would damage the table if getList gave access to the
    // stored data. With rows in the order 2, 1, index 1 is city 1.
    list.clear();
    list.push_back(nullptr);
    EXPECT_EQ(TolvaneCityUtils::Dict.size(), 2u);
    EXPECT_THAT(idsOf(TolvaneCityUtils::getList()), ElementsAre(2, 1));
    // The records themselves are the shared ones.
    EXPECT_EQ(TolvaneCityUtils::getList()[1], TolvaneCityUtils::Dict.at(1));
}

TEST_F(TablesLoad, LookupsMissWithFalseAndNull) {
    // The pointer starts out valid, so finding it null afterwards proves that the miss wrote to
    // it.
    const TolvaneItem* item = TolvaneItemUtils::Dict.at(5);
    EXPECT_FALSE(TolvaneItemUtils::getItem(9999, item));
    EXPECT_EQ(item, nullptr);
    const TolvaneCity* city = nullptr;
    EXPECT_TRUE(TolvaneCityUtils::getCity(1, city));
    EXPECT_EQ(city->name, "第一城");
    const TolvaneSign* sign = nullptr;
    EXPECT_FALSE(TolvaneSignUtils::getSign(16, sign));
    const TolvaneResource* resource = nullptr;
    EXPECT_TRUE(TolvaneResourceUtils::getResource(1, resource));
    EXPECT_EQ(resource->itemId, "7,1");
}

TEST_F(TablesLoad, PointersStayValidAfterAReload) {
    // Taken before the second load and read after it: records already handed out must stay
    // readable when the table is loaded again.
    const TolvaneItem* before = TolvaneItemUtils::Dict.at(5);
    TolvaneItemUtils::Load();
    EXPECT_EQ(before->name, "铁剑");  // still readable (ASan would catch a dangling one)
    EXPECT_EQ(TolvaneItemUtils::Dict.at(5)->name, "铁剑");
}

}  // namespace
