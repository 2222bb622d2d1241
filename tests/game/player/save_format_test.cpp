/*
 * Checks the stored text of the player keys in both directions. DBUtils::cd turns a player into
 * one text per key; init reads them back into the current player, and LoadPlayer into a player of
 * its own. Odd but readable entries are left out and reported as SaveDrops, while unreadable ones
 * throw a DataError. The remaining tests cover the plain store wrappers and HoldWrites, which
 * keeps the player keys from being written or wiped. Saving and loading share the global store and
 * GameNetwork::Player, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

// The tables hold the ids that the saved texts refer to. Ids left out of them, such as item 999
// and effect 404, serve as the unknown ones.
class SaveFormat : public ::testing::Test {
protected:
    void SetUp() override {
        tables.hero(101, 10, 5, 20);
        tables.hero(102, 1, 1, 1);
        tables.item(12, 1);
        tables.item(31);
        tables.effect(7, "1,5");
        tables.sign(1);
        tables.sign(2);
        tables.city(1);
    }
    // Replaces the current player with an empty one. Do not keep using the reference after another
    // player has been made current or loaded.
    Player& fresh() { return PlayerBuilder().makeCurrent(); }
    // Asks the store directly, because DBUtils::Get turns a missing key into "0", which is also
    // the text of an empty collection.
    std::string stored(std::string_view key) { return tv::engine::prefs().get(key).value_or("<absent>"); }

    TestTables tables;
};

// The example save: player "1" with 350 firewood, weapon 12 worn, two days
// signed, city 1 cleared and levels 2 and 3 of city 1 opened.
std::shared_ptr<Player> example() {
    // Returned without being made current, so a test can save it as it is or build on it.
    auto p = PlayerBuilder()
                 .item(12)
                 .item(31, 5)
                 .hero(101)
                 .effect(1, 7)
                 .sign(1, "2023/6/17")
                 .sign(2, "2023/6/18")
                 .cleared(1)
                 .opened(1, 2)
                 .opened(1, 3)
                 .shared();
    BaseInfo& b = p->baseInfo;
    b.Gold = 350;
    b.ZhaoMuNeedCount = 20;
    b.signId = 3;
    b.signTime = "2023/6/18";
    b.guide = 1;
    b.heroId = 101;
    b.rukouTime = "0";
    p->taskId = 1;
    p->zhandou = 12;
    return p;
}

TEST_F(SaveFormat, WritesTheSevenKeysInTheDocumentedForm) {
    DBUtils::cd(*example());
    // Twenty fields in record order: 350 is the gold in fifth place, 101 the heroId in sixteenth,
    // and 12 the zhandou in eighteenth.
    EXPECT_EQ(stored(DBUtils::playerMemory), "1,0,,0,350,0,20,0,3,2023/6/18,1,1,0,0,0,101,0,12,0,0");
    // Entries are joined with "$" here, but with "|" in the sign and city lists.
    EXPECT_EQ(stored(DBUtils::cityItemEffectMemory), "12,1$31,5");
    EXPECT_EQ(stored(DBUtils::fightHeroMemory), "101,101");
    EXPECT_EQ(stored(DBUtils::cityEffectMemory), "1,7");
    EXPECT_EQ(stored(DBUtils::signMemory), "1,1,2023/6/17|2,1,2023/6/18");
    EXPECT_EQ(stored(DBUtils::cityMemory), "1");
    // The first number is the city and the rest are its levels, so this is city 1 with levels 2
    // and 3, not three cities.
    EXPECT_EQ(stored(DBUtils::fightcityMemory), "1,2,3");
}

TEST_F(SaveFormat, EmptyCollectionsAreZeroAndReadBackEmpty) {
    fresh();
    DBUtils::cd();
    for (std::string_view key : DBUtils::PlayerKeys) {
        // The player record is not a collection and has its own form, checked below.
        if (key != DBUtils::playerMemory) {
            EXPECT_EQ(stored(key), "0") << key;
        }
    }
    EXPECT_EQ(stored(DBUtils::playerMemory).substr(0, 5), "1,0,,");
    DBUtils::init();
    const Player& p = *GameNetwork::Player;
    EXPECT_EQ(p.Name, "");
    EXPECT_TRUE(p.cityItemEffectMemory.GetAll().empty());
    EXPECT_TRUE(p.fightMapCityMemory.FightCitys.empty());
}

TEST_F(SaveFormat, EveryFieldSurvivesARoundTrip) {
    // Builds on the example, so the collections are filled too and a second opened city is saved.
    Player& p = PlayerBuilder(example()).hero(102).opened(4, 9).makeCurrent();
    p.Id = "player-7";
    p.Name = "小明";
    p.type = -3;
    BaseInfo& b = p.baseInfo;
    // The values from here on sit at or near the limits of their types, or are negative, so a
    // reader that narrows a field or drops a sign is caught.
    b.Gold = 5'000'000'000'123;  // beyond 2^31
    b.ZuanShi = -(int64_t{1} << 40);
    b.BaoZhu = INT64_MAX;
    b.BaoShi = INT64_MIN;
    b.ZhaoMuRemainTime = 1'700'000'000'000;
    b.ZhaoMuNeedCount = INT32_MIN;
    b.signId = 15;
    b.guide = 4;
    b.heroId = 205;
    b.rukouTime = "2026/12/22";
    p.taskId = INT32_MAX;
    p.taskStatus = 2;
    p.taskParam = 3;
    p.fangyu = 21;
    p.hp = 33;
    // The record's text before saving, compared below with the text made from the loaded player.
    const std::string before = DBUtils::CDplayerMemory();
    DBUtils::cd();

    // Drops the old player first, so the checks below cannot pass on an object that init left in
    // place.
    GameNetwork::Player.reset();
    DBUtils::init();
    const Player& q = *GameNetwork::Player;
    EXPECT_EQ(GameNetwork::pid, "player-7");
    EXPECT_EQ(q.Id, "player-7");
    EXPECT_EQ(q.Name, "小明");
    EXPECT_EQ(q.type, -3);
    EXPECT_EQ(q.baseInfo.Gold, 5'000'000'000'123);
    EXPECT_EQ(q.baseInfo.ZuanShi, -(int64_t{1} << 40));
    EXPECT_EQ(q.baseInfo.BaoZhu, INT64_MAX);
    EXPECT_EQ(q.baseInfo.BaoShi, INT64_MIN);
    EXPECT_EQ(q.baseInfo.ZhaoMuRemainTime, 1'700'000'000'000);
    EXPECT_EQ(q.baseInfo.ZhaoMuNeedCount, INT32_MIN);
    EXPECT_EQ(q.baseInfo.heroId, 205);  // the start request resets it to 101, not the reader
    EXPECT_EQ(q.baseInfo.signTime, "2023/6/18");
    EXPECT_EQ(q.baseInfo.rukouTime, "2026/12/22");
    EXPECT_EQ(q.taskId, INT32_MAX);
    EXPECT_EQ(q.fangyu, 21);
    EXPECT_EQ(q.hp, 33);
    // Covers the fields not compared one by one above, such as signId, guide, taskStatus and
    // taskParam.
    EXPECT_EQ(DBUtils::CDplayerMemory(), before);
    for (std::string_view key : DBUtils::PlayerKeys) {
        std::string first = stored(key);
        // Saving the loaded player again must not change a stored text.
        DBUtils::cd();
        EXPECT_EQ(stored(key), first) << key;
    }
    std::shared_ptr<ItemEffect> item;
    ASSERT_TRUE(q.cityItemEffectMemory.Get(31, item));
    EXPECT_EQ(item->count, 5);
    std::shared_ptr<Hero> hero;
    ASSERT_TRUE(q.fightHeroMemory.Get(101, hero));
    // Effect 7 has the text "1,5", which would raise the attack from 10 to 15 if it were present
    // when the hero is loaded.
    EXPECT_EQ(hero->Attribute.Get(AttributeType::ATK_add), 10);  // effects load after heroes
}

TEST_F(SaveFormat, ReadsOpenedLevelsAndReportsWhatItLeavesOut) {
    fresh();
    DBUtils::cd();
    // City 1 first gets levels 2 and 3, city 5 has no level to open, and the last entry adds 4 but
    // repeats 3.
    DBUtils::Save(DBUtils::fightcityMemory, "1,2,3|5|1,3,4");
    // Item 999 has no table record, 31 is listed twice, and its second entry has a field too many.
    // That entry still counts: 31 keeps its first place but takes the later count, 5.
    DBUtils::Save(DBUtils::cityItemEffectMemory, "999,4$31,2|12,1$31,5,8");
    // Effect 404 has no record, but the pair is held and can be saved again, so it does not appear
    // among the drops.
    DBUtils::Save(DBUtils::cityEffectMemory, "1,7$2,404");
    const SaveDrops dropped = DBUtils::init();
    const Player& p = *GameNetwork::Player;
    EXPECT_EQ(p.fightMapCityMemory.GetKeys(), std::vector<int32_t>{1});
    const std::vector<int32_t>* levels = nullptr;
    ASSERT_TRUE(p.fightMapCityMemory.GetList(1, levels));
    EXPECT_EQ(*levels, (std::vector<int32_t>{2, 3, 4}));  // a city listed twice is merged
    std::vector<std::pair<int32_t, int32_t>> items;
    for (const auto& item : p.cityItemEffectMemory.GetAll())
        items.emplace_back(item->itemId, item->count);
    EXPECT_EQ(items, (std::vector<std::pair<int32_t, int32_t>>{{31, 5}, {12, 1}}));  // the last entry of 31
    std::shared_ptr<HeroEffect> unknown;
    ASSERT_TRUE(p.cityEffectMemory.Get(2, unknown));  // an unknown effect is held, without its record
    EXPECT_EQ(unknown->harnelEffect, nullptr);

    // Everything the next save would not write again, each under its key, as
    // stored, in reading order.
    std::vector<std::pair<std::string, std::string>> left;
    // Checks key and entry exactly, but for the reason only that there is one; two of the wordings
    // are looked at below.
    for (const SaveDrop& drop : dropped) {
        left.emplace_back(drop.key, drop.entry);
        EXPECT_FALSE(drop.why.empty());
    }
    const std::string inventory = std::string(DBUtils::cityItemEffectMemory);
    const std::string opened = std::string(DBUtils::fightcityMemory);
    // "31,5,8" is reported before "31,2", although it is stored after it: the older entry is lost
    // only when the newer one replaces it.
    EXPECT_EQ(left, (std::vector<std::pair<std::string, std::string>>{{inventory, "999,4"},
                                                                      {inventory, "31,5,8"},
                                                                      {inventory, "31,2"},
                                                                      {opened, "5"},
                                                                      {opened, "1,3,4"}}));
    // The reason names the part that was lost: the extra "8" here, and the repeated level 3 for
    // the last drop.
    EXPECT_NE(dropped[1].why.find("\"8\""), std::string::npos) << dropped[1].why;
    EXPECT_NE(dropped[4].why.find("levels 3 of city 1"), std::string::npos) << dropped[4].why;
}

TEST_F(SaveFormat, StoreWrappers) {
    // A missing key reads as "0", so HasKey is needed to tell it from a stored "0".
    EXPECT_EQ(DBUtils::Get("never-written"), "0");
    EXPECT_FALSE(DBUtils::HasKey("SideBar"));
    DBUtils::Save("SideBar", "");
    EXPECT_TRUE(DBUtils::HasKey("SideBar"));
    EXPECT_EQ(DBUtils::Get("SideBar"), "");
    DBUtils::Save("GGKEY", "ShopGG");
    DBUtils::DeleteKey("SideBar");
    EXPECT_FALSE(DBUtils::HasKey("SideBar"));
    fresh();
    // Puts the player keys in the store first; otherwise their absence after the wipe would prove
    // nothing.
    DBUtils::cd();
    DBUtils::DeleteaLL();
    EXPECT_FALSE(DBUtils::HasKey("GGKEY"));
    EXPECT_FALSE(DBUtils::HasKey(DBUtils::playerMemory));
    EXPECT_THROW(DBUtils::WriteKey(*GameNetwork::Player, "GGKEY"),
                 std::invalid_argument);  // not a player key
}

// Damages one key at a time in an otherwise readable save. LoadPlayer must throw and leave the
// current player in place, while init must throw with the key's name in the message and leave no
// current player.
TEST_F(SaveFormat, DamagedValuesAreErrorsAndLeaveNoPlayer) {
    struct Case {
        std::string_view key;
        std::optional<std::string> value;  // none: the key is missing
    };
    // A complete record of twenty fields; the damaged records below are mostly this one with a
    // single field changed.
    const std::string good = "1,0,,0,350,0,20,0,3,0,1,1,0,0,0,101,0,12,0,0";
    const Case cases[] = {
        {DBUtils::playerMemory, std::nullopt},
        {DBUtils::signMemory, std::nullopt},
        {DBUtils::playerMemory, "1,0,\xE5\xB0,0,350,0,20,0,3,0,1,1,0,0,0,101,0,12,0,0"},  // cut-off 小
        {DBUtils::playerMemory, "1,0,,0,350,0,20,0,3,0,1,1,0,0,0,101,\xC0\xAF,12,0,0"},   // overlong
        {DBUtils::signMemory, "1,1,2026/12/\xFF"},
        {DBUtils::playerMemory, "1,0,,0,350"},                                    // short record
        {DBUtils::playerMemory, ""},                                              // empty record
        {DBUtils::playerMemory, "1,0,,0,35x,0,20,0,3,0,1,1,0,0,0,101,0,12,0,0"},  // bad 64-bit number
        {DBUtils::playerMemory,
         "1,3000000000,,0,0,0,20,0,3,0,1,1,0,0,0,101,0,0,0,0"},  // 32-bit field overflow
        {DBUtils::playerMemory, "1,0,,0,99999999999999999999,0,20,0,3,0,1,1,0,0,0,101,0,0,0,0"},
        {DBUtils::playerMemory, "1,0,,0, 5,0,20,0,3,0,1,1,0,0,0,101,0,0,0,0"},  // blank inside
        {DBUtils::cityItemEffectMemory, "12"},                                  // entry without count
        {DBUtils::cityItemEffectMemory, "12,1$$31,5"},
        {DBUtils::fightHeroMemory, "101;101"},
        {DBUtils::cityEffectMemory, "1,seven"},
        {DBUtils::signMemory, "1,1"},
        {DBUtils::cityMemory, "one"},
        {DBUtils::fightcityMemory, "1,2,x"},
        {DBUtils::fightcityMemory, ""},
    };
    for (const Case& c : cases) {
        // Makes the value printable for the failure messages, including raw bytes and the missing
        // case.
        const std::string shown = testing::PrintToString(c.value);
        // Clears the damage of the previous case, then stores a save in which the collections are
        // empty and the record is good, so c.key is the only thing that can fail.
        tv::engine::prefs().deleteAll();
        for (std::string_view key : DBUtils::PlayerKeys)
            DBUtils::Save(key, "0");
        DBUtils::Save(DBUtils::playerMemory, good);
        if (c.value) {
            DBUtils::Save(c.key, *c.value);
        } else {
            DBUtils::DeleteKey(c.key);
        }
        // Loading a player of one's own leaves the current one alone...
        const Player& before = fresh();
        EXPECT_THROW(DBUtils::LoadPlayer(), tv::engine::DataError) << c.key << " = " << shown;
        EXPECT_EQ(GameNetwork::Player.get(), &before);
        // ...loading the current player leaves none.
        try {
            DBUtils::init();
            // Reached only if init did not throw. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.key << " = " << shown << " loaded";
        } catch (const tv::engine::DataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
        }
        EXPECT_EQ(GameNetwork::Player, nullptr) << c.key << " = " << shown;
    }
}

TEST_F(SaveFormat, HeldWritesLeaveThePlayerKeysAlone) {
    fresh().baseInfo.Gold = 9;
    DBUtils::HoldWrites(true);
    DBUtils::cd();
    // The hold stops the writing, not the making of the text.
    EXPECT_EQ(DBUtils::CDplayerMemory().substr(0, 7), "1,0,,0,");
    DBUtils::Save("GGKEY", "ShopGG");  // keys of other parts are not held
    DBUtils::HoldWrites(false);
    EXPECT_TRUE(DBUtils::HasKey("GGKEY"));
    // Checked after the release: a save made during the hold is dropped, not kept back and written
    // later.
    EXPECT_FALSE(DBUtils::HasKey(DBUtils::playerMemory));
    DBUtils::cd();
    EXPECT_TRUE(DBUtils::HasKey(DBUtils::playerMemory));

    // Held, a wipe keeps the player keys (the only copy of a damaged save).
    DBUtils::Save(DBUtils::playerMemory, "damaged");
    DBUtils::HoldWrites(true);
    DBUtils::DeleteaLL();
    EXPECT_FALSE(DBUtils::HasKey("GGKEY"));
    EXPECT_EQ(stored(DBUtils::playerMemory), "damaged");
    // Written by the save above for an empty collection, and still there, so the hold protects
    // readable player keys as well as the damaged one.
    EXPECT_EQ(stored(DBUtils::fightcityMemory), "0");
    DBUtils::HoldWrites(false);
}

}  // namespace
