/*
 * Checks how a city's boards are rolled. CellCode draws a level row's cells as text entries,
 * cityFightCreated turns one entry into a cell, CreateLevel gives the cells of a whole level, and
 * CreateCity rolls the levels of a city into the player's cityFightMemory under their level
 * numbers. The tests fix the order of the cells and of the random draws, what a second roll
 * replaces, and which texts are refused. The last test rolls every city of the real tables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/adventure/LevelGeneration.h"
#include "game/data/CommonUtil.h"
#include "game/player/Monster.h"
#include "game/player/Player.h"
#include "platform/engine/number_text.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "support/event_tables.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

// Normal monsters 201/202, elite 205, boss 210; events 1..3.
class Generation : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t id : {201, 202, 205, 210}) tables.monster(id, 5, 1, 10);
        for (int32_t id : {1, 2, 3}) events.event(id);
        tv::engine::seedRandom(5);
    }
    void TearDown() override { tv::engine::seedRandom(std::nullopt); }

    // The counts stand in the order normal, elite, boss, event, so "2,1,0,1" asks for two normal
    // monsters, one elite, no boss and one event. The row comes back by reference so that a test
    // can change its groups before rolling.
    TolvaneCityLv& level(int32_t cityId, int32_t num, std::string counts) {
        TolvaneCityLv& row = tables.cityLevel(cityId, num);
        row.eventCount = std::move(counts);
        row.monster_group = "201,202";
        row.elite_group = "205";
        row.boss_group = "210";
        row.atk = row.def = row.hp = "1,0";  // the monster's own values
        return row;
    }
    // "E" for an event cell, "M<rank>" for a monster cell.
    static std::string shape(const CityFightMemory::CellList& cells) {
        std::string text;
        for (const auto& cell : cells)
            text += cell->type == CityFight::EventCell ? "E " : "M" + std::to_string(cell->monster->type) + " ";
        return text;
    }

    TestTables tables;
    EventTables events;
    PlayerBuilder builder;
    Player& player = builder.player();
};

TEST_F(Generation, CellsStandEventsFirstThenNormalEliteBoss) {
    struct Case {
        std::string counts;
        std::string shape;
    };
    // The events come first on the board though their count stands last in the text: "4,3,2,1"
    // gives one event, then four normal monsters, three elites and two bosses.
    const std::vector<Case> cases = {
        {"2,1,0,1", "E M1 M1 M2 "},
        {"0,0,1,0", "M3 "},
        {"4,3,2,1", "E M1 M1 M1 M1 M2 M2 M2 M3 M3 "},
        // No counts at all: no code to cut a separator from, an empty board.
        {"0,0,0,0", ""},
    };
    const auto pool = TolvaneEventlistUtils::Getlist();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counts);
        // The level number 7 is unlike any count or rank here, so a cell that shows it can only
        // have taken it from the row.
        TolvaneCityLv& row = level(1, 7, c.counts);
        const auto cells = LevelGeneration::CreateLevel(row, pool);
        EXPECT_EQ(shape(cells), c.shape);
        for (const auto& cell : cells) {
            EXPECT_EQ(cell->num, 7);
            if (cell->type == CityFight::EventCell) {
                EXPECT_EQ(cell->monster, nullptr);
                ASSERT_NE(cell->eventData, nullptr);
                EXPECT_TRUE(TolvaneEventlistUtils::Dict.contains(cell->eventData->id));
                continue;
            }
            EXPECT_EQ(cell->eventData, nullptr);
            const std::string& group = cell->monster->type == Monster::Normal  ? row.monster_group
                                       : cell->monster->type == Monster::Elite ? row.elite_group
                                                                               : row.boss_group;
            // A plain text search is enough because every id has three digits and none can hide
            // inside another.
            EXPECT_NE(group.find(std::to_string(cell->monster->id)), std::string::npos) << group;
            // The monster points at the level row itself, not at a copy of it.
            EXPECT_EQ(cell->monster->tolvaneCityLv, &row);
            EXPECT_EQ(cell->monster->Attribute.Get(AttributeType::HP_add), 10);  // values already computed
        }
    }
}

// The draws follow one fixed order: the d event draws, then the a, b and c
// monster draws, so a seeded run gives the same boards, draw for draw.
TEST_F(Generation, DrawsComeInAFixedOrderAndASeededRunRepeats) {
    TolvaneCityLv& row = level(1, 1, "1,1,1,2");
    row.monster_group = "201,202,201";
    row.elite_group = "205,210";
    row.boss_group = "210,205";

    // The same seed is set twice: once for CellCode, once for the draws made by hand below. The
    // two texts agree only if both draw the same ranges in the same order.
    tv::engine::seedRandom(99);
    const std::string code = LevelGeneration::CellCode(row, 3);
    tv::engine::seedRandom(99);
    // Draws an index into the split group. The upper bound of random is exclusive, so passing the
    // size reaches the last id and no further.
    auto pick = [](const std::string& group) {
        const auto ids = CommonUtil::Split2(group);
        return ids[static_cast<size_t>(CommonUtil::random(0, static_cast<int32_t>(ids.size())))];
    };
    // An event entry is "2," and an index into a pool of 3; a monster entry is "1,", the rank and
    // the id. Each draw has a statement of its own because C++ does not fix the order in which the
    // operands of one + expression are evaluated, and two draws in one could swap.
    std::string expected = "2," + std::to_string(CommonUtil::random(0, 3));
    expected += "|2," + std::to_string(CommonUtil::random(0, 3));
    expected += "|1,1," + pick(row.monster_group);
    expected += "|1,2," + pick(row.elite_group);
    expected += "|1,3," + pick(row.boss_group);
    EXPECT_EQ(code, expected);

    level(1, 2, "2,1,0,1");
    // Seeds anew, rolls the whole city and lists each cell as level number and id, so two calls
    // can be compared cell by cell.
    auto boards = [this] {
        tv::engine::seedRandom(2026);
        EXPECT_TRUE(LevelGeneration::CreateCity(player, 1));
        std::vector<std::string> ids;
        for (const auto& [num, cells] : player.cityFightMemory.CityFights)
            for (const auto& cell : cells)
                ids.push_back(std::to_string(num) + ":" +
                              std::to_string(cell->monster ? cell->monster->id : cell->eventData->id));
        return ids;
    };
    const auto first = boards();
    // Five cells from "1,1,1,2" and four from "2,1,0,1". The second roll must give nine again,
    // which also shows that it replaces the boards and does not add to them.
    EXPECT_EQ(first.size(), 9u);
    EXPECT_EQ(boards(), first);
}

TEST_F(Generation, AnIdWrittenTwiceInAGroupIsTwiceAsLikely) {
    TolvaneCityLv& row = level(1, 1, "1,0,0,0");
    row.monster_group = "201,201,202";
    int picked201 = 0;
    const int draws = 3000;
    // A pool size of 0 is fine here because the row asks for no events. Each match adds 1 to the
    // sum.
    for (int i = 0; i < draws; ++i) picked201 += LevelGeneration::CellCode(row, 0) == "1,1,201";
    // If repeated ids were merged the share would be near one half, far outside the 0.04 allowed
    // around two thirds.
    EXPECT_NEAR(picked201 / double(draws), 2.0 / 3.0, 0.04);
}

TEST_F(Generation, ACellFromEachKindOfEntry) {
    TolvaneCityLv& row = level(1, 4, "0,0,0,0");
    const auto pool = TolvaneEventlistUtils::Getlist();

    // Read as kind 1 (a monster), rank 2 (elite), id 205. The row's own counts are all 0 and play
    // no part; the row supplies the level number.
    auto elite = LevelGeneration::cityFightCreated("1,2,205", row, pool);
    ASSERT_NE(elite, nullptr);
    EXPECT_EQ(elite->type, CityFight::MonsterCell);
    EXPECT_EQ(elite->num, 4);
    EXPECT_EQ(elite->monster->id, 205);
    EXPECT_EQ(elite->monster->type, Monster::Elite);

    auto event = LevelGeneration::cityFightCreated("2,1", row, pool);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->type, CityFight::EventCell);
    EXPECT_EQ(event->eventData, pool[1]);  // the row itself, not its index

    // An unknown kind gives no cell and does not throw, unlike the broken entries below.
    EXPECT_EQ(LevelGeneration::cityFightCreated("3,1", row, pool), nullptr);
    // The pool has three rows, so index 3 is already one past the end. The others lack a field,
    // hold a letter or go below 0.
    for (const char* bad : {"1,2", "1,x,205", "2", "2,3", "2,-1", "2,a"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(LevelGeneration::cityFightCreated(bad, row, pool), tv::engine::DataError);
    }
    // Counts wants exactly four readable numbers, none of them negative.
    for (const char* bad : {"1,2,3", "1,0,x,0", "-1,0,0,1"}) {
        SCOPED_TRACE(bad);
        row.eventCount = bad;
        EXPECT_THROW(LevelGeneration::Counts(row), tv::engine::DataError);
    }
}

TEST_F(Generation, EnteringACityAgainOrAnotherCityReplacesTheBoards) {
    level(1, 1, "0,2,0,0");
    level(1, 2, "0,0,1,0");
    level(1, 3, "1,0,0,0");
    level(2, 1, "0,0,0,1");
    level(2, 2, "1,0,0,0");

    ASSERT_TRUE(LevelGeneration::CreateCity(player, 1));
    auto firstVisit = player.cityFightMemory.Get(1);
    ASSERT_EQ(firstVisit.size(), 2u);
    // Marks the old monster, so that full health after the next roll can only come from a new one.
    firstVisit[0]->monster->Attribute.Update(AttributeType::HP_add, 0);  // beaten

    ASSERT_TRUE(LevelGeneration::CreateCity(player, 1));
    auto secondVisit = player.cityFightMemory.Get(1);
    ASSERT_EQ(secondVisit.size(), 2u);
    EXPECT_NE(secondVisit[0]->monster, firstVisit[0]->monster);
    EXPECT_EQ(secondVisit[0]->monster->Attribute.Get(AttributeType::HP_add), 10);

    ASSERT_TRUE(LevelGeneration::CreateCity(player, 2));
    // Only levels 1 and 2 exist in city 2, and their monsters must all point at rows of that city.
    // Event cells have no monster and are passed over.
    for (int32_t num : {1, 2}) {
        for (const auto& cell : player.cityFightMemory.Get(num)) {
            if (cell->monster) {
                EXPECT_EQ(cell->monster->tolvaneCityLv->cityId, 2) << num;
            }
        }
    }
    EXPECT_EQ(player.cityFightMemory.Get(1).front()->type, CityFight::EventCell);
    // City 2 has no level 3: city 1's list stays, though no board of city 2 asks for it.
    EXPECT_EQ(player.cityFightMemory.Count(), 3);

    EXPECT_FALSE(LevelGeneration::CreateCity(player, 9));  // no level rows: nothing rolled
    EXPECT_EQ(player.cityFightMemory.Count(), 3);
}

TEST_F(Generation, TheWrapperRollsForTheCurrentPlayerOnly) {
    level(1, 1, "1,0,0,0");
    // No player has been made current yet, and the wrapper throws instead of rolling for nobody.
    EXPECT_THROW(LevelGeneration::CreateCity(1), std::logic_error);
    Player& current = PlayerBuilder().makeCurrent();
    EXPECT_TRUE(LevelGeneration::CreateCity(1));
    EXPECT_EQ(current.cityFightMemory.Get(1).size(), 1u);
    // The fixture's own player is not the current one and must stay without boards.
    EXPECT_EQ(player.cityFightMemory.Count(), 0);
}

}  // namespace

namespace {

// Every level the game ships rolls, each with as many cells as it asks for:
// a group naming a monster the tables lack would fail here, not in a player's tap.
TEST(ShippedLevels, EveryCityRollsItsLevelsWholly) {
    TestTables tables;
    // Makes sure that the resources come from the game's own directory before the tables are
    // loaded, so that the test cannot pass on other data.
    ASSERT_EQ(tv::engine::resourceRoot(), std::filesystem::path(TOLVANE_RESOURCE_DIR));
    LoadStaticTables();
    tv::engine::seedRandom(1);
    for (const auto& [cityId, levels] : TolvaneCityLvUtils::Dict) {
        // A new player for each city, since CreateCity leaves the lists of levels the new city
        // lacks and they would carry over.
        Player player("1", 0, "");
        // An exception ends the test at once, while a plain false is noted and the loop goes on.
        ASSERT_NO_THROW(EXPECT_TRUE(LevelGeneration::CreateCity(player, cityId))) << "city " << cityId;
        for (const TolvaneCityLv* level : levels) {
            EXPECT_EQ(static_cast<int32_t>(player.cityFightMemory.Get(level->num).size()),
                      LevelGeneration::Counts(*level).total())
                << "city " << cityId << " level " << level->num;
        }
    }
    // There is no fixture here to do it, so the seed is taken off by hand.
    tv::engine::seedRandom(std::nullopt);
}

}  // namespace
