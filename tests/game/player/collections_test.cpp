/*
 * Checks the rules of the small containers a player owns: what a second Add under the same key
 * does, whether a returned list is a copy or the stored one, and what a lookup gives on a miss.
 * Most of the entries are built from lists of strings, and an id without a table row is kept with
 * a null row pointer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/player/Player.h"
#include "support/test_tables.h"

namespace {

std::vector<int32_t> counts(const std::vector<std::shared_ptr<ItemEffect>>& list) {
    std::vector<int32_t> out;
    for (const auto& item : list)
        out.push_back(item->count);
    return out;
}

TEST(Collections, ReplacingAnEntryKeepsItsPlaceAndItsNewValue) {
    TestTables tables;
    const TolvaneItem& a = tables.item(5);
    const TolvaneItem& b = tables.item(6);
    CityItemEffectMemory inventory;
    auto first = std::make_shared<ItemEffect>(a);
    first->count = 3;
    inventory.Add(first);
    inventory.Add(std::make_shared<ItemEffect>(b));
    // A second entry for item 5 takes over the first place with its own count. The counts become 2
    // and 1, where summing would have given 5; the 1 is what a new ItemEffect starts with.
    auto replacement = std::make_shared<ItemEffect>(a);
    replacement->count = 2;
    inventory.Add(replacement);

    auto all = inventory.GetAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], replacement);
    EXPECT_EQ(counts(all), (std::vector<int32_t>{2, 1}));  // replaced, not summed
    EXPECT_EQ(first->count, 3);                            // a holder of the old entry still has it

    all.clear();  // GetAll hands out a list of its own
    EXPECT_EQ(inventory.GetAll().size(), 2u);
    // Removing an id that isn't there is allowed and changes nothing.
    inventory.Remove(99);
    inventory.Remove(5);
    // Starts out non-null, so the null check below shows that a miss clears the caller's pointer.
    std::shared_ptr<ItemEffect> out = first;
    EXPECT_FALSE(inventory.Get(5, out));
    EXPECT_EQ(out, nullptr);
}

TEST(Collections, EffectsAreKeyedBySlotAndHeroesById) {
    TestTables tables;
    CityEffectMemory effects;
    // The first string is the slot, read back as heroId, and the second the effect id. The third
    // Add uses slot 2 again, so effect 8 replaces 7 there and stays ahead of slot 1.
    effects.Add(std::make_shared<HeroEffect>(std::vector<std::string>{"2", "7"}));
    effects.Add(std::make_shared<HeroEffect>(std::vector<std::string>{"1", "7"}));
    effects.Add(std::make_shared<HeroEffect>(std::vector<std::string>{"2", "8"}));
    auto all = effects.GetAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->heroId, 2);
    EXPECT_EQ(all[0]->id, 8);

    FightHeroMemory heroes;
    heroes.Add(std::make_shared<Hero>(std::vector<std::string>{"101", "101"}));
    // Add takes the key from the hero's own id, whereas Set takes it from the caller: hero 102 is
    // stored under 7.
    heroes.Set(7, std::make_shared<Hero>(std::vector<std::string>{"102", "102"}));
    std::shared_ptr<Hero> hero;
    ASSERT_TRUE(heroes.Get(7, hero));
    EXPECT_EQ(hero->id, 102);
    EXPECT_TRUE(heroes.Get(101, hero));
}

TEST(Collections, OpenedLevelsAreNeverListedTwice) {
    FightMapCityMemory opened;
    opened.Add(1, 2);
    opened.Add(1, 2);
    opened.Add(3, 1);
    opened.Add(1, 5);
    // The list is handed out as a pointer to the stored one, not a copy, so code that holds it
    // sees the container's own data.
    const std::vector<int32_t>* list = nullptr;
    ASSERT_TRUE(opened.GetList(1, list));
    EXPECT_EQ(*list, (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(list, &opened.FightCitys.at(1));  // the stored list itself
    EXPECT_TRUE(opened.IsMap(1, 5));
    EXPECT_FALSE(opened.IsMap(1, 3));
    EXPECT_FALSE(opened.IsMap(9, 2));
    EXPECT_FALSE(opened.GetList(9, list));
    EXPECT_EQ(opened.GetKeys(), (std::vector<int32_t>{1, 3}));
}

TEST(Collections, BoardsOfAMissingLevelAreAnEmptyListThatIsNotStored) {
    CityFightMemory boards;
    boards.Add(2, {std::make_shared<CityFight>(2, CityFight::EventCell, nullptr, nullptr)});
    // Asking for level 1 must not create an entry for it, so the count stays at 1, and pushing to
    // the returned list changes only this local copy.
    auto missing = boards.Get(1);
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(boards.Count(), 1);
    missing.push_back(nullptr);
    EXPECT_TRUE(boards.Get(1).empty());
    EXPECT_EQ(boards.Get(2).size(), 1u);
    // An empty list under a level that already exists adds no second entry.
    boards.Add(2, {});
    EXPECT_EQ(boards.Count(), 1);
    boards.RemoveById(2);
    EXPECT_EQ(boards.Count(), 0);
}

TEST(Collections, CitiesAndSignsOfUnknownIdsKeepTheirIds) {
    TestTables tables;
    // Only id 1 gets table rows here, so city 77 and day 16 find none; they still keep the id they
    // were given.
    tables.city(1);
    tables.sign(1);
    City known({"1"});
    City unknown({"77"});
    EXPECT_NE(known.harnelCity, nullptr);
    EXPECT_EQ(unknown.harnelCity, nullptr);
    EXPECT_EQ(unknown.id, 77);
    ::Sign day({"16", "1", "2026/12/22"});
    EXPECT_EQ(day.sarvelSign, nullptr);
    EXPECT_EQ(day.id, 16);
    EXPECT_EQ(day.time, "2026/12/22");

    SignMemory signs;
    signs.Add(std::make_shared<::Sign>(day));
    std::shared_ptr<::Sign> out;
    EXPECT_TRUE(signs.TryGet(16, out));
    // Sign 1 has a table row but was never added to this memory, so the lookup fails.
    EXPECT_FALSE(signs.TryGet(1, out));
    EXPECT_EQ(signs.Count(), 1);
}

TEST(Collections, NewPlayerIsEmpty) {
    Player p("1", 0, "");
    EXPECT_EQ(p.baseInfo.Gold, 0);
    EXPECT_TRUE(p.baseInfo.signTime.empty());
    EXPECT_EQ(p.cityMemory.Count(), 0);
    EXPECT_TRUE(p.fightHeroMemory.GetAll().empty());
    EXPECT_EQ(p.taskId, 0);
    EXPECT_FALSE(p.guideQiangStatus);
}

}  // namespace
